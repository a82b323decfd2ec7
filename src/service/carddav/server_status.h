#pragma once

#include <string>

#include "service/carddav/http_session.h"

namespace orvantis::carddav {

// Throws ServiceError when the response's status is not 2xx: what was asked (doing: "list
// the address books"), the URL without its user part, the status and what it means.
void RequireSuccess(const HttpResponse& response, const std::string& doing, const std::string& url);

}  // namespace orvantis::carddav
