#include "base/checksum.h"

#include <array>
#include <cstdio>
#include <fstream>

namespace orvantis {

std::string Checksum::Text() const {
    std::array<char, 32> digits{};
    std::snprintf(digits.data(), digits.size(), "%016llx", static_cast<unsigned long long>(value_));
    return "fnv1a64:" + std::string(digits.data());
}

std::optional<std::string> FileChecksum(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Checksum checksum;
    std::array<char, 1 << 16> buffer{};
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0)
        checksum.Add({buffer.data(), static_cast<std::size_t>(in.gcount())});
    if (in.bad()) return std::nullopt;
    return checksum.Text();
}

}  // namespace orvantis
