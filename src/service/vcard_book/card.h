#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_arena.h"
#include "service/entry_kind.h"

namespace orvantis::vcard_book {

// One vCard of a book. Its lines are views of the book's bytes as read, or of text the book
// made for a changed or added line; the card is written back by joining them.
// The members are ordered by size, so that a book's many cards take no padding.
struct Card {
    std::vector<std::string_view> lines;  // logical lines with their endings, BEGIN first;
                                          // a removed member line leaves an empty one
    std::string_view displayName;         // FN, decoded: a view of its line or of decoded text;
                                          // without FN, made from N, ORG or the address
    std::string_view uid;                 // UID, decoded like displayName; empty when none,
                                          // or when it has no key (see UidKey)
    std::uint64_t uidKeyHash = 0;         // UidKeyHash(uid); set with uid (ReadUid)
    std::uint64_t arrival = 0;            // file order, then order of creation
    int emailLine = kUnknownLine;         // PreferredEmailLine, remembered; reset when lines move
    std::int8_t version = 3;              // 2 (2.1), 3 or 4
    EntryKind kind = EntryKind::User;
    bool addressBookServerKind = false;  // kind given by X-ADDRESSBOOKSERVER-KIND (the 3.0 dialect)
    bool listOfCopies = false;           // a contact list of copied addresses (member_copy.h)
    bool madeName = false;               // displayName was made (no FN line), not yet written as FN
    bool revised = false;                // its REV was set to the time of a write back
    bool deleted = false;

    static constexpr int kUnknownLine = -2;
};

// Reads version, display name, kind, the UID and the preferred EMAIL line from the
// card's lines. A display name that had to be decoded or made is kept in decoded. A card with
// no FN, or an empty one, is shown by a name made from N, ORG or its address.
void ReadCardFields(Card& card, TextArena& decoded);

// The decoded text value of a line (unescaped, quoted-printable decoded as the line says).
[[nodiscard]] std::string TextValue(std::string_view rawLine, int version);
// The same as a view: of rawLine when the value needs no decoding (storage is then left as
// it was), else of storage.
[[nodiscard]] std::string_view TextValueView(std::string_view rawLine, int version,
                                             std::string& storage);

// What a member reference written by this program starts with. The view is of a named array,
// one object for the whole program: a view of a literal may see one translation unit's copy
// of it at its start and another's at its end (seen in a clang build, a memcpy of size -27k).
inline constexpr char kUrnUuidText[] = "urn:uuid:";
inline constexpr std::string_view kUrnUuid{kUrnUuidText, sizeof kUrnUuidText - 1};

// A member reference finds the card whose UID has the same key: the UID or reference
// without "urn:uuid:", compared with a to z folded. So "urn:uuid:AB" finds the bare "ab".
[[nodiscard]] std::string_view UidKey(std::string_view uidOrReference) noexcept;
[[nodiscard]] bool SameUidKey(std::string_view a, std::string_view b) noexcept;
// The hash of the folded key, equal for any two UIDs that SameUidKey takes as equal.
[[nodiscard]] std::uint64_t UidKeyHash(std::string_view uidOrReference) noexcept;
// Sets the card's uid and uidKeyHash from its UID line; a UID that had to be decoded is kept
// in decoded.
void ReadUid(Card& card, std::string_view rawLine, TextArena& decoded);

// Position of the preferred EMAIL line in card.lines (lowest PREF, or TYPE=pref, else the
// first), or -1 when the card has none. An EMAIL line without a value (no ':') is no
// address and is passed over. Remembered in the card until its lines move.
[[nodiscard]] int PreferredEmailLine(Card& card);

// The address of an EMAIL line: its decoded value without the blanks around it, which some
// exports put there ("EMAIL;TYPE=INTERNET: ann@x.example").
[[nodiscard]] std::string EmailValue(std::string_view rawLine, int version);

// True for an EMAIL line with a value (one without ':' is no address).
[[nodiscard]] bool IsEmailLine(std::string_view rawLine);

// The parameter that marks an address a run kept beside its new one, for a transition
// (KEEPOLD): EMAIL;X-ORVANTIS-KEPT=TRUE:old@x.example. Other programs keep parameters they do
// not know; a later run with --drop-kept removes such lines.
inline constexpr std::string_view kKeptParam = "X-ORVANTIS-KEPT";
// True for an EMAIL line that a run kept so (it is neither preferred nor rewritten).
[[nodiscard]] bool IsKeptEmailLine(std::string_view rawLine);
// An EMAIL line that is an address of the card's own: not one kept for a transition.
[[nodiscard]] bool IsOwnEmailLine(std::string_view rawLine);

// True for the group's member lines: MEMBER and X-ADDRESSBOOKSERVER-MEMBER lines, or, in a
// list of copied addresses, its EMAIL lines.
[[nodiscard]] bool IsMemberLine(const Card& group, std::string_view rawLine);

}  // namespace orvantis::vcard_book

namespace orvantis::vcard_book {

// The line without its ending and folds (and quoted-printable soft breaks where the line
// declares that encoding): a view of rawLine when it is one physical line, else of storage.
[[nodiscard]] std::string_view UnfoldLine(std::string_view rawLine, std::string& storage);

}  // namespace orvantis::vcard_book
