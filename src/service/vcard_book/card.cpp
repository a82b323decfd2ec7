#include "card.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "service/address_book_service.h"
#include "service/vcard/property_line.h"

namespace orvantis::vcard_book {

namespace {

constexpr int kNoPreference = 101;

// A card is a group or it is a user entry: an organisation, a location, an application or a
// kind of its own carries addresses as a person's card does, and is rewritten as one.
EntryKind KindOf(std::string_view value) {
    return AsciiEqualsIgnoreCase(value, "group") ? EntryKind::Group : EntryKind::User;
}

int VersionOf(std::string_view value) {
    if (value.starts_with("2")) return 2;
    if (value.starts_with("4")) return 4;
    return 3;
}

// Lower is preferred: PREF=n gives n, TYPE=pref gives 1, nothing gives 101.
int Preference(std::string_view rawLine) {
    std::string storage;
    const auto line = UnfoldLine(rawLine, storage);
    const auto property = vcard::ParsePropertyLine(line);
    if (!property) return kNoPreference;
    if (const auto pref = vcard::ParamValue(property->params, "PREF")) {
        int value = kNoPreference;
        std::from_chars(pref->data(), pref->data() + pref->size(), value);
        return value;
    }
    return vcard::HasType(property->params, "pref") ? 1 : kNoPreference;
}

// True when the line is a property with a value: a line without ':' is no property at all.
bool HasValue(std::string_view rawLine) {
    std::string storage;
    return vcard::ParsePropertyLine(UnfoldLine(rawLine, storage)).has_value();
}

int FindPreferredEmailLine(const Card& card) {
    const auto& lines = card.lines;
    const auto first = std::find_if(lines.begin(), lines.end(), IsOwnEmailLine);
    if (first == lines.end()) return -1;
    // Preferences are read only when there is a choice, which most cards do not have.
    if (std::find_if(first + 1, lines.end(), IsOwnEmailLine) == lines.end())
        return static_cast<int>(first - lines.begin());
    int best = -1;
    int bestPreference = kNoPreference + 1;
    for (auto line = first; line != lines.end(); ++line) {
        if (!IsOwnEmailLine(*line)) continue;
        const int preference = Preference(*line);
        if (preference < bestPreference) {
            best = static_cast<int>(line - lines.begin());
            bestPreference = preference;
        }
    }
    return best;
}

// The decoded text value of a line: a view of the line's own bytes, or of its decoding kept
// in decoded.
std::string_view KeptTextValue(std::string_view rawLine, int version, TextArena& decoded) {
    std::string storage;
    const std::string_view value = TextValueView(rawLine, version, storage);
    // Storage is used only when the value is not the line's own bytes.
    return storage.empty() ? value : decoded.Keep(value);
}

// The components of a structured value (N, ORG): split at every ';' that no backslash
// escapes, then decoded as TextValue decodes a whole value.
std::vector<std::string> Components(std::string_view rawLine, int version) {
    std::string storage;
    const auto property = vcard::ParsePropertyLine(UnfoldLine(rawLine, storage));
    if (!property) return {};
    const std::string value = vcard::IsQuotedPrintable(property->params)
                                  ? vcard::DecodeQuotedPrintable(property->value)
                                  : std::string(property->value);
    std::vector<std::string> components(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == ';') {
            components.emplace_back();
        } else if (value[i] == '\\' && i + 1 < value.size() && version < 3) {
            components.back() += value[++i];  // 2.1 escapes only its separator
        } else if (value[i] == '\\' && i + 1 < value.size()) {
            components.back().append(value, i++, 2);
        } else {
            components.back() += value[i];
        }
    }
    if (version >= 3) {
        for (auto& component : components) component = vcard::UnescapeText(component);
    }
    return components;
}

// The name a card without FN is shown by: given and family name from N, else the first
// component of ORG that has text, else the preferred address.
std::string NameWithoutFn(const Card& card, std::optional<std::string_view> nLine,
                          std::optional<std::string_view> orgLine) {
    std::string name;
    if (nLine) {
        const auto parts = Components(*nLine, card.version);
        for (const std::size_t part : {std::size_t{1}, std::size_t{0}}) {  // given, family
            if (part >= parts.size() || parts[part].empty()) continue;
            name += (name.empty() ? "" : " ") + parts[part];
        }
    }
    if (name.empty() && orgLine) {
        for (const auto& part : Components(*orgLine, card.version)) {
            if (!part.empty()) return part;
        }
    }
    if (name.empty() && card.emailLine >= 0) {
        name = EmailValue(card.lines[static_cast<std::size_t>(card.emailLine)], card.version);
    }
    return name;
}

}  // namespace

