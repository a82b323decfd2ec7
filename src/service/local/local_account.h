#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "service/local/local_book.h"
#include "service/vcard_book/stored_book.h"

namespace orvantis::local {

// A local account: a folder whose NAME.vcf (or NAME.vcard, in any case) files are the personal
// address books (positions 2 and up, ordered by file name) and whose .system.vcf, when
// present, is the read-only system address book (position 1). Files starting with a dot are
// not books; a name of a book that is no file (a folder, a link to nothing) is passed over
// and told (PassedOver).
//
// Changes stay in memory until WriteBack, which stores each changed book durably (see
// DurableFile), first keeping a copy of the bytes it was read from under
// .backup/NAME-YYYYMMDD-HHMMSS.vcf (once per session, never overwriting; the
// newest few are kept). A book that changed
// on disk since it was read, or that its owner may not write, is not written: its new content
// goes to NAME.vcf.unsaved-YYYYMMDD-HHMMSS beside it. The new file is swapped with the book in
// one step; when another program wrote to the book in the moment before, its version is kept
// as NAME.vcf.conflict-YYYYMMDD-HHMMSS beside it. Either way the write back fails, naming both.
class LocalAccount : public vcard_book::BookSet {
  public:
    static constexpr const char* kSystemBookName = "System Address Book";
    static constexpr const char* kBackupFolderName = ".backup";

    // Lists the books and removes the temporary files of write-backs that never ended;
    // throws ServiceError when the folder cannot be read. The caller holds the account's lock.
    // Each book keeps the newest keepBackups of its backups.
    LocalAccount(std::filesystem::path folder, int keepBackups,
                 const LocalBook::BeforeReplace& beforeReplace = {});

    [[nodiscard]] std::size_t BookCount() const override { return books_.size(); }
    [[nodiscard]] LocalBook& Book(std::size_t index) override { return *books_.at(index); }
    // Puts each book back from its backup while its file still holds exactly the bytes
    // written (by its checksum); a book changed since, or whose backup is gone, is left alone.
    [[nodiscard]] UndoResult UndoWrites(const std::vector<BookWritten>& books) override;
    [[nodiscard]] std::vector<std::string> PassedOver() const override { return passedOver_; }

  private:
    std::filesystem::path folder_;
    std::vector<std::string> passedOver_;
    std::vector<std::unique_ptr<LocalBook>> books_;
};

}  // namespace orvantis::local
