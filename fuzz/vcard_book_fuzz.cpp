// libFuzzer target: any bytes as an address book file, opened through the local account,
// every entry and member read and one address changed and written back; read again, the book
// holds as many entries, and the changed one has the new address.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "service/service_error.h"
#include "service/session_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto folder =
        std::filesystem::temp_directory_path() / ("orvantis-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Book.vcf", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    int count = 0;
    try {
        auto session = orvantis::CreateSession("local:" + folder.string());
        session->Login();
        auto entries = session->RootAccount()->AddressBooks()->Item(2)->AddressBookEntries();
        count = entries->Count();
        for (int p = 1; p <= entries->Count(); ++p) {
            auto entry = entries->Item(p);
            (void)entry->DisplayName();
            (void)entry->EmailAddress();
            auto members = entry->Members();
            for (int j = 1; j <= members->Count(); ++j) {
                (void)members->Item(j)->DisplayName();
                (void)members->Item(j)->EmailAddress();
            }
            (void)entries->Find("(NAME MATCHES \"" + entry->DisplayName() + "\")");
        }
        if (entries->Count() == 0) return 0;
        entries->Item(1)->SetEmailAddress("changed@example");
        session->WriteBack();
    } catch (const orvantis::ServiceError&) {
        return 0;  // refusing a file is fine
    }
    // The change reads back, and the book holds as many entries.
    auto reopened = orvantis::CreateSession("local:" + folder.string());
    reopened->Login();
    auto entries = reopened->RootAccount()->AddressBooks()->Item(2)->AddressBookEntries();
    if (entries->Count() != count || entries->Item(1)->EmailAddress() != "changed@example")
        std::abort();
    return 0;
}
