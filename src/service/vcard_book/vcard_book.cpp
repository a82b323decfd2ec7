#include "vcard_book.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "base/line_end.h"
#include "base/text.h"
#include "service/address_book_service.h"
#include "service/service_error.h"
#include "service/vcard/property_line.h"
#include "service/vcard_book/card_text.h"
#include "service/vcard_book/member_copy.h"
#include "service/vcard_book/member_value.h"
#include "service/vcard_book/parse_book.h"

namespace orvantis::vcard_book {

namespace {

// True when line, unfolded, is head + tail, with whatever ending.
bool Holds(std::string_view line, std::string_view head, std::string_view tail) {
    std::string storage;
    line = UnfoldLine(line, storage);
    // The sizes are compared too, as head and tail could overlap: "abc" starts with "ab" and ends
    // with "bc" but is not "abbc".
    return line.size() == head.size() + tail.size() && line.starts_with(head) &&
           line.ends_with(tail);
}

// The property of a group's member lines, with its colon.
std::string_view MemberProperty(const Card& group) {
    // AddMemberAddress relies on the colon being the last character.
    return group.addressBookServerKind ? "X-ADDRESSBOOKSERVER-MEMBER:" : "MEMBER:";
}

// A line short enough needs no fold: it is written as it comes, with its ending.
bool FitsUnfolded(std::string_view head, std::string_view tail) {
    return head.size() + tail.size() <= vcard::kMaxLineOctets;
}

// Appends the content line head + tail, folded and ended with ending, to text.
void AppendLine(std::string& text, std::string_view head, std::string_view tail,
                std::string_view ending) {
    if (FitsUnfolded(head, tail)) {
        text.append(head).append(tail).append(ending);
        return;
    }
    text.append(vcard::FoldLine(Concat({head, tail}), ending));
}

// The time now in UTC as a vCard timestamp: basic (20270105T031500Z, the form of 4.0) or
// extended (2027-01-05T03:15:00Z, the form of the examples of 3.0 and 2.1).
std::string UtcTimeStamp(bool basic) {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    std::array<char, 24> text{};
    std::snprintf(text.data(), text.size(),
                  basic ? "%04d%02u%02uT%02d%02d%02dZ" : "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text.data();
}

}  // namespace

VCardBook::VCardBook(std::string name, bool readOnly)
    : name_(std::move(name)), readOnly_(readOnly) {}

VCardBook::VCardBook(std::string name, bool readOnly, std::string_view text,
                     const std::string& source)
    : VCardBook(std::move(name), readOnly) {
    ParsedBook parsed;
    vcard::SplitError error{};
    if (!ParseBook(text, parsed, error)) {
        throw ServiceError(source + ", line " + std::to_string(error.lineNumber) + ": " +
                           error.message);
    }
    if (std::all_of(parsed.parts.begin(), parsed.parts.end(),
                    [](const auto& part) { return part.empty(); })) {
        // A text with more than blanks but no card is no address book (a picture or a note
        // named .vcf).
        const auto first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
        if (first != std::string_view::npos) {
            const auto before = text.substr(0, first);
            const auto line = 1 + std::count(before.begin(), before.end(), '\n');
            throw ServiceError(source + ", line " + std::to_string(line) +
                               ": not a vCard file (no BEGIN:VCARD)");
        }
    }
    read_ = text;
    gaps_ = std::move(parsed.gaps);
    madeLines_.Absorb(std::move(parsed.decoded));
    for (auto& part : parsed.parts) {
        // Cards made later follow the vCard version of the book's first card.
        if (cards_.Size() == 0 && !part.empty()) version_ = part.front().version;
        cards_.Adopt(std::move(part));
    }
    loadedCards_ = cards_.Size();
    nextArrival_ = cards_.Size();
    order_.Assign(std::move(parsed.sorted));
}

Card& VCardBook::At(std::size_t index) {
    if (index >= order_.Size()) {
        throw ServiceError("Address book " + name_ + " has no entry at position " +
                           std::to_string(index + 1));
    }
    return *order_.At(index);
}

int VCardBook::FirstUserPositionOf(std::string_view name) {
    return order_.FirstPositionOf(name, EntryKind::User);
}

int VCardBook::PositionOf(Card& card) { return order_.PositionOf(&card); }

DisplayOrder::Range VCardBook::NamedIgnoringCase(std::string_view name) {
    return order_.NamedIgnoringCase(name);
}

Card* VCardBook::FindByUid(std::string_view uidOrReference, std::uint64_t keyHash) {
    return BuiltUidIndex().Find(keyHash, uidOrReference);
}

UidIndex& VCardBook::BuiltUidIndex() {
    if (!byUid_) {
        // Built on first use: only group members need it.
        byUid_.emplace();
        byUid_->Reserve(cards_.Size());
        // Goes in the order of cards_, so of several cards with one UID the first is found.
        cards_.ForEach([&](Card& card) {
            if (!card.deleted) byUid_->Insert(card);
        });
    }
    return *byUid_;
}

Card& VCardBook::AddEntry(EntryKind kind, std::string_view displayName,
                          std::string_view emailAddress) {
    RequireWritable();
    Card& added = cards_.Create();
    added.version = static_cast<std::int8_t>(version_);
    added.kind = kind;
    added.addressBookServerKind = kind != EntryKind::User && version_ < 4;
    added.arrival = nextArrival_++;
    const UuidReference uid;
    added.uidKeyHash = UidKeyHash(uid.Text());
    WriteNewCard(added, displayName, emailAddress, uid.Text());
    // An empty name is shown as such a card is shown when read (ReadCardFields): by its address.
    if (added.displayName.empty()) added.displayName = madeLines_.Keep(TrimBlanks(emailAddress));
    Index(added);
    order_.Insert(&added);
    changed_ = true;
    return added;
}

void VCardBook::WriteNewCard(Card& card, std::string_view displayName,
                             std::string_view emailAddress, std::string_view uid) {
    std::string& text = newCardText_;
    text.clear();
    std::array<std::size_t, kNewCardLinesMax> lineEnds{};
    std::size_t lines = 0;
    std::size_t uidAt = 0;
    NewCard(card.kind, displayName, emailAddress, uid, version_,
            [&](std::string_view head, std::string_view tail) {
                // Too short to fold and free of escapes: the UID stands in its line as made.
                if (head == "UID:") uidAt = text.size() + head.size();
                AppendLine(text, head, tail, BookEnding());
                lineEnds.at(lines++) = text.size();
            });
    text.append(displayName);
    const std::string_view kept = madeLines_.Keep(text);
    card.lines.reserve(lines);
    for (std::size_t line = 0, start = 0; line < lines; start = lineEnds[line++])
        card.lines.push_back(kept.substr(start, lineEnds[line] - start));
    card.displayName = kept.substr(kept.size() - displayName.size());
    card.uid = kept.substr(uidAt, uid.size());
}

void VCardBook::Delete(Card& card) {
    RequireWritable();
    // Erase fails when the card has left the order, that is, when it was deleted before; nothing
    // is changed then.
    if (!order_.Erase(&card))
        throw ServiceError("The entry " + std::string(card.displayName) + " was deleted from " +
                           name_);
    card.deleted = true;
    if (byUid_) byUid_->Erase(card);
    changed_ = true;
}

std::string VCardBook::EmailAddressOf(Card& card) const {
    const int line = PreferredEmailLine(card);
    return line < 0 ? std::string()
                    : EmailValue(card.lines[static_cast<std::size_t>(line)], card.version);
}

void VCardBook::SetEmailAddress(Card& card, std::string_view address) {
    RequireWritable();
    const int index = PreferredEmailLine(card);
    if (index < 0) {
        AddLine(card, NewEmailLine(address, card.version), {});
        card.emailLine = static_cast<int>(card.lines.size()) - 2;
    } else {
        const auto line = static_cast<std::size_t>(index);
        const std::string before = EmailValue(card.lines[line], card.version);
        WriteEmailLine(card, line, address);
        NameAfterAddress(card, before, address);
    }
    MarkChanged(card);
}

void VCardBook::NameAfterAddress(Card& card, std::string_view before, std::string_view address) {
    if (!AsciiEqualsIgnoreCase(card.displayName, before)) return;
    // Shown by its address however it came to be (no FN, an empty one, or the address as FN):
    // once stored it is shown as a card of its lines is, by the new address.
    renamed_.push_back(&card);
    if (card.madeName) {
        // Written now, so that MarkChanged does not write the old address as the name.
        card.madeName = false;
        AddLine(card, NewNameLine(address, card.version), {});
        return;
    }
    for (auto& line : card.lines) {
        if (!vcard::IsProperty(line, "FN") ||
            !AsciiEqualsIgnoreCase(TextValue(line, card.version), before))
            continue;
        ReplaceValue(card, line, address);
        return;
    }
}

void VCardBook::WriteEmailLine(Card& card, std::size_t index, std::string_view address) {
    ReplaceValue(card, card.lines[index], address);
}

void VCardBook::ReplaceValue(const Card& card, std::string_view& stored, std::string_view text) {
    std::string storage;
    const auto line = UnfoldLine(stored, storage);
    const auto property = vcard::ParsePropertyLine(line);
    if (!property) return;  // a line without ':' has no value to replace
    const std::string_view head = line.substr(0, line.size() - property->value.size());
    // Blanks around the value stay where they were.
    const std::string_view value = property->value;
    const std::string_view trimmed = TrimBlanks(value);
    const std::size_t lead =
        trimmed.empty() ? 0 : static_cast<std::size_t>(trimmed.data() - value.data());
    const std::size_t trail = trimmed.empty() ? 0 : value.size() - lead - trimmed.size();
    std::string valueStorage;
    const std::string_view encoded =
        EncodeValue(text, property->params, card.version, valueStorage);
    const std::string tail =
        Concat({value.substr(0, lead), encoded, value.substr(value.size() - trail)});
    stored = KeepLine(head, tail, EndingOf(stored));
}

std::vector<std::size_t> VCardBook::OtherEmailLines(Card& card) {
    std::vector<std::size_t> lines;
    const int preferred = PreferredEmailLine(card);
    for (std::size_t index = 0; index < card.lines.size(); ++index) {
        if (static_cast<int>(index) != preferred && IsOwnEmailLine(card.lines[index]))
            lines.push_back(index);
    }
    return lines;
}

std::vector<std::string> VCardBook::OtherEmailAddressesOf(Card& card) const {
    std::vector<std::string> addresses;
    for (const std::size_t index : OtherEmailLines(card))
        addresses.push_back(EmailValue(card.lines[index], card.version));
    return addresses;
}

bool VCardBook::KeepAddress(Card& card, std::string_view address) {
    RequireWritable();
    const int preferred = PreferredEmailLine(card);
    if (preferred < 0) return false;
    const auto at = static_cast<std::size_t>(preferred) + 1;
    std::string storage;
    const std::string_view value = EncodeValue(address, {}, card.version, storage);
    card.lines.insert(
        card.lines.begin() + static_cast<std::ptrdiff_t>(at),
        KeepLine(Concat({"EMAIL;", kKeptParam, "=TRUE:"}), value, EndingOf(card.lines[at - 1])));
    MarkChanged(card);
    return true;
}

std::vector<std::string> VCardBook::DropKeptAddresses(Card& card) {
    std::vector<std::string> dropped;
    for (const auto line : card.lines) {
        if (IsKeptEmailLine(line)) dropped.push_back(EmailValue(line, card.version));
    }
    if (dropped.empty()) return dropped;
    RequireWritable();
    std::erase_if(card.lines, IsKeptEmailLine);
    card.emailLine = Card::kUnknownLine;  // the lines moved
    MarkChanged(card);
    return dropped;
}

void VCardBook::SetOtherEmailAddress(Card& card, std::size_t index, std::string_view address) {
    RequireWritable();
    const auto lines = OtherEmailLines(card);
    if (index >= lines.size()) {
        // The preferred address counts as the first, so index 0 is address 2 in the message.
        throw ServiceError("The entry " + std::string(card.displayName) + " has no address " +
                           std::to_string(index + 2));
    }
    WriteEmailLine(card, lines[index], address);
    MarkChanged(card);
}

bool VCardBook::RemoveMemberLine(Card& group, std::size_t index, const char* lineId) {
    RequireWritable();
    // lineId is the address of the text the caller saw: a line rewritten since then has another.
    if (index >= group.lines.size() || group.lines[index].data() != lineId) return false;
    // Emptied rather than erased, so that the indexes held for other members stay right; Serialize
    // skips empty lines. The empty view no longer matches lineId, so a second call returns false.
    group.lines[index] = {};
    MarkChanged(group);
    return true;
}

std::string_view VCardBook::ReferenceTo(Card& entry) {
    if (const std::string_view key = UidKey(entry.uid); !key.empty()) {
        // A member line is one line, and its value a URI: a UID with a line break or another
        // control character in it cannot stand there and read back as the same reference.
        if (std::any_of(key.begin(), key.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
            throw ServiceError("The entry " + std::string(entry.displayName) + " in " + name_ +
                               " has a UID with a line break or a control character, which no "
                               "group member can refer to");
        // A UID in the form of a reference (lower-case "urn:uuid:" first) serves as it is.
        if (entry.uid.starts_with(kUrnUuid)) return entry.uid;
        return madeLines_.Keep({kUrnUuid, key});
    }
    RequireWritable();
    const UuidReference uid;
    ReadUid(entry, AddLine(entry, "UID:", uid.Text()), madeLines_);
    Index(entry);
    MarkChanged(entry);
    return entry.uid;
}

void VCardBook::AddMemberReference(Card& group, std::string_view reference) {
    RequireWritable();
    AddLine(group, MemberProperty(group), reference);
    MarkChanged(group);
}

void VCardBook::AddMemberAddress(Card& group, std::string_view displayName,
                                 std::string_view address) {
    RequireWritable();
    std::string property(MemberProperty(group));
    property.insert(property.size() - 1, MemberAddressParams(displayName));
    AddLine(group, property, MailtoUri(address));
    MarkChanged(group);
}

std::optional<std::string_view> VCardBook::ReplaceMemberLine(Card& group, std::size_t index,
                                                             const char* lineId,
                                                             std::string_view reference) {
    RequireWritable();
    if (index >= group.lines.size()) return std::nullopt;
    const std::string_view line = group.lines[index];
    // An empty line is one that was removed; it may be filled again, whatever lineId is.
    if (!line.empty() && line.data() != lineId) return std::nullopt;
    const std::string_view property = MemberProperty(group);
    // A member repointed to the entry it already names keeps its line, bytes and all.
    if (!line.empty() && Holds(line, property, reference)) return line;
    const std::string_view kept = line.empty() ? KeepLineFor(group, property, reference)
                                               : KeepLine(property, reference, EndingOf(line));
    group.lines[index] = kept;
    // May add the group's FN line, which moves its lines: nothing here refers into them.
    MarkChanged(group);
    return kept;
}

std::optional<std::string_view> VCardBook::ReplaceMemberCopy(Card& group, std::size_t index,
                                                             const char* lineId,
                                                             std::string_view uid,
                                                             std::string_view name,
                                                             std::string_view address) {
    RequireWritable();
    if (index >= group.lines.size()) return std::nullopt;
    const std::string_view line = group.lines[index];
    if (!line.empty() && line.data() != lineId) return std::nullopt;
    std::string head = "EMAIL";
    std::string params;
    std::string kept(name);
    std::string storage;
    if (const auto property = vcard::ParsePropertyLine(UnfoldLine(line, storage))) {
        if (!property->group.empty())
            head = Concat({property->group, ".", property->name});
        else
            head = property->name;
        params = property->params;
        const MemberValue before = ReadMemberValue(line, true);
        const auto copy = ReadCopy(vcard::UnescapeText(property->value));
        if (!before.free && SameUidKey(before.reference, uid) && !copy.name.empty())
            kept = copy.name;
    }
    head = Concat({head, ";", ParamsWithCopiedUid(params, uid), ":"});
    const std::string copy = CopyText(kept, address);
    std::string valueStorage;
    const std::string_view value = EncodeValue(copy, params, group.version, valueStorage);
    if (!line.empty() && Holds(line, head, value)) return line;
    const std::string_view written =
        line.empty() ? KeepLineFor(group, head, value) : KeepLine(head, value, EndingOf(line));
    group.lines[index] = written;
    MarkChanged(group);
    return written;
}

void VCardBook::AddMemberCopy(Card& group, std::string_view uid, std::string_view name,
                              std::string_view address) {
    RequireWritable();
    const std::string copy = CopyText(name, address);
    std::string storage;
    AddLine(group, Concat({"EMAIL;", ParamsWithCopiedUid({}, uid), ":"}),
            EncodeValue(copy, {}, group.version, storage));
    MarkChanged(group);
}

bool VCardBook::SerializesAsRead() const {
    const std::string_view read = read_;
    std::size_t at = 0;
    bool same = true;
    Serialize([&](std::string_view bytes) {
        // Unchanged stretches are views of the bytes read, at the same offset once all before
        // them matched: most pieces compare by their address alone.
        same = at + bytes.size() <= read.size() &&
               (bytes.data() == read.data() + at || read.substr(at, bytes.size()) == bytes);
        at += bytes.size();
        return same;
    });
    // The length is checked as well, since output that stops early matches as far as it goes.
    return same && at == read.size();
}

void VCardBook::MarkChanged(Card& card) {
    changed_ = true;
    // Remembered in the card: a scan of its lines for FN would cost a group of n members
    // O(n) for each member changed.
    if (!card.madeName) return;
    // Cleared first, so the FN line is added once. A card that is not changed keeps the lines it
    // was read with.
    card.madeName = false;
    AddLine(card, NewNameLine(card.displayName, card.version), {});
}

bool VCardBook::IsAsRead(const Card& card) const {
    if (card.lines.size() < 2) return false;
    // BEGIN and END never change: between them stood the card as read. A card made in this
    // session has its lines elsewhere.
    const char* begin = card.lines.front().data();
    const char* end = card.lines.back().data() + card.lines.back().size();
    if (begin < read_.data() || end > read_.data() + read_.size()) return false;
    // Most cards are still their lines as read, one after the other: no byte is compared.
    const char* next = begin;
    for (const std::string_view line : card.lines) {
        if (line.data() != next) {
            return TextOf(card) == std::string_view(begin, static_cast<std::size_t>(end - begin));
        }
        next += line.size();
    }
    return true;
}

void VCardBook::StampRevisions() {
    std::string stamp[2];  // basic (4.0) and extended form, made when first needed
    cards_.ForEach([&](Card& card) {
        if (card.deleted || card.revised || IsAsRead(card)) return;
        for (auto& line : card.lines) {
            if (!vcard::IsProperty(line, "REV")) continue;
            std::string& form = stamp[card.version >= 4 ? 0 : 1];
            if (form.empty()) form = UtcTimeStamp(card.version >= 4);
            ReplaceValue(card, line, form);
            card.revised = true;
            break;
        }
    });
}

void VCardBook::MarkStored() {
    changed_ = false;
    for (Card* card : renamed_) {
        if (card->deleted) continue;
        order_.Erase(card);
        ReadCardFields(*card, madeLines_);  // shown as the card reads back
        order_.Insert(card);
    }
    renamed_.clear();
}

void VCardBook::AddRequiredNames() {
    cards_.ForEach([&](Card& card) {
        if (card.deleted || card.version != 3 || card.lines.size() < 2) return;
        const auto hasN =
            std::any_of(card.lines.begin(), card.lines.end(),
                        [](std::string_view line) { return vcard::IsProperty(line, "N"); });
        // Only a card that is written anyway gets it: the others are left as they are.
        if (!hasN && !IsAsRead(card)) AddLine(card, "N:;;;;", {});
    });
}

void VCardBook::RequireWritable() const {
    if (readOnly_) throw ServiceError("The " + name_ + " is read-only");
}

void VCardBook::Serialize(const std::function<bool(std::string_view)>& sink) const {
    bool wanted = true;
    bool atLineStart = true;
    // Views that follow each other in memory (the unchanged stretches of the file) go to the
    // sink as one.
    std::string_view pending;
    const auto emit = [&](std::string_view bytes) {
        if (bytes.empty()) return;
        atLineStart = bytes.back() == '\n' || bytes.back() == '\r';
        if (pending.data() + pending.size() == bytes.data()) {
            pending = {pending.data(), pending.size() + bytes.size()};
            return;
        }
        if (wanted && !pending.empty()) wanted = sink(pending);
        pending = bytes;
    };
    std::size_t index = 0;
    cards_.ForEach([&](const Card& card) {
        if (!wanted) return;
        const bool loaded = index < loadedCards_;
        if (loaded) emit(gaps_[index]);
        ++index;
        if (card.deleted) return;
        if (!loaded && !atLineStart) emit(BookEnding());  // after a last line without ending
        for (const auto line : card.lines) emit(line);
    });
    emit(gaps_.back());
    if (wanted && !pending.empty()) sink(pending);
}

std::string_view VCardBook::KeepLine(std::string_view head, std::string_view tail,
                                     std::string_view ending) {
    if (FitsUnfolded(head, tail)) return madeLines_.Keep({head, tail, ending});
    return madeLines_.Keep(vcard::FoldLine(Concat({head, tail}), ending));
}

std::string_view VCardBook::KeepLineFor(const Card& card, std::string_view head,
                                        std::string_view tail) {
    return KeepLine(head, tail, CardEnding(card));
}

std::string_view VCardBook::AddLine(Card& card, std::string_view head, std::string_view tail) {
    // Inserting before the last line leaves all earlier indexes valid, which group members rely
    // on, but may move the lines in memory.
    return *card.lines.insert(card.lines.end() - 1, KeepLineFor(card, head, tail));
}

std::string_view VCardBook::EndingOf(std::string_view line) const {
    const std::string_view ending = LineEndingOf(line);
    return ending.empty() ? BookEnding() : ending;
}

std::string_view VCardBook::CardEnding(const Card& card) const {
    for (auto line = card.lines.rbegin(); line != card.lines.rend(); ++line) {
        const std::string_view ending = LineEndingOf(*line);
        if (!ending.empty()) return ending;
    }
    return BookEnding();
}

std::string_view VCardBook::BookEnding() const {
    // Counted only when a line without an ending of its own needs one: a whole-book scan.
    if (eol_.empty()) eol_ = MostCommonLineEnding(read_);
    return eol_;
}

void VCardBook::Index(Card& card) {
    // Before the index exists there is nothing to do: building it takes in the cards present.
    if (byUid_) byUid_->Insert(card);
}

std::string VCardBook::TextOf(const Card& card) {
    std::string text;
    for (const std::string_view line : card.lines) text.append(line);
    return text;
}

std::string VCardBook::Serialized() const {
    std::string text;
    Serialize([&](std::string_view bytes) {
        text.append(bytes);
        return true;
    });
    return text;
}

}  // namespace orvantis::vcard_book
