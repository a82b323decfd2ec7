#include "ini_text.h"

#include <algorithm>

#include "base/line_end.h"
#include "base/text.h"
#include "base/utf16_text.h"
#include "base/utf8.h"
#include "base/windows1252.h"

namespace orvantis {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

DecodedIni DecodeIniText(std::string_view bytes) {
    if (auto text = Utf8FromMarkedUtf16(bytes)) return {std::move(*text), std::nullopt};
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    if (IsUtf8(bytes)) return {std::string(bytes), std::nullopt};
    std::size_t firstBad = 1;
    for (const IniLine& line : SplitIniLines(bytes)) {
        if (!IsUtf8(line.text)) {
            firstBad = line.number;
            break;
        }
    }
    return {Utf8FromWindows1252(bytes), firstBad};
}

std::vector<IniLine> SplitIniLines(std::string_view text) {
    std::vector<IniLine> lines;
    std::size_t number = 1;
    while (!text.empty()) {
        const auto end = text.find_first_of(std::string_view("\r\n\0", 3));
        lines.push_back({number, text.substr(0, end)});
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + std::max<std::size_t>(LineEndLength(text, end), 1));  // or NUL
        ++number;
    }
    return lines;
}

IniStatement ReadIniLine(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') return {};
    if (line.front() == '[')
        return {IniStatement::Kind::Section, TrimBlanks(line.substr(1, line.find(']') - 1)), {}};
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return {};
    const auto key = TrimBlanks(line.substr(0, equals));
    if (key.empty()) return {};
    return {IniStatement::Kind::Entry, key, TrimBlanks(line.substr(equals + 1))};
}

}  // namespace orvantis
