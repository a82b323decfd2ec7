// The DLL's entry points: the class factory of the test server's session class, and the report
// of the objects still alive when the DLL is unloaded, to the file that
// %ORVANTIS_TEST_OLE_LEAKS% names: a client that releases every object it was given leaves 0.
#include <windows.h>
// after windows.h, which it needs
#include <unknwn.h>

#include <cstdio>

#include "object_model.h"

namespace {

using orvantis::test_server::LiveObjects;
using orvantis::test_server::NewSession;

// {7D3C1A5E-2B4F-4E8A-9C61-0F5D2E8B3A17}: the class the test registers under the ProgID.
constexpr CLSID kSessionClass = {
    0x7d3c1a5e, 0x2b4f, 0x4e8a, {0x9c, 0x61, 0x0f, 0x5d, 0x2e, 0x8b, 0x3a, 0x17}};

class SessionFactory : public IClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (id == IID_IUnknown || id == IID_IClassFactory) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // static: never deleted
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        auto* session = NewSession();
        const HRESULT result = session->QueryInterface(id, object);
        session->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        locks_ += lock ? 1 : -1;
        return S_OK;
    }
    [[nodiscard]] LONG Locks() const { return locks_; }

  private:
    LONG locks_ = 0;
};

SessionFactory factory;

}  // namespace

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID classId, REFIID id, void** object) {
    if (classId != kSessionClass) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(id, object);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return LiveObjects() == 0 && factory.Locks() == 0 ? S_OK : S_FALSE;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_DETACH) return TRUE;
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"ORVANTIS_TEST_OLE_LEAKS", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return TRUE;
    if (FILE* report = ::_wfopen(path, L"wb")) {
        std::fprintf(report, "%ld objects alive\n", static_cast<long>(LiveObjects()));
        std::fclose(report);
    }
    return TRUE;
}
