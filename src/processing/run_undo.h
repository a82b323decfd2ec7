#pragma once

#include <filesystem>
#include <string>

#include "processing/run_record.h"

namespace orvantis {

// Undoes the recorded run while holding its account: a session on the run's service is logged
// in for the time of the undo, so that no other program changes the books meanwhile. Throws
// ServiceError when it cannot log in.
[[nodiscard]] UndoResult UndoOnItsService(RunRecord& record);

// What to tell when no run can be undone.
[[nodiscard]] std::string NothingToUndoText(const std::filesystem::path& home);

}  // namespace orvantis
