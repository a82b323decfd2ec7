#include "processing/run_record.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/durable_file.h"
#include "base/file_clock.h"
#include "base/path_text.h"
#include "base/profile_file.h"
#include "base/whole_file.h"
#include "service/session_factory.h"

namespace orvantis {

namespace {

constexpr const char* kExtension = ".run";

// Each value is written in quotes, which the reader takes off: an ETag keeps its own.
void AppendKey(DurableFile& file, const char* key, const std::string& value) {
    file.Append(key);
    file.Append("=\"");
    file.Append(value);
    file.Append("\"\n");
}

// Whether value can stand as a value of the record: not empty, no line break or other control
// character.
bool IsOneLine(const std::string& value) {
    return !value.empty() && std::none_of(value.begin(), value.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

// The folder of a record's card texts.
std::filesystem::path CardFolder(const RunRecord& record) {
    return record.file.parent_path() / record.id;
}

// Indexes count from 0 and the names from 1: book 0, card 2 gives "Book 1 Card 3". The name serves
// as section heading and as file name of the card's text, so writer and reader both take it from
// here.
std::string CardSection(std::size_t book, std::size_t card) {
    return "Book " + std::to_string(book + 1) + " Card " + std::to_string(card + 1);
}

// Where a card's text before the run is kept.
std::filesystem::path BeforeText(const RunRecord& record, std::size_t book, std::size_t card) {
    return CardFolder(record) / (CardSection(book, card) + ".vcf");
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
        AppendKey(file, "Cards", std::to_string(book.cards.size()));
        for (std::size_t card = 0; card < book.cards.size(); ++card) {
            const std::string section = CardSection(index, card);
            file.Append("[" + section + "]\n");
            AppendKey(file, "Url", book.cards[card].url);
            AppendKey(file, "ETag", book.cards[card].etag);
            if (!book.cards[card].before.empty())
                AppendKey(file, "Before", PathText(BeforeText(record, index, card)));
            if (IsOneLine(book.cards[card].uid)) AppendKey(file, "Uid", book.cards[card].uid);
            if (!book.cards[card].sentChecksum.empty())
                AppendKey(file, "Sent", book.cards[card].sentChecksum);
            if (!book.cards[card].settled) AppendKey(file, "Settled", "no");
        }
    }
    file.Commit();
}

// A text already there as it is (a plan's, kept by the write that replaces it) is not written
// again: each write is made durable, which is what a record's time goes to.
void WriteText(const std::filesystem::path& path, const std::string& bytes) {
    if (ReadWholeFile(path, bytes.size()) == bytes) return;
    std::filesystem::create_directories(path.parent_path());
    DurableFile text(path);
    text.Append(bytes);
    text.Commit();
}

// Keeps the cards' texts before the run of the book at index beside the record, where Write
// names them; those that a plan of before cards had and the write has not are removed.
void WriteCardTexts(const RunRecord& record, std::size_t index, std::size_t before) {
    const auto& cards = record.books[index].cards;
    std::error_code error;
    for (std::size_t card = 0; card < std::max(cards.size(), before); ++card) {
        if (card < cards.size() && !cards[card].before.empty()) {
            WriteText(BeforeText(record, index, card), cards[card].before);
        } else {
            std::filesystem::remove(BeforeText(record, index, card), error);
        }
    }
}

RunRecord Read(const std::filesystem::path& path) {
    const ProfileFile file = ProfileFile::Load(path);
    RunRecord record{PathText(path.stem()),
                     file.Value("Run", "Service"),
                     {},
                     file.Value("Run", "Undone") == "yes",
                     path};
    for (std::size_t index = 0;; ++index) {
        const std::string section = "Book " + std::to_string(index + 1);
        if (file.Value(section, "Name").empty()) break;
        BookWritten& book = record.books.emplace_back(BookWritten{file.Value(section, "Name"),
                                                                  file.Value(section, "File"),
                                                                  file.Value(section, "Backup"),
                                                                  file.Value(section, "Checksum"),
                                                                  {}});
        const auto cards = std::strtoul(file.Value(section, "Cards").c_str(), nullptr, 10);
        for (std::size_t card = 0; card < cards; ++card) {
            const std::string name = CardSection(index, card);
            CardWritten& written = book.cards.emplace_back(
                CardWritten{file.Value(name, "Url"), file.Value(name, "ETag"), {}});
            written.settled = file.Value(name, "Settled") != "no";
            written.sentChecksum = file.Value(name, "Sent");
            written.uid = file.Value(name, "Uid");
            // A text the record names that cannot be read is lost: the card is not guessed at.
            const std::string before = file.Value(name, "Before");
            if (before.empty()) continue;
            auto text = ReadWholeFile(Utf8Path(before));
            written.beforeLost = !text || text->empty();
            if (text) written.before = std::move(*text);
        }
    }
    return record;
}

// The order of record names, run-YYYYMMDD-HHMMSS[-n]: by time, then by n, newest first.
std::pair<std::string, long> NewestFirst(const std::string& id) {
    constexpr std::size_t kStampEnd = 19;  // "run-" and the stamp
    // In run-20261218-101500-2 the stamp ends at 19 and the number starts at index 20, giving 2;
    // without a suffix n is 0.
    const long n =
        id.size() > kStampEnd + 1 ? std::strtol(id.c_str() + kStampEnd + 1, nullptr, 10) : 0;
    std::string inverted = id.substr(0, kStampEnd);
    // Inverting the bytes turns ascending order into newest first: '2' (50) becomes 205 and '1'
    // (49) becomes 206, so the later digit sorts first. Strings compare their characters as
    // unsigned, which this relies on. Negating n does the same for names that share a stamp.
    for (char& c : inverted) c = static_cast<char>(255 - static_cast<unsigned char>(c));
    return {inverted, -n};
}

}  // namespace

std::filesystem::path RunRecordFolder(const std::filesystem::path& home) { return home / "runs"; }

RunRecordWriter::RunRecordWriter(std::filesystem::path home, const std::string& service)
    : home_(std::move(home)), record_{{}, AbsoluteServiceAddress(service), {}, false, {}} {}

void RunRecordWriter::Add(const BookWritten& book) {
    if (record_.file.empty()) {
        // The record's name is taken by an empty file first, so that two runs never share one.
        record_.file = WriteNewTimestampedFile(RunRecordFolder(home_), "run", kExtension, {});
        record_.id = PathText(record_.file.stem());
    }
    // A book's write takes the place of its plan. The record changes only once it is on disk,
    // so that a book whose plan could not be recorded (and so was not written) is never in it.
    RunRecord next = record_;
    std::size_t index = next.books.size();
    std::size_t cardsBefore = 0;
    if (plan_) {
        index = *plan_;
        cardsBefore = next.books[index].cards.size();
        next.books[index] = book;
    } else {
        next.books.push_back(book);
    }
    try {
        WriteCardTexts(next, index, cardsBefore);
        Write(next);
    } catch (const std::exception&) {
        // A write whose record could not be completed stays recorded by its plan, which undo
        // takes as well.
        if (!book.planned) plan_.reset();
        throw;
    }
    record_ = std::move(next);
    plan_.reset();
    if (book.planned) plan_ = index;
}

std::vector<RunRecord> ReadRunRecords(const std::filesystem::path& home) {
    std::vector<RunRecord> records;
    std::error_code error;
    // With the error argument, a folder that is missing or cannot be opened gives an empty list
    // instead of an exception.
    for (const auto& item : std::filesystem::directory_iterator(RunRecordFolder(home), error)) {
        if (item.path().extension() != kExtension) continue;
        // A record whose name was taken but whose first book was not yet written (the run was
        // killed in between) records nothing.
        RunRecord record = Read(item.path());
        if (!record.service.empty() && !record.books.empty()) records.push_back(std::move(record));
    }
    std::sort(records.begin(), records.end(), [](const RunRecord& a, const RunRecord& b) {
        return NewestFirst(a.id) < NewestFirst(b.id);
    });
    return records;
}

UndoResult UndoRun(RunRecord& record, Session& session) {
    UndoResult result = session.UndoWrites(record.books);
    // Undone only when nothing is left to try again.
    if (!result.failed.empty()) return result;
    record.undone = true;
    try {
        Write(record);
    } catch (const std::exception& failure) {
        record.undone = false;
        result.failed.push_back("the record " + PathText(record.file) +
                                " could not be marked undone (" + failure.what() +
                                "), though what is told above was done");
    }
    return result;
}

}  // namespace orvantis
