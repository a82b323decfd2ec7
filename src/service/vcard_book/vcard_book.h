#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_arena.h"
#include "service/vcard_book/card.h"
#include "service/vcard_book/card_store.h"
#include "service/vcard_book/display_order.h"
#include "service/vcard_book/uid_index.h"

namespace orvantis::vcard_book {

// An address book of vCards in memory, whatever store it came from: its cards, their display
// order (a to z folded, then byte for byte, then by arrival), which is the order of positions,
// the index of their UIDs, and the edits a run makes to them. Cards keep the bytes they were
// read with; an edit replaces or adds whole lines, so that serialising the book gives back
// every byte that no edit touched.
class VCardBook {
  public:
    // An empty book.
    VCardBook(std::string name, bool readOnly);
    // The book of the cards in text, which must outlive it. Throws ServiceError naming source
    // and the line of the first fault (a card without END, text that holds no card).
    VCardBook(std::string name, bool readOnly, std::string_view text, const std::string& source);
    VCardBook(const VCardBook&) = delete;
    VCardBook& operator=(const VCardBook&) = delete;

    [[nodiscard]] const std::string& Name() const { return name_; }

    [[nodiscard]] std::size_t Count() const { return order_.Size(); }
    [[nodiscard]] Card& At(std::size_t index);  // 0-based, in display order
    // 1-based position of the first user entry named exactly name, or -1.
    [[nodiscard]] int FirstUserPositionOf(std::string_view name);
    // 1-based position of the card, or -1 when it was deleted.
    [[nodiscard]] int PositionOf(Card& card);
    // The entries whose names equal name ignoring the case of a to z: they stand together in
    // display order, and this gives the index of the first and how many there are.
    [[nodiscard]] DisplayOrder::Range NamedIgnoringCase(std::string_view name);
    // How many times the display order has changed (see DisplayOrder::Changes).
    [[nodiscard]] std::uint64_t OrderChanges() const { return order_.Changes(); }
    // The card whose UID has the key of uidOrReference (see UidKey), or null; keyHash is
    // UidKeyHash(uidOrReference).
    [[nodiscard]] Card* FindByUid(std::string_view uidOrReference, std::uint64_t keyHash);

    // A new card of kind, with a new UID, in the book's vCard version.
    Card& AddEntry(EntryKind kind, std::string_view displayName, std::string_view emailAddress);
    void Delete(Card& card);

    [[nodiscard]] std::string EmailAddressOf(Card& card) const;
    void SetEmailAddress(Card& card, std::string_view address);
    // The addresses of the card's EMAIL lines other than the preferred one, in card order;
    // SetOtherEmailAddress writes the one at index of them.
    [[nodiscard]] std::vector<std::string> OtherEmailAddressesOf(Card& card) const;
    void SetOtherEmailAddress(Card& card, std::size_t index, std::string_view address);
    // Keeps address on the card as a further address right after the preferred one, marked as
    // kept for a transition (kKeptParam); false for a card without an address.
    bool KeepAddress(Card& card, std::string_view address);
    // Removes the addresses kept so, and gives them; the card is unchanged when it has none.
    std::vector<std::string> DropKeptAddresses(Card& card);

    // Group members. A member line's index in the card never changes: a removed line leaves an
    // empty place, and lines are added only last, before END. Member lines are written in the
    // group's own dialect (MEMBER, or the 3.0 X-ADDRESSBOOKSERVER-MEMBER).
    //
    // Removes the member line at index, whose text starts at lineId; false when the card no
    // longer has it there.
    bool RemoveMemberLine(Card& group, std::size_t index, const char* lineId);
    // Adds a member line last.
    void AddMemberReference(Card& group, std::string_view reference);
    // Adds a member line last that holds an address and a display name, not a reference.
    void AddMemberAddress(Card& group, std::string_view displayName, std::string_view address);
    // Makes the member line at index, whose text starts at lineId, refer to reference in its
    // place; also when that line was removed and its place is still empty. A line that already
    // says so is kept byte for byte, and the book is then unchanged. Gives the line as it now
    // stands, or nothing when the card holds another line there.
    std::optional<std::string_view> ReplaceMemberLine(Card& group, std::size_t index,
                                                      const char* lineId,
                                                      std::string_view reference);
    // In a list of copied addresses (member_copy.h): makes the member line at index, whose text
    // starts at lineId, hold a copy of name and address and refer to the card of uid, in its
    // place; also when the line was removed and its place is still empty. The name the line
    // holds stays where it already refers to that card; the line's other parameters stay too.
    // Gives the line as it now stands, or nothing when the card holds another line there.
    std::optional<std::string_view> ReplaceMemberCopy(Card& group, std::size_t index,
                                                      const char* lineId, std::string_view uid,
                                                      std::string_view name,
                                                      std::string_view address);
    // Adds a member line last that holds a copy of name and address and refers to uid.
    void AddMemberCopy(Card& group, std::string_view uid, std::string_view name,
                       std::string_view address);
    // The reference a group member holds to entry ("urn:uuid:..."); an entry without a UID
    // is given one first. The text lives as long as the book. Throws ServiceError for a UID
    // that a member line cannot hold (a line break or another control character in it).
    [[nodiscard]] std::string_view ReferenceTo(Card& entry);

