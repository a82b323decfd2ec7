/*
 * Turns the list of a run's changes into text, one line a change under the name of its book, with
 * labels padded so that the names line up.
 */
#include "processing/run_changes.h"

namespace orvantis {

namespace {

std::string ChangeLine(const RunChange& change) {
    switch (change.kind) {
        case RunChange::Kind::Address:
            return "  address  " + change.name + ": " + change.before + " -> " + change.after;
        case RunChange::Kind::Member:
            return "  member   " + change.name + ": " + change.before + " -> " + change.after;
        case RunChange::Kind::Created:
            return "  created  " + change.name + ": " + change.after;
        case RunChange::Kind::Deleted:
            return "  deleted  " + change.name;
        case RunChange::Kind::Kept:
            return "  kept     " + change.name + ": " + change.before;
        case RunChange::Kind::Dropped:
            return "  dropped  " + change.name + ": " + change.before;
    }
    // Reached only by a kind outside the enumerators, which then gives an empty line.
    return {};
}

}  // namespace

std::string ChangesText(const std::vector<RunChange>& changes) {
    if (changes.empty()) return "No changes.\n";
    std::string text;
    const std::string* book = nullptr;
    for (const RunChange& change : changes) {
        // Only the change just before is compared, so the changes must come grouped by book: Work,
        // Home, Work would give three headings.
        if (book == nullptr || *book != change.book) {
            text += change.book + ":\n";
            book = &change.book;
        }
        text += ChangeLine(change) + "\n";
    }
    return text;
}

}  // namespace orvantis
