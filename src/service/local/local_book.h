#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/durable_file.h"
#include "base/text_arena.h"
#include "service/local/book_bytes.h"
#include "service/local/card.h"
#include "service/local/card_store.h"
#include "service/local/display_order.h"
#include "service/local/uid_index.h"

namespace orvantis::local {

// One address book of a local account: one vCard file, read on first use and kept in
// memory. Entries are ordered by display name (a to z folded, then byte for byte, then by
// arrival), which is the order of positions. Changes mark the book changed; WriteBack
// stores them, touching no byte of what did not change.
class LocalBook {
  public:
    // A test seam: called with the book's path in write-back right before the new file takes
    // the book's place, where another program might write to the book.
    using BeforeReplace = std::function<void(const std::filesystem::path&)>;

    LocalBook(std::filesystem::path path, std::string name, bool readOnly,
              BeforeReplace beforeReplace = {});

    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

    // Reads and splits the file the first time; throws ServiceError naming file and line.
    void Load();

    [[nodiscard]] std::size_t Count();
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

    Card& AddUser(std::string_view displayName, std::string_view emailAddress);
    void Delete(Card& card);

    [[nodiscard]] std::string EmailAddressOf(Card& card) const;
    void SetEmailAddress(Card& card, std::string_view address);
    // The addresses of the card's EMAIL lines other than the preferred one, in card order;
    // SetOtherEmailAddress writes the one at index of them.
    [[nodiscard]] std::vector<std::string> OtherEmailAddressesOf(Card& card) const;
    void SetOtherEmailAddress(Card& card, std::size_t index, std::string_view address);
    // Removes the member line at index, whose text starts at lineId; false when the card no
    // longer has it there. The line leaves an empty place, so that no other line moves and
    // removing costs the same in a group of any size.
    bool RemoveMemberLine(Card& group, std::size_t index, const char* lineId);
    // The reference a group member holds to entry ("urn:uuid:..."); an entry without a UID
    // is given one first. The text lives as long as the book.
    [[nodiscard]] std::string_view ReferenceTo(Card& entry);
    // Adds a member line in the group's own dialect (MEMBER, or the 3.0
    // X-ADDRESSBOOKSERVER-MEMBER): in the place of the member line removed last from the book,
    // when that was one of this group's and its place is still empty, else before END. So a
    // member that is removed and added again keeps its place in the file.
    void AddMemberReference(Card& group, std::string_view reference);

    // Stores the changes (see the account's documentation for the guarantees); true when the
    // file was written.
    bool WriteBack(const std::filesystem::path& backupFolder);

  private:
    void RequireWritable() const;
    // Marks the book changed for a change to card. A card without FN is shown by a made name
    // (see ReadCardFields): once it changes, that name is written as its FN, so that the card
    // reads back as the session showed it.
    void MarkChanged(Card& card);
    // Indexes in card.lines of the EMAIL lines other than the preferred one.
    [[nodiscard]] static std::vector<std::size_t> OtherEmailLines(Card& card);
    // Replaces the value of the EMAIL line at index by address, in the line's own form.
    void WriteEmailLine(Card& card, std::size_t index, std::string_view address);
    // True when the book would be written back as the very bytes that were read (which are
    // what the file holds only until the book is first written).
    [[nodiscard]] bool WritesBackAsRead() const;
    // Writes the changes to NAME.vcf.unsaved-... beside the book and throws, naming both and
    // saying why the book was not written.
    [[noreturn]] void DivertToSideFile(const std::string& why);
    // Hands the book's bytes to sink, piece by piece, until it returns false.
    void Serialize(const std::function<bool(std::string_view)>& sink) const;
    // The content line head + tail, folded and ended with ending, kept in the book's arena.
    std::string_view KeepLine(std::string_view head, std::string_view tail,
                              std::string_view ending);
    // The line head + tail kept to stand in card, ended as the card's END line is.
    std::string_view KeepLineFor(const Card& card, std::string_view head, std::string_view tail);
    // Adds the line head + tail to card before its END line and returns it as kept.
    std::string_view AddLine(Card& card, std::string_view head, std::string_view tail);
    // The ending of line, or the book's when it has none (the file's last line). Lines written
    // into a card take the ending of the line they replace or stand beside, so that a card
    // keeps the endings it came with in a book of mixed endings (exports put together).
    [[nodiscard]] std::string_view EndingOf(std::string_view line) const;
    // Makes the lines, display name and UID of a new user card: its lines and then its name
    // are made in one text and kept at once.
    void WriteNewUserCard(Card& card, std::string_view displayName, std::string_view emailAddress,
                          std::string_view uid);
    UidIndex& BuiltUidIndex();
    void Index(Card& card);

    std::filesystem::path path_;
    std::string name_;
    bool readOnly_;
    BeforeReplace beforeReplace_;
    bool loaded_ = false;
    bool changed_ = false;
    bool rewritten_ = false;  // written in this session, its original backed up first

    BookBytes bytes_;  // the file as read; lines view it
    FileStamp stamp_;
    std::vector<std::string_view> gaps_{
        std::string_view()};  // gaps_[i] stands before cards_[i], the last after all
    std::size_t loadedCards_ = 0;
    CardStore cards_;                // file order, then creation; deleted kept
    DisplayOrder order_;             // live cards
    std::optional<UidIndex> byUid_;  // UID key to first card
    TextArena madeLines_;      // text of changed and added lines, and of decoded display names
    std::string newCardText_;  // reused by AddUser to make a card's text
    // The place of the member line removed last, for AddMemberReference to fill, and the line.
    struct {
        const Card* group = nullptr;
        std::size_t index = 0;
        std::string_view line;
    } lastRemoved_;
    std::string eol_ = "\r\n";
    int version_ = 4;
    std::uint64_t nextArrival_ = 0;
};

}  // namespace orvantis::local
