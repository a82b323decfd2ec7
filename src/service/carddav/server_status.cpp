/*
 * Turns a failed HTTP status into an exception whose text gives the task, the address, the status
 * and the likely reason. RequireSuccessWithoutLogin words 401 itself and passes other statuses to
 * RequireSuccess, and both throw CredentialsRefused for a 401, so callers can tell a login problem
 * by its type.
 */
#include "server_status.h"

#include "service/carddav/multistatus.h"
#include "service/service_error.h"

namespace orvantis::carddav {

void RequireSuccess(const HttpResponse& response, const std::string& doing,
                    const std::string& url) {
    const long status = response.status;
    if (status >= 200 && status < 300) return;
    std::string why;
    // A condition named in the body is more exact than the status, so it wins: a 403 naming
    // no-uid-conflict reports that condition, not a missing permission. Other bodies yield an
    // empty string and fall through to the status.
    if (const std::string condition = DavErrorCondition(response.body); !condition.empty()) {
        why = "the server refused it: its condition " + condition + " was not met";
    } else if (status == 401) {
        why = "the server did not accept the user name and password";
    } else if (status == 403) {
        why = "the server does not allow it for this user";
    } else if (status == 404) {
        why = "there is nothing at that address";
    } else if (status == 412) {
        why = "another client changed it since it was read";
    } else if (status >= 500) {
        why = "the server failed";
    } else {
        why = "the server refused it";
    }
    const std::string text = "Cannot " + doing + " at " + ShownUrl(url) + ": HTTP " +
                             std::to_string(status) + ", " + why;
    // Decided by status, not by the reason chosen above, so a 401 whose body names a condition
    // still throws CredentialsRefused.
    if (status == 401) throw CredentialsRefused(text);
    throw ServiceError(text);
}

void RequireSuccessWithoutLogin(const HttpResponse& response, const std::string& doing,
                                const std::string& url) {
    if (response.status != 401) {
        RequireSuccess(response, doing, url);
        return;
    }
    throw CredentialsRefused("Cannot " + doing + " at " + ShownUrl(url) +
                             ": HTTP 401, the server asks for a user name and password: none "
                             "was given, and ~/.netrc holds none that it takes (give them in "
                             "ORVANTIS_CARDDAV_USER and ORVANTIS_CARDDAV_PASSWORD, or in "
                             "~/.netrc)");
}

}  // namespace orvantis::carddav
