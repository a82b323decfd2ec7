#include "streams.h"

#include <fstream>

namespace orvantis::cli {

bool IsReadableFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    return std::ifstream(path, std::ios::binary).is_open();
}

}  // namespace orvantis::cli
