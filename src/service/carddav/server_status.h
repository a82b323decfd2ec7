#pragma once

#include <string>

#include "service/carddav/http_session.h"

namespace orvantis::carddav {

// Throws ServiceError when the response's status is not 2xx: what was asked (doing: "list
// the address books"), the URL without its user part, the status and what it means.
void RequireSuccess(const HttpResponse& response, const std::string& doing, const std::string& url);

// RequireSuccess for a request sent with no user name and password given: a 401 then says
// that none was given, not that the server refused them.
void RequireSuccessWithoutLogin(const HttpResponse& response, const std::string& doing,
                                const std::string& url);

}  // namespace orvantis::carddav
