#include "base/email_address_check.h"

#include <algorithm>

#include "base/windows1252.h"

namespace orvantis {

bool IsEmailAddress(std::string_view address) noexcept {
    const auto at = address.find('@');
    if (at == 0 || at == std::string_view::npos || at + 1 == address.size() ||
        address.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    const bool plain = std::none_of(address.begin(), address.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
    return plain && IsUtf8(address);
}

}  // namespace orvantis
