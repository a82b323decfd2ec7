// libFuzzer target: any bytes as an address book file, opened through the local account,
// every entry and member read and one address changed and written back; read again, the book
// holds as many entries, the changed one has the new address, and the file differs from the
// one given only in one line of one card: replaced, or added where the card had no address;
// besides its name (FN) and REV. A UTF-16 book is
// compared as the UTF-8 it reads as, and must be written back in UTF-16 as it came.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf16_text.h"
#include "service/service_error.h"
#include "service/session_factory.h"
#include "service/vcard/document.h"
#include "service/vcard/property_line.h"

namespace {

using Lines = std::vector<std::string_view>;

// True when b is a with at most one line replaced, added or taken away.
bool DifferInOneLineAtMost(const Lines& a, const Lines& b) {
    std::size_t front = 0;
    while (front < a.size() && front < b.size() && a[front] == b[front]) ++front;
    std::size_t back = 0;
    while (back < a.size() - front && back < b.size() - front &&
           a[a.size() - 1 - back] == b[b.size() - 1 - back]) {
        ++back;
    }
    return a.size() - front - back <= 1 && b.size() - front - back <= 1;
}

// Aborts unless after holds the same stretches between cards and the same cards as before,
// but for one line of one card.
void RequireOneLineChangedAtMost(std::string_view before, std::string_view after) {
    orvantis::vcard::SplitDocument old;
    orvantis::vcard::SplitDocument now;
    orvantis::vcard::SplitError error{};
    if (!orvantis::vcard::Split(before, old, error) || !orvantis::vcard::Split(after, now, error))
        std::abort();
    if (old.gaps != now.gaps || old.cards.size() != now.cards.size()) std::abort();
    int changedCards = 0;
    // Besides the address, a change may write the card's name (an FN the card lacked, or the
    // new address where the card was shown by its old one) and its REV.
    const auto besidesNameAndRev = [](const Lines& lines) {
        Lines kept;
        for (const auto line : lines) {
            if (!orvantis::vcard::IsProperty(line, "FN") &&
                !orvantis::vcard::IsProperty(line, "REV"))
                kept.push_back(line);
        }
        return kept;
    };
    for (std::size_t i = 0; i < old.cards.size(); ++i) {
        if (old.cards[i].lines == now.cards[i].lines) continue;
        ++changedCards;
        if (!DifferInOneLineAtMost(besidesNameAndRev(old.cards[i].lines),
                                   besidesNameAndRev(now.cards[i].lines)))
            std::abort();
    }
    if (changedCards > 1) std::abort();
}

}  // namespace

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
    // The change reads back, and the book holds as many entries. The changed entry is found
    // by its address: a card without FN, N and ORG is named by its address, so it may have
    // moved in the display order.
    auto reopened = orvantis::CreateSession("local:" + folder.string());
    reopened->Login();
    auto entries = reopened->RootAccount()->AddressBooks()->Item(2)->AddressBookEntries();
    if (entries->Count() != count) std::abort();
    bool changed = false;
    for (int p = 1; p <= count && !changed; ++p)
        changed = entries->Item(p)->EmailAddress() == "changed@example";
    if (!changed) std::abort();
    std::ifstream in(folder / "Book.vcf", std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    const std::string_view given(reinterpret_cast<const char*>(data), size);
    if (const auto form = orvantis::Utf16FormOf(given)) {
        if (orvantis::Utf16FormOf(written) != form) std::abort();
        const auto before = orvantis::Utf8FromUtf16Exactly(given, *form);
        const auto after = orvantis::Utf8FromUtf16Exactly(written, *form);
        if (!before || !after) std::abort();
        RequireOneLineChangedAtMost(*before, *after);
        return 0;
    }
    RequireOneLineChangedAtMost(given, written);
    return 0;
}
