// libFuzzer target: any bytes as an address book file, put through a whole processing run
// (both passes, written back), then opened again. The book must then hold the entries it held
// before, plus those the run counts as created, minus those it counts as deleted (as it logs
// them): a run never loses or doubles an entry behind the log's back. Its groups must hold as
// many members as before, less one for each group replaced (a group of one member): a member
// is only ever removed together with one added in its place. And the book read back from disk
// must read exactly as the session showed it at the end of the run: every entry's kind, name
// and address, and every group's members in order.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "processing/address_book_processor.h"
#include "rules_from_text.h"
#include "scripted_host.h"
#include "service/service_error.h"
#include "service/session_factory.h"

namespace {

// Rules whose rewrites are e-mail addresses (USER keeps its "@"): a@x becomes a@y, and
// b@host.old b@host.new.
constexpr std::string_view kRules =
    "[Short]\nENDS=@x\nUSER=START TO `@`\nEMAILADDR=%USER%y\n"
    "[Moves]\nENDS=.old\nUSER=START TO `@`\nHOST=`@` TO `.`\nEMAILADDR=%USER%%HOST%.new\n"
    "DISPLAYNAME=%HOST% %USER%\n";

std::shared_ptr<orvantis::EntryCollection> BookEntries(orvantis::Session& session) {
    return session.RootAccount()->AddressBooks()->Item(2)->AddressBookEntries();
}

int GroupMembers(orvantis::EntryCollection& entries) {
    int members = 0;
    for (int p = 1; p <= entries.Count(); ++p) {
        const auto entry = entries.Item(p);
        if (entry->Kind() == orvantis::EntryKind::Group) members += entry->Members()->Count();
    }
    return members;
}

// A name without line breaks. A new entry keeps the name it was given for the rest of the
// session, where the run looks it up by that name, while its card holds the name as the book's
// version can write it: a carriage return, or in 2.1 any line break, is left out. Such a name
// can also sort elsewhere, so entries are compared in sorted order.
std::string WithoutLineBreaks(std::string name) {
    std::erase_if(name, [](char c) { return c == '\r' || c == '\n'; });
    return name;
}

// Everything a run can see of a book: for each entry its kind, name and address, then its
// members in order; the entries sorted.
std::vector<std::string> Readout(orvantis::EntryCollection& entries) {
    std::vector<std::string> readout;
    for (int p = 1; p <= entries.Count(); ++p) {
        const auto entry = entries.Item(p);
        std::string text = std::to_string(static_cast<int>(entry->Kind())) + '|' +
                           WithoutLineBreaks(entry->DisplayName()) + '|' + entry->EmailAddress();
        if (entry->Kind() == orvantis::EntryKind::Group) {
            const auto members = entry->Members();
            for (int j = 1; j <= members->Count(); ++j) {
                const auto member = members->Item(j);
                text += "\n  " + WithoutLineBreaks(member->DisplayName()) + '|' +
                        member->EmailAddress();
            }
        }
        readout.push_back(std::move(text));
    }
    std::sort(readout.begin(), readout.end());
    return readout;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto folder = std::filesystem::temp_directory_path() /
                               ("orvantis-run-fuzz-" + std::to_string(::getpid()));
    static const orvantis::RuleList rules = RulesFromText(kRules);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Book.vcf", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ScriptedHost host;
    orvantis::RunSummary summary;
    int before = 0;
    int members = 0;
    std::vector<std::string> shown;
    try {
        auto session = orvantis::CreateSession("local:" + folder.string());
        session->Login();
        const auto entries = BookEntries(*session);
        before = entries->Count();
        members = GroupMembers(*entries);
        orvantis::RunControl control;
        orvantis::AddressRewriter rewriter(rules);
        host.rows = {true};
        // An input of odd length runs with the prompt box ticked, the questions answered by
        // the low bits of its bytes in turn, so that declined and stopped steps are run too.
        if (size % 2 == 1) {
            using orvantis::ChangeAnswer;
            constexpr ChangeAnswer kAnswers[] = {ChangeAnswer::No,       ChangeAnswer::Yes,
                                                 ChangeAnswer::No,       ChangeAnswer::Yes,
                                                 ChangeAnswer::YesToAll, ChangeAnswer::NoToAll,
                                                 ChangeAnswer::Stop,     ChangeAnswer::Yes};
            host.prompt = true;
            for (std::size_t i = 0; i < size && i < 256; ++i)
                host.answers.push_back(kAnswers[data[i] & 7]);
        }
        orvantis::AddressBookProcessor processor(control, host, rewriter, session.get(),
                                                 session->RootAccount()->AddressBooks(),
                                                 {folder / "ORVANTIS.LOG"});
        processor.ProcessAddressBooks();
        summary = processor.Summary();
        shown = Readout(*BookEntries(*session));
    } catch (const orvantis::ServiceError&) {
        return 0;  // refusing a file, or failing a step of the run, is fine
    }
    auto reopened = orvantis::CreateSession("local:" + folder.string());
    reopened->Login();
    const auto after = BookEntries(*reopened);
    // The run's counts, which grow where it writes the log's lines of a created entry and of a
    // deleted group: the log itself cannot be read back for them, as a line of pass 1 starts
    // with an entry's name, which may read like any other line.
    if (after->Count() != before + summary.entriesCreated - summary.entriesDeleted) std::abort();
    if (GroupMembers(*after) != members - summary.entriesDeleted) std::abort();
    if (Readout(*after) != shown) std::abort();
    return 0;
}
