/*
 * Gives the commands a common form for failure messages and a test for readable files.
 */
#include "streams.h"

#include <fstream>
#include <ostream>

#include "cli/display_text.h"

namespace orvantis::cli {

void ReportFailure(const Streams& streams, std::string_view what) {
    streams.err << "orvantis-cli: " << ForStream(what, streams.errorIsTerminal) << '\n';
}

bool IsReadableFile(const std::filesystem::path& path) {
    std::error_code error;
    // With an error_code, a failed lookup gives false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    return std::ifstream(path, std::ios::binary).is_open();
}

}  // namespace orvantis::cli
