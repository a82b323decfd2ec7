/*
 * Makes late-bound calls on a server's objects and turns their answers into C++ values. Read, Call
 * and Put all go through Invoke, which looks up the member's DISPID, packs the arguments, repeats
 * the call while the server is busy and gives back a Result. The Result owns the returned VARIANT
 * and converts it when asked; an object in it becomes a new DispatchObject on the same apartment.
 * Failures on the way leave as ServiceError with the member's name in front.
 */
#include "service/ole/dispatch_object.h"

#include <chrono>

#include "base/windows/windows_text.h"
#include "service/ole/bstr_text.h"
#include "service/service_error.h"

namespace orvantis::ole {

namespace {

[[noreturn]] void FailCall(const std::string& member, const std::string& why) {
    throw ServiceError(member + ": " + why);
}

std::string ErrorText(HRESULT result) { return windows::SystemMessage(static_cast<DWORD>(result)); }

// The server's description of a failed call, else the system's text for its error code. A
// wCode is the server's own number, not a system error code, and is given as it is.
std::string ExceptionText(EXCEPINFO& exception) {
    // A server may put off filling in the texts until asked, so this has to run before any field
    // is read.
    if (exception.pfnDeferredFillIn != nullptr) exception.pfnDeferredFillIn(&exception);
    // The caller of Invoke owns the three strings, so the description is copied before they are
    // freed.
    std::string text = TextOf(exception.bstrDescription);
    ::SysFreeString(exception.bstrDescription);
    ::SysFreeString(exception.bstrSource);
    ::SysFreeString(exception.bstrHelpFile);
    if (!text.empty()) return text;
    if (exception.wCode != 0) return "the server's error code " + std::to_string(exception.wCode);
    // With neither a description nor a code from the server, the text is that of the general
    // exception error.
    return ErrorText(exception.scode != 0 ? exception.scode : DISP_E_EXCEPTION);
}

// These are failure codes too, so Invoke must test for them before its general FAILED check.
bool IsBusyAnswer(HRESULT outcome) {
    return outcome == RPC_E_CALL_REJECTED || outcome == RPC_E_SERVERCALL_RETRYLATER;
}

// The arguments as VARIANTs, in the reverse order that IDispatch::Invoke takes them; cleared
// when done with.
class ArgumentList {
  public:
    explicit ArgumentList(const std::vector<Argument>& arguments) : values_(arguments.size()) {
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            // With three arguments, the first goes to index 2 and the last to index 0.
            VARIANT& value = values_[arguments.size() - 1 - i];
            ::VariantInit(&value);
            std::visit([&](const auto& argument) { Set(value, argument); }, arguments[i]);
        }
    }
    ~ArgumentList() {
        for (auto& value : values_) ::VariantClear(&value);
    }
    ArgumentList(const ArgumentList&) = delete;
    ArgumentList& operator=(const ArgumentList&) = delete;

    VARIANT* Data() { return values_.empty() ? nullptr : values_.data(); }
    [[nodiscard]] UINT Size() const { return static_cast<UINT>(values_.size()); }

  private:
    static void Set(VARIANT& value, const std::string& text) {
        value.vt = VT_BSTR;
        // Release passes the string to the VARIANT, whose VariantClear frees it; otherwise the
        // temporary Bstr would free it at the end of this line.
        value.bstrVal = Bstr(text).Release();
    }
    static void Set(VARIANT& value, int number) {
        value.vt = VT_I4;
        value.lVal = number;
    }
    static void Set(VARIANT& value, IDispatch* object) {
        value.vt = VT_DISPATCH;
        value.pdispVal = object;
        object->AddRef();  // released by VariantClear
    }
    static void Set(VARIANT& value, Omitted) {
        value.vt = VT_ERROR;
        // This error value is how Automation marks an optional argument that was left out.
        value.scode = DISP_E_PARAMNOTFOUND;
    }

    std::vector<VARIANT> values_;
};

}  // namespace

Result::Result(std::string member, std::shared_ptr<OleApartment> apartment)
    : member_(std::move(member)), apartment_(std::move(apartment)) {
    ::VariantInit(&value_);
}

Result::~Result() { ::VariantClear(&value_); }

void Result::Fail(const std::string& why) const { FailCall(member_, why); }

// Replaces a reference by a copy of what it refers to, so that the value no longer depends on the
// server's storage. A VARIANT behind a reference may hold a reference itself, hence the loop.
void Result::Dereference() {
    while ((value_.vt & VT_BYREF) != 0) {
        const HRESULT result = ::VariantCopyInd(&value_, &value_);
        if (FAILED(result)) Fail("the server's answer cannot be read: " + ErrorText(result));
    }
}

// Converts the value in place, so a text "12" read through Integer gives 12; a value that cannot
// be converted throws.
void Result::ChangeTo(VARTYPE type) {
    Dereference();
    if (value_.vt == type) return;
    const HRESULT result = ::VariantChangeType(&value_, &value_, 0, type);
    if (FAILED(result)) Fail("the server's answer cannot be read: " + ErrorText(result));
}

