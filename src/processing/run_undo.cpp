/*
 * Undoes a recorded run inside a logged-in session of the service that the record names, and words
 * the message shown when there is no run to undo.
 */
#include "processing/run_undo.h"

#include "base/path_text.h"
#include "service/session_factory.h"

namespace orvantis {

UndoResult UndoOnItsService(RunRecord& record) {
    const auto session = CreateSession(record.service);
    // A login that throws ends the call before UndoRun starts.
    session->Login();
    return UndoRun(record, *session);
}

std::string NothingToUndoText(const std::filesystem::path& home) {
    return "No run to undo: the runs that changed books are recorded in " +
           PathText(RunRecordFolder(home)) +
           ". The ole service stores each change in the mail client at once and keeps no "
           "backups, so its runs cannot be undone";
}

}  // namespace orvantis
