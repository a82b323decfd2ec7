#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <oaidl.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// An object of the test automation server: IDispatch over a table of members, looked up by
// name without regard to case, answering as automation servers do: DISP_E_UNKNOWNNAME for a
// name it lacks, DISP_E_MEMBERNOTFOUND for a call of the wrong kind, DISP_E_BADPARAMCOUNT and
// DISP_E_TYPEMISMATCH for wrong arguments, DISP_E_EXCEPTION with a description for a failing
// call.
namespace orvantis::test_server {

// A call's failure, with the description the caller gets in EXCEPINFO.
class Fault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ServedObject;

// The arguments of a call, in the caller's order.
class Arguments {
  public:
    explicit Arguments(DISPPARAMS& parameters) : parameters_(parameters) {}
    [[nodiscard]] UINT Count() const { return parameters_.cArgs; }
    [[nodiscard]] std::string Text(UINT index) const;
    [[nodiscard]] int Integer(UINT index) const;
    [[nodiscard]] bool Omitted(UINT index) const;
    // An object of this server; any other is a type mismatch.
    [[nodiscard]] ServedObject& Object(UINT index) const;

  private:
    [[nodiscard]] VARIANT& At(UINT index) const;
    DISPPARAMS& parameters_;
};

// What a member call gives back.
class Answer {
  public:
    explicit Answer(VARIANT* result) : result_(result) {}
    void Text(const std::string& text);
    void Integer(int number);
    void Object(ServedObject* object);  // takes over the new object's one reference

  private:
    VARIANT* result_;
};

struct MemberSpec {
    enum Kind { Get, Method, GetAndPut };
    std::wstring name;
    Kind kind;
    UINT minArguments;
    UINT maxArguments;
    // Called with the arguments; a put gets the value to store as its one argument.
    std::function<void(const Arguments&, Answer&, bool put)> call;
};

// Made by new with one reference, which its last Release deletes.
class ServedObject : public IDispatch {
  public:
    // The members are served; before every call, beforeCall(name) may throw Fault.
    ServedObject(std::vector<MemberSpec> members,
                 std::function<void(const std::wstring& member)> beforeCall);
    virtual ~ServedObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception,
                                     UINT* badArgument) override;

  private:
    std::vector<MemberSpec> members_;
    std::function<void(const std::wstring&)> beforeCall_;
    LONG references_ = 1;
};

// The number of objects alive, for DllCanUnloadNow.
[[nodiscard]] LONG LiveObjects();

}  // namespace orvantis::test_server
