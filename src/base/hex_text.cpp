#include "hex_text.h"

namespace orvantis {

char* WriteHex(char* out, std::uint64_t value, int digits, HexCase letters) {
    const char* hex = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) *out++ = hex[(value >> shift) & 0xF];
    return out;
}

void AppendHex(std::string& out, std::uint64_t value, int digits, HexCase letters) {
    char text[16];
    out.append(text, WriteHex(text, value, digits, letters));
}

}  // namespace orvantis
