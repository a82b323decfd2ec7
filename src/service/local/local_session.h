#pragma once

#include <filesystem>
#include <memory>

#include "service/address_book_service.h"
#include "service/local/local_book.h"

namespace orvantis::local {

// A session on the local account in folder. With createFolder, Login creates a missing
// folder (the default account starts empty); otherwise a missing folder makes Login fail.
// Login takes the account's lock (see AccountLock), held until the session ends.
// beforeReplace is a test seam (see LocalBook).
[[nodiscard]] std::shared_ptr<Session> CreateLocalSession(
    std::filesystem::path folder, bool createFolder, LocalBook::BeforeReplace beforeReplace = {});

}  // namespace orvantis::local
