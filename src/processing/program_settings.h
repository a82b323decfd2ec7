#pragma once

#include <filesystem>
#include <string>

#include "service/session_options.h"

namespace orvantis {

// The user's choices that the window and orvantis-cli share, kept in the program's home as
// ORVANTIS.INI:
//   [Settings]
//   Service=local:/home/me/contacts
//   KeepBackups=10
// The service is the address the window's chooser stored (ORVANTIS_SERVICE and --service go
// first); KeepBackups is how many backups of each book are kept (--keep-backups goes first).
inline constexpr const char* kSettingsFileName = "ORVANTIS.INI";

struct ProgramSettings {
    std::string service;  // empty: none chosen
    int keepBackups = SessionOptions::kDefaultKeepBackups;
    std::string user{};  // the server's user name the window's login box kept; empty: none
};

// The settings in home; a missing file, a missing key and a KeepBackups that is not a whole
// number from 1 up give the defaults.
[[nodiscard]] ProgramSettings ReadProgramSettings(const std::filesystem::path& home);

// Stores settings in home, replacing the file whole; throws FileError when it cannot.
void SaveProgramSettings(const std::filesystem::path& home, const ProgramSettings& settings);

}  // namespace orvantis
