#include "local_account.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "base/checksum.h"
#include "base/durable_file.h"
#include "base/file_error.h"
#include "base/path_text.h"
#include "base/text.h"
#include "base/whole_file.h"
#include "service/service_error.h"

namespace orvantis::local {

namespace {

// True for the name of a book file: NAME.vcf or NAME.vcard, in any case, not hidden.
bool IsBookName(const std::filesystem::path& file) {
    const std::string extension = PathText(file.extension());
    return !PathText(file.filename()).starts_with('.') &&
           (AsciiEqualsIgnoreCase(extension, ".vcf") || AsciiEqualsIgnoreCase(extension, ".vcard"));
}

// The folder's book files in name order; what bears a book's name but is no file that can be
// read goes to passedOver, with the reason.
std::vector<std::filesystem::path> BookFiles(const std::filesystem::path& folder,
                                             std::vector<std::string>& passedOver) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error)
        throw ServiceError("Cannot open the account folder " + PathText(folder) + ": " +
                           error.message());
    std::vector<std::filesystem::path> files;
    std::vector<std::pair<std::filesystem::path, std::string>> others;
    for (const auto& item : it) {
        if (!IsBookName(item.path())) continue;
        const auto status = item.status(error);  // through a link
        if (!error && std::filesystem::is_regular_file(status)) {
            files.push_back(item.path());
        } else if (error || !std::filesystem::exists(status)) {
            others.emplace_back(item.path(), "a link to nothing");
        } else if (std::filesystem::is_directory(status)) {
            others.emplace_back(item.path(), "a folder, not a file");
        } else {
            others.emplace_back(item.path(), "not a regular file");
        }
    }
    std::sort(files.begin(), files.end());
    // A book is known by its name: of NAME.vcf and NAME.vcard the first is the book.
    std::vector<std::filesystem::path> books;
    for (const auto& file : files) {
        if (!books.empty() && books.back().stem() == file.stem()) {
            others.emplace_back(file, "the book " + PathText(file.stem()) + " is " +
                                          PathText(books.back().filename()));
        } else {
            books.push_back(file);
        }
    }
    std::sort(others.begin(), others.end());
    for (const auto& [path, why] : others)
        passedOver.push_back(PathText(path) + ": " + why + ", so it is not read as a book");
    return books;
}

}  // namespace

LocalAccount::LocalAccount(std::filesystem::path folder, int keepBackups,
                           const LocalBook::BeforeReplace& beforeReplace)
    : folder_(std::move(folder)) {
    const auto files = BookFiles(folder_, passedOver_);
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
        if (!now || Checksum::Of(*now) != book.checksum) {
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
