/*
 * Lists the run records kept in the program's home, one tab-separated line each, in the order
 * ReadRunRecords gives them.
 */
#include "cli/runs_command.h"

#include <ostream>

#include "base/program_home.h"
#include "base/text.h"
#include "cli/display_text.h"
#include "processing/run_record.h"

namespace orvantis::cli {

void RunsCommand::Declare(CommandOptions&) {}

int RunsCommand::Run(const Streams& streams) const {
    const auto records = ReadRunRecords(ProgramHome());
    // An empty list is no failure: the note goes to standard error, standard output stays empty
    // and the status is 0.
    if (records.empty()) streams.err << "orvantis-cli: no run is recorded\n";
    for (const RunRecord& record : records) {
        std::vector<std::string> books;
        for (const auto& book : record.books) books.push_back(book.name);
        streams.out << ForStream(record.id + "\t" + record.service + "\t" + Join(books, ", ") +
                                     "\t" + (record.undone ? "undone" : "can be undone"),
                                 streams.outputIsTerminal)
                    << '\n';
    }
    return kExitOk;
}

}  // namespace orvantis::cli
