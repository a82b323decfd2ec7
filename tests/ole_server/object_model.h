#pragma once

#include "served_object.h"

namespace orvantis::test_server {

// A new session object of the mail client's object model, served over the project's local
// account in the folder that %ORVANTIS_TEST_OLE_ACCOUNT% names, opened at Login. Every call
// that changes a book stores it at once. %ORVANTIS_TEST_OLE_FAIL%, as MEMBER:N, makes the Nth
// call of that member fail, MEMBER spelt as the object model spells it (Add creates an entry,
// add makes a member), calls counted over the session's objects from its creation.
// %ORVANTIS_TEST_OLE_MODE% chooses how the server answers (server_modes.h); a position is
// taken only as an integer, and Login only with its one argument, as a real server's are.
[[nodiscard]] ServedObject* NewSession();

}  // namespace orvantis::test_server
