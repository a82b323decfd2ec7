/*
 * Takes apart and builds the text "Name <address>" and sets the UID parameter that goes with it.
 * ReadCopy leaves the name as written, so that UnquotedName can strip it for display while
 * CopyText can take it back unchanged. The functions share no state and return strings of their
 * own, so a result outlives the text it was read from.
 */
#include "member_copy.h"

#include <vector>

#include "base/text.h"
#include "service/vcard/property_line.h"

namespace orvantis::vcard_book {

namespace {

// The parameters of params, split at each ';' outside double quotes.
std::vector<std::string_view> SplitParams(std::string_view params) {
    std::vector<std::string_view> split;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t at = 0; at < params.size(); ++at) {
        if (params[at] == '"') quoted = !quoted;
        if (params[at] == ';' && !quoted) {
            split.push_back(params.substr(start, at - start));
            start = at + 1;
        }
    }
    // A trailing ';' adds no empty part, but an empty part between two others is kept: "a;;b"
    // gives "a", "" and "b".
    if (start < params.size()) split.push_back(params.substr(start));
    return split;
}

// A parameter value as written: bare where it can be, else in quotes.
std::string ParamText(std::string_view value) {
    if (value.find_first_of(";:,\"\r\n^") == std::string_view::npos) return std::string(value);
    return vcard::QuotedParamValue(value);
}

}  // namespace

NameAndAddress ReadCopy(std::string_view text) {
    text = TrimBlanks(text);
    // The last '<' counts, so one inside the name stays in the name.
    const auto open = text.rfind('<');
    if (open == std::string_view::npos || !text.ends_with('>')) return {{}, std::string(text)};
    const std::string_view address = text.substr(open + 1, text.size() - open - 2);
    return {std::string(TrimBlanks(text.substr(0, open))), std::string(TrimBlanks(address))};
}

std::string UnquotedName(std::string_view name) {
    if (name.size() < 2 || !name.starts_with('"') || !name.ends_with('"')) return std::string(name);
    std::string shown;
    for (std::size_t at = 1; at + 1 < name.size(); ++at) {
        // A backslash right before the closing quote escapes nothing and is shown: "Lee\" in its
        // quotes gives Lee\.
        if (name[at] == '\\' && at + 2 < name.size()) ++at;
        shown += name[at];
    }
    return shown;
}

std::string CopyText(std::string_view name, std::string_view address) {
    if (name.empty() || AsciiEqualsIgnoreCase(name, address)) return std::string(address);
    // A name already in quotes is not quoted twice; the size test keeps a lone quote character
    // from passing as such a name.
    const bool quote = !(name.starts_with('"') && name.ends_with('"') && name.size() > 1) &&
                       name.find_first_of("()<>[]:;@\\,.\"") != std::string_view::npos;
    if (!quote) return Concat({name, " <", address, ">"});
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return Concat({quoted, "\" <", address, ">"});
}

std::string ParamsWithCopiedUid(std::string_view params, std::string_view uid) {
    const std::string param = Concat({kCopiedUidParam, "=", ParamText(uid)});
    std::string result;
    bool set = false;
    for (const std::string_view part : SplitParams(params)) {
        const std::string_view name = part.substr(0, part.find('='));
        // A repeated UID parameter is replaced at each place, so no former UID remains.
        const bool isUid = AsciiEqualsIgnoreCase(TrimBlanks(name), kCopiedUidParam);
        if (!result.empty()) result += ';';
        result += isUid ? std::string_view(param) : part;
        set = set || isUid;
    }
    if (!set) result += result.empty() ? param : Concat({";", param});
    return result;
}

}  // namespace orvantis::vcard_book
