/*
 * Writes vCard property lines for versions 2.1, 3.0 and 4.0, and makes random UUIDs. A version
 * below 3 is treated as 2.1, which decides between escaping a value and merely dropping its line
 * breaks. NewUserCard puts together a minimal card from these pieces, one string per line and
 * without line ends, with a uid that its caller supplies.
 */
#include "card_text.h"

#include <algorithm>
#include <random>

#include "service/vcard/property_line.h"

namespace orvantis::local {

namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// 2.1 has no escapes for line breaks; they are dropped there.
std::string Text21(std::string_view text) {
    std::string value(text);
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return value;
}

std::string TextProperty(std::string_view name, std::string_view text, int version) {
    if (version >= 3) return std::string(name) + ":" + vcard::EscapeText(text);
    // A 2.1 value is taken as ASCII unless the line names a charset, so "Zoë" gives
    // "FN;CHARSET=UTF-8:Zoë" and "Zoe" gives "FN:Zoe".
    const std::string charset = IsAscii(text) ? "" : ";CHARSET=UTF-8";
    return std::string(name) + charset + ":" + Text21(text);
}

}  // namespace

std::string EncodeValue(std::string_view text, std::string_view params, int version) {
    // The line's existing parameters come before the version: a value under a quoted-printable
    // parameter must be encoded that way, or readers would decode plain text.
    if (vcard::IsQuotedPrintable(params)) return vcard::EncodeQuotedPrintable(text);
    return version >= 3 ? vcard::EscapeText(text) : Text21(text);
}

std::string NewEmailLine(std::string_view emailAddress, int version) {
    const char* head = version >= 4   ? "EMAIL:"
                       : version == 3 ? "EMAIL;TYPE=INTERNET:"
                                      : "EMAIL;INTERNET:";
    return head + EncodeValue(emailAddress, "", version);
}

std::vector<std::string> NewUserCard(std::string_view displayName, std::string_view emailAddress,
                                     std::string_view uid, int version) {
    std::vector<std::string> lines{"BEGIN:VCARD", version >= 4   ? "VERSION:4.0"
                                                  : version == 3 ? "VERSION:3.0"
                                                                 : "VERSION:2.1"};
    // The four semicolons are added after the name is escaped, so they remain separators of the
    // five parts: "Ann Lee" gives "N:Ann Lee;;;;".
    if (version < 4) {
        // N is required before 4.0; the whole name goes in as the family name.
        lines.push_back(TextProperty("N", displayName, version) + ";;;;");
    }
    lines.push_back(TextProperty("FN", displayName, version));
    // The uid goes in unescaped, so it must hold no line break or other character that needs
    // escaping.
    lines.push_back("UID:" + std::string(uid));
    lines.push_back(NewEmailLine(emailAddress, version));
    lines.push_back("END:VCARD");
    return lines;
}

std::string NewUuid() {
    // Seeded once and shared by later calls; drawing from it changes its state without a lock, so
    // calls must not overlap between threads.
    static std::mt19937_64 generator{std::random_device{}()};
    // Version 4: random but for the version nibble (4) and the variant bits (10).
    const std::uint64_t high = (generator() & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    // Clearing the top two bits and setting the highest leaves 10 in front, so the 17th hex digit
    // is 8, 9, a or b.
    const std::uint64_t low = (generator() & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int nibble = 0; nibble < 32; ++nibble) {
        if (nibble == 8 || nibble == 12 || nibble == 16 || nibble == 20) text.push_back('-');
        const std::uint64_t word = nibble < 16 ? high : low;
        // Takes digits from the top of each word: nibble 0 shifts by 60 and nibble 15 by 0, then
        // nibble 16 starts low at 60 again. Nibble 12 shifts by 12, which is where the version
        // digit was set.
        text.push_back(kHex[(word >> (60 - 4 * (nibble % 16))) & 0xF]);
    }
    return text;
}

}  // namespace orvantis::local
