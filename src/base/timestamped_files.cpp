/*
 * Prunes a folder down to its newest stamped files. Each entry's name goes through ParseName, and
 * the regular files that pass are sorted newest first by the parts of their names; those from
 * index keep on are removed. File times play no part.
 */
#include "timestamped_files.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "base/path_text.h"

namespace orvantis {

namespace {

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

struct Stamped {
    std::string stamp;    // YYYYMMDD-HHMMSS
    unsigned long n = 0;  // the -n that makes a name of the same second unique
    std::filesystem::path path;
};

// The stamp and n of name when it is stem-YYYYMMDD-HHMMSS[-n]extension.
std::optional<Stamped> ParseName(std::string_view name, std::string_view stem,
                                 std::string_view extension) {
    constexpr std::size_t kStampLength = 15;
    if (!name.starts_with(stem) || !name.ends_with(extension)) return std::nullopt;
    // Also rules out names in which stem and extension would overlap, which would make the length
    // in the substr below wrap around.
    if (name.size() < stem.size() + extension.size() + 1 + kStampLength) return std::nullopt;
    std::string_view rest = name.substr(stem.size(), name.size() - stem.size() - extension.size());
    if (!rest.starts_with('-')) return std::nullopt;
    rest.remove_prefix(1);
    const std::string_view stamp = rest.substr(0, kStampLength);
    if (!AllDigits(stamp.substr(0, 8)) || stamp[8] != '-' || !AllDigits(stamp.substr(9)))
        return std::nullopt;
    rest.remove_prefix(kStampLength);
    Stamped parsed{std::string(stamp), 0, {}};
    if (!rest.empty()) {
        // At most '-' and nine digits: 999999999 fits an unsigned long of 32 bits, so stoul cannot
        // throw for range.
        if (!rest.starts_with('-') || !AllDigits(rest.substr(1)) || rest.size() > 10)
            return std::nullopt;
        parsed.n = std::stoul(std::string(rest.substr(1)));
    }
    return parsed;
}

}  // namespace

void KeepNewestTimestampedFiles(const std::filesystem::path& folder, const std::string& stem,
                                const std::string& extension, int keep) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return;
    std::vector<Stamped> files;
    for (const auto& item : it) {
        auto parsed = ParseName(PathText(item.path().filename()), stem, extension);
        if (!parsed || !item.is_regular_file(error)) continue;
        parsed->path = item.path();
        files.push_back(std::move(*parsed));
    }
    // A negative keep counts as 0, which removes all matching files.
    const auto kept = static_cast<std::size_t>(std::max(keep, 0));
    if (files.size() <= kept) return;
    std::sort(files.begin(), files.end(), [](const Stamped& a, const Stamped& b) {
        // The stamp has a fixed width with the year first, so text order is time order. n is
        // compared as a number, which makes -10 newer than -9.
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.n > b.n;
    });
    for (std::size_t index = kept; index < files.size(); ++index)
        std::filesystem::remove(files[index].path, error);
}

}  // namespace orvantis
