/*
 * Chooses a folder from environment variables alone; nothing is looked up or created on disk.
 */
#include "base/program_home.h"

#include <cstdlib>

namespace orvantis {

std::filesystem::path ProgramHomeChoice() {
    if (const char* home = std::getenv("ORVANTIS_HOME"); home != nullptr && *home != '\0')
        return home;
    // A relative value is passed over, and HOME decides instead.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
        return std::filesystem::path(config) / "orvantis";
    }
    const char* user = std::getenv("HOME");
    return std::filesystem::path(user != nullptr ? user : ".") / ".config" / "orvantis";
}

}  // namespace orvantis
