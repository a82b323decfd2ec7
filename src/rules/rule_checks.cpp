#include "rules/rule_checks.h"

#include <algorithm>
#include <map>
#include <optional>

#include "base/text.h"
#include "base/utf16_text.h"
#include "base/windows1252.h"
#include "rules/definition.h"
#include "rules/profile_file.h"
#include "rules/rule_list.h"

namespace orvantis {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kLeavesUnchanged = ": the rule leaves the address unchanged";

struct Line {
    std::size_t number;
    std::string_view text;
};

// The lines as the reader splits them, numbered as an editor shows them (CR LF is one end).
std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t number = 1;
    while (!text.empty()) {
        const auto end = text.find_first_of(std::string_view("\r\n\0", 3));
        lines.push_back({number, text.substr(0, end)});
        if (end == std::string_view::npos) break;
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
        ++number;
    }
    return lines;
}

// The line of the first byte that is not UTF-8.
std::size_t FirstNonUtf8Line(std::string_view bytes) {
    for (const Line& line : SplitLines(bytes)) {
        if (!IsUtf8(line.text)) return line.number;
    }
    return 1;
}

// One section, with every part of it the file gives (a repeated section adds to the first).
struct SectionSeen {
    std::string name;
    std::size_t line;
    std::optional<std::string> matchKey;                         // the first match key with a value
    std::vector<std::pair<std::string, std::size_t>> matchKeys;  // each with a value, and its line
    std::optional<Line> emailTemplate;
    std::optional<Line> displayNameTemplate;
    std::vector<std::string> variables;  // upper-cased
};

// The match keys in the order of which the last one given takes effect.
constexpr std::string_view kMatchKeys[] = {"STARTS", "ENDS", "CONTAINS", "EQUALS", "MAP"};

bool IsMatchKey(std::string_view key) {
    return std::any_of(std::begin(kMatchKeys), std::end(kMatchKeys),
                       [&](std::string_view name) { return AsciiEqualsIgnoreCase(key, name); });
}

std::size_t MatchKeyOrder(std::string_view upperKey) {
    return static_cast<std::size_t>(
        std::find(std::begin(kMatchKeys), std::end(kMatchKeys), upperKey) - std::begin(kMatchKeys));
}

// A section with two match keys or more: told at the line of the second, naming each.
void CheckMatchKeys(const SectionSeen& section, std::vector<RuleWarning>& warnings) {
    const auto& keys = section.matchKeys;
    if (keys.size() < 2) return;
    const auto used = std::max_element(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return MatchKeyOrder(a.first) < MatchKeyOrder(b.first);
    });
    std::string named;
    for (const auto& [key, line] : keys) {
        named += Concat({named.empty() ? "" : ", ", key, " (line ", std::to_string(line), ")"});
    }
    warnings.push_back(
        {keys[1].second, Concat({"[", section.name, "] has more than one match key: ", named,
                                 "; only ", used->first,
                                 " is used (the last in the order STARTS, ENDS, CONTAINS, EQUALS, "
                                 "MAP)"})});
}

void CheckTemplate(const SectionSeen& section, const char* key, const Line& line,
                   std::vector<RuleWarning>& warnings) {
    const std::string_view text = line.text;
    for (std::size_t at = text.find('%'); at != std::string_view::npos;) {
        const auto close = text.find('%', at + 1);
        if (close == std::string_view::npos) {
            warnings.push_back({line.number, Concat({"a lone % in ", key, " of [", section.name,
                                                     "]", kLeavesUnchanged})});
            return;
        }
        const std::string name = AsciiUpperCopy(text.substr(at + 1, close - at - 1));
        const auto& variables = section.variables;
        if (!name.empty() &&
            std::find(variables.begin(), variables.end(), name) == variables.end() &&
            std::find(variables.begin(), variables.end(), "*" + name) == variables.end()) {
            warnings.push_back({line.number, Concat({"%", text.substr(at + 1, close - at - 1),
                                                     "% in ", key, " names no variable of [",
                                                     section.name, "]", kLeavesUnchanged})});
        }
        at = text.find('%', close + 1);
    }
}

class Checker {
  public:
    void Line(const struct Line& line) {
        const std::string_view text = TrimBlanks(line.text);
        if (text.empty() || text.front() == ';' || text.front() == '#') return;
        if (text.front() == '[') {
            Section(line.number, TrimBlanks(text.substr(1, text.find(']') - 1)));
            return;
        }
        const auto equals = text.find('=');
        if (current_ == nullptr || equals == std::string_view::npos) return;
        const auto key = TrimBlanks(text.substr(0, equals));
        const auto value = TrimBlanks(text.substr(equals + 1));
        if (key.empty()) return;
        Entry(line.number, key, value);
    }

