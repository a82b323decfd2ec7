/*
 * Goes through an instruction file line by line, notes what each section gives, and turns likely
 * mistakes into warnings sorted by line. CheckInstructionText decodes and splits the text and
 * feeds the lines to a Checker, whose Entry and Section warn at once where a single line is enough
 * to tell. Checks that need a whole section wait for Finish, because a template may name a
 * variable defined further down. Repeated sections are merged into the first, as ProfileFile does.
 */
#include "rules/rule_checks.h"

#include <algorithm>
#include <map>
#include <optional>

#include "base/ini_text.h"
#include "base/profile_file.h"
#include "base/text.h"
#include "rules/definition.h"
#include "rules/rule_keys.h"
#include "rules/rule_list.h"

namespace orvantis {

namespace {

constexpr const char* kLeavesUnchanged = ": the rule leaves the address unchanged";

// One section, with every part of it the file gives (a repeated section adds to the first).
struct SectionSeen {
    std::string name;
    std::size_t line;
    std::optional<std::string> matchKey;                         // the first match key with a value
    std::vector<std::pair<std::string, std::size_t>> matchKeys;  // each with a value, and its line
    std::optional<IniLine> emailTemplate;
    std::optional<IniLine> displayNameTemplate;
    std::vector<std::string> variables;  // upper-cased
};

// The key's index in kMatchKeys, from 0 for STARTS to 4 for MAP; a key that is not there gives 5.
// The key must already be upper-cased.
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
        {keys[1].second,
         Concat({"[", section.name, "] has more than one match key: ", named, "; only ",
                 used->first, " is used (the last in the order STARTS, ENDS, CONTAINS, EQUALS, ",
                 "MAP)"})});
}

// Pairs the percent signs from left to right: in "%A%-%B" the first two enclose A and the third is
// left alone. A lone sign can only be the last one, so the check ends there.
void CheckTemplate(const SectionSeen& section, const char* key, const IniLine& line,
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
        // A variable counts under its own name or with a star before it, so %first% is met by the
        // key FIRST or *FIRST. The empty name in %% is passed over.
        if (!name.empty() &&
            std::find(variables.begin(), variables.end(), name) == variables.end() &&
            std::find(variables.begin(), variables.end(), "*" + name) == variables.end()) {
            warnings.push_back({line.number, Concat({"%", text.substr(at + 1, close - at - 1),
                                                     "% in ", key, " names no variable of [",
                                                     section.name, "]", kLeavesUnchanged})});
        }
        // The search goes on behind the closing sign, which would otherwise open the next name.
        at = text.find('%', close + 1);
    }
}

// Takes the lines in file order through Line, then Finish once, which moves the warnings out.
// Entries outside a named section are dropped, as the reader drops them.
class Checker {
  public:
    void Line(const IniLine& line) {
        const IniStatement statement = ReadIniLine(line.text);
        if (statement.kind == IniStatement::Kind::Section) {
            Section(line.number, statement.name);
        } else if (statement.kind == IniStatement::Kind::Entry && current_ != nullptr) {
            Entry(line.number, statement.name, statement.value);
        }
    }

    std::vector<RuleWarning> Finish() {
        for (const SectionSeen& section : sections_) {
            CheckMatchKeys(section, warnings_);
            if (section.matchKey && *section.matchKey != "MAP" && !section.emailTemplate) {
                warnings_.push_back(
                    {section.line,
                     Concat({"[", section.name, "] has ", *section.matchKey,
                             " but no EMAILADDR: every address it ", "fits becomes empty"})});
            }
            if (section.emailTemplate)
                CheckTemplate(section, "EMAILADDR", *section.emailTemplate, warnings_);
            if (section.displayNameTemplate)
                CheckTemplate(section, "DISPLAYNAME", *section.displayNameTemplate, warnings_);
        }
        // Line warnings were added while reading and section warnings only now, so they are out of
        // order. The stable sort keeps those of one line in the order they were found.
        std::stable_sort(
            warnings_.begin(), warnings_.end(),
            [](const RuleWarning& a, const RuleWarning& b) { return a.line < b.line; });
        // A member is not moved by a plain return, so without std::move the list would be copied.
        return std::move(warnings_);
    }

    void Warn(std::size_t line, std::string text) { warnings_.push_back({line, std::move(text)}); }

  private:
    void Section(std::size_t number, std::string_view name) {
        // Closed first, so that a header without a name leaves its entries without a section.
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
        // Set only after push_back, which may move the sections and leave an older pointer
        // dangling.
        current_ = &sections_[it->second];
    }

    void Entry(std::size_t number, std::string_view key, std::string_view value) {
        SectionSeen& section = *current_;
        // Measured without enclosing quotes, as the reader measures it; a value of exactly
        // kMaxValueLength bytes draws no warning.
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
        if (AsciiEqualsIgnoreCase(key, kEmailKey)) {
            // The first line counts, even with an empty value; later ones are ignored, as the
            // reader ignores a repeated key.
            if (!section.emailTemplate) section.emailTemplate = {number, value};
            return;
        }
        if (AsciiEqualsIgnoreCase(key, kDisplayNameKey)) {
            if (!section.displayNameTemplate) section.displayNameTemplate = {number, value};
            return;
        }
        // A known key, but no variable: it must neither be reported as unknown nor satisfy a
        // %KEEPOLD% in a template.
        if (AsciiEqualsIgnoreCase(key, kKeepOldKey)) return;
        // Noted before the definition is checked, since LoadRules makes a variable of such a key
        // whatever its value. A template that names it then draws no second warning.
        section.variables.push_back(AsciiUpperCopy(key));
        // Normalizing first lets "start   to `x`" pass, as it becomes "start TO `x`". Only the "
        // TO " is looked for, not the full form.
        const std::string definition = NormalizeDefinition(value);
        if (definition.find(" TO ") == std::string::npos) {
            Warn(number, Concat({"unknown key ", key,
                                 ": not STARTS, ENDS, CONTAINS, EQUALS, MAP, EMAILADDR, "
                                 "DISPLAYNAME or KEEPOLD, and its "
                                 "value is no variable definition (START TO `end`, `start` TO "
                                 "END, `start` TO `end`)"}));
        } else if (std::count(value.begin(), value.end(), '`') % 2 != 0) {
            // Backquotes come in pairs around a marker, so an odd count shows one too few or too
            // many: `a` TO `b has three.
            Warn(number, Concat({"unbalanced backquote in ", key, "=", value}));
        }
    }

    std::vector<SectionSeen> sections_;
    // Holds indexes into sections_, which stay right when that vector grows.
    std::map<std::string, std::size_t> byUpperName_;
    SectionSeen* current_ = nullptr;
    std::vector<RuleWarning> warnings_;
};

}  // namespace

std::vector<RuleWarning> CheckInstructionText(std::string_view bytes) {
    Checker checker;
    // Must live until Finish has returned, because the template lines kept in the sections can
    // refer to its text.
    const DecodedIni decoded = DecodeIniText(bytes);
    if (decoded.windows1252From) {
        checker.Warn(*decoded.windows1252From,
                     "not UTF-8 (the first such byte is on this line): read as Windows-1252");
    }
    for (const IniLine& line : SplitIniLines(decoded.text)) checker.Line(line);
    return checker.Finish();
}

}  // namespace orvantis
