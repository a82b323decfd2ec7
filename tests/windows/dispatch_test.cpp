// The late-bound calls of the OLE client against the test automation server: names looked up
// without regard to case, and each kind of failure the server answers with reaching the caller
// as a ServiceError that names the member, with the server's description where it gives one.
#include <gtest/gtest.h>
#include <objbase.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "base/windows/windows_text.h"
#include "service/ole/dispatch_object.h"
#include "service/service_error.h"

namespace {

using namespace orvantis;
using namespace orvantis::ole;
namespace fs = std::filesystem;

std::string FailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ServiceError& error) {
        return error.what();
    }
    return "no failure";
}

std::string SystemText(HRESULT code) { return windows::SystemMessage(static_cast<DWORD>(code)); }

class Dispatch : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("orvantis-dispatch-" + std::to_string(std::random_device()()));
        fs::create_directories(folder_);
        std::ofstream(folder_ / "Book.vcf", std::ios::binary)
            << "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:u1\r\nFN:Ann\r\nEMAIL:ann@x\r\nEND:VCARD\r\n";
        ::SetEnvironmentVariableW(L"ORVANTIS_TEST_OLE_ACCOUNT", folder_.c_str());
        auto apartment = std::make_shared<OleApartment>();
        CLSID classId{};
        ASSERT_EQ(::CLSIDFromProgID(L"Orvantis.TestSession", &classId), S_OK);
        IDispatch* dispatch = nullptr;
        ASSERT_EQ(::CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                     reinterpret_cast<void**>(&dispatch)),
                  S_OK);
        session_ = std::make_shared<DispatchObject>(dispatch, std::move(apartment));
        (void)session_->Call("Login", {Omitted{}});
    }
    void TearDown() override {
        session_.reset();
        fs::remove_all(folder_);
    }

    std::shared_ptr<DispatchObject> Books() {
        return session_->Read("RootAccount")->Object()->Read("AddressBooks")->Object();
    }

    fs::path folder_;
    std::shared_ptr<DispatchObject> session_;
};

TEST_F(Dispatch, names_are_matched_without_regard_to_case) {
    const auto books = Books();
    EXPECT_EQ(books->Read("Count")->Integer(), 2);
    EXPECT_EQ(books->Read("count")->Integer(), 2);
    const auto book = books->Call("item", {2})->Object();
    EXPECT_EQ(book->Read("NAME")->Text(), "Book");
    const auto entry = book->Read("AddressBookEntries")->Object()->Call("Item", {1})->Object();
    EXPECT_EQ(entry->Read("eMailAddress")->Text(), "ann@x");
}

TEST_F(Dispatch, failures_name_the_member_and_say_why) {
    const auto books = Books();
    EXPECT_EQ(FailureOf([&] { (void)books->Read("Cuont"); }),
              "Cuont: " + SystemText(DISP_E_UNKNOWNNAME));
    EXPECT_EQ(FailureOf([&] { (void)books->Call("Item", {}); }),
              "Item: " + SystemText(DISP_E_BADPARAMCOUNT));
    EXPECT_EQ(FailureOf([&] { (void)books->Call("Item", {std::string("second")}); }),
              "Item: " + SystemText(DISP_E_TYPEMISMATCH));
    EXPECT_EQ(FailureOf([&] { books->Put("Count", "3"); }),
              "Count: " + SystemText(DISP_E_MEMBERNOTFOUND));
    // The server's own description of a failing call.
    const std::string outOfRange = FailureOf([&] { (void)books->Call("Item", {7}); });
    EXPECT_TRUE(outOfRange.starts_with("Item: ")) << outOfRange;
    EXPECT_NE(outOfRange, "Item: " + SystemText(DISP_E_EXCEPTION));
    EXPECT_NE(outOfRange.find('7'), std::string::npos) << outOfRange;
    // A text with characters outside every single-byte code page travels whole.
    const auto entry = books->Call("Item", {2})
                           ->Object()
                           ->Read("AddressBookEntries")
                           ->Object()
                           ->Call("Item", {1})
                           ->Object();
    entry->Put("EmailAddress", "\xCE\xA9mega.\xE6\x9D\xB1@x");
    EXPECT_EQ(entry->Read("EmailAddress")->Text(), "\xCE\xA9mega.\xE6\x9D\xB1@x");
}

}  // namespace