std::string_view UnfoldLine(std::string_view rawLine, std::string& storage) {
    std::string_view line = rawLine;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // One physical line, most of the time (two memchr calls beat one find_first_of).
    if (line.find('\n') == std::string_view::npos && line.find('\r') == std::string_view::npos)
        return line;
    storage = vcard::Unfold(rawLine, vcard::HeadNamesQuotedPrintable(rawLine));
    return storage;
}

std::string_view TextValueView(std::string_view rawLine, int version, std::string& storage) {
    const auto line = UnfoldLine(rawLine, storage);
    const auto property = vcard::ParsePropertyLine(line);
    if (!property) return {};
    std::string decoded;
    if (vcard::IsQuotedPrintable(property->params)) {
        decoded = vcard::DecodeQuotedPrintable(property->value);
    } else if (version >= 3 && property->value.find('\\') != std::string_view::npos) {
        decoded = vcard::UnescapeText(property->value);
    } else {
        return property->value;
    }
    storage = std::move(decoded);
    return storage;
}

std::string TextValue(std::string_view rawLine, int version) {
    std::string storage;
    return std::string(TextValueView(rawLine, version, storage));
}

std::string_view UidKey(std::string_view uid) noexcept {
    // "urn:uuid:" in any case: its first eight bytes upper-cased compare as one word.
    static const std::uint64_t kUpperWord = LoadBytes("URN:UUID", 0);
    const bool urn = uid.size() >= kUrnUuid.size() && uid[kUrnUuid.size() - 1] == ':' &&
                     AsciiUpperBytes(LoadBytes(uid, 0)) == kUpperWord;
    return urn ? uid.substr(kUrnUuid.size()) : uid;
}

bool SameUidKey(std::string_view a, std::string_view b) noexcept {
    return AsciiEqualsIgnoreCase(UidKey(a), UidKey(b));
}

