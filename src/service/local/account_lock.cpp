/*
 * Takes an account folder's lock during construction, so an AccountLock never exists without it,
 * and rewords a lock failure as a ServiceError that names the folder.
 */
#include "service/local/account_lock.h"

#include <string>

#include "base/path_text.h"
#include "service/service_error.h"

namespace orvantis::local {

AccountLock::AccountLock(const std::filesystem::path& folder) : lock_(Take(folder)) {}

FileLock AccountLock::Take(const std::filesystem::path& folder) {
    try {
        return FileLock(folder / kFileName);
    } catch (const FileLockError& error) {
        // For a lock held elsewhere this text is the holder's process id; when it is empty, the
        // message leaves out the parenthesis.
        const std::string detail = error.what();
        switch (error.kind) {
            case FileLockError::Kind::Open:
                throw ServiceError("Cannot open the account folder " + PathText(folder) + ": " +
                                   detail);
            case FileLockError::Kind::Lock:
                throw ServiceError("Cannot lock the account folder " + PathText(folder) + ": " +
                                   detail);
            case FileLockError::Kind::Held:
                throw ServiceError("The account folder " + PathText(folder) +
                                   " is in use by another ORVANTIS program" +
                                   (detail.empty() ? std::string() : " (process " + detail + ")") +
                                   "; only one at a time may change it");
        }
        // Reached only for a kind that the switch does not name; the original error then goes on
        // unchanged.
        throw;
    }
}

}  // namespace orvantis::local
