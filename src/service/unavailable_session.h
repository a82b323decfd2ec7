#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "service/address_book_service.h"
#include "service/service_error.h"

namespace orvantis {

// A session whose Login fails with a reason: a service that cannot be reached as it was named
// (missing on this platform, or missing a setting it needs).
class UnavailableSession : public Session {
  public:
    explicit UnavailableSession(std::string reason) : reason_(std::move(reason)) {}
    void Login() override { throw ServiceError(reason_); }
    std::shared_ptr<Account> RootAccount() override { throw ServiceError("Not logged in"); }
    std::vector<std::string> WriteBack() override { return {}; }

  private:
    std::string reason_;
};

}  // namespace orvantis
