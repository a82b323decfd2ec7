#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <objidl.h>

namespace orvantis::ole {

class OleApartment;

// The message filter of the program's apartment: COM asks it what to do with a call that a
// local server rejected because it is busy, and it answers with the apartment's retry delay,
// or cancels the call once the apartment's limit has passed. Incoming calls and messages that
// arrive while a call waits are handled as COM's default filter handles them.
class BusyMessageFilter : public IMessageFilter {
  public:
    explicit BusyMessageFilter(OleApartment& apartment) : apartment_(apartment) {}
    virtual ~BusyMessageFilter() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD callType, HTASK caller, DWORD tickCount,
                                               LPINTERFACEINFO info) override;
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK callee, DWORD tickCount,
                                              DWORD rejectType) override;
    DWORD STDMETHODCALLTYPE MessagePending(HTASK callee, DWORD tickCount,
                                           DWORD pendingType) override;

  private:
    OleApartment& apartment_;
    LONG references_ = 1;
};

}  // namespace orvantis::ole
