#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <oaidl.h>

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "service/ole/ole_apartment.h"

namespace orvantis::ole {

class DispatchObject;

// An argument passed as omitted (VT_ERROR, DISP_E_PARAMNOTFOUND).
struct Omitted {};
// An argument of a call: a text, an integer, an object (not owned), or omitted.
using Argument = std::variant<std::string, int, IDispatch*, Omitted>;

// What a call gave back, read as the member's caller expects it; a value of another kind
// throws ServiceError naming the member.
class Result {
  public:
    Result(std::string member, std::shared_ptr<OleApartment> apartment);
    ~Result();
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    // A value given by reference (VT_BYREF, also a VARIANT behind one) is read as the value it
    // refers to; VT_EMPTY and VT_NULL are the empty text.
    [[nodiscard]] int Integer();
    [[nodiscard]] std::string Text();
    // The object given as IDispatch, or as IUnknown that gives IDispatch.
    [[nodiscard]] std::shared_ptr<DispatchObject> Object();
    // The same, or nullptr where the answer is no object (nothing, a flag).
    [[nodiscard]] std::shared_ptr<DispatchObject> ObjectIfAny();

    VARIANT* Get() { return &value_; }

  private:
    [[noreturn]] void Fail(const std::string& why) const;
    void Dereference();
    void ChangeTo(VARTYPE type);

    std::string member_;
    std::shared_ptr<OleApartment> apartment_;
    VARIANT value_;
};

// An object of the server reached through IDispatch: each member is looked up by name
// (GetIDsOfNames, its DISPID kept for the object's later calls) and called late-bound. A
// failing call throws ServiceError with the server's description (EXCEPINFO), else the
// system's text for the error code, after the member's name. A call that a busy server rejects
// is tried again as the apartment says (OleApartment::RetryDelay).
class DispatchObject {
  public:
    // Takes over one reference to dispatch.
    DispatchObject(IDispatch* dispatch, std::shared_ptr<OleApartment> apartment);
    ~DispatchObject();
    DispatchObject(const DispatchObject&) = delete;
    DispatchObject& operator=(const DispatchObject&) = delete;

    // A read, as method or property get together: a server may declare a member that takes
    // arguments (Item, Find) as either.
    [[nodiscard]] std::unique_ptr<Result> Read(const std::string& member,
                                               const std::vector<Argument>& arguments = {});
    // A method call.
    std::unique_ptr<Result> Call(const std::string& member, const std::vector<Argument>& arguments);
    // A property put of a text.
    void Put(const std::string& member, const std::string& text);

    [[nodiscard]] IDispatch* Interface() const { return dispatch_; }

  private:
    DISPID IdOf(const std::string& member);
    std::unique_ptr<Result> Invoke(const std::string& member, WORD flags,
                                   const std::vector<Argument>& arguments);

    std::shared_ptr<OleApartment> apartment_;  // outlives the reference released first
    IDispatch* dispatch_;
    std::map<std::string, DISPID> ids_;
};

}  // namespace orvantis::ole
