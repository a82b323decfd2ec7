#pragma once

#include <string>
#include <vector>

namespace orvantis {

// One change a run makes to a book, as a preview shows it (old -> new).
struct RunChange {
    enum class Kind { Address, Member, Created, Deleted, Kept, Dropped };
    Kind kind;
    std::string book;
    std::string name;    // the entry; for a member, "GROUP / MEMBER"
    std::string before;  // the old address (Address, Member, Kept, Dropped)
    std::string after;   // the new address (Address, Member, Created)
    bool operator==(const RunChange&) const = default;
};

// The changes book by book, one line each:
//   Work:
//     address  Ann Lee: ann@old.example -> ann@new.example
//     member   Sales Team / Ann Lee: ann@old.example -> ann@new.example
//     created  Dan Ortiz: dan@new.example
//     deleted  Night Shift
//     kept     Ann Lee: ann@old.example          (beside the new one, for a transition)
//     dropped  Bo Chen: bo@old.example           (kept by an earlier run)
// "No changes." when there are none.
[[nodiscard]] std::string ChangesText(const std::vector<RunChange>& changes);

}  // namespace orvantis
