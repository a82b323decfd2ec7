#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace orvantis::ole {

class BusyMessageFilter;

// OLE initialised on the thread that makes it (OleInitialize), for as long as it lives: every
// object taken from the server holds it, so that OLE is uninitialised only after the last one
// is released. Throws ServiceError when OLE cannot be initialised.
//
// A mail client that shows a dialog rejects calls (RPC_E_CALL_REJECTED,
// RPC_E_SERVERCALL_RETRYLATER) until the dialog is closed. Such a call is tried again for up to
// busyLimit, by the message filter that the apartment registers for a local server's calls and
// by the caller (DispatchObject) for an in-process server's; whoever set a wait notice is told
// of each wait with the member called.
class OleApartment {
  public:
    static constexpr std::chrono::milliseconds kBusyLimit{60'000};

    explicit OleApartment(std::chrono::milliseconds busyLimit = kBusyLimit);
    ~OleApartment();
    OleApartment(const OleApartment&) = delete;
    OleApartment& operator=(const OleApartment&) = delete;

    // The member about to be called, for the wait notice.
    void Calling(std::string member) { member_ = std::move(member); }
    // How long to wait before trying again a call rejected by a busy server, elapsed after its
    // first try; nothing once busyLimit has passed. Tells the wait notice.
    [[nodiscard]] std::optional<std::chrono::milliseconds> RetryDelay(
        std::chrono::milliseconds elapsed);
    [[nodiscard]] std::chrono::milliseconds BusyLimit() const { return busyLimit_; }

    void SetWaitNotice(std::function<void(const std::string& member)> notice) {
        waitNotice_ = std::move(notice);
    }

  private:
    std::chrono::milliseconds busyLimit_;
    std::string member_;
    std::function<void(const std::string&)> waitNotice_;
    BusyMessageFilter* filter_ = nullptr;
};

}  // namespace orvantis::ole
