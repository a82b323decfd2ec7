/*
 * Words the warning for a missing instruction file.
 */
#include "program_home.h"

namespace orvantis {

std::string MissingRulesFileWarning(const std::filesystem::path& rulesFile) {
    std::error_code error;
    // Given error, a failing check returns false instead of throwing.
    if (std::filesystem::exists(rulesFile, error)) return {};
    return "No instruction file at " + rulesFile.string() + ": the run rewrites no address";
}

}  // namespace orvantis
