// The bundled example and every group-revision scenario run through each real CardDAV server
// the CTest fixture started (Radicale, SabreDAV with Basic and with Digest login, Cyrus): the
// run logs what the same run on the local account logs and leaves the books as it leaves them,
// and undo puts every card back as the server held it, byte for byte. Each server's home is
// found from the server's own address.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "account_fixture.h"
#include "base/file_clock.h"
#include "cli_invocation.h"
#include "dav_server_account.h"
#include "described_books.h"
#include "service/vcard/document.h"

using namespace orvantis;
using ::testing::HasSubstr;

namespace {

// An account folder with its rules file, as a run takes them.
struct Case {
    std::filesystem::path account;
    std::filesystem::path rules;
};

// text with a UID given to each card that has none, as a CardDAV server requires one (RFC 6352
// 5.1): the n-th such card of the book gets urn:uuid:00000000-0000-4000-8000-00000000000n.
std::string WithUids(const std::string& text) {
    vcard::SplitDocument document;
    vcard::SplitError error{};
    if (!vcard::Split(text, document, error)) throw std::runtime_error(error.message);
    std::string out;
    int given = 0;
    for (std::size_t i = 0; i < document.cards.size(); ++i) {
        out += document.gaps[i];
        const auto& lines = document.cards[i].lines;
        const bool hasUid = std::any_of(lines.begin(), lines.end(), [](std::string_view line) {
            return line.size() > 4 && (line.substr(0, 4) == "UID:" || line.substr(0, 4) == "UID;");
        });
        for (std::size_t j = 0; j < lines.size(); ++j) {
            out += lines[j];
            if (j != 0 || hasUid) continue;
            char uid[64];
            std::snprintf(uid, sizeof uid, "UID:urn:uuid:00000000-0000-4000-8000-%012d", ++given);
            out += uid;
            out += lines[0].ends_with("\r\n") ? "\r\n" : "\n";
        }
    }
    return out + std::string(document.gaps.back());
}

// DescribedBooks with each book's entries (each with its members) in the order of their text:
// a server lists its cards by address, and a card the run created has an address of its own.
std::vector<std::vector<std::string>> EntriesByText(const std::string& address) {
    auto books = DescribedBooks(address);
    for (auto& book : books) {
        std::vector<std::string> entries;
        for (std::size_t i = 1; i < book.size(); ++i) {
            if (book[i].starts_with("  member ") && !entries.empty()) {
                entries.back() += "\n" + book[i];
            } else {
                entries.push_back(book[i]);
            }
        }
        std::sort(entries.begin(), entries.end());
        book.resize(1);
        book.insert(book.end(), entries.begin(), entries.end());
    }
    return books;
}

std::vector<Case> ExampleAndScenarios() {
    std::vector<Case> cases = {{ORVANTIS_EXAMPLES "/account", ORVANTIS_EXAMPLES "/ORVANTIS.SRI"}};
    for (const auto& item : std::filesystem::directory_iterator(ORVANTIS_TEST_DATA "/scenarios"))
        cases.push_back({item.path() / "account", item.path() / "rules.sri"});
    return cases;
}

class DavServers : public AccountFolder, public testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        AccountFolder::SetUp();
        ::setenv("ORVANTIS_HOME", Folder().c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ORVANTIS_HOME");
        AccountFolder::TearDown();
    }
    // A new account on the server, holding the books of folder (its system book aside), each
    // card with a UID; the books as uploaded go to the account folder local.
    DavServerAccount AccountWith(const std::filesystem::path& folder,
                                 const std::filesystem::path& local) {
        auto account = DavServerAccount::ForTest(GetParam());
        if (!account) throw std::runtime_error("no test servers: run the tests with ctest");
        std::filesystem::create_directories(local);
        for (const auto& book : std::filesystem::directory_iterator(folder)) {
            const auto name = book.path().filename().string();
            if (book.path().extension() != ".vcf" || name.starts_with(".")) continue;
            const std::string text = WithUids(ReadFile(book.path()));
            std::ofstream(local / name, std::ios::binary) << text;
            account->CreateBook(book.path().stem().string(), text);
        }
        // A book the server makes for every user (Cyrus's "personal") stands empty in both.
        for (const auto& book : DescribedBooks(account->Address())) {
            if (!std::filesystem::exists(local / (book.front() + ".vcf")))
                std::ofstream(local / (book.front() + ".vcf"), std::ios::binary);
        }
        return std::move(*account);
    }

  private:
    FixedFileClock clock_{"20261215-101500"};
};

}  // namespace

TEST_P(DavServers, runs_as_on_the_local_account_and_undo_is_byte_for_byte) {
    int index = 0;
    for (const Case& run : ExampleAndScenarios()) {
        SCOPED_TRACE(run.account.string());
        const auto local = Folder() / ("local-" + std::to_string(++index));
        DavServerAccount server = AccountWith(run.account, local);
        const auto before = server.Texts();
        ASSERT_FALSE(before.empty());
        const auto localLog = Folder() / ("local-" + std::to_string(index) + ".log");
        const auto serverLog = Folder() / ("server-" + std::to_string(index) + ".log");
        const auto onLocal = InvokeCli({"run", "--account", local.string(), "--rules",
                                        run.rules.string(), "--log", localLog.string()});
        ASSERT_EQ(onLocal.status, 0) << onLocal.err;
        const auto onServer = InvokeCli({"run", "--service", server.Address(), "--rules",
                                         run.rules.string(), "--log", serverLog.string()});
        ASSERT_EQ(onServer.status, 0) << onServer.err;
        EXPECT_EQ(ReadFile(serverLog), ReadFile(localLog));
        EXPECT_EQ(EntriesByText(server.Address()), EntriesByText("local:" + local.string()));
        const auto undone = InvokeCli({"undo"});
        EXPECT_EQ(undone.status, 0) << undone.err;
        EXPECT_EQ(server.Texts(), before);
    }
}

// From the server's address alone, books finds the user's home and lists its books.
TEST_P(DavServers, the_home_is_found_from_the_servers_address) {
    DavServerAccount server = AccountWith(ORVANTIS_EXAMPLES "/account", Folder() / "local");
    const auto books = InvokeCli({"books", "--service", "carddav:" + server.BaseUrl()});
    ASSERT_EQ(books.status, 0) << books.err;
    EXPECT_THAT(books.out, HasSubstr(server.BookUrl("Friends")));
    EXPECT_THAT(books.out, HasSubstr(server.BookUrl("Work")));
    EXPECT_THAT(books.err, HasSubstr("are at " + server.HomeUrl()));
}

INSTANTIATE_TEST_SUITE_P(Servers, DavServers,
                         testing::Values("radicale", "sabredav", "sabredav-digest", "cyrus"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
