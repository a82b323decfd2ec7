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
// call, RPC_E_SERVERCALL_RETRYLATER while busy; each in the form the server's modes choose.
namespace orvantis::test_server {

// A call's failure, with the description the caller gets in EXCEPINFO.
class Fault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A call refused because the server is busy (RPC_E_SERVERCALL_RETRYLATER).
struct Busy {};

class ServedObject;

// The arguments of a call, in the caller's order.
class Arguments {
  public:
    explicit Arguments(DISPPARAMS& parameters) : parameters_(parameters) {}
    [[nodiscard]] UINT Count() const { return parameters_.cArgs; }
    [[nodiscard]] std::string Text(UINT index) const;
    [[nodiscard]] int Integer(UINT index) const;
    // A position in a collection: an integer, never a text that reads as one.
    [[nodiscard]] int Position(UINT index) const;
    [[nodiscard]] bool Omitted(UINT index) const;
    // An object of this server; any other is a type mismatch.
    [[nodiscard]] ServedObject& Object(UINT index) const;

  private:
    [[nodiscard]] VARIANT& At(UINT index) const;
    DISPPARAMS& parameters_;
};

// What a member call gives back, in the form the server's modes choose. An answer by reference
// refers to kept, which the answering object holds until its next answer.
class Answer {
  public:
    Answer(VARIANT* result, VARIANT& kept) : result_(result), kept_(kept) {}
    void Text(const std::string& text);
    void Integer(int number);
    void Flag(bool value);
    void Object(ServedObject* object);  // takes over the new object's one reference

  private:
    // Gives value (owned) to the caller, directly or by reference.
    void Give(const VARIANT& value);

    VARIANT* result_;
    VARIANT& kept_;
};

// A member: a property Get (called with DISPATCH_PROPERTYGET), a Method (DISPATCH_METHOD), or
// a property that can also be put.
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
    // The members are served; before every call, beforeCall(name) may throw Fault or Busy.
    ServedObject(std::vector<MemberSpec> members,
                 std::function<void(const std::wstring& member)> beforeCall);
    virtual ~ServedObject();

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
    VARIANT kept_;  // what the last answer by reference refers to
    LONG references_ = 1;
};

// The number of objects alive, for DllCanUnloadNow.
[[nodiscard]] LONG LiveObjects();

}  // namespace orvantis::test_server
