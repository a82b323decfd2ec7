// How a whole run (open, both passes, write back, log file) grows with the size of the book,
// on shapes where a step that costs more with size would show: one group that holds every
// contact, and contacts who all bear one name, in groups of ten. Google Benchmark fits each
// series to a complexity and reports it as its BigO line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_setup.h"
#include "processing/address_book_processor.h"
#include "rewrite/address_rewriter.h"

namespace {

std::string Uid(const char* prefix, int i) {
    char text[64];
    std::snprintf(text, sizeof text, "urn:uuid:%s-0000-4000-8000-%012d", prefix, i);
    return text;
}

std::string User(int i, const std::string& name) {
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:" + Uid("00000000", i) + "\r\nFN:" + name +
           "\r\nEMAIL:person." + std::to_string(i) + "@sales.olddomain.example\r\nEND:VCARD\r\n";
}

std::string Group(int g, int firstMember, int members) {
    std::string text = "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:" + Uid("10000000", g) +
                       "\r\nKIND:group\r\nFN:Group " + std::to_string(g) + "\r\n";
    for (int m = firstMember; m < firstMember + members; ++m)
        text += "MEMBER:" + Uid("00000000", m) + "\r\n";
    return text + "END:VCARD\r\n";
}

std::string OneGroupOfEveryone(int contacts) {
    std::string book;
    for (int i = 0; i < contacts; ++i) book += User(i, "Person " + std::to_string(i));
    return book + Group(0, 0, contacts);
}

std::string EveryoneOfOneName(int contacts) {
    std::string book;
    for (int i = 0; i < contacts; ++i) book += User(i, "Same Name");
    for (int g = 0; g < contacts / 10; ++g) book += Group(g, g * 10, 10);
    return book;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Times whole runs on a fresh copy of the book each; writing the copy is not timed.
void TimeRuns(benchmark::State& state, const std::string& book) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("orvantis-growth-" + std::to_string(::getpid()));
    const auto account = folder / "account";
    std::filesystem::create_directories(account);
    WriteFile(folder / "rules.SRI",
              "[Sales moves]\nENDS=@sales.olddomain.example\nUSER=START TO `@`\n"
              "EMAILADDR=%USER%sales.newdomain.example\n");
    const orvantis::RuleList rules = RulesFrom((folder / "rules.SRI").c_str());
    orvantis::AddressRewriter rewriter(rules);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(account);
        std::filesystem::create_directories(account);
        WriteFile(account / "Book.vcf", book);
        state.ResumeTiming();
        auto session = LocalAccountSession(account.c_str());
        auto bookList = session->RootAccount()->AddressBooks();
        UnattendedHost host(bookList->Count() - 1);
        orvantis::RunControl control;
        orvantis::AddressBookProcessor processor(control, host, rewriter, session.get(), bookList,
                                                 {folder / "ORVANTIS.LOG"});
        processor.ProcessAddressBooks();
    }
    state.SetComplexityN(state.range(0));
    std::filesystem::remove_all(folder);
}

void BM_RunOnOneGroupOfEveryone(benchmark::State& state) {
    TimeRuns(state, OneGroupOfEveryone(static_cast<int>(state.range(0))));
}
void BM_RunOnEveryoneOfOneName(benchmark::State& state) {
    TimeRuns(state, EveryoneOfOneName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_RunOnOneGroupOfEveryone)
    ->RangeMultiplier(2)
    ->Range(1 << 12, 1 << 16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_RunOnEveryoneOfOneName)
    ->RangeMultiplier(2)
    ->Range(1 << 12, 1 << 16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
