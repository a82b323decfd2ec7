/*
 * Words the warning for a missing rules file; the result is empty when the file exists.
 */
#include "run_files.h"

#include "base/path_text.h"

namespace orvantis {

std::string MissingRulesFileWarning(const std::filesystem::path& rulesFile) {
    std::error_code error;
    // The error_code form does not throw; a path that cannot be checked counts as missing.
    if (std::filesystem::exists(rulesFile, error)) return {};
    return "No instruction file at " + PathText(rulesFile) + ": the run rewrites no address";
}

}  // namespace orvantis
