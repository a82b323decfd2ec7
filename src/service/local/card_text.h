#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvantis::local {

// Content lines (without endings) that a book of the given vCard version writes.

// A value encoded for a line whose parameters are params: quoted-printable when they say
// so, escaped text in 3.0 and 4.0, as it is in 2.1.
[[nodiscard]] std::string EncodeValue(std::string_view text, std::string_view params, int version);

// The content lines of a new user card, BEGIN to END.
[[nodiscard]] std::vector<std::string> NewUserCard(std::string_view displayName,
                                                   std::string_view emailAddress,
                                                   std::string_view uid, int version);

[[nodiscard]] std::string NewEmailLine(std::string_view emailAddress, int version);

// A fresh random UUID, lower-case, in its 8-4-4-4-12 form.
[[nodiscard]] std::string NewUuid();

}  // namespace orvantis::local