    // Gives each card that a change left unlike its text as read a new REV where it has one:
    // the time now in UTC, in its version's form. A store calls it right before it writes,
    // so that changes that cancel out leave the card, REV and all, as it was.
    void StampRevisions();
    // Gives each changed or new vCard 3.0 card that lacks N, which 3.0 requires, an empty one
    // ("N:;;;;"), as a server that checks cards (RFC 6352 valid-address-data) wants them; a
    // store whose peer checks calls it right before it writes.
    void AddRequiredNames();

    // Whether the book changed since it was read or last stored.
    [[nodiscard]] bool Changed() const { return changed_; }
    // The store holds the book as it is now. A card that took its new address as its name
    // (NameAfterAddress) is shown by it from now on, in its place of the display order.
    void MarkStored();
    // True when the book serialises as the very bytes it was read from.
    [[nodiscard]] bool SerializesAsRead() const;
    // Hands the book's bytes to sink, piece by piece, until it returns false.
    void Serialize(const std::function<bool(std::string_view)>& sink) const;
    // The book's bytes in one text.
    [[nodiscard]] std::string Serialized() const;
    [[nodiscard]] bool ReadOnly() const { return readOnly_; }

    // For a store that keeps each card on its own: every card in the order read, then in the
    // order created, deleted ones too (card.deleted), and the text of one card.
    template <typename Visit>
    void ForEachCard(Visit visit) const {
        cards_.ForEach(visit);
    }
    [[nodiscard]] static std::string TextOf(const Card& card);

  private:
    void RequireWritable() const;
    // Whether the card's text is the very text it was read with (false for a card made since).
    [[nodiscard]] bool IsAsRead(const Card& card) const;
    // Marks the book changed for a change to card. A card without FN is shown by a made name
    // (see ReadCardFields): once it changes, that name is written as its FN, so that the card
    // reads back as the session showed it.
    void MarkChanged(Card& card);
    // Indexes in card.lines of the EMAIL lines other than the preferred one.
    [[nodiscard]] static std::vector<std::size_t> OtherEmailLines(Card& card);
    // Replaces the value of the EMAIL line at index by address, in the line's own form.
    void WriteEmailLine(Card& card, std::size_t index, std::string_view address);
    // Replaces the value of the card's line stored by text, in the line's own form: its
    // parameters, encoding, ending and the blanks around the value kept. A line without a
    // value (no ':') is left as it is.
    void ReplaceValue(const Card& card, std::string_view& stored, std::string_view text);
    // A card shown by its address (no FN, or an FN that is the address) takes the new address
    // as the name it is written with; the name it is shown by stays until the book is stored,
    // so that a run's passes keep their positions and group members of that name find it.
    void NameAfterAddress(Card& card, std::string_view before, std::string_view address);
    // The content line head + tail, folded and ended with ending, kept in the book's arena.
    std::string_view KeepLine(std::string_view head, std::string_view tail,
                              std::string_view ending);
    // The line head + tail kept to stand in card, ended as the card's own lines are.
    std::string_view KeepLineFor(const Card& card, std::string_view head, std::string_view tail);
    // Adds the line head + tail to card before its END line and returns it as kept.
    std::string_view AddLine(Card& card, std::string_view head, std::string_view tail);
    // The ending of line, or the book's when it has none (the file's last line). Lines written
    // into a card take the ending of the line they replace or stand beside, so that a card
    // keeps the endings it came with in a book of mixed endings (exports put together).
    [[nodiscard]] std::string_view EndingOf(std::string_view line) const;
    // The ending of the card's last line that has one (a book's last card may lack its final
    // one), or the book's when none has.
    [[nodiscard]] std::string_view CardEnding(const Card& card) const;
    // The book's most common line ending (CR LF for a book without lines), for new cards.
    [[nodiscard]] std::string_view BookEnding() const;
    // Makes the lines, display name and UID of a new card: its lines and then its name are
    // made in one text and kept at once.
    void WriteNewCard(Card& card, std::string_view displayName, std::string_view emailAddress,
                      std::string_view uid);
    UidIndex& BuiltUidIndex();
    void Index(Card& card);

    std::string name_;
    bool readOnly_;
    bool changed_ = false;
    std::string_view read_;  // the bytes the book was read from; lines view them
    std::vector<std::string_view> gaps_{
        std::string_view()};  // gaps_[i] stands before cards_[i], the last after all
    std::size_t loadedCards_ = 0;
    CardStore cards_;                // file order, then creation; deleted kept
    DisplayOrder order_;             // live cards
    std::optional<UidIndex> byUid_;  // UID key to first card
    TextArena madeLines_;         // text of changed and added lines, and of decoded display names
    std::string newCardText_;     // reused by AddEntry to make a card's text
    std::vector<Card*> renamed_;  // named after their new address, shown so once stored
    mutable std::string eol_;     // BookEnding, once counted
    int version_ = 4;
    std::uint64_t nextArrival_ = 0;
};

}  // namespace orvantis::vcard_book
