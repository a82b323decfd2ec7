/*
 * Parses INI text once into memory and answers lookups from there. Load hands a file's bytes to
 * Parse, which decodes them, walks the lines and adds each entry to the section opened last.
 * Sections and their entries sit in vectors in file order, which the listing methods copy out,
 * while maps from upper-cased name to vector index serve the lookups. The indexes hold because the
 * vectors only grow at the end.
 */
#include "profile_file.h"

#include <system_error>

#include "base/ini_text.h"
#include "base/text.h"
#include "base/utf8.h"
#include "base/whole_file.h"

namespace orvantis {

std::string_view ProfileFile::Unquote(std::string_view value) {
    // The size check matters for a lone quote, which would match itself as front and back and make
    // size() - 2 wrap around.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

ProfileFile ProfileFile::Parse(std::string_view bytes) {
    const DecodedIni decoded = DecodeIniText(bytes);
    ProfileFile file;
    Section* current = nullptr;
    for (const IniLine& line : SplitIniLines(decoded.text)) {
        const IniStatement statement = ReadIniLine(line.text);
        if (statement.kind == IniStatement::Kind::Section) {
            // An empty name clears current, so the entries below it are dropped instead of joining
            // the section before. SectionNamed may reallocate sections_, which is harmless here
            // because current is replaced by its result at once.
            current = statement.name.empty() ? nullptr : &file.SectionNamed(statement.name);
        } else if (statement.kind == IniStatement::Kind::Entry && current != nullptr) {
            current->Add(statement.name, statement.value, line.number);
        }
    }
    return file;
}

ProfileFile ProfileFile::Load(const std::filesystem::path& path) {
    const auto bytes = ReadWholeFile(path, kMaxFileSize);
    return bytes ? Parse(*bytes) : ProfileFile();
}

ProfileFile::Section& ProfileFile::SectionNamed(std::string_view name) {
    // The size before the push is the index the new section will get. For a known name the map
    // keeps its old index: "[Work]" and later "[WORK]" both lead to index 0, listed as "Work".
    const auto [it, added] =
        sectionByUpperName_.try_emplace(AsciiUpperCopy(name), sections_.size());
    if (added) sections_.push_back(Section{std::string(name), {}, {}});
    return sections_[it->second];
}

void ProfileFile::Section::Add(std::string_view key, std::string_view value, std::size_t line) {
    const auto [it, added] = entryByUpperKey.try_emplace(AsciiUpperCopy(key), entries.size());
    if (!added) return;
    // Quotes come off before the cut, so they don't count towards kMaxValueLength.
    value = Unquote(value);
    value = value.substr(0, Utf8CutLength(value, kMaxValueLength));
    entries.push_back(Entry{std::string(key), std::string(value), line});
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

// A missing entry and one with an empty value both give an empty string; LineOf tells them apart.
std::string ProfileFile::Value(std::string_view sectionName, std::string_view key) const {
    const Entry* entry = FindEntry(sectionName, key);
    return entry == nullptr ? std::string() : entry->value;
}

std::size_t ProfileFile::LineOf(std::string_view sectionName, std::string_view key) const {
    const Entry* entry = FindEntry(sectionName, key);
    return entry == nullptr ? 0 : entry->line;
}

}  // namespace orvantis
