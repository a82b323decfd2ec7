// Runs one processing run over an account of one address book, as orvantis-cli run does
// without a terminal (nothing asked, the log file written), and prints the seconds of its
// phases: opening the book, pass 1, pass 2, and the end (write back and log file). The run
// shows its phases only through the progress it reports, where each pass counts from entry 1.
//
//   run_bench ACCOUNT_DIR RULES_FILE LOG_FILE
#include <chrono>
#include <exception>
#include <iostream>
#include <vector>

#include "bench_setup.h"
#include "processing/address_book_processor.h"
#include "rewrite/address_rewriter.h"

namespace {

using Clock = std::chrono::steady_clock;

// An unattended host that notes when each pass starts and when the passes end.
class PhaseHost : public UnattendedHost {
  public:
    using UnattendedHost::UnattendedHost;

    void ShowProgress(const std::string&, int, int entry, int count) override {
        if (count == 0) {
            passesEnd_ = Clock::now();
        } else if (entry == 1) {
            passStarts_.push_back(Clock::now());
        }
    }

    [[nodiscard]] const std::vector<Clock::time_point>& PassStarts() const { return passStarts_; }
    [[nodiscard]] Clock::time_point PassesEnd() const { return passesEnd_; }

  private:
    std::vector<Clock::time_point> passStarts_;
    Clock::time_point passesEnd_;
};

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: run_bench ACCOUNT_DIR RULES_FILE LOG_FILE\n";
        return 2;
    }
    const orvantis::RuleList rules = RulesFrom(argv[2]);
    orvantis::AddressRewriter rewriter(rules);

    const auto start = Clock::now();
    auto session = LocalAccountSession(argv[1]);
    auto bookList = session->RootAccount()->AddressBooks();
    PhaseHost host(bookList->Count() - 1);  // position 1 is the system book, not a row
    orvantis::RunControl control;
    orvantis::AddressBookProcessor processor(control, host, rewriter, session.get(), bookList,
                                             {argv[3], false});
    try {
        processor.ProcessAddressBooks();
    } catch (const std::exception& failure) {
        std::cerr << "run_bench: " << failure.what() << '\n';
        return 1;
    }
    const auto end = Clock::now();

    const auto& starts = host.PassStarts();
    if (starts.size() != 2) {
        std::cerr << "run_bench: expected one book with two passes, saw " << starts.size()
                  << " passes\n";
        return 1;
    }
    std::cout << "open " << Seconds(start, starts[0]) << " pass1 " << Seconds(starts[0], starts[1])
              << " pass2 " << Seconds(starts[1], host.PassesEnd()) << " end "
              << Seconds(host.PassesEnd(), end) << " total " << Seconds(start, end) << '\n';
    return 0;
}
