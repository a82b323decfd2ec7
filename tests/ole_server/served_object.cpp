/*
 * Implements IDispatch over a table of member specs, with the conversions between VARIANTs and the
 * service's types. A client asks GetIDsOfNames for a member's number and passes it to Invoke,
 * which checks the kind of call and the argument count, runs the beforeCall hook and then the
 * member's closure. The closure reads through Arguments and replies through Answer, whose VARIANT
 * forms follow the current modes. Failures travel as C++ exceptions and become HRESULTs in Invoke.
 */
#include "served_object.h"

#include <cwctype>

#include "base/windows/windows_text.h"
#include "server_modes.h"

namespace orvantis::test_server {

namespace {

// The argument whose type is wrong, for Invoke's badArgument.
struct TypeMismatch {
    // Counted from 0 at the first argument as written in the call, not in the reversed order of
    // rgvarg.
    UINT index;
};

// Told apart from every other interface: QueryInterface with it gives the ServedObject.
constexpr IID kServedObjectId = {
    0x5a1c3e2b, 0x8d4f, 0x4c61, {0x9e, 0x27, 0x3b, 0x6a, 0x10, 0xd4, 0x7f, 0x21}};

LONG liveObjects = 0;

// The description that a deferred EXCEPINFO gets when its caller asks for it.
std::wstring deferredDescription;

// Called by the client after Invoke has returned, so the text has to outlive that call. It is the
// text of the latest deferred failure.
HRESULT STDAPICALLTYPE FillInDeferred(EXCEPINFO* exception) {
    exception->bstrDescription = ::SysAllocStringLen(deferredDescription.data(),
                                                     static_cast<UINT>(deferredDescription.size()));
    exception->scode = E_FAIL;
    return S_OK;
}

void Describe(EXCEPINFO& exception, const std::string& what) {
    exception = EXCEPINFO{};
    exception.bstrSource = ::SysAllocString(L"ORVANTIS test automation server");
    const std::wstring text = windows::Wide(what);
    const ServerModes& modes = CurrentModes();
    if (modes.exceptionCode) {
        // EXCEPINFO carries either wCode or scode, so scode stays 0 here. The description is left
        // out too, and the client has only the number and the source.
        exception.wCode = 1001;
    } else if (modes.deferredException) {
        deferredDescription = text;
        exception.pfnDeferredFillIn = FillInDeferred;
    } else {
        exception.bstrDescription =
            ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        exception.scode = E_FAIL;
    }
}

bool SameName(const std::wstring& a, const wchar_t* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != L'\0'; ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    }
    // Both names must end together: Item against Items stops after four letters with one letter
    // left over, and does not match.
    return i == a.size() && b[i] == L'\0';
}

}  // namespace

LONG LiveObjects() { return liveObjects; }

VARIANT& Arguments::At(UINT index) const {
    // With four arguments, index 0 is rgvarg[3] and index 3 is rgvarg[0]. The index must be below
    // cArgs; Invoke's count check ensures that for required arguments.
    return parameters_.rgvarg[parameters_.cArgs - 1 - index];  // the last argument comes first
}

std::string Arguments::Text(UINT index) const {
    VARIANT copy;
    ::VariantInit(&copy);
    // Converts into a copy, so the caller's argument stays as it was. A number is accepted too: 5
    // is read as the text "5".
    if (FAILED(::VariantChangeType(&copy, &At(index), 0, VT_BSTR))) throw TypeMismatch{index};
    std::string text = windows::Utf8(std::wstring_view(copy.bstrVal, ::SysStringLen(copy.bstrVal)));
    ::VariantClear(&copy);
    return text;
}

int Arguments::Integer(UINT index) const {
    VARIANT copy;
    ::VariantInit(&copy);
    if (FAILED(::VariantChangeType(&copy, &At(index), 0, VT_I4))) throw TypeMismatch{index};
    return static_cast<int>(copy.lVal);
}

int Arguments::Position(UINT index) const {
    const VARIANT& value = At(index);
    // Nothing is converted here, unlike in Integer: the text "2" or a floating-point 2.0 is a type
    // mismatch.
    if (value.vt == VT_I4) return static_cast<int>(value.lVal);
    if (value.vt == VT_I2) return value.iVal;
    throw TypeMismatch{index};
}

bool Arguments::Omitted(UINT index) const {
    const VARIANT& value = At(index);
    return value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND;
}

ServedObject& Arguments::Object(UINT index) const {
    const VARIANT& value = At(index);
    if (value.vt != VT_DISPATCH || value.pdispVal == nullptr) throw TypeMismatch{index};
    ServedObject* object = nullptr;
    // Only this server's own objects know the private id, so a foreign object is refused before
    // its pointer could be used as a ServedObject.
    if (FAILED(value.pdispVal->QueryInterface(kServedObjectId, reinterpret_cast<void**>(&object))))
        throw TypeMismatch{index};
    object->Release();  // the caller's reference keeps it alive for the call
    return *object;
}

