#pragma once

#include <string_view>

namespace orvantis {

// Equal ignoring letter case as a user reads it: ASCII letters, and for names with
// letters beyond ASCII a Unicode simple case mapping of UTF-8 code points. Bytes that are
// not valid UTF-8 compare exactly.
[[nodiscard]] bool VariableNamesEqual(std::string_view a, std::string_view b);

}  // namespace orvantis
