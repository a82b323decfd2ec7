/*
 * Turns the bytes of an INI-style file into sections of key=value entries, kept in file order,
 * with a map from upper-cased name to index beside each list. Parse settles the encoding, splits
 * the text into lines and hands them to AddLine, which carries the open section from call to call.
 * A repeated section continues the first one, while a repeated key is ignored. Lookups go through
 * FindSection, so names match in any ASCII case and a missing one gives an empty result, not an
 * error.
 */
#include "profile_file.h"

#include <system_error>

#include "base/text.h"
#include "base/utf16_text.h"
#include "base/utf8.h"
#include "base/whole_file.h"
#include "base/windows1252.h"

namespace orvantis {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string_view ProfileFile::Unquote(std::string_view value) {
    // Two characters are needed, else a lone quote would count as both ends. Only one matching
    // pair goes: ""a"" becomes "a", and "a' stays as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

ProfileFile ProfileFile::Parse(std::string_view bytes) {
    // The converted text is UTF-8 without a UTF-16 mark, so the call is not repeated for it. The
    // entries copy their text, so the result outlives the temporary.
    if (const auto text = Utf8FromMarkedUtf16(bytes)) return Parse(*text);
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    if (!IsUtf8(bytes)) return Parse(Utf8FromWindows1252(bytes));
    ProfileFile file;
    Section* current = nullptr;
    std::size_t number = 1;
    while (!bytes.empty()) {
        // A NUL ends a line just as CR and LF do; the length 3 is given because the literal would
        // otherwise end at its NUL.
        const auto end = bytes.find_first_of(std::string_view("\r\n\0", 3));
        file.AddLine(bytes.substr(0, end), number, current);
        if (end == std::string_view::npos) break;
        // CR LF is one line end: counted as two, it would put the second line of a file at number
        // 3.
        const bool crLf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        bytes.remove_prefix(end + (crLf ? 2 : 1));
        ++number;
    }
    return file;
}

ProfileFile ProfileFile::Load(const std::filesystem::path& path) {
    // When no bytes come back, the result has no sections, the same as for an empty file.
    const auto bytes = ReadWholeFile(path, kMaxFileSize);
    return bytes ? Parse(*bytes) : ProfileFile();
}

void ProfileFile::AddLine(std::string_view line, std::size_t number, Section*& current) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') return;
    if (line.front() == '[') {
        // Without a closing bracket the count is still huge, so "[Name" gives Name; text after the
        // bracket is ignored.
        const auto name = TrimBlanks(line.substr(1, line.find(']') - 1));
        // A header with an empty name leaves no section open, so the entries below it are dropped
        // until the next named header.
        current = nullptr;
        if (name.empty()) return;
        const auto [it, added] =
            sectionByUpperName_.try_emplace(AsciiUpperCopy(name), sections_.size());
        if (added) sections_.push_back(Section{std::string(name), {}, {}});
        // Taken after push_back, which may move the sections. It holds until the next header,
        // since entries add nothing to sections_.
        current = &sections_[it->second];
        return;
    }
    const auto equals = line.find('=');
    if (current == nullptr || equals == std::string_view::npos) return;
    const auto key = TrimBlanks(line.substr(0, equals));
    if (key.empty()) return;
    const auto [it, added] =
        current->entryByUpperKey.try_emplace(AsciiUpperCopy(key), current->entries.size());
    if (!added) return;
    // Blanks are trimmed before the quotes go, so those inside quotes survive; the length limit
    // then counts the value without its quotes.
    auto value = Unquote(TrimBlanks(line.substr(equals + 1)));
    value = value.substr(0, Utf8CutLength(value, kMaxValueLength));
    current->entries.push_back(Entry{std::string(key), std::string(value), number});
}

const ProfileFile::Section* ProfileFile::FindSection(std::string_view name) const {
    const auto it = sectionByUpperName_.find(AsciiUpperCopy(name));
    return it == sectionByUpperName_.end() ? nullptr : &sections_[it->second];
}

std::vector<std::string> ProfileFile::SectionNames() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const auto& section : sections_) names.push_back(section.name);
    return names;
}

std::vector<std::string> ProfileFile::KeyNames(std::string_view sectionName) const {
    const Section* section = FindSection(sectionName);
    if (section == nullptr) return {};
    std::vector<std::string> names;
    names.reserve(section->entries.size());
    for (const auto& entry : section->entries) names.push_back(entry.key);
    return names;
}

const ProfileFile::Entry* ProfileFile::FindEntry(std::string_view sectionName,
                                                 std::string_view key) const {
    const Section* section = FindSection(sectionName);
    if (section == nullptr) return nullptr;
    const auto it = section->entryByUpperKey.find(AsciiUpperCopy(key));
    return it == section->entryByUpperKey.end() ? nullptr : &section->entries[it->second];
}

std::string ProfileFile::Value(std::string_view sectionName, std::string_view key) const {
    const Entry* entry = FindEntry(sectionName, key);
    return entry == nullptr ? std::string() : entry->value;
}

std::size_t ProfileFile::LineOf(std::string_view sectionName, std::string_view key) const {
    const Entry* entry = FindEntry(sectionName, key);
    // Lines count from 1, so 0 can only mean that the key is absent.
    return entry == nullptr ? 0 : entry->line;
}

}  // namespace orvantis
