/*
 * Creates the chosen folder and its parents, and gives the path even on failure.
 */
#include "base/program_home.h"

namespace orvantis {

std::filesystem::path ProgramHome() {
    auto home = ProgramHomeChoice();
    std::error_code error;
    std::filesystem::create_directories(home, error);
    return home;
}

}  // namespace orvantis
