#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace orvantis {

// A file opened for reading at given offsets, from several threads at once.
class ReadOnlyFile {
  public:
    // Throws FileError ("Cannot read PATH: why") when the file cannot be opened.
    explicit ReadOnlyFile(const std::filesystem::path& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // The file's size now; throws FileError.
    [[nodiscard]] std::uintmax_t Size() const;
    // Reads up to length bytes at offset into buffer; fewer only at the end of the file.
    // Throws FileError.
    std::size_t ReadAt(char* buffer, std::size_t offset, std::size_t length) const;

  private:
    [[noreturn]] void Fail(const std::string& why) const;

    std::filesystem::path path_;
    std::intptr_t handle_;  // the file's descriptor or handle
};

}  // namespace orvantis
