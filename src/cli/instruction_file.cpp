#include "cli/instruction_file.h"

#include <ostream>

#include "base/path_text.h"
#include "cli/streams.h"

namespace orvantis::cli {

bool CanOpenInstructionFile(const std::string& file, const Streams& streams) {
    if (IsReadableFile(Utf8Path(file))) return true;
    streams.err << "orvantis-cli: cannot open instruction file " << file << '\n';
    return false;
}

}  // namespace orvantis::cli