std::uint64_t UidKeyHash(std::string_view uid) noexcept {
    // Eight folded bytes at a time, each word multiplied in, then the whole mixed (MurmurHash3's
    // finalizer): the table takes its slot from the low bits, which must depend on every byte.
    const std::string_view key = UidKey(uid);
    std::uint64_t hash = 14695981039346656037ull ^ key.size();
    for (std::size_t at = 0; at < key.size(); at += 8) {
        hash = (hash ^ AsciiUpperBytes(LoadBytes(key, at))) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 32;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ull;
    hash ^= hash >> 33;
    return hash;
}

void ReadUid(Card& card, std::string_view rawLine, TextArena& decoded) {
    card.uid = KeptTextValue(rawLine, card.version, decoded);
    // A UID without a key ("" or a bare "urn:uuid:") identifies nothing: the card has none.
    if (UidKey(card.uid).empty()) card.uid = {};
    card.uidKeyHash = UidKeyHash(card.uid);
}

void ReadCardFields(Card& card, TextArena& decoded) {
    std::optional<std::string_view> kindLine;
    std::optional<std::string_view> uidLine;
    std::optional<std::string_view> nLine;
    std::optional<std::string_view> orgLine;
    bool hasFn = false;      // an FN line, which a change never adds again
    bool hasFnText = false;  // one with a name in it
    std::string storage;
    int firstEmail = -1;
    int emails = 0;
    for (std::size_t index = 0; index < card.lines.size(); ++index) {
        const auto raw = card.lines[index];
        const auto name = vcard::PropertyNameOf(raw, storage);
        if (AsciiEqualsIgnoreCase(name, "VERSION")) {
            card.version = static_cast<std::int8_t>(VersionOf(TextValue(raw, 4)));
        } else if (AsciiEqualsIgnoreCase(name, "FN")) {
            card.displayName = KeptTextValue(raw, card.version, decoded);
            hasFn = true;
            hasFnText = !card.displayName.empty();
        } else if (AsciiEqualsIgnoreCase(name, "N")) {
            nLine = raw;
        } else if (AsciiEqualsIgnoreCase(name, "ORG")) {
            orgLine = raw;
        } else if (AsciiEqualsIgnoreCase(name, "UID")) {
            uidLine = raw;
        } else if (AsciiEqualsIgnoreCase(name, "KIND")) {
            kindLine = raw;
        } else if (AsciiEqualsIgnoreCase(name, "X-ADDRESSBOOKSERVER-KIND")) {
            kindLine = raw;
            card.addressBookServerKind = true;
        } else if (AsciiEqualsIgnoreCase(name, "X-EVOLUTION-LIST")) {
            card.listOfCopies = AsciiEqualsIgnoreCase(TrimBlanks(TextValue(raw, 4)), "TRUE");
        } else if (AsciiEqualsIgnoreCase(name, "EMAIL") && HasValue(raw) && !IsKeptEmailLine(raw)) {
            if (emails++ == 0) firstEmail = static_cast<int>(index);
        }
    }
    card.kind = card.listOfCopies ? EntryKind::Group
                : kindLine        ? KindOf(TextValue(*kindLine, card.version))
                                  : EntryKind::User;
    // Decoded and hashed here, on the thread that read the card, so that indexing it and
    // looking it up read no line.
    if (uidLine) ReadUid(card, *uidLine, decoded);
    // Found now, while the lines are at hand; with several addresses the preferences decide.
    card.emailLine = emails > 1 ? FindPreferredEmailLine(card) : firstEmail;
    // vCard 2.1 does not require FN; the name shown is then made, and written as FN once the
    // card changes. An empty FN stays as it is.
    if (!hasFnText) {
        card.displayName = decoded.Keep(NameWithoutFn(card, nLine, orgLine));
        card.madeName = !hasFn;
    }
}

std::string EmailValue(std::string_view rawLine, int version) {
    std::string storage;
    return std::string(TrimBlanks(TextValueView(rawLine, version, storage)));
}

bool IsEmailLine(std::string_view rawLine) {
    return vcard::IsProperty(rawLine, "EMAIL") && HasValue(rawLine);
}

bool IsKeptEmailLine(std::string_view rawLine) {
    if (!vcard::IsProperty(rawLine, "EMAIL")) return false;
    // Most lines name no such parameter: their head alone tells.
    const auto head = rawLine.substr(0, rawLine.find(':'));
    if (AsciiFindIgnoreCase(head, kKeptParam) == std::string_view::npos) return false;
    std::string storage;
    const auto property = vcard::ParsePropertyLine(UnfoldLine(rawLine, storage));
    return property && vcard::ParamValue(property->params, kKeptParam).has_value();
}

bool IsOwnEmailLine(std::string_view rawLine) {
    return IsEmailLine(rawLine) && !IsKeptEmailLine(rawLine);
}

int PreferredEmailLine(Card& card) {
    if (card.emailLine == Card::kUnknownLine) card.emailLine = FindPreferredEmailLine(card);
    return card.emailLine;
}

bool IsMemberLine(const Card& group, std::string_view rawLine) {
    if (group.listOfCopies) return IsEmailLine(rawLine);
    std::string storage;
    const auto name = vcard::PropertyNameOf(rawLine, storage);
    return AsciiEqualsIgnoreCase(name, "MEMBER") ||
           AsciiEqualsIgnoreCase(name, "X-ADDRESSBOOKSERVER-MEMBER");
}

}  // namespace orvantis::vcard_book
