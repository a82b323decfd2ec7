/*
 * Copies the variable's value; unset and empty both give "".
 */
#include "base/environment.h"

#include <cstdlib>

namespace orvantis {

std::string EnvironmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace orvantis
