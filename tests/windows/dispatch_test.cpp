// The late-bound calls of the OLE client against the test automation server: names looked up
// without regard to case, each kind of failure the server answers with reaching the caller as
// a ServiceError that names the member, with the server's description where it gives one, and
// each way of answering that other servers have read as the value it stands for.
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

// Runs call and gives back the message of the ServiceError it throws. A call that succeeds gives
// "no failure", which matches no expected message, so a missing error shows up as a plain text
// difference. An exception of another type passes through and fails the test.
std::string FailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ServiceError& error) {
        return error.what();
    }
    return "no failure";
}

// The cast keeps the bits of a failure code, which is negative as an HRESULT.
std::string SystemText(HRESULT code) { return windows::SystemMessage(static_cast<DWORD>(code)); }

class Dispatch : public testing::Test {
  protected:
    // The folder, its book and the account variable are in place before Open creates the server
    // and logs in.
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("orvantis-dispatch-" + std::to_string(std::random_device()()));
        fs::create_directories(folder_);
        // The stream is a temporary, so the file is closed by the end of the statement; binary
        // mode keeps the CRLF line ends as written.
        std::ofstream(folder_ / "Book.vcf", std::ios::binary)
            << "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:u1\r\nFN:Ann\r\nEMAIL:ann@x\r\nEND:VCARD\r\n";
        ::SetEnvironmentVariableW(L"ORVANTIS_TEST_OLE_ACCOUNT", folder_.c_str());
        Open(L"plain");
    }
    void TearDown() override {
        // The session goes before the folder it serves is deleted.
        session_.reset();
        fs::remove_all(folder_);
    }

    // A new session of the server answering in modes, its calls retried for busyLimit.
    void Open(const wchar_t* modes,
              std::chrono::milliseconds busyLimit = OleApartment::kBusyLimit) {
        session_.reset();
        ::SetEnvironmentVariableW(L"ORVANTIS_TEST_OLE_MODE", modes);
        // CoCreateInstance needs COM initialised on this thread, so the apartment is made first;
        // the session then shares in owning it.
        auto apartment = std::make_shared<OleApartment>(busyLimit);
        CLSID classId{};
        ASSERT_EQ(::CLSIDFromProgID(L"Orvantis.TestSession", &classId), S_OK);
        IDispatch* dispatch = nullptr;
        // An in-process server shares this process's environment, which is how the account and
        // mode variables set above reach it.
        ASSERT_EQ(::CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                     reinterpret_cast<void**>(&dispatch)),
                  S_OK);
        // The reference that CoCreateInstance returned is handed over here and is not released in
        // this function. Login gets one omitted argument, since a call with no arguments at all is
        // answered with DISP_E_BADPARAMCOUNT.
        session_ = std::make_shared<DispatchObject>(dispatch, std::move(apartment));
        (void)session_->Call("Login", {Omitted{}});
    }

    std::shared_ptr<DispatchObject> Books() {
        return session_->Read("RootAccount")->Object()->Read("AddressBooks")->Object();
    }

    fs::path folder_;
    std::shared_ptr<DispatchObject> session_;
};

TEST_F(Dispatch, names_are_matched_without_regard_to_case) {
    const auto books = Books();
    // The folder holds one file, yet the list counts two books: Book.vcf is at position 2, counted
    // from 1.
    EXPECT_EQ(books->Read("Count")->Integer(), 2);
    EXPECT_EQ(books->Read("count")->Integer(), 2);
    const auto book = books->Call("item", {2})->Object();
    EXPECT_EQ(book->Read("NAME")->Text(), "Book");
    const auto entry = book->Read("AddressBookEntries")->Object()->Call("Item", {1})->Object();
    EXPECT_EQ(entry->Read("eMailAddress")->Text(), "ann@x");
}

TEST_F(Dispatch, failures_name_the_member_and_say_why) {
    const auto books = Books();
    // A misspelt name fails at the lookup of the name, before a member could be called.
    EXPECT_EQ(FailureOf([&] { (void)books->Read("Cuont"); }),
              "Cuont: " + SystemText(DISP_E_UNKNOWNNAME));
    EXPECT_EQ(FailureOf([&] { (void)books->Call("Item", {}); }),
              "Item: " + SystemText(DISP_E_BADPARAMCOUNT));
    // The text "2" is not taken as position 2.
    EXPECT_EQ(FailureOf([&] { (void)books->Call("Item", {std::string("2")}); }),
              "Item: " + SystemText(DISP_E_TYPEMISMATCH));
    EXPECT_EQ(FailureOf([&] { (void)session_->Call("Login", {}); }),
              "Login: " + SystemText(DISP_E_BADPARAMCOUNT));
    // Count can be read but not written, so its name is found and the put is what fails.
    EXPECT_EQ(FailureOf([&] { books->Put("Count", "3"); }),
              "Count: " + SystemText(DISP_E_MEMBERNOTFOUND));
    // The server's own description of a failing call.
    const std::string outOfRange = FailureOf([&] { (void)books->Call("Item", {7}); });
    // The message must name the member, differ from the system's general text for
    // DISP_E_EXCEPTION, and mention the position asked for, 7.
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
    // The bytes are UTF-8 for Ω and 東, so the text must survive the way to UTF-16 and back.
    entry->Put("EmailAddress", "\xCE\xA9mega.\xE6\x9D\xB1@x");
    EXPECT_EQ(entry->Read("EmailAddress")->Text(), "\xCE\xA9mega.\xE6\x9D\xB1@x");
}

