/*
 * Root and the owner are judged by the owner's write bit, others by access(); a failed stat counts
 * as writable.
 */
#include "base/write_permission.h"

#include <sys/stat.h>
#include <unistd.h>

namespace orvantis {

bool OwnerMayWrite(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return true;
    if (::geteuid() == 0 || status.st_uid == ::geteuid()) return (status.st_mode & S_IWUSR) != 0;
    return ::access(path.c_str(), W_OK) == 0;
}

}  // namespace orvantis
