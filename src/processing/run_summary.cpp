/*
 * Composes the closing line of a run from its counts, with different endings for dry and real
 * runs.
 */
#include "processing/run_summary.h"

#include "base/text.h"

namespace orvantis {

namespace {

// Only 1 takes the singular: "1 entry created", but "0 entries created".
std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string SummaryText(const RunSummary& summary, bool dryRun, const RunPlaces& places) {
    std::string text = dryRun ? "Dry run: " : "Done: ";
    text += Counted(summary.addressesChanged, "address changed", "addresses changed") + ", " +
            Counted(summary.membersRepointed, "member repointed", "members repointed") + ", " +
            Counted(summary.entriesCreated, "entry created", "entries created") + ", " +
            Counted(summary.entriesDeleted, "entry deleted", "entries deleted");
    // The four counts above appear even at 0; refusals are mentioned only when there were some.
    if (summary.addressesRefused != 0) {
        text += ", " + Counted(summary.addressesRefused, "rewrite", "rewrites") +
                " not stored (no e-mail address)";
    }
    // Returns before the books, log and backups, which a dry run does not report.
    if (dryRun) return text + "; nothing was written";
    const auto& books = summary.booksWritten;
    text += "; " + Counted(static_cast<int>(books.size()), "book written", "books written");
    if (!books.empty()) text += " (" + Join(books, ", ") + ")";
    if (!places.logFile.empty()) text += "; log: " + places.logFile;
    // Backups are named only if a book was written, even when a place for them is given.
    if (!books.empty() && !places.backups.empty()) text += "; backups in " + places.backups;
    return text;
}

}  // namespace orvantis
