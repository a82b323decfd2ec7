#pragma once

#include <cstdint>
#include <string>

namespace orvantis {

enum class HexCase { Lower, Upper };

// Writes the low `digits` hexadecimal digits of value at out, highest first; returns the end.
char* WriteHex(char* out, std::uint64_t value, int digits, HexCase letters);

// Appends the low `digits` hexadecimal digits of value to out, highest first.
void AppendHex(std::string& out, std::uint64_t value, int digits, HexCase letters);

}  // namespace orvantis
