/*
 * Reads a file into a string in two ways that differ in how failure reaches the caller: one turns
 * every failure it detects into an empty result, the other keeps the empty result for an absent
 * file. Both compare the size with the limit before reading the contents.
 */
#include "base/whole_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "base/file_error.h"
#include "base/read_only_file.h"

namespace orvantis {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::uintmax_t maxSize) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // error counts on its own: a failed file_size returns the largest uintmax_t, which the default
    // maxSize would let through.
    if (error || size > maxSize) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> ReadWholeFileIfPresent(const std::filesystem::path& path,
                                                  std::uintmax_t maxSize) {
    std::error_code error;
    // A status that fails for another reason has another type, so it goes on to the open.
    if (std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    const ReadOnlyFile file(path);
    const std::uintmax_t size = file.Size();
    if (size > maxSize) {
        throw FileError("Cannot read " + path.string() + ": it is larger than " +
                        std::to_string(maxSize / (std::uintmax_t{1024} * 1024)) + " MiB");
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    bytes.resize(file.ReadAt(bytes.data(), 0, bytes.size()));
    return bytes;
}

}  // namespace orvantis
