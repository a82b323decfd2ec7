#include "base/checksum.h"

#include <array>
#include <fstream>

#include "base/hex_text.h"

namespace orvantis {

std::uint64_t Checksum::Mix(std::uint64_t state, std::uint64_t word) noexcept {
    state = (state ^ word) * 0x9E3779B97F4A7C15ull;
    return state ^ (state >> 29);
}

void Checksum::Add(std::string_view bytes) noexcept {
    length_ += bytes.size();
    std::size_t at = 0;
    // Words are read byte by byte, lowest first, so that the sum is the same on every machine.
    while (at < bytes.size() && pendingCount_ != 0) {
        pending_ |= std::uint64_t{static_cast<unsigned char>(bytes[at++])} << (8 * pendingCount_);
        if (++pendingCount_ == 8) {
            state_ = Mix(state_, pending_);
            pending_ = 0;
            pendingCount_ = 0;
        }
    }
    // A full word is left here only when nothing is pending: the loop above stops at a word
    // boundary or at the end of bytes.
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        for (unsigned i = 0; i < 8; ++i)
            word |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
        state_ = Mix(state_, word);
    }
    for (; at < bytes.size(); ++at) {
        pending_ |= std::uint64_t{static_cast<unsigned char>(bytes[at])} << (8 * pendingCount_);
        ++pendingCount_;
    }
}

std::string Checksum::Of(std::string_view bytes) {
    Checksum checksum;
    checksum.Add(bytes);
    return checksum.Text();
}

std::string Checksum::Text() const {
    const std::uint64_t value = Mix(Mix(state_, pending_), length_);
    std::string text = "mix64:";
    AppendHex(text, value, 16, HexCase::Lower);
    return text;
}

std::optional<std::string> FileChecksum(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Checksum checksum;
    std::array<char, 1 << 16> buffer{};
    // A short last read sets the fail state although it delivered bytes, so gcount() decides
    // whether there is still something to add.
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0)
        checksum.Add({buffer.data(), static_cast<std::size_t>(in.gcount())});
    if (in.bad()) return std::nullopt;
    return checksum.Text();
}

}  // namespace orvantis
