#pragma once

#include <filesystem>
#include <memory>

#include "service/address_book_service.h"
#include "service/local/local_book.h"
#include "service/session_options.h"

namespace orvantis::local {

// A session on the local account in folder. With createFolder, Login creates a missing
// folder (the default account starts empty); otherwise a missing folder makes Login fail.
// Login takes the account's lock (see AccountLock), held until the session ends.
// Each book keeps the newest keepBackups of its backups. beforeReplace is a test seam (see
// LocalBook).
[[nodiscard]] std::shared_ptr<Session> CreateLocalSession(
    std::filesystem::path folder, bool createFolder,
    int keepBackups = SessionOptions::kDefaultKeepBackups,
    LocalBook::BeforeReplace beforeReplace = {});

}  // namespace orvantis::local
