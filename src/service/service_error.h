#pragma once

#include <stdexcept>
#include <string>

namespace orvantis {

// A failed call of the address book service. The text is the service's own description of
// the failure, naming what failed (file, line, entry), as a user is shown it.
class ServiceError : public std::runtime_error {
  public:
    explicit ServiceError(const std::string& text) : std::runtime_error(text) {}
};

// The service's peer did not accept the user name and password (a server's 401): another
// password may do.
class CredentialsRefused : public ServiceError {
  public:
    using ServiceError::ServiceError;
};

}  // namespace orvantis
