#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rewrite/instruction_file.h"
#include "service/address_book_service.h"

namespace orvantis {

// What the window and the command line set up before a run, the same way. The session comes
// from the service address the user chose (ConfiguredServiceAddress: ORVANTIS_SERVICE, else
// the default; the command line's --service and --account override it).

// A session logged in, its root account, its list of address books, and the names of the
// books a run may process (positions 2 and up; position 1 is the system address book).
struct OpenedService {
    std::shared_ptr<Session> session;
    std::shared_ptr<Account> account;
    std::shared_ptr<Collection<AddressBook>> bookList;
    std::vector<std::string> bookNames;
};

// Logs session in and lists its books; throws what the service throws.
[[nodiscard]] OpenedService OpenService(std::shared_ptr<Session> session);

// The service to run on when the run must change nothing: opened itself, unless its session
// stores every change at once; then a copy in memory of its books (CopyIntoMemory), with the
// books at the selected rows copied in full.
[[nodiscard]] OpenedService ForDryRun(const OpenedService& opened,
                                      const std::function<bool(int row)>& selected);

// A preview's service: a copy in memory of the account's books as the session has them
// (Session::BookTextsForCopy, else copied through the service's calls with the selected books
// in full), so that the session in use keeps no trace of the preview. Every selected book is
// opened first, so that one that cannot be read fails the preview as it would fail the run.
[[nodiscard]] OpenedService ForPreview(const OpenedService& opened, int rows,
                                       const std::function<bool(int row)>& selected);

// What the service could not read of the books at the selected rows (row r stands for
// position r + 2), each book opened first; a book that cannot be opened at all is passed over,
// as the run says why.
[[nodiscard]] std::vector<std::string> UnreadParts(Collection<AddressBook>& bookList, int rows,
                                                   const std::function<bool(int row)>& selected);

// The instruction file a run uses, read once, and why it gives no rule ("" when it gives some):
// it is missing, cannot be read, or holds none. A run without rules changes nothing.
struct RunInstructions {
    InstructionFile file;
    std::string noRules;
};
[[nodiscard]] RunInstructions ReadRunInstructions(const std::filesystem::path& path);
// Why the file read from path gives no rule, or "" when it gives some.
[[nodiscard]] std::string NoRulesText(const std::filesystem::path& path,
                                      const InstructionFile& file);

}  // namespace orvantis
