#include "local_account.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "base/checksum.h"
#include "base/durable_file.h"
#include "base/file_error.h"
#include "base/path_text.h"
#include "base/whole_file.h"
#include "service/service_error.h"

namespace orvantis::local {

namespace {

std::vector<std::filesystem::path> BookFiles(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        throw ServiceError("Cannot open the account folder " + PathText(folder) + ": " +
                           error.message());
    std::vector<std::filesystem::path> files;
    for (const auto& item : it) {
        const std::string name = PathText(item.path().filename());
        if (name.starts_with('.') || item.path().extension() != ".vcf" ||
            !item.is_regular_file(error))
            continue;
        files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

LocalAccount::LocalAccount(std::filesystem::path folder, int keepBackups,
                           const LocalBook::BeforeReplace& beforeReplace)
    : folder_(std::move(folder)) {
    const auto files = BookFiles(folder_);
    const LocalBook::Backups backups{folder_ / kBackupFolderName, keepBackups};
    books_.push_back(
        std::make_unique<LocalBook>(folder_ / ".system.vcf", kSystemBookName, true, backups));
    for (const auto& file : files) {
        books_.push_back(std::make_unique<LocalBook>(file, PathText(file.stem()), false, backups,
                                                     beforeReplace));
        // A book that is a symbolic link is written beside the file it points to.
        std::error_code error;
        const auto target = std::filesystem::canonical(file, error);
        RemoveAbandonedTemporaryFiles(error ? file : target);
    }
}

UndoResult LocalAccount::UndoWrites(const std::vector<BookWritten>& books) {
    UndoResult result;
    constexpr auto kAnySize = std::numeric_limits<std::uintmax_t>::max();
    for (const BookWritten& book : books) {
        const auto file = Utf8Path(book.file);
        std::optional<std::string> now;
        std::optional<std::string> before;
        try {
            now = ReadWholeFileIfPresent(file, kAnySize);
            before = ReadWholeFileIfPresent(Utf8Path(book.backup), kAnySize);
        } catch (const FileError& failure) {
            result.failed.push_back(book.name + ": " + failure.what());
            continue;
        }
        if (!before) {
            result.leftAlone.push_back(book.name + ": its backup " + book.backup +
                                       " is gone, so it was left as it is");
            continue;
        }
        // A book that holds its backup's bytes is as it was before: put back by an undo cut
        // short, or never replaced by a run cut short after it recorded the write.
        if (now == before) {
            result.restored.push_back(book.name);
            continue;
        }
        Checksum checksum;
        if (now) checksum.Add(*now);
        if (!now || checksum.Text() != book.checksum) {
            result.leftAlone.push_back(book.name + " (" + book.file +
                                       "): changed since that run, so it was left as it is");
            continue;
        }
        // A book that is a symbolic link is put back where the link points, as it was written.
        std::error_code error;
        const auto target = std::filesystem::canonical(file, error);
        try {
            DurableFile restored(error ? file : target);
            restored.Append(*before);
            restored.Commit();
        } catch (const FileError& failure) {
            result.failed.push_back(book.name + ": " + failure.what());
            continue;
        }
        result.restored.push_back(book.name);
    }
    return result;
}

}  // namespace orvantis::local
