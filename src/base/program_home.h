#pragma once

#include <filesystem>

namespace orvantis {

// The folder that holds the program's own files (the default instruction file, the run log,
// a server's backups): $ORVANTIS_HOME, else $XDG_CONFIG_HOME/orvantis, else
// ~/.config/orvantis. On Windows: %ORVANTIS_HOME%, else the Windows folder when it holds
// ORVANTIS.SRI, else %APPDATA%\ORVANTIS. Created when missing (a failure to create it is left for
// the first file operation to report).
[[nodiscard]] std::filesystem::path ProgramHome();

// The folder ProgramHome gives, by the platform's rule, not created.
[[nodiscard]] std::filesystem::path ProgramHomeChoice();

}  // namespace orvantis
