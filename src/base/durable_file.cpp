#include "base/durable_file.h"

#include "base/file_error.h"
#include "base/path_text.h"
#include "base/timestamped_name.h"

namespace orvantis {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

}  // namespace

void DurableFile::Append(std::string_view bytes) {
    if (buffer_.capacity() < kBufferSize) buffer_.reserve(kBufferSize);
    if (buffer_.size() + bytes.size() > kBufferSize) Flush();
    if (bytes.size() >= kBufferSize) {
        WriteOut(bytes);
        return;
    }
    buffer_.append(bytes);
}

void DurableFile::Flush() {
    WriteOut(buffer_);
    buffer_.clear();
}

void DurableFile::WriteOut(std::string_view bytes) {
    try {
        WriteToTemporary(bytes);
    } catch (const FileError& error) {
        Fail(error.what());
    }
    written_ += bytes.size();
    StartWriteOut();
}

void DurableFile::Fail(const std::string& what) const {
    throw FileError("Cannot write " + PathText(target_) + ": " + what);
}

std::optional<std::filesystem::path> CreateTimestamped(
    const std::filesystem::path& folder, const std::string& stem, const std::string& extension,
    const std::function<bool(const std::filesystem::path&)>& create,
    const std::function<bool()>& nameTaken) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw FileError("Cannot create the folder " + PathText(folder) + ": " + error.message());
    }
    const std::string base = stem + "-" + LocalTimeStamp();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = base;
        if (attempt != 0) name.append("-").append(std::to_string(attempt));
        const auto path = folder / Utf8Path(name.append(extension));
        if (create(path)) return path;
        if (!nameTaken()) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace orvantis