int Result::Integer() {
    ChangeTo(VT_I4);
    return static_cast<int>(value_.lVal);
}

std::string Result::Text() {
    Dereference();
    // VT_NULL has no conversion to a string and would fail in ChangeTo, so both empty kinds are
    // answered before it.
    if (value_.vt == VT_EMPTY || value_.vt == VT_NULL) return {};
    ChangeTo(VT_BSTR);
    return TextOf(value_.bstrVal);
}

std::shared_ptr<DispatchObject> Result::Object() {
    auto object = ObjectIfAny();
    if (!object) Fail("the server gave no object");
    return object;
}

std::shared_ptr<DispatchObject> Result::ObjectIfAny() {
    Dereference();
    IDispatch* object = nullptr;
    if (value_.vt == VT_DISPATCH && value_.pdispVal != nullptr) {
        object = value_.pdispVal;
        value_.vt = VT_EMPTY;  // the reference passes to the object made here
    } else if (value_.vt == VT_UNKNOWN && value_.punkVal != nullptr) {
        // QueryInterface adds a reference for the new object, while value_ keeps its own and
        // releases it in the destructor.
        if (FAILED(
                value_.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object))))
            Fail("the server gave an object that cannot be called (no IDispatch)");
    } else {
        // A null object pointer ends here as well, not only values of other types.
        return nullptr;
    }
    return std::make_shared<DispatchObject>(object, apartment_);
}

DispatchObject::DispatchObject(IDispatch* dispatch, std::shared_ptr<OleApartment> apartment)
    : apartment_(std::move(apartment)), dispatch_(dispatch) {}

// The body runs before the fields are destroyed, so the object is released while apartment_ still
// keeps OLE initialised.
DispatchObject::~DispatchObject() { dispatch_->Release(); }

DISPID DispatchObject::IdOf(const std::string& member) {
    if (const auto known = ids_.find(member); known != ids_.end()) return known->second;
    std::wstring name = windows::Wide(member);
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT result = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(result)) FailCall(member, ErrorText(result));
    // Only a successful lookup is kept; a name that failed is asked for again next time.
    ids_.emplace(member, id);
    return id;
}

std::unique_ptr<Result> DispatchObject::Invoke(const std::string& member, WORD flags,
                                               const std::vector<Argument>& arguments) {
    const DISPID id = IdOf(member);
    // Made once, outside the loop, so that each retry sends the same arguments; they are cleared
    // on return and on a throw alike.
    ArgumentList list(arguments);
    DISPPARAMS parameters{list.Data(), nullptr, list.Size(), 0};
    DISPID putId = DISPID_PROPERTYPUT;
    if (flags == DISPATCH_PROPERTYPUT) {
        // A property put must name its new value with DISPID_PROPERTYPUT. It gives no result, so
        // Invoke passes null for one below.
        parameters.rgdispidNamedArgs = &putId;
        parameters.cNamedArgs = 1;
    }
    // Set before the first try, because the message filter may report a wait while that call is
    // still running.
    apartment_->Calling(member);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Each try gets a fresh result and EXCEPINFO, so nothing from a rejected try is left in
        // them.
        auto result = std::make_unique<Result>(member, apartment_);
        EXCEPINFO exception{};
        UINT badArgument = 0;
        const HRESULT outcome = dispatch_->Invoke(
            id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters,
            flags == DISPATCH_PROPERTYPUT ? nullptr : result->Get(), &exception, &badArgument);
        if (outcome == DISP_E_EXCEPTION) FailCall(member, ExceptionText(exception));
        if (IsBusyAnswer(outcome)) {
            // Measured from the first try, so the limit covers all tries together and does not
            // start again with each one.
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            // With the limit at 60,000 ms, a rejection at 59,900 ms waits 100 ms instead of the
            // usual 250; one at 60,000 ms gets no delay and the call fails.
            const auto delay = apartment_->RetryDelay(elapsed);
            if (!delay) {
                // Rounded up to whole seconds, so a limit of 1,500 ms is reported as 2 s and a
                // short one never as 0 s.
                const auto limit =
                    std::chrono::ceil<std::chrono::seconds>(apartment_->BusyLimit()).count();
                FailCall(member, "the mail client did not answer: it stayed busy for " +
                                     std::to_string(limit) + " s");
            }
            ::Sleep(static_cast<DWORD>(delay->count()));
            continue;
        }
        if (FAILED(outcome)) FailCall(member, ErrorText(outcome));
        return result;
    }
}

std::unique_ptr<Result> DispatchObject::Read(const std::string& member,
                                             const std::vector<Argument>& arguments) {
    return Invoke(member, DISPATCH_METHOD | DISPATCH_PROPERTYGET, arguments);
}

std::unique_ptr<Result> DispatchObject::Call(const std::string& member,
                                             const std::vector<Argument>& arguments) {
    return Invoke(member, DISPATCH_METHOD, arguments);
}

void DispatchObject::Put(const std::string& member, const std::string& text) {
    (void)Invoke(member, DISPATCH_PROPERTYPUT, {text});
}

}  // namespace orvantis::ole
