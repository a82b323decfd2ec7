/*
 * Picks one recorded run, has its books restored on the service it ran against, and reports each
 * book's outcome. Declare binds the option that Run later reads, so options must be parsed before
 * Run. Every message, success included, goes through the streams and the exit status sums up the
 * result.
 */
#include "cli/undo_command.h"

#include <algorithm>
#include <ostream>

#include "base/path_text.h"
#include "base/program_home.h"
#include "cli/display_text.h"
#include "processing/run_record.h"
#include "processing/run_undo.h"
#include "service/service_error.h"

namespace orvantis::cli {

void UndoCommand::Declare(CommandOptions& options) {
    options.Text("--run", run_, "Undo this run (an ID that runs lists)");
}

int UndoCommand::Run(const Streams& streams) const {
    const auto home = ProgramHome();
    auto records = ReadRunRecords(home);
    const auto chosen = std::find_if(records.begin(), records.end(), [&](const RunRecord& record) {
        // The first match wins, so without an ID the order of the records decides which run is
        // undone.
        return run_.empty() ? !record.undone : record.id == run_;
    });
    if (chosen == records.end()) {
        ReportFailure(streams, run_.empty() ? NothingToUndoText(home)
                                            : "no run " + run_ + " is recorded (see runs)");
        return kExitFailed;
    }
    // Only a run named by ID can get here undone; the search without an ID skips those.
    if (chosen->undone) {
        ReportFailure(streams, "run " + chosen->id + " was undone already");
        return kExitFailed;
    }
    UndoResult result;
    try {
        result = UndoOnItsService(*chosen);
    } catch (const ServiceError& error) {
        ReportFailure(streams, "Unable to login! " + std::string(error.what()));
        return kExitFailed;
    }
    for (const auto& book : result.restored) {
        streams.err << "orvantis-cli: " << ForStream(book, streams.errorIsTerminal)
                    << " was put back as it was before " << chosen->id << '\n';
    }
    for (const auto& book : result.leftAlone) ReportFailure(streams, "left alone: " + book);
    for (const auto& book : result.failed) ReportFailure(streams, "not put back yet: " + book);
    if (!result.failed.empty()) {
        ReportFailure(streams,
                      "run " + chosen->id + " stays to be undone: undo again to put back the rest");
    }
    // One book left alone is enough for failure: two restored and one left alone still give
    // kExitFailed, though without the advice to undo again.
    return result.leftAlone.empty() && result.failed.empty() ? kExitOk : kExitFailed;
}

}  // namespace orvantis::cli
