#include "card_text.h"

#include <algorithm>
#include <optional>
#include <random>

#include "base/hex_text.h"
#include "base/text.h"
#include "service/address_book_service.h"
#include "service/vcard/property_line.h"
#include "service/vcard_book/card.h"

namespace orvantis::vcard_book {

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// A text value as the version writes it: escaped in 3.0 and 4.0; in 2.1, which has no
// escapes, with line breaks dropped. A view of text when it needs no change, else of storage.
std::string_view EncodedText(std::string_view text, int version, std::string& storage) {
    if (version >= 3) {
        if (!vcard::NeedsEscape(text)) return text;
        storage = vcard::EscapeText(text);
        return storage;
    }
    if (std::none_of(text.begin(), text.end(), IsLineBreak)) return text;
    storage = text;
    std::erase_if(storage, IsLineBreak);
    return storage;
}

std::string_view EmailHead(int version) {
    return version >= 4 ? "EMAIL:" : version == 3 ? "EMAIL;TYPE=INTERNET:" : "EMAIL;INTERNET:";
}

// Seeded once with 256 bits of the system's entropy: a seed of one 32-bit word would let two
// runs that drew the same word give their new cards the same UIDs.
std::mt19937_64& UuidGenerator() {
    static std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(),
                           device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return generator;
}

// The count of CountedUuids, while one lives.
std::optional<std::uint64_t>& UuidCount() {
    static std::optional<std::uint64_t> count;
    return count;
}

// What stands between a name property and its value: 2.1 declares a name that is not ASCII.
std::string_view NameSeparator(std::string_view displayName, int version) {
    return version < 3 && !IsAscii(displayName) ? ";CHARSET=UTF-8:" : ":";
}

// The KIND value of an entry kind other than user.
std::string_view KindValue(EntryKind kind) {
    switch (kind) {
        case EntryKind::Group:
            return "group";
        case EntryKind::Organization:
            return "org";
        case EntryKind::Location:
            return "location";
        default:
            return "x-other";
    }
}

}  // namespace

std::string_view EncodeValue(std::string_view text, std::string_view params, int version,
                             std::string& storage) {
    if (!vcard::IsQuotedPrintable(params)) return EncodedText(text, version, storage);
    storage = vcard::EncodeQuotedPrintable(text);
    return storage;
}

std::string NewEmailLine(std::string_view emailAddress, int version) {
    std::string storage;
    return Concat({EmailHead(version), EncodedText(emailAddress, version, storage)});
}

std::string NewNameLine(std::string_view displayName, int version) {
    std::string storage;
    return Concat(
        {"FN", NameSeparator(displayName, version), EncodedText(displayName, version, storage)});
}

void NewCard(EntryKind kind, std::string_view displayName, std::string_view emailAddress,
             std::string_view uid, int version, const ContentLineSink& line) {
    line("BEGIN:VCARD", {});
    line(version >= 4 ? "VERSION:4.0" : version == 3 ? "VERSION:3.0" : "VERSION:2.1", {});
    std::string nameStorage;
    const std::string_view name = EncodedText(displayName, version, nameStorage);
    const std::string_view separator = NameSeparator(displayName, version);
    if (version < 4) {
        // N is required before 4.0; the whole name goes in as the family name.
        line(Concat({"N", separator}), Concat({name, ";;;;"}));
    }
    line(Concat({"FN", separator}), name);
    if (kind != EntryKind::User)
        line(version >= 4 ? "KIND:" : "X-ADDRESSBOOKSERVER-KIND:", KindValue(kind));
    line("UID:", uid);
    if (kind == EntryKind::User || !emailAddress.empty()) {
        std::string addressStorage;
        line(EmailHead(version), EncodedText(emailAddress, version, addressStorage));
    }
    line("END:VCARD", {});
}

std::string MemberAddressParams(std::string_view displayName) {
    return ";CN=" + vcard::QuotedParamValue(displayName);
}

std::string MailtoUri(std::string_view address) {
    std::string uri = "mailto:";
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        // What a URI cannot hold as it is, and what would end or split the address.
        if (byte <= ' ' || byte >= 0x7f || c == '%' || c == '?' || c == '"' || c == '\\') {
            uri += '%';
            AppendHex(uri, byte, 2, HexCase::Upper);
        } else {
            uri += c;
        }
    }
    return uri;
}

UuidReference::UuidReference() {
    std::mt19937_64& generator = UuidGenerator();
    std::optional<std::uint64_t>& count = UuidCount();
    // Version 4: random but for the version nibble (4) and the variant bits (10).
    const std::uint64_t high =
        (count ? 0 : generator() & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    const std::uint64_t low =
        (count ? ++*count : generator() & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    char* out = std::copy(kUrnUuid.begin(), kUrnUuid.end(), text_);
    out = WriteHex(out, high >> 32, 8, HexCase::Lower);
    *out++ = '-';
    out = WriteHex(out, high >> 16, 4, HexCase::Lower);
    *out++ = '-';
    out = WriteHex(out, high, 4, HexCase::Lower);
    *out++ = '-';
    out = WriteHex(out, low >> 48, 4, HexCase::Lower);
    *out++ = '-';
    WriteHex(out, low, 12, HexCase::Lower);
}

CountedUuids::CountedUuids() { UuidCount() = 0; }

CountedUuids::~CountedUuids() { UuidCount().reset(); }

}  // namespace orvantis::vcard_book
