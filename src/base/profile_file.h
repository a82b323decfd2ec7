#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvantis {

// Read-only INI ("profile") file with the three reads the instruction file needs: the
// section names in file order, the key names of one section in file order, and the value
// of one key (empty when missing).
//
// Dialect (the text and its lines as ini_text.h reads them):
// - Lines end at CR, LF, CR LF or a NUL byte. A UTF-8 byte-order mark at the start is skipped;
//   a file that starts with a UTF-16 one is read as that UTF-16 text made UTF-8, and a file
//   that is not UTF-8 throughout as Windows-1252 made UTF-8: only UTF-8 reaches a rule.
// - "[name]" opens a section; the name is the text up to the first "]" (the rest of the line
//   when there is none), blanks and tabs around it dropped. Text after "]" is ignored.
// - "key=value" is an entry: the key is the text before the first "=", the value the text
//   after it, blanks and tabs around both dropped. A value enclosed in one matching pair of
//   single or double quotes is read without them. Values are cut to 1,023 bytes.
// - Lines whose first non-blank character is ";" or "#" are comments. Lines without "=",
//   blank lines and entries before the first section are ignored.
// - Section and key names are matched ignoring the case of a to z. A section that appears
//   again continues the first one (its name is listed once, where it first stood); a key
//   that appears again in a section is ignored (the first value counts).
// - An empty section or key name cannot be listed, so such sections and entries are not seen.
//   Every other section and key is listed, however many there are and however long.
// - The value cut never splits a UTF-8 sequence: it falls before it.
// - Load: a file that is missing, unreadable or larger than kMaxFileSize reads as no sections.
class ProfileFile {
  public:
    static constexpr std::size_t kMaxValueLength = 1023;
    static constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{64} * 1024 * 1024;

    [[nodiscard]] static ProfileFile Parse(std::string_view bytes);
    [[nodiscard]] static ProfileFile Load(const std::filesystem::path& path);

    [[nodiscard]] std::vector<std::string> SectionNames() const;
    [[nodiscard]] std::vector<std::string> KeyNames(std::string_view section) const;
    [[nodiscard]] std::string Value(std::string_view section, std::string_view key) const;
    // The line of the key's entry, from 1 (CR LF is one line end); 0 when there is none.
    [[nodiscard]] std::size_t LineOf(std::string_view section, std::string_view key) const;
    // A value without the one pair of matching quotes that may enclose it.
    [[nodiscard]] static std::string_view Unquote(std::string_view value);

  private:
    struct Entry {
        std::string key;
        std::string value;
        std::size_t line;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        std::unordered_map<std::string, std::size_t> entryByUpperKey;
        // Adds the entry unless the section has the key already (the first value counts).
        void Add(std::string_view key, std::string_view value, std::size_t line);
    };

    // The section of that name (a to z in any case), added at the end when there is none.
    Section& SectionNamed(std::string_view name);
    [[nodiscard]] const Entry* FindEntry(std::string_view section, std::string_view key) const;
    [[nodiscard]] const Section* FindSection(std::string_view name) const;

    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> sectionByUpperName_;
};

}  // namespace orvantis
