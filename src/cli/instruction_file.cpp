#include "cli/instruction_file.h"

#include <ostream>

#include "base/path_text.h"
#include "cli/display_text.h"
#include "cli/streams.h"
#include "rules/rule_checks.h"

namespace orvantis::cli {

bool CanOpenInstructionFile(const std::string& file, const Streams& streams) {
    if (IsReadableFile(Utf8Path(file))) return true;
    streams.err << "orvantis-cli: cannot open instruction file " << file << '\n';
    return false;
}

bool WarnOfMistakes(const std::filesystem::path& file, const Streams& streams) {
    const auto warnings = CheckInstructionFile(file);
    for (const RuleWarning& warning : warnings) {
        streams.err << "orvantis-cli: warning: "
                    << ForStream(PathText(file) + ":" + std::to_string(warning.line) + ": " +
                                     warning.text,
                                 streams.errorIsTerminal)
                    << '\n';
    }
    return !warnings.empty();
}

}  // namespace orvantis::cli
