/*
 * Lists the address books of the session that the service options choose. Run first turns every
 * book into a BookRow and prints the rows only after that, so a ServiceError that reaches it
 * leaves no half-written list. A book whose entries cannot be opened stays in the list as a row
 * with its error text.
 */
#include "books_command.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "cli/display_text.h"
#include "processing/run_setup.h"
#include "service/service_error.h"
#include "service/session_factory.h"

namespace orvantis::cli {

namespace {

// What the listing says of one book.
struct BookRow {
    int position;
    std::string name;
    int users = 0;
    int groups = 0;
    std::string location;
    std::string error;                  // why the book could not be opened
    std::vector<std::string> problems;  // what of it could not be read
};

BookRow ReadRow(int position, AddressBook& book) {
    // Name and Location are asked outside the try, so a ServiceError from them goes to Run and
    // ends the listing.
    BookRow row{position, book.Name(), 0, 0, book.Location(), {}, {}};
    try {
        const auto entries = book.AddressBookEntries();
        const int count = entries->Count();
        for (int p = 1; p <= count; ++p) {
            const EntryKind kind = entries->Item(p)->Kind();
            // An entry of another kind adds to neither number, so the two can sum to less than
            // count.
            row.users += kind == EntryKind::User ? 1 : 0;
            row.groups += kind == EntryKind::Group ? 1 : 0;
        }
        row.problems = book.Problems();
    } catch (const ServiceError& error) {
        // Counts made before the throw stay in the row, so a printer must test error before it
        // shows them.
        row.error = error.what();
    }
    return row;
}

void PrintTable(const Streams& streams, const std::vector<BookRow>& rows) {
    std::ostream& out = streams.out;
    out << "position\tname\tusers\tgroups\tfile\n";
    for (const BookRow& row : rows) {
        out << row.position << '\t' << Quoted(row.name) << '\t';
        if (row.error.empty()) {
            out << row.users << '\t' << row.groups;
        } else {
            // Dashes keep the column count, so the file is the fifth field in this case too.
            out << "-\t-";
        }
        out << '\t' << ForStream(row.location, streams.outputIsTerminal);
        if (!row.error.empty())
            out << "\tcannot be opened: " << ForStream(row.error, streams.outputIsTerminal);
        // Each problem is one more field after the heading's five: a book with two problems gives
        // a line of seven.
        for (const auto& problem : row.problems)
            out << "\tnot read: " << ForStream(problem, streams.outputIsTerminal);
        out << '\n';
    }
}

void PrintJson(const Streams& streams, const std::vector<BookRow>& rows) {
    nlohmann::json books = nlohmann::json::array();
    for (const BookRow& row : rows) {
        // nlohmann::json makes an object of a list whose elements are all pairs that start with a
        // string.
        nlohmann::json book = {
            {"position", row.position}, {"name", row.name}, {"file", row.location}};
        if (row.error.empty()) {
            book["users"] = row.users;
            book["groups"] = row.groups;
            if (!row.problems.empty()) book["problems"] = row.problems;
        } else {
            book["error"] = row.error;
        }
        books.push_back(std::move(book));
    }
    // By default dump throws on text that is not valid UTF-8; replace writes U+FFFD there, so one
    // odd name cannot end the listing.
    streams.out << books.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace

void BooksCommand::Declare(CommandOptions& options) {
    service_.Declare(options);
    // json_ is bound by reference and set during the parse, so this object must stay in place
    // until then.
    options.Flag("--json", json_, "Print one JSON array, one object per book");
}

int BooksCommand::Run(const Streams& streams) const {
    std::vector<BookRow> rows;
    try {
        const auto session = service_.CreateSession();
        const std::string given = session->Location();
        const OpenedService opened = OpenService(session);
        // A server's address leads to the user's address book home: where it was found.
        if (opened.session->Location() != given)
            ReportFailure(
                streams, "the address books of " + given + " are at " + opened.session->Location());
        const int count = opened.bookList->Count();
        for (int position = 1; position <= count; ++position)
            rows.push_back(ReadRow(position, *opened.bookList->Item(position)));
        // Told beside the list, which keeps its form: a script reading it sees books only.
        for (const auto& passedOver : opened.session->PassedOver())
            ReportFailure(streams, passedOver);
        if (opened.bookNames.empty()) ReportFailure(streams, opened.session->NoBooksText());
    } catch (const ServiceError& error) {
        // The rows read so far are dropped: the caller gets the message and the status, not a
        // partial list.
        ReportFailure(streams, error.what());
        return kExitFailed;
    }
    if (json_) {
        PrintJson(streams, rows);
    } else {
        PrintTable(streams, rows);
    }
    // Also the status when a row carries an error or there are no rows; the table is then the
    // heading alone, the JSON [].
    return kExitOk;
}

}  // namespace orvantis::cli
