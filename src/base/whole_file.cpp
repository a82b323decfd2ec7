#include "base/whole_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace orvantis {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::uintmax_t maxSize) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > maxSize) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace orvantis
