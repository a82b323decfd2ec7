#include "local_book.h"

#include "base/checksum.h"
#include "base/file_error.h"
#include "base/path_text.h"
#include "base/timestamped_files.h"
#include "base/write_permission.h"
#include "service/service_error.h"

namespace orvantis::local {

namespace {

constexpr std::uintmax_t kMaxBookSize = 1ull << 30;
constexpr const char* kChangedOnDisk =
    "changed on disk since it was read, so it was not overwritten";

}  // namespace

LocalBook::LocalBook(std::filesystem::path path, std::string name, bool readOnly, Backups backups,
                     BeforeReplace beforeReplace)
    : path_(std::move(path)),
      name_(std::move(name)),
      readOnly_(readOnly),
      backups_(std::move(backups)),
      beforeReplace_(std::move(beforeReplace)) {}

vcard_book::VCardBook& LocalBook::Cards() {
    if (cards_) return *cards_;
    if (readOnly_ && !std::filesystem::exists(path_)) {
        // An account without a system book file has an empty one.
        return cards_.emplace(name_, readOnly_);
    }
    FileStamp stamp;
    try {
        stamp = StampOf(path_);
    } catch (const FileError& error) {
        throw ServiceError(error.what());
    }
    BookBytes bytes = BookBytes::Read(path_, kMaxBookSize);
    std::string_view text = bytes.View();
    if (const auto form = Utf16FormOf(text)) {
        auto utf8 = Utf8FromUtf16Exactly(text, *form);
        if (!utf8) {
            throw ServiceError("Cannot read " + PathText(path_) + ": it is " +
                               (form->marked ? "marked as" : "laid out as") +
                               " UTF-16 but is not valid UTF-16 (an odd length or a surrogate "
                               "without its partner)");
        }
        utf8FromUtf16_ = std::move(*utf8);
        utf16Form_ = form;
        text = utf8FromUtf16_;
    }
    cards_.emplace(name_, readOnly_, text, PathText(path_));
    bytes_ = std::move(bytes);  // the buffer stays where it is
    stamp_ = stamp;
    return *cards_;
}

bool LocalBook::WriteBack(const PlannedNotice& planned) {
    if (!cards_ || !cards_->Changed()) return false;
    if (!rewritten_ && cards_->SerializesAsRead()) {
        // Every change was undone by a later one (a second run repoints members to the
        // entries they already had): the file is left as it is, its time stamp included.
        cards_->MarkStored();
        return false;
    }
    cards_->StampRevisions();
    lastWrite_.reset();  // until this write has stored the book
    std::error_code error;
    if (!std::filesystem::exists(path_, error) || StampOf(path_) != stamp_)
        DivertToSideFile(kChangedOnDisk);
    if (!OwnerMayWrite(path_)) DivertToSideFile("has no write permission, so it was not written");
    // A book that is a symbolic link is written where the link points: the link stays a link.
    const auto target = std::filesystem::canonical(path_, error);
    if (error) throw ServiceError("Cannot write " + PathText(path_) + ": " + error.message());
    // A copy of the bytes the book holds, on disk before it is replaced: as read, or as this
    // session last wrote them, so that each write can be undone by itself.
    const std::string stem = PathText(path_.stem());
    const std::string extension = PathText(path_.extension());
    const auto backup = WriteNewTimestampedFile(
        backups_.folder, stem, extension,
        rewritten_ ? BookBytes::Read(path_, kMaxBookSize).View() : bytes_.View());
    KeepNewestTimestampedFiles(backups_.folder, stem, extension, backups_.keep);
    rewritten_ = true;
    DurableFile file(target);
    Checksum checksum;
    const auto append = [&](std::string_view bytes) {
        checksum.Add(bytes);
        file.Append(bytes);
        return true;
    };
    if (utf16Form_) {
        append(Encoded(cards_->Serialized()));
    } else {
        cards_->Serialize(append);
    }
    file.Sync();
    // Checked again right before the new file takes the book's place.
    if (StampOf(path_) != stamp_) DivertToSideFile(kChangedOnDisk);
    // The write is told before it takes place, so that a record of it is on disk first; one
    // that cannot be made stops the write here, with the book untouched.
    if (planned)
        planned(BookWritten{name_, PathText(path_), PathText(backup), checksum.Text(), {}, true});
    if (beforeReplace_) beforeReplace_(path_);
    const auto replaced = file.CommitExchanging();
    const FileStamp checked = stamp_;
    cards_->MarkStored();
    stamp_ = StampOf(path_);
    lastWrite_ = BookWritten{name_, PathText(path_), PathText(backup), checksum.Text(), {}};
    if (!replaced) return true;
    // The swap left what stood at the book's name whole: unless another program wrote it
    // in the moment since the check, it is the book as checked, and goes.
    if (StampOf(*replaced) == checked) {
        std::filesystem::remove(*replaced, error);
        return true;
    }
    const auto conflict =
        MoveToNewTimestampedName(*replaced, PathText(path_.filename()) + ".conflict");
    throw ServiceError("Another program wrote to " + PathText(path_) +
                       " while it was written back: its version was kept as " + PathText(conflict) +
                       ", and the book holds this run's changes");
}

void LocalBook::DivertToSideFile(const std::string& why) {
    const auto side =
        WriteNewTimestampedFile(path_.parent_path(), PathText(path_.filename()) + ".unsaved", "",
                                Encoded(cards_->Serialized()));
    cards_->MarkStored();  // the changes are stored, beside the book
    throw ServiceError(PathText(path_) + " " + why + "; the changes were saved to " +
                       PathText(side));
}

std::string LocalBook::Encoded(std::string_view text) const {
    return utf16Form_ ? Utf16FromUtf8(text, *utf16Form_) : std::string(text);
}

}  // namespace orvantis::local
