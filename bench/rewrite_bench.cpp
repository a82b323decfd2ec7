// Throughput of RewriteAddress: the worked-example rule behind 50 rules that do not fit.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "rewrite/address_rewriter.h"

namespace {

// Builds the rules and 4096 addresses once, outside the timed loop, then rewrites one address per
// iteration, so neither parsing nor string building counts in the rate.
std::string InstructionFile() {
    std::string text =
        "[Sales]\nENDS=@oldmail.example\nUSER=START TO `@`\nHEAD=START TO `.`\nTAIL=`.` TO `@`\n"
        "HOST=[`@` TO `.`]\nSITE=mail-`@` TO END\nEMAILADDR=%USER%newmail.example\n"
        "DISPLAYNAME=%TAIL%, %HEAD% %HOST%\n";
    for (int i = 0; i < 50; ++i) {
        const std::string n = std::to_string(i);
        // The condition rotates with i: 0 gives STARTS, 1 ENDS, 2 CONTAINS, 3 STARTS again. Rule 4
        // becomes ENDS=nomatch4.example, which no generated address meets.
        const char* key = i % 3 == 0 ? "STARTS" : i % 3 == 1 ? "ENDS" : "CONTAINS";
        text += "[Other " + n + "]\n" + key + "=nomatch" + n +
                ".example\nU=START TO `@`\nEMAILADDR=%U%x\n";
    }
    return text;
}

std::vector<std::string> Addresses() {
    std::vector<std::string> addresses;
    for (int i = 0; i < 4096; ++i) {
        addresses.push_back("First" + std::to_string(i) + ".Last@" + (i % 2 ? "OldMail" : "other") +
                            ".example");
    }
    return addresses;
}

void BM_RewriteAddress(benchmark::State& state) {
    orvantis::RuleList rules;
    orvantis::LoadRules(orvantis::ProfileFile::Parse(InstructionFile()), rules);
    orvantis::AddressRewriter rewriter(rules);
    const auto addresses = Addresses();
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps after the last address, and DoNotOptimize keeps the unused result from
        // being optimized away.
        benchmark::DoNotOptimize(rewriter.RewriteAddress(addresses[i++ % addresses.size()]));
    }
    state.counters["addresses/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RewriteAddress);

}  // namespace

BENCHMARK_MAIN();
