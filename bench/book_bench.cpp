// Opens one book through the service, rewrites every matching user address, writes it back,
// and prints the seconds each step took.
//
//   book_bench ACCOUNT_DIR RULES_FILE
#include <chrono>
#include <iostream>

#include "bench_setup.h"
#include "rewrite/address_rewriter.h"

// Rules are read before the first clock reading, so the printed times cover work on the book
// alone.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: book_bench ACCOUNT_DIR RULES_FILE\n";
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    // Measures up to the moment of the call, so each phase must store its result as soon as it
    // ends.
    const auto seconds = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    const orvantis::RuleList rules = RulesFrom(argv[2]);
    orvantis::AddressRewriter rewriter(rules);

    const auto start = Clock::now();
    auto session = LocalAccountSession(argv[1]);
    // Positions count from 1, and position 1 is the system book, so the account's own book is item
    // 2.
    auto entries = session->RootAccount()->AddressBooks()->Item(2)->AddressBookEntries();
    const int count = entries->Count();
    const double opened = seconds(start);

    const auto rewriteStart = Clock::now();
    int changed = 0;
    for (int p = 1; p <= count; ++p) {
        auto entry = entries->Item(p);
        // Groups are passed over here but still counted in the printed entries: 10 users and 1
        // group print 11.
        if (entry->Kind() != orvantis::EntryKind::User) continue;
        const std::string address = entry->EmailAddress();
        const std::string rewritten = rewriter.RewriteAddress(address);
        // An unchanged address is never set, so changed counts real differences only.
        if (rewritten == address) continue;
        entry->SetEmailAddress(rewritten);
        ++changed;
    }
    const double rewritten = seconds(rewriteStart);

    const auto writeStart = Clock::now();
    session->WriteBack();
    const double written = seconds(writeStart);
    // The total is read afresh from start, so it can slightly exceed the three phases' sum.
    std::cout << "entries " << count << " changed " << changed << " open " << opened << " rewrite "
              << rewritten << " write " << written << " total " << seconds(start) << '\n';
    return 0;
}
