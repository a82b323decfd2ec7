/*
 * Makes a session on a folder by giving the shared vCard session two things: the texts that
 * describe the place, and an opener that locks the folder and then makes the account on it.
 */
#include "local_session.h"

#include "base/path_text.h"
#include "service/local/account_lock.h"
#include "service/local/local_account.h"
#include "service/vcard_book/vcard_session.h"

namespace orvantis::local {

std::shared_ptr<Session> CreateLocalSession(std::filesystem::path folder, bool createFolder,
                                            int keepBackups,
                                            LocalBook::BeforeReplace beforeReplace) {
    const std::string shown = PathText(folder);
    // Built before the lambda below moves folder, which would leave no path to show.
    vcard_book::StorePlace place{
        shown, "No address books in " + shown + ": put .vcf files there or choose another folder",
        PathText(folder / LocalAccount::kBackupFolderName)};
    return vcard_book::CreateVCardSession(
        [folder = std::move(folder), createFolder, keepBackups,
         beforeReplace = std::move(beforeReplace)]() -> vcard_book::OpenedStore {
            if (createFolder) {
                std::error_code error;
                std::filesystem::create_directories(folder, error);
            }
            // Taken before anything is read.
            auto lock = std::make_shared<AccountLock>(folder);
            // Copied, not moved: the lambda's captures are const, and another call would need them
            // again.
            return {std::make_shared<LocalAccount>(folder, keepBackups, beforeReplace),
                    std::move(lock)};
        },
        std::move(place));
}

}  // namespace orvantis::local
