#pragma once

// The behaviour the processing run relies on, held against every backend of the address book
// service: each backend is a factory that makes a session on books given as vCard text. The
// suite's tests are in conformance_suite.cpp; each test program instantiates it with the
// backends of its platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "service/address_book_service.h"
#include "service/session_factory.h"

namespace orvantis::conformance {

// Book name to the vCard text it holds.
using Books = std::map<std::string, std::string>;

// A backend under test: it seeds its store with books and opens sessions on it.
class Backend {
  public:
    virtual ~Backend() = default;
    // A logged-in session on a store that holds exactly these books.
    virtual std::shared_ptr<Session> Open(const Books& books) = 0;
    // A new logged-in session on the same store, after the last one has ended.
    virtual std::shared_ptr<Session> Reopen() = 0;
};

// Books as files of a scratch account folder, for any service whose store that is.
class FolderBackend : public Backend {
  public:
    FolderBackend()
        : folder_(std::filesystem::temp_directory_path() /
                  ("orvantis-conformance-" + std::to_string(std::random_device()()))) {}
    ~FolderBackend() override { std::filesystem::remove_all(folder_); }

    std::shared_ptr<Session> Open(const Books& books) override {
        Seed(books);
        return Reopen();
    }

  protected:
    // Makes the folder hold exactly these books.
    void Seed(const Books& books) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        for (const auto& [name, text] : books)
            std::ofstream(folder_ / (name + ".vcf"), std::ios::binary) << text;
    }
    [[nodiscard]] const std::filesystem::path& Folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
};

// The local account service on the folder.
class LocalBackend : public FolderBackend {
  public:
    std::shared_ptr<Session> Reopen() override {
        auto session = CreateSession("local:" + Folder().string());
        session->Login();
        return session;
    }
};

struct BackendFactory {
    const char* name;
    std::function<std::unique_ptr<Backend>()> make;
};

inline void PrintTo(const BackendFactory& factory, std::ostream* out) { *out << factory.name; }

class Conformance : public testing::TestWithParam<BackendFactory> {
  protected:
    void SetUp() override { backend_ = GetParam().make(); }

    std::shared_ptr<Session> Open(const Books& books) {
        auto session = backend_->Open(books);
        if (!session) throw std::runtime_error("no test server: run the tests with ctest");
        return session;
    }
    static std::shared_ptr<EntryCollection> Entries(Session& session, int position = 2) {
        return session.RootAccount()->AddressBooks()->Item(position)->AddressBookEntries();
    }
    static std::vector<std::string> Names(EntryCollection& entries) {
        std::vector<std::string> names;
        for (int p = 1; p <= entries.Count(); ++p) names.push_back(entries.Item(p)->DisplayName());
        return names;
    }

    std::unique_ptr<Backend> backend_;
};

// A suite's name for its backend.
std::string BackendName(const testing::TestParamInfo<BackendFactory>& info);

}  // namespace orvantis::conformance
