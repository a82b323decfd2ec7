#pragma once

#include <cstdint>
#include <string_view>

namespace orvantis {

// The keys of a rule's section that are not variables, as the instruction file spells them
// (read in any case of a to z).

// The match keys, indexed by MatchKind (rule_list.h): of those given, the last in this order
// takes effect (so an earlier version, which knows the first three only, reads the same of
// them).
inline constexpr std::string_view kMatchKeys[] = {"STARTS", "ENDS", "CONTAINS", "EQUALS", "MAP"};
inline constexpr std::string_view kEmailKey = "EMAILADDR";
inline constexpr std::string_view kDisplayNameKey = "DISPLAYNAME";
inline constexpr std::string_view kKeepOldKey = "KEEPOLD";

// "STARTS", "ENDS", "CONTAINS", "EQUALS" or "MAP".
[[nodiscard]] std::string_view MatchKeyName(std::uint8_t kind);
[[nodiscard]] bool IsMatchKey(std::string_view key);
// True for every key above, compared after upper-casing a to z, untrimmed.
[[nodiscard]] bool IsReservedKey(std::string_view key);

}  // namespace orvantis
