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

    [[nodiscard]] int Integer();
    [[nodiscard]] std::string Text();
    [[nodiscard]] std::shared_ptr<DispatchObject> Object();

    VARIANT* Get() { return &value_; }

  private:
    [[noreturn]] void Fail(const std::string& why) const;
    void ChangeTo(VARTYPE type);

    std::string member_;
    std::shared_ptr<OleApartment> apartment_;
    VARIANT value_;
};

// An object of the server reached through IDispatch: each member is looked up by name
// (GetIDsOfNames, its DISPID kept for the object's later calls) and called late-bound. A
// failing call throws ServiceError with the server's description (EXCEPINFO), else the
// system's text for the error code, after the member's name.
class DispatchObject {
  public:
    // Takes over one reference to dispatch.
    DispatchObject(IDispatch* dispatch, std::shared_ptr<OleApartment> apartment);
    ~DispatchObject();
    DispatchObject(const DispatchObject&) = delete;
    DispatchObject& operator=(const DispatchObject&) = delete;

    // A read without arguments, as method or property get.
    [[nodiscard]] std::unique_ptr<Result> Read(const std::string& member);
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
