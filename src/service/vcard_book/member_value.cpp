#include "member_value.h"

#include "base/text.h"
#include "service/vcard/property_line.h"
#include "service/vcard_book/card.h"
#include "service/vcard_book/member_copy.h"

namespace orvantis::vcard_book {

namespace {

constexpr std::string_view kMailto = "mailto:";

// The address of a mailto: URI: %HH escapes decoded, any ?query dropped.
std::string MailtoAddress(std::string_view uri) {
    // The query is cut before decoding, so an escaped %3F stays part of the address; without a
    // '?', substr takes the whole rest.
    return vcard::DecodeHexEscapes(uri.substr(0, uri.find('?')), '%');
}

}  // namespace

MemberValue ReadMemberValue(std::string_view rawLine, bool listOfCopies) {
    std::string storage;
    const auto line = UnfoldLine(rawLine, storage);
    const auto property = vcard::ParsePropertyLine(line);
    MemberValue member;
    if (!property) return member;
    if (listOfCopies) {
        // The copy is a text value; the line's version is not known here, and 2.1 and 3.0
        // alike write these lists without escapes in the address.
        auto copy = ReadCopy(vcard::UnescapeText(property->value));
        member.copied = true;
        member.reference = vcard::ParamValue(property->params, kCopiedUidParam).value_or("");
        member.free = UidKey(member.reference).empty();
        member.displayName = copy.name.empty() ? copy.address : UnquotedName(copy.name);
        member.address = std::move(copy.address);
        return member;
    }
    const std::string_view value = TrimBlanks(property->value);
    member.displayName = vcard::ParamValue(property->params, "CN").value_or("");
    if (value.size() >= kMailto.size() &&
        AsciiEqualsIgnoreCase(value.substr(0, kMailto.size()), kMailto)) {
        member.free = true;
        member.address = MailtoAddress(value.substr(kMailto.size()));
        if (member.displayName.empty()) member.displayName = member.address;
    } else {
        member.reference = std::string(value);
    }
    return member;
}

}  // namespace orvantis::vcard_book
