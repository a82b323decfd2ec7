/*
 * Loads the program's settings from a file in its home folder and writes them back there. Both
 * directions use one section and the same keys, so what is saved can be read again.
 */
#include "processing/program_settings.h"

#include <charconv>

#include "base/durable_file.h"
#include "base/profile_file.h"

namespace orvantis {

namespace {

// Renaming a key here makes reading miss the values in files saved under the old one.
constexpr const char* kSection = "Settings";
constexpr const char* kServiceKey = "Service";
constexpr const char* kKeepBackupsKey = "KeepBackups";
constexpr const char* kUserKey = "User";

}  // namespace

ProgramSettings ReadProgramSettings(const std::filesystem::path& home) {
    const ProfileFile file = ProfileFile::Load(home / kSettingsFileName);
    ProgramSettings settings;
    settings.service = file.Value(kSection, kServiceKey);
    settings.user = file.Value(kSection, kUserKey);
    const std::string keep = file.Value(kSection, kKeepBackupsKey);
    int value = 0;
    const auto [end, error] = std::from_chars(keep.data(), keep.data() + keep.size(), value);
    // The whole value must be a number of at least 1: "12" is taken, while "", "0", "5x" or one
    // too large for int keeps the default.
    if (error == std::errc() && end == keep.data() + keep.size() && value >= 1)
        settings.keepBackups = value;
    return settings;
}

void SaveProgramSettings(const std::filesystem::path& home, const ProgramSettings& settings) {
    DurableFile file(home / kSettingsFileName);
    file.Append("; ORVANTIS settings, written by the window's service chooser\n[");
    file.Append(kSection);
    file.Append("]\n");
    // An empty service or user gets no line, whereas KeepBackups is written each time.
    if (!settings.service.empty()) {
        file.Append(kServiceKey);
        file.Append("=");
        file.Append(settings.service);
        file.Append("\n");
    }
    file.Append(kKeepBackupsKey);
    file.Append("=");
    file.Append(std::to_string(settings.keepBackups));
    file.Append("\n");
    if (!settings.user.empty()) {
        file.Append(kUserKey);
        file.Append("=");
        file.Append(settings.user);
        file.Append("\n");
    }
    file.Commit();
}

}  // namespace orvantis
