#pragma once

#include <string>
#include <vector>

namespace orvantis {

// What a run did, counted as it logs it: the status line and the terminal tell it when the
// run has ended.
struct RunSummary {
    int addressesChanged = 0;  // of user entries, every address of an entry counted
    int membersRepointed = 0;  // group members pointed at another entry
    int entriesCreated = 0;
    int entriesDeleted = 0;    // groups replaced by a user entry
    int addressesRefused = 0;  // rewrites that were no e-mail address, and so not stored
    std::vector<std::string> booksWritten;

    // Whether the run changed anything in the books.
    [[nodiscard]] bool Changed() const {
        return addressesChanged + membersRepointed + entriesCreated + entriesDeleted > 0;
    }
};

// Where a run's files went, for the summary; an empty one is not told.
struct RunPlaces {
    std::string logFile;
    std::string backups;
};

// "3 addresses changed, 2 members repointed, 1 entry created, 1 entry deleted; 2 books written
// (Work, Friends); log: PATH; backups in DIR". A dry run tells what it would have done and
// that nothing was written.
[[nodiscard]] std::string SummaryText(const RunSummary& summary, bool dryRun,
                                      const RunPlaces& places);

}  // namespace orvantis