    std::vector<RuleWarning> Finish() {
        for (const SectionSeen& section : sections_) {
            CheckMatchKeys(section, warnings_);
            if (section.matchKey && *section.matchKey != "MAP" && !section.emailTemplate) {
                warnings_.push_back(
                    {section.line, Concat({"[", section.name, "] has ", *section.matchKey,
                                           " but no EMAILADDR: every address it "
                                           "fits becomes empty"})});
            }
            if (section.emailTemplate)
                CheckTemplate(section, "EMAILADDR", *section.emailTemplate, warnings_);
            if (section.displayNameTemplate)
                CheckTemplate(section, "DISPLAYNAME", *section.displayNameTemplate, warnings_);
        }
        std::stable_sort(
            warnings_.begin(), warnings_.end(),
            [](const RuleWarning& a, const RuleWarning& b) { return a.line < b.line; });
        return std::move(warnings_);
    }

    void Warn(std::size_t line, std::string text) { warnings_.push_back({line, std::move(text)}); }

  private:
    void Section(std::size_t number, std::string_view name) {
        current_ = nullptr;
        if (name.empty()) return;
        const auto [it, added] = byUpperName_.try_emplace(AsciiUpperCopy(name), sections_.size());
        if (added) {
            sections_.push_back(SectionSeen{std::string(name), number, {}, {}, {}, {}, {}});
        } else {
            Warn(number, Concat({"[", name, "] repeats the section of line ",
                                 std::to_string(sections_[it->second].line),
                                 ": its keys go to that section"}));
        }
        current_ = &sections_[it->second];
    }

    void Entry(std::size_t number, std::string_view key, std::string_view value) {
        SectionSeen& section = *current_;
        if (const auto read = ProfileFile::Unquote(value);
            read.size() > ProfileFile::kMaxValueLength) {
            Warn(number, Concat({"the value of ", key, " is ", std::to_string(read.size()),
                                 " bytes long: only its first ",
                                 std::to_string(ProfileFile::kMaxValueLength), " are read"}));
        }
        if (IsMatchKey(key)) {
            const std::string upper = AsciiUpperCopy(key);
            if (value.empty() || std::any_of(section.matchKeys.begin(), section.matchKeys.end(),
                                             [&](const auto& seen) { return seen.first == upper; }))
                return;  // empty counts as absent; a repeated key is not read
            if (!section.matchKey) section.matchKey = upper;
            section.matchKeys.emplace_back(upper, number);
            return;
        }
        if (AsciiEqualsIgnoreCase(key, "EMAILADDR")) {
            if (!section.emailTemplate) section.emailTemplate = {number, value};
            return;
        }
        if (AsciiEqualsIgnoreCase(key, "DISPLAYNAME")) {
            if (!section.displayNameTemplate) section.displayNameTemplate = {number, value};
            return;
        }
        if (AsciiEqualsIgnoreCase(key, "KEEPOLD")) return;
        section.variables.push_back(AsciiUpperCopy(key));
        const std::string definition = NormalizeDefinition(value);
        if (definition.find(" TO ") == std::string::npos) {
            Warn(number, Concat({"unknown key ", key,
                                 ": not STARTS, ENDS, CONTAINS, EQUALS, MAP, EMAILADDR, "
                                 "DISPLAYNAME or KEEPOLD, and its "
                                 "value is no variable definition (START TO `end`, `start` TO "
                                 "END, `start` TO `end`)"}));
        } else if (std::count(value.begin(), value.end(), '`') % 2 != 0) {
            Warn(number, Concat({"unbalanced backquote in ", key, "=", value}));
        }
    }

    std::vector<SectionSeen> sections_;
    std::map<std::string, std::size_t> byUpperName_;
    SectionSeen* current_ = nullptr;
    std::vector<RuleWarning> warnings_;
};

}  // namespace

std::vector<RuleWarning> CheckInstructionText(std::string_view bytes) {
    Checker checker;
    std::string decoded;
    if (auto text = Utf8FromMarkedUtf16(bytes)) {
        decoded = std::move(*text);
    } else {
        if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
        if (IsUtf8(bytes)) {
            decoded = std::string(bytes);
        } else {
            checker.Warn(FirstNonUtf8Line(bytes),
                         "not UTF-8 (the first such byte is on this line): read as Windows-1252");
            decoded = Utf8FromWindows1252(bytes);
        }
    }
    for (const struct Line& line : SplitLines(decoded)) checker.Line(line);
    return checker.Finish();
}

}  // namespace orvantis
