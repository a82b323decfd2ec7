#include "processing/run_record.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "base/checksum.h"
#include "base/durable_file.h"
#include "base/file_clock.h"
#include "base/path_text.h"
#include "rules/profile_file.h"

namespace orvantis {

namespace {

constexpr const char* kExtension = ".run";

void AppendKey(DurableFile& file, const char* key, const std::string& value) {
    file.Append(key);
    file.Append("=");
    file.Append(value);
    file.Append("\n");
}

void Write(const RunRecord& record) {
    DurableFile file(record.file);
    file.Append("; ORVANTIS run record: what `orvantis-cli undo` puts back\n[Run]\n");
    AppendKey(file, "Service", record.service);
    AppendKey(file, "Undone", record.undone ? "yes" : "no");
    for (std::size_t index = 0; index < record.books.size(); ++index) {
        const BookWritten& book = record.books[index];
        file.Append("[Book " + std::to_string(index + 1) + "]\n");
        AppendKey(file, "Name", book.name);
        AppendKey(file, "File", book.file);
        AppendKey(file, "Backup", book.backup);
        AppendKey(file, "Checksum", book.checksum);
    }
    file.Commit();
}

RunRecord Read(const std::filesystem::path& path) {
    const ProfileFile file = ProfileFile::Load(path);
    RunRecord record{PathText(path.stem()),
                     file.Value("Run", "Service"),
                     {},
                     file.Value("Run", "Undone") == "yes",
                     path};
    for (int index = 1;; ++index) {
        const std::string section = "Book " + std::to_string(index);
        if (file.Value(section, "File").empty()) break;
        record.books.push_back({file.Value(section, "Name"), file.Value(section, "File"),
                                file.Value(section, "Backup"), file.Value(section, "Checksum")});
    }
    return record;
}

// The order of record names, run-YYYYMMDD-HHMMSS[-n]: by time, then by n, newest first.
std::pair<std::string, long> NewestFirst(const std::string& id) {
    constexpr std::size_t kStampEnd = 19;  // "run-" and the stamp
    const long n =
        id.size() > kStampEnd + 1 ? std::strtol(id.c_str() + kStampEnd + 1, nullptr, 10) : 0;
    std::string inverted = id.substr(0, kStampEnd);
    for (char& c : inverted) c = static_cast<char>(255 - static_cast<unsigned char>(c));
    return {inverted, -n};
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

std::filesystem::path RunRecordFolder(const std::filesystem::path& home) { return home / "runs"; }

void SaveRunRecord(const std::filesystem::path& home, const std::string& service,
                   const std::vector<BookWritten>& books) {
    // The record's name is taken by an empty file first, so that two runs never share one.
    const auto file = WriteNewTimestampedFile(RunRecordFolder(home), "run", kExtension, {});
    Write({PathText(file.stem()), service, books, false, file});
}

std::vector<RunRecord> ReadRunRecords(const std::filesystem::path& home) {
    std::vector<RunRecord> records;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(RunRecordFolder(home), error)) {
        if (item.path().extension() == kExtension) records.push_back(Read(item.path()));
    }
    std::sort(records.begin(), records.end(), [](const RunRecord& a, const RunRecord& b) {
        return NewestFirst(a.id) < NewestFirst(b.id);
    });
    return records;
}

UndoResult UndoRun(RunRecord& record) {
    UndoResult result;
    for (const BookWritten& book : record.books) {
        const auto file = Utf8Path(book.file);
        const auto backup = Utf8Path(book.backup);
        if (FileChecksum(file) != book.checksum) {
            result.leftAlone.push_back(book.name + " (" + book.file +
                                       "): changed since that run, so it was left as it is");
            continue;
        }
        const auto bytes = ReadWholeFile(backup);
        if (!bytes) {
            result.leftAlone.push_back(book.name + ": its backup " + book.backup +
                                       " is gone, so it was left as it is");
            continue;
        }
        DurableFile restored(file);
        restored.Append(*bytes);
        restored.Commit();
        result.restored.push_back(book.name);
    }
    record.undone = true;
    Write(record);
    return result;
}

}  // namespace orvantis
