#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvantis {

// A 64-bit checksum of bytes given piece by piece, eight bytes a step so that it costs little
// beside writing a large book: enough to tell whether a file still holds the bytes a run wrote
// (no defence against someone who means to forge it).
class Checksum {
  public:
    // The checksum text of bytes given at once.
    [[nodiscard]] static std::string Of(std::string_view bytes);

    void Add(std::string_view bytes) noexcept;
    // "mix64:" and 16 hexadecimal digits.
    [[nodiscard]] std::string Text() const;

  private:
    static std::uint64_t Mix(std::uint64_t state, std::uint64_t word) noexcept;

    std::uint64_t state_ = 0x243F6A8885A308D3ull;
    std::uint64_t length_ = 0;
    std::uint64_t pending_ = 0;  // the bytes of a word begun, lowest first
    unsigned pendingCount_ = 0;
};

// The checksum text of the file's bytes; nothing when it cannot be read.
[[nodiscard]] std::optional<std::string> FileChecksum(const std::filesystem::path& path);

}  // namespace orvantis
