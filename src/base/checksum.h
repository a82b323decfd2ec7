#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvantis {

// A 64-bit FNV-1a checksum of bytes given piece by piece: enough to tell whether a file still
// holds the bytes a run wrote (no defence against someone who means to forge it).
class Checksum {
  public:
    void Add(std::string_view bytes) noexcept {
        for (const char byte : bytes) {
            value_ ^= static_cast<unsigned char>(byte);
            value_ *= 0x100000001B3ull;
        }
    }
    // "fnv1a64:" and 16 hexadecimal digits.
    [[nodiscard]] std::string Text() const;

  private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// The checksum text of the file's bytes; nothing when it cannot be read.
[[nodiscard]] std::optional<std::string> FileChecksum(const std::filesystem::path& path);

}  // namespace orvantis
