#pragma once

#include <string_view>

namespace orvantis {

// Whether address can stand as an e-mail address: exactly one "@", with text before and after
// it, and no blank, control character or byte that is not UTF-8. A rule that makes anything
// else (a missing backquote turns "ann@old.example" into "new.example") would ruin the entry.
[[nodiscard]] bool IsEmailAddress(std::string_view address) noexcept;

}  // namespace orvantis
