#include "service/ole/ole_apartment.h"

#include <windows.h>
// after windows.h, which it needs
#include <ole2.h>

#include "base/windows/windows_text.h"
#include "service/service_error.h"

namespace orvantis::ole {

OleApartment::OleApartment() {
    const HRESULT result = ::OleInitialize(nullptr);
    if (FAILED(result)) {
        throw ServiceError("OleInitialize: " + windows::SystemMessage(static_cast<DWORD>(result)));
    }
}

OleApartment::~OleApartment() { ::OleUninitialize(); }

}  // namespace orvantis::ole
