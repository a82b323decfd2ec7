#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "service/entry_kind.h"

namespace orvantis::vcard_book {

// Content lines (without endings) that a book of the given vCard version writes.

// A value encoded for a line whose parameters are params: quoted-printable when they say
// so, escaped text in 3.0 and 4.0, as it is in 2.1. A view of text when it needs no change,
// else of storage.
[[nodiscard]] std::string_view EncodeValue(std::string_view text, std::string_view params,
                                           int version, std::string& storage);

// Receives a content line as a head and a tail to be joined: a fixed head and an encoded value.
using ContentLineSink = std::function<void(std::string_view head, std::string_view tail)>;

// How many lines NewCard gives at most.
inline constexpr std::size_t kNewCardLinesMax = 8;

// The content lines of a new card of kind, BEGIN to END. A user card always has
// an EMAIL line; a card of another kind has one when it has an address, and its kind in KIND
// (X-ADDRESSBOOKSERVER-KIND before 4.0).
void NewCard(EntryKind kind, std::string_view displayName, std::string_view emailAddress,
             std::string_view uid, int version, const ContentLineSink& line);

// The head (property and parameters, up to the value's ':') and the value of a member line
// that holds an address and a display name, not a reference: ";CN=..." and a mailto: URI.
[[nodiscard]] std::string MemberAddressParams(std::string_view displayName);
[[nodiscard]] std::string MailtoUri(std::string_view address);

[[nodiscard]] std::string NewEmailLine(std::string_view emailAddress, int version);

// The FN line that names a card displayName.
[[nodiscard]] std::string NewNameLine(std::string_view displayName, int version);

// A fresh random UUID as a member reference: "urn:uuid:" and the UUID, lower-case, in its
// 8-4-4-4-12 form. While a CountedUuids lives, the UUIDs are counted instead.
class UuidReference {
  public:
    UuidReference();
    [[nodiscard]] std::string_view Text() const { return {text_, sizeof text_}; }

  private:
    char text_[45];
};

// While it lives, new UUIDs are 00000000-0000-4000-8000-00000000000N, N counting from 1: a
// test then knows every new card's UID.
class CountedUuids {
  public:
    CountedUuids();
    ~CountedUuids();
    CountedUuids(const CountedUuids&) = delete;
    CountedUuids& operator=(const CountedUuids&) = delete;
};

}  // namespace orvantis::vcard_book
