#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/durable_file.h"
#include "base/path_text.h"
#include "base/utf16_text.h"
#include "service/local/book_bytes.h"
#include "service/vcard_book/stored_book.h"
#include "service/vcard_book/vcard_book.h"

namespace orvantis::local {

// One address book of a local account: one vCard file, read on first use and kept in memory
// as a VCardBook over the bytes read. WriteBack stores the changes, touching no byte of what
// did not change. A file in UTF-16 (either order, with a byte-order mark or without) is read
// as its text made UTF-8 and written back in UTF-16 of the same form.
class LocalBook : public vcard_book::StoredBook {
  public:
    // A test seam: called with the book's path in write-back right before the new file takes
    // the book's place, where another program might write to the book.
    using BeforeReplace = std::function<void(const std::filesystem::path&)>;

    // Where the book's backups go, and how many of the newest are kept.
    struct Backups {
        std::filesystem::path folder;
        int keep;
    };
    LocalBook(std::filesystem::path path, std::string name, bool readOnly, Backups backups,
              BeforeReplace beforeReplace = {});

    [[nodiscard]] const std::string& Name() const override { return name_; }
    [[nodiscard]] std::string Location() const override { return PathText(path_); }
    // Reads and splits the file the first time; throws ServiceError naming file and line.
    [[nodiscard]] vcard_book::VCardBook& Cards() override;

    // Stores the changes (see the account's documentation for the guarantees); true when the
    // file was written.
    bool WriteBack(const PlannedNotice& planned) override;
    [[nodiscard]] bool HasChanges() const override { return cards_ && cards_->Changed(); }
    [[nodiscard]] std::optional<BookWritten> LastWrite() const override { return lastWrite_; }

  private:
    // Writes the changes to NAME.vcf.unsaved-... beside the book and throws, naming both and
    // saying why the book was not written.
    [[noreturn]] void DivertToSideFile(const std::string& why);
    // The cards' text as the file holds it: UTF-8, or UTF-16 as the file was read.
    [[nodiscard]] std::string Encoded(std::string_view text) const;

    std::filesystem::path path_;
    std::string name_;
    bool readOnly_;
    Backups backups_;
    BeforeReplace beforeReplace_;
    bool rewritten_ = false;  // written in this session
    std::optional<BookWritten> lastWrite_;

    BookBytes bytes_;                     // the file as read; the cards view it, or its UTF-8 text
    std::string utf8FromUtf16_;           // a UTF-16 file's text, which the cards view
    std::optional<Utf16Form> utf16Form_;  // set for a file read as UTF-16
    FileStamp stamp_;
    std::optional<vcard_book::VCardBook> cards_;  // once read
};

}  // namespace orvantis::local
