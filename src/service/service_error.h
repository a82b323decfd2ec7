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

}  // namespace orvantis
