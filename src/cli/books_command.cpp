#include "books_command.h"

#include <ostream>

#include "cli/display_text.h"
#include "service/service_error.h"
#include "service/session_factory.h"

namespace orvantis::cli {

namespace {

void PrintBook(const Streams& streams, int position, AddressBook& book) {
    std::ostream& out = streams.out;
    out << position << '\t' << Quoted(book.Name()) << '\t';
    try {
        const auto entries = book.AddressBookEntries();
        int groups = 0;
        const int count = entries->Count();
        for (int p = 1; p <= count; ++p)
            groups += entries->Item(p)->ObjType() == kGroupEntry ? 1 : 0;
        out << count << " entries\t" << groups << " groups\n";
    } catch (const ServiceError& error) {
        out << "cannot be opened: " << ForStream(error.what(), streams.outputIsTerminal) << '\n';
    }
}

}  // namespace

BooksCommand::BooksCommand(CLI::App& app)
    : command_(app.add_subcommand("books", "List the account's address books")),
      service_(*command_) {}

int BooksCommand::Run(const Streams& streams) const {
    try {
        const auto session = CreateSession(service_.Address());
        session->Login();
        const auto books = session->RootAccount()->AddressBooks();
        const int count = books->Count();
        streams.out << "position\tname\tentries\tgroups\n";
        for (int position = 1; position <= count; ++position)
            PrintBook(streams, position, *books->Item(position));
    } catch (const ServiceError& error) {
        ReportFailure(streams, error.what());
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace orvantis::cli
