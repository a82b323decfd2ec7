#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace orvantis {

// Why a FileLock could not be taken.
class FileLockError : public std::runtime_error {
  public:
    enum class Kind {
        Open,  // the lock file could not be opened or made; the text is the reason
        Lock,  // it could not be locked; the text is the reason
        Held,  // another process holds it; the text is its process id, or empty
    };
    FileLockError(Kind kind, const std::string& text) : std::runtime_error(text), kind(kind) {}
    Kind kind;
};

// An exclusive lock on a lock file, which the system releases when its holder ends, however it
// ends. The file holds the holder's process id, for another program's message.
class FileLock {
  public:
    // Takes the lock, making the file when missing. Where the file's folder cannot be written
    // and the file is not there, nothing is locked (nothing there can be written either).
    // Throws FileLockError.
    explicit FileLock(const std::filesystem::path& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    std::intptr_t handle_ = -1;  // the file's descriptor or handle; -1 when none is held
};

}  // namespace orvantis
