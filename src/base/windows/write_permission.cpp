/*
 * Judges by the read-only attribute alone, without opening the file or looking at its access list.
 */
#include "base/write_permission.h"

#include <windows.h>

#include "base/windows/system_path.h"

namespace orvantis {

bool OwnerMayWrite(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(windows::SystemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    return (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

}  // namespace orvantis
