#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "service/local/local_book.h"

namespace orvantis::local {

// A local account: a folder whose NAME.vcf files are the personal address books (positions
// 2 and up, ordered by file name) and whose .system.vcf, when present, is the read-only
// system address book (position 1). Files starting with a dot are not books.
//
// Changes stay in memory until WriteBack, which stores each changed book durably (see
// DurableFile), first keeping its original under .backup/NAME-YYYYMMDD-HHMMSS.vcf (once
// per session, never overwriting). A book that changed on disk since it was read is not
// overwritten: its new content goes to NAME.vcf.unsaved-YYYYMMDD-HHMMSS beside it.
class LocalAccount {
  public:
    static constexpr const char* kSystemBookName = "System Address Book";

    // Lists the books; throws ServiceError when the folder cannot be read.
    explicit LocalAccount(std::filesystem::path folder);

    [[nodiscard]] std::size_t BookCount() const { return books_.size(); }
    [[nodiscard]] LocalBook& Book(std::size_t index) { return *books_.at(index); }

    struct Resolved {
        LocalBook* book;
        Card* card;
    };
    // The card a member reference ("urn:uuid:X" or a bare UID) names: in home first, then
    // in the account's other books. Books that cannot be read are passed over. keyHash is
    // UidKeyHash(reference).
    [[nodiscard]] std::optional<Resolved> Resolve(LocalBook& home, std::string_view reference,
                                                  std::uint64_t keyHash);

    // Writes back every changed book; the first failure is thrown after all were tried.
    void WriteBack();

  private:
    std::filesystem::path folder_;
    std::vector<std::unique_ptr<LocalBook>> books_;
};

}  // namespace orvantis::local
