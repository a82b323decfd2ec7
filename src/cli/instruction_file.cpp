/*
 * Loads an instruction file that the user named and tells of trouble on the error stream. An empty
 * result means that the reason has been printed already. Mistakes inside a file are only warnings,
 * printed by a separate call that returns whether there were some.
 */
#include "cli/instruction_file.h"

#include <ostream>

#include "base/file_error.h"
#include "base/path_text.h"
#include "cli/display_text.h"
#include "cli/streams.h"

namespace orvantis::cli {

std::optional<InstructionFile> ReadNamedInstructionFile(const std::string& file,
                                                        const Streams& streams) {
    try {
        InstructionFile read = ReadInstructionFile(Utf8Path(file));
        if (read.found) return read;
        streams.err << "orvantis-cli: cannot open instruction file " << file << '\n';
    } catch (const FileError& error) {
        streams.err << "orvantis-cli: cannot open instruction file " << file << ": " << error.what()
                    << '\n';
    }
    return std::nullopt;
}

bool WarnOfMistakes(const std::filesystem::path& file, const std::vector<RuleWarning>& warnings,
                    const Streams& streams) {
    for (const RuleWarning& warning : warnings) {
        streams.err << "orvantis-cli: warning: "
                    << ForStream((warning.file.empty() ? PathText(file) : warning.file) + ":" +
                                     std::to_string(warning.line) + ": " + warning.text,
                                 streams.errorIsTerminal)
                    << '\n';
    }
    return !warnings.empty();
}

}  // namespace orvantis::cli
