#include "value_extraction.h"

#include "base/text.h"
#include "base/utf8.h"

namespace orvantis {

namespace {

constexpr auto npos = std::string_view::npos;

// Start form: from the beginning through the first character of the end marker.
VarValue StartFormValue(std::string_view address, std::string_view end, std::string_view suffix) {
    const auto at = AsciiFindIgnoreCase(address, end);
    if (at == npos) return {};
    return {{}, address.substr(0, at + 1), suffix};
}

// End form: what follows the start marker, at most 255 bytes of it.
VarValue EndFormValue(std::string_view address, std::string_view start, std::string_view prefix) {
    const auto at = AsciiFindIgnoreCase(address, start);
    if (at == npos) return {};
    const auto rest = address.substr(at + start.size());
    return {prefix, rest.substr(0, Utf8CutLength(rest, kMaxEndFormValue)), {}};
}

// Between form: the text between the start marker and the next end marker behind it.
VarValue BetweenFormValue(std::string_view address, std::string_view start, std::string_view end,
                          std::string_view prefix, std::string_view suffix) {
    const auto at = AsciiFindIgnoreCase(address, start);
    if (at == npos) return {};
    const auto rest = address.substr(at + start.size());
    const auto endAt = AsciiFindIgnoreCase(rest, end);
    if (endAt == npos) return {};
    return {prefix, rest.substr(0, endAt), suffix};
}

}  // namespace

void VarValue::AppendTo(std::string& out) const { out.append(prefix).append(piece).append(suffix); }

std::string VarValue::Text() const {
    std::string text;
    AppendTo(text);
    return text;
}

void ExtractValues(const ParseEntry& rule, std::string_view address,
                   std::vector<VarValue>& values) {
    values.clear();
    for (std::size_t i = 0; i < rule.VarNames.size(); ++i) {
        const std::string_view start = rule.VarStarts[i];
        const std::string_view end = rule.VarEnds[i];
        if (start.empty()) {
            values.push_back(StartFormValue(address, end, rule.VarSuffixes[i]));
        } else if (end.empty()) {
            values.push_back(EndFormValue(address, start, rule.VarPrefixes[i]));
        } else {
            values.push_back(
                BetweenFormValue(address, start, end, rule.VarPrefixes[i], rule.VarSuffixes[i]));
        }
    }
}

}  // namespace orvantis
