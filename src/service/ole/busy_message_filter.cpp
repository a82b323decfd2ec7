/*
 * Answers COM while an outgoing call is rejected or waiting, and leaves the length of a retry to
 * the apartment, so its limit and wait notice hold here too. The object counts its references from
 * one, the creator's, and deletes itself when the last is released.
 */
#include "service/ole/busy_message_filter.h"

#include "service/ole/ole_apartment.h"

namespace orvantis::ole {

HRESULT BusyMessageFilter::QueryInterface(REFIID id, void** object) {
    if (object == nullptr) return E_POINTER;
    if (id == IID_IUnknown || id == IID_IMessageFilter) {
        *object = static_cast<IMessageFilter*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG BusyMessageFilter::AddRef() {
    return static_cast<ULONG>(::InterlockedIncrement(&references_));
}

ULONG BusyMessageFilter::Release() {
    const LONG left = ::InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

DWORD BusyMessageFilter::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) {
    return SERVERCALL_ISHANDLED;
}

DWORD BusyMessageFilter::RetryRejectedCall(HTASK, DWORD tickCount, DWORD rejectType) {
    if (rejectType != SERVERCALL_RETRYLATER && rejectType != SERVERCALL_REJECTED) return -1;
    const auto delay = apartment_.RetryDelay(std::chrono::milliseconds(tickCount));
    // COM reads -1 as cancelling the call, a value below 100 as retrying at once, and a larger one
    // as milliseconds to wait.
    return delay ? static_cast<DWORD>(delay->count()) : static_cast<DWORD>(-1);
}

DWORD BusyMessageFilter::MessagePending(HTASK, DWORD, DWORD) { return PENDINGMSG_WAITDEFPROCESS; }

}  // namespace orvantis::ole
