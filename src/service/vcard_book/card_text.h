#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace orvantis::vcard_book {

// Content lines (without endings) that a book of the given vCard version writes.

// A value encoded for a line whose parameters are params: quoted-printable when they say
// so, escaped text in 3.0 and 4.0, as it is in 2.1. A view of text when it needs no change,
// else of storage.
[[nodiscard]] std::string_view EncodeValue(std::string_view text, std::string_view params,
                                           int version, std::string& storage);

// Receives a content line as a head and a tail to be joined: a fixed head and an encoded value.
using ContentLineSink = std::function<void(std::string_view head, std::string_view tail)>;

// How many lines NewUserCard gives at most.
inline constexpr std::size_t kNewCardLinesMax = 7;

// The content lines of a new user card, BEGIN to END.
void NewUserCard(std::string_view displayName, std::string_view emailAddress, std::string_view uid,
                 int version, const ContentLineSink& line);

[[nodiscard]] std::string NewEmailLine(std::string_view emailAddress, int version);

// The FN line that names a card displayName.
[[nodiscard]] std::string NewNameLine(std::string_view displayName, int version);

// A fresh random UUID as a member reference: "urn:uuid:" and the UUID, lower-case, in its
// 8-4-4-4-12 form.
class UuidReference {
  public:
    UuidReference();
    [[nodiscard]] std::string_view Text() const { return {text_, sizeof text_}; }

  private:
    char text_[45];
};

}  // namespace orvantis::vcard_book
