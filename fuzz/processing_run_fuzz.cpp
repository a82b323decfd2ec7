// libFuzzer target: any bytes as an address book file, put through a whole processing run
// (both passes, written back), then opened again. The book must then hold the entries it held
// before, plus those the log says were created, minus those it says were deleted: a run never
// loses or doubles an entry behind the log's back. Its groups must hold as many members as
// before, less one for each group the log says was replaced (a group of one member): a member
// is only ever removed together with one added in its place.
#include <unistd.h>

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

constexpr std::string_view kRules =
    "[Short]\nENDS=@x\nUSER=START TO `@`\nEMAILADDR=%USER%@y\n"
    "[Moves]\nENDS=.old\nUSER=START TO `@`\nHOST=`@` TO `.`\nEMAILADDR=%USER%@%HOST%.new\n"
    "DISPLAYNAME=%HOST% %USER%\n";

std::shared_ptr<orvantis::EntryCollection> BookEntries(orvantis::Session& session) {
    return session.RootAccount()->AddressBooks()->Item(2)->AddressBookEntries();
}

int UserEntries(orvantis::EntryCollection& entries) {
    int users = 0;
    for (int p = 1; p <= entries.Count(); ++p)
        users += entries.Item(p)->ObjType() == orvantis::kUserEntry ? 1 : 0;
    return users;
}

int GroupMembers(orvantis::EntryCollection& entries) {
    int members = 0;
    for (int p = 1; p <= entries.Count(); ++p) {
        const auto entry = entries.Item(p);
        if (entry->ObjType() == orvantis::kGroupEntry) members += entry->Members()->Count();
    }
    return members;
}

// What the run's log says of pass 2. Pass 1 writes one line for each user entry, which can say
// anything (it starts with the entry's name); the lines of pass 2 start with words of the
// run's own.
struct LoggedChanges {
    int created = 0;
    int groupsDeleted = 0;
};

LoggedChanges Logged(const std::vector<std::string>& log, int pass1Lines) {
    LoggedChanges changes;
    for (std::size_t i = static_cast<std::size_t>(pass1Lines); i < log.size(); ++i) {
        const std::string_view line = log[i];
        if (line.starts_with("   created new user entry ") ||
            line.starts_with("   creating replacement user entry "))
            ++changes.created;
        if (line.starts_with("   deleting group ")) ++changes.groupsDeleted;
    }
    return changes;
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
    int before = 0;
    int users = 0;
    int members = 0;
    try {
        auto session = orvantis::CreateSession("local:" + folder.string());
        session->Login();
        const auto entries = BookEntries(*session);
        before = entries->Count();
        users = UserEntries(*entries);
        members = GroupMembers(*entries);
        orvantis::RunState state;
        orvantis::AddressRewriter rewriter(rules);
        host.rows = {true};
        // An input of odd length runs with the prompt box ticked, the questions answered by
        // the low bits of its bytes in turn, so that declined steps are run too.
        if (size % 2 == 1) {
            host.prompt = true;
            for (std::size_t i = 0; i < size && i < 256; ++i)
                host.answers.push_back((data[i] & 1) != 0);
        }
        orvantis::AddressBookProcessor processor(state, host, rewriter, session.get(),
                                                 session->RootAccount()->AddressBooks(),
                                                 {folder / "ORVANTIS.LOG"});
        processor.ProcessAddressBooks();
    } catch (const orvantis::ServiceError&) {
        return 0;  // refusing a file, or failing a step of the run, is fine
    }
    auto reopened = orvantis::CreateSession("local:" + folder.string());
    reopened->Login();
    const auto after = BookEntries(*reopened);
    const LoggedChanges logged = Logged(host.log, users);
    if (after->Count() != before + logged.created - logged.groupsDeleted) std::abort();
    if (GroupMembers(*after) != members - logged.groupsDeleted) std::abort();
    return 0;
}
