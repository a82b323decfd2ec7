#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "service/address_book_service.h"
#include "service/session_options.h"

namespace orvantis::carddav {

// A session on the CardDAV address books at url (an address-book home or one collection;
// https, or http). The user name comes from the URL or ORVANTIS_CARDDAV_USER, the password
// from ORVANTIS_CARDDAV_PASSWORD or ~/.netrc, never from the URL. Changes are kept in memory
// until WriteBack; backups and the texts of cards that could not be written go under home.
// options: the password the user typed (else the usual places) and how many backups to keep.
[[nodiscard]] std::shared_ptr<Session> CreateCardDavSession(std::string url,
                                                            std::filesystem::path home,
                                                            const SessionOptions& options);

}  // namespace orvantis::carddav
