/*
 * Prepares what a run needs before it starts: an opened service, a memory copy for dry runs and
 * previews, and the instructions. OpenService does the login and listing for real and copied
 * sessions alike, so callers get the same structure from each. Selections are given as rows, while
 * the book list counts positions, and row r is position r + 2 throughout.
 */
#include "processing/run_setup.h"

#include "base/file_error.h"
#include "base/path_text.h"
#include "service/memory/memory_copy.h"
#include "service/service_error.h"

namespace orvantis {

OpenedService OpenService(std::shared_ptr<Session> session) {
    OpenedService opened{std::move(session), nullptr, nullptr, {}};
    opened.session->Login();
    opened.account = opened.session->RootAccount();
    opened.bookList = opened.account->AddressBooks();
    const int count = opened.bookList->Count();
    // With a count of 3, positions 2 and 3 give bookNames[0] and bookNames[1], the books of rows 0
    // and 1.
    for (int position = 2; position <= count; ++position)
        opened.bookNames.push_back(opened.bookList->Item(position)->Name());
    return opened;
}

OpenedService ForDryRun(const OpenedService& opened, const std::function<bool(int row)>& selected) {
    if (!opened.session->StoresAsItGoes()) return opened;
    // The test for position 2 comes first, so that selected is not called with a negative row for
    // position 1.
    return OpenService(memory::CreateMemorySession(memory::CopyIntoMemory(
        *opened.bookList, [&](int position) { return position >= 2 && selected(position - 2); })));
}

OpenedService ForPreview(const OpenedService& opened, int rows,
                         const std::function<bool(int row)>& selected) {
    for (int row = 0; row < rows; ++row) {
        // The entries are discarded; the call is made for the exception it throws on an unreadable
        // book, before any copy is made.
        if (selected(row)) (void)opened.bookList->Item(row + 2)->AddressBookEntries();
    }
    std::shared_ptr<memory::BookTexts> books;
    if (auto texts = opened.session->BookTextsForCopy()) {
        books = std::make_shared<memory::BookTexts>(std::move(*texts));
    } else {
        books = memory::CopyIntoMemory(*opened.bookList, [&](int position) {
            return position >= 2 && selected(position - 2);
        });
    }
    return OpenService(memory::CreateMemorySession(books));
}

std::vector<std::string> UnreadParts(Collection<AddressBook>& bookList, int rows,
                                     const std::function<bool(int row)>& selected) {
    std::vector<std::string> unread;
    for (int row = 0; row < rows; ++row) {
        if (!selected(row)) continue;
        // The try block sits inside the loop, so a ServiceError skips one book and the rest are
        // still examined; other exceptions reach the caller.
        try {
            const auto book = bookList.Item(row + 2);
            (void)book->AddressBookEntries();
            for (auto& part : book->Problems()) unread.push_back(std::move(part));
        } catch (const ServiceError&) {
        }
    }
    return unread;
}

namespace {

constexpr const char* kChangesNothing = ": a run changes nothing";

}  // namespace

RunInstructions ReadRunInstructions(const std::filesystem::path& path) {
    RunInstructions instructions;
    try {
        instructions.file = ReadInstructionFile(path);
    } catch (const FileError& error) {
        // A file that cannot be read becomes a reason instead of an exception, and the
        // instructions keep their default, empty state.
        instructions.noRules = error.what() + std::string(kChangesNothing);
        return instructions;
    }
    instructions.noRules = NoRulesText(path, instructions.file);
    return instructions;
}

std::string NoRulesText(const std::filesystem::path& path, const InstructionFile& file) {
    // Tested before the rules, so that a missing file is not reported as one that holds no rule.
    if (!file.found) return "No instruction file at " + PathText(path) + kChangesNothing;
    if (file.rules.empty())
        return "The instruction file " + PathText(path) + " holds no rule" + kChangesNothing;
    return {};
}

}  // namespace orvantis