// Each odd answer of a server with the value the client reads from it, or the message it gives.
TEST_F(Dispatch, answers_of_other_servers_are_read_as_what_they_stand_for) {
    struct Case {
        const wchar_t* modes;
        std::function<std::string(DispatchObject& books)> read;
        std::string expected;
    };
    const auto count = [](DispatchObject& books) {
        return std::to_string(books.Read("Count")->Integer());
    };
    // Item is fetched with Read, not Call: under reads-as-property-get a Read succeeds where a
    // Call gets DISP_E_MEMBERNOTFOUND, as a case below expects.
    const auto name = [](DispatchObject& books) {
        return books.Read("Item", {2})->Object()->Read("name")->Text();
    };
    // ObjectIfAny turns an answer without an object into null, where Object throws a ServiceError;
    // the add-gives-flag cases below try both on the same answer.
    const auto added = [](DispatchObject& books) {
        auto entries = books.Read("Item", {2})->Object()->Read("AddressBookEntries")->Object();
        auto entry =
            entries->Call("Add", {std::string("Bo"), std::string("bo@x"), std::string(), 1})
                ->ObjectIfAny();
        return entry ? entry->Read("DisplayName")->Text() : "no object";
    };
    const auto outOfRange = [](DispatchObject& books) {
        return FailureOf([&] { (void)books.Read("Item", {7}); });
    };
    // A case may name a mode that leaves the result as it is in plain mode: busy:3 still reads 2,
    // because busy answers are retried within the default limit.
    const std::vector<Case> cases{
        {L"objects-by-reference", count, "2"},
        {L"objects-by-reference", name, "Book"},
        {L"objects-as-unknown", name, "Book"},
        {L"integers-as-short", count, "2"},
        {L"integers-as-text", count, "2"},
        {L"reads-as-property-get", name, "Book"},
        {L"reads-as-property-get",
         [](DispatchObject& books) { return FailureOf([&] { (void)books.Call("Item", {2}); }); },
         "Item: " + SystemText(DISP_E_MEMBERNOTFOUND)},
        {L"plain", added, "Bo"},
        {L"add-gives-nothing", added, "no object"},
        {L"add-gives-flag", added, "no object"},
        {L"add-gives-flag",
         [](DispatchObject& books) {
             return FailureOf([&] {
                 (void)books.Read("Item", {2})
                     ->Object()
                     ->Read("AddressBookEntries")
                     ->Object()
                     ->Call("Add", {std::string("Bo"), std::string("bo@x"), std::string(), 1})
                     ->Object();
             });
         },
         "Add: the server gave no object"},
        {L"exception-code", outOfRange, "Item: the server's error code 1001"},
        {L"deferred-exception", outOfRange,
         "Item: The address book list has no element at position 7"},
        {L"busy:3", count, "2"},
    };
    for (const auto& test : cases) {
        Open(test.modes);
        // The pointer from Books lives to the end of the full expression, so the reference passed
        // to read stays valid throughout.
        EXPECT_EQ(test.read(*Books()), test.expected) << windows::Utf8(test.modes);
    }
}

// A server that stays busy past the limit fails the call, naming the member.
TEST_F(Dispatch, a_server_busy_past_the_limit_fails_the_call) {
    // The error names Login because that is the first call Open makes on the new session; the
    // limit of 1000 ms is reported as 1 s.
    EXPECT_EQ(FailureOf([&] { Open(L"busy:1000", std::chrono::milliseconds(1000)); }),
              "Login: the mail client did not answer: it stayed busy for 1 s");
}

// Answers that hold no object or text, also behind a reference.
TEST(DispatchResult, empty_and_null_answers_are_the_empty_text) {
    // No server takes part: the results are built directly and their VARIANTs filled in by hand.
    auto apartment = std::make_shared<OleApartment>();
    for (const VARTYPE type : {VT_EMPTY, VT_NULL}) {
        Result direct("DisplayName", apartment);
        direct.Get()->vt = type;
        EXPECT_EQ(direct.Text(), "");
        VARIANT referred;
        ::VariantInit(&referred);
        referred.vt = type;
        Result byReference("DisplayName", apartment);
        // The outer VARIANT points at referred without owning it. Since referred is declared
        // first, it is destroyed after byReference and the pointer stays valid.
        byReference.Get()->vt = VT_VARIANT | VT_BYREF;
        byReference.Get()->pvarVal = &referred;
        EXPECT_EQ(byReference.Text(), "");
        EXPECT_EQ(byReference.ObjectIfAny(), nullptr);
    }
}

}  // namespace