// Takes over the string or object reference in the value. When the client wants no result, it is
// released here, as nobody else would do so.
void Answer::Give(const VARIANT& value) {
    if (result_ == nullptr) {
        VARIANT unused = value;
        ::VariantClear(&unused);
        return;
    }
    if (!CurrentModes().objectsByReference) {
        *result_ = value;
        return;
    }
    ::VariantClear(&kept_);
    // The result below only points into kept_, so the value must outlast Invoke. It stays valid
    // until this object's next answer by reference or its destruction.
    kept_ = value;
    if (value.vt == VT_DISPATCH) {
        result_->vt = VT_DISPATCH | VT_BYREF;
        result_->ppdispVal = &kept_.pdispVal;
    } else {
        result_->vt = VT_VARIANT | VT_BYREF;
        result_->pvarVal = &kept_;
    }
}

void Answer::Text(const std::string& text) {
    const std::wstring wide = windows::Wide(text);
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    Give(value);
}

void Answer::Integer(int number) {
    const ServerModes& modes = CurrentModes();
    if (modes.integersAsText) return Text(std::to_string(number));
    VARIANT value;
    if (modes.integersAsShort) {
        value.vt = VT_I2;
        value.iVal = static_cast<SHORT>(number);
    } else {
        value.vt = VT_I4;
        value.lVal = number;
    }
    Give(value);
}

void Answer::Flag(bool flag) {
    VARIANT value;
    value.vt = VT_BOOL;
    value.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
    Give(value);
}

// Passes the pointer on without AddRef, so the caller gives up its reference to the result.
void Answer::Object(ServedObject* object) {
    VARIANT value;
    if (CurrentModes().objectsAsUnknown) {
        value.vt = VT_UNKNOWN;
        value.punkVal = object;
    } else {
        value.vt = VT_DISPATCH;
        value.pdispVal = object;
    }
    Give(value);
}

ServedObject::ServedObject(std::vector<MemberSpec> members,
                           std::function<void(const std::wstring& member)> beforeCall)
    : members_(std::move(members)), beforeCall_(std::move(beforeCall)) {
    ::VariantInit(&kept_);
    ++liveObjects;
}

ServedObject::~ServedObject() { ::VariantClear(&kept_); }

HRESULT ServedObject::QueryInterface(REFIID id, void** object) {
    if (object == nullptr) return E_POINTER;
    if (id == IID_IUnknown || id == IID_IDispatch || id == kServedObjectId) {
        *object = this;
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ServedObject::AddRef() { return static_cast<ULONG>(++references_); }

ULONG ServedObject::Release() {
    // The count is copied first, because the object and its references_ are gone after the delete
    // and the return value is still needed.
    const LONG left = --references_;
    if (left == 0) {
        --liveObjects;
        delete this;
    }
    return static_cast<ULONG>(left);
}

HRESULT ServedObject::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT ServedObject::GetTypeInfo(UINT, LCID, ITypeInfo**) { return DISP_E_BADINDEX; }

HRESULT ServedObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (count != 1) return DISP_E_UNKNOWNNAME;  // members only, no named arguments
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (SameName(members_[i].name, names[0])) {
            // Numbers start at 1 because 0 is DISPID_VALUE, the default member. Invoke subtracts
            // the 1 again, so the order of members_ must not change.
            ids[0] = static_cast<DISPID>(i + 1);
            return S_OK;
        }
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT ServedObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                             VARIANT* result, EXCEPINFO* exception, UINT* badArgument) {
    if (id < 1 || static_cast<std::size_t>(id) > members_.size()) return DISP_E_MEMBERNOTFOUND;
    const MemberSpec& member = members_[static_cast<std::size_t>(id - 1)];
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    // Clients may set the method and property-get flags together, so a read only needs the flag of
    // its own kind to be among them.
    const bool kindFits = put                                 ? member.kind == MemberSpec::GetAndPut
                          : member.kind == MemberSpec::Method ? (flags & DISPATCH_METHOD) != 0
                                                              : (flags & DISPATCH_PROPERTYGET) != 0;
    if (!kindFits) return DISP_E_MEMBERNOTFOUND;
    // Automation passes the new value of a put as one argument named DISPID_PROPERTYPUT, and any
    // other form is refused.
    if (put &&
        (parameters->cNamedArgs != 1 || parameters->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
        return DISP_E_PARAMNOTOPTIONAL;
    if (!put && parameters->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    const UINT count = parameters->cArgs;
    if (put ? count != 1 : count < member.minArguments || count > member.maxArguments)
        return DISP_E_BADPARAMCOUNT;
    if (result != nullptr) ::VariantInit(result);
    try {
        // Runs after the checks above, so a call refused by them is not counted, while a type
        // mismatch found later by the closure is. Inside the try, the hook's own exceptions become
        // HRESULTs as well.
        beforeCall_(member.name);
        Answer answer(result, kept_);
        member.call(Arguments(*parameters), answer, put);
        return S_OK;
    } catch (const Busy&) {
        return RPC_E_SERVERCALL_RETRYLATER;
    } catch (const TypeMismatch& mismatch) {
        // The client expects the place in rgvarg, so the index is reversed again: the second of
        // four arguments, index 1, is reported as 2.
        if (badArgument != nullptr) *badArgument = count - 1 - mismatch.index;
        return DISP_E_TYPEMISMATCH;
    } catch (const std::exception& failure) {
        if (exception != nullptr) Describe(*exception, failure.what());
        return DISP_E_EXCEPTION;
    }
}

}  // namespace orvantis::test_server
