#include "service/ole/ole_apartment.h"

#include <windows.h>
// after windows.h, which it needs
#include <ole2.h>

#include <algorithm>

#include "base/windows/windows_text.h"
#include "service/ole/busy_message_filter.h"
#include "service/service_error.h"

namespace orvantis::ole {

namespace {

// A busy mail client is asked again four times a second.
constexpr std::chrono::milliseconds kRetryInterval{250};

}  // namespace

OleApartment::OleApartment(std::chrono::milliseconds busyLimit) : busyLimit_(busyLimit) {
    const HRESULT result = ::OleInitialize(nullptr);
    if (FAILED(result)) {
        throw ServiceError("OleInitialize: " + windows::SystemMessage(static_cast<DWORD>(result)));
    }
    filter_ = new BusyMessageFilter(*this);
    IMessageFilter* previous = nullptr;
    if (FAILED(::CoRegisterMessageFilter(filter_, &previous))) {
        filter_->Release();  // a multithreaded apartment has no filter; calls are not rejected
        filter_ = nullptr;
    } else if (previous != nullptr) {
        previous->Release();
    }
}

OleApartment::~OleApartment() {
    if (filter_ != nullptr) {
        IMessageFilter* ours = nullptr;
        ::CoRegisterMessageFilter(nullptr, &ours);
        if (ours != nullptr) ours->Release();
        filter_->Release();
    }
    ::OleUninitialize();
}

std::optional<std::chrono::milliseconds> OleApartment::RetryDelay(
    std::chrono::milliseconds elapsed) {
    if (elapsed >= busyLimit_) return std::nullopt;
    if (waitNotice_) waitNotice_(member_);
    return std::min(kRetryInterval, busyLimit_ - elapsed);
}

}  // namespace orvantis::ole
