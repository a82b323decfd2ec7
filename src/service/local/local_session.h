#pragma once

#include <filesystem>
#include <memory>

#include "service/address_book_service.h"

namespace orvantis::local {

// A session on the local account in folder. With createFolder, Login creates a missing
// folder (the default account starts empty); otherwise a missing folder makes Login fail.
[[nodiscard]] std::shared_ptr<Session> CreateLocalSession(std::filesystem::path folder,
                                                          bool createFolder);

}  // namespace orvantis::local
