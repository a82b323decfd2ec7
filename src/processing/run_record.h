#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "service/address_book_service.h"

namespace orvantis {

// What a run that changed books leaves in the program's home, runs/ID.run (ID is run- and the
// time, YYYYMMDD-HHMMSS[-n]), so that it can be undone: its service, and each book it wrote
// with the backup of what the book held before and the checksum of what the run wrote; for a
// server's book, each card sent, with the text it had before in runs/ID/ (an INI value cannot
// hold a card). An INI file:
//   [Run]
//   Service=local:/home/me/contacts
//   Undone=no
//   [Book 1]
//   Name=Work
//   File=/home/me/contacts/Work.vcf
//   Backup=/home/me/contacts/.backup/Work-20261218-101500.vcf
//   Checksum=mix64:...
//   Cards=0
// and for a server's card M of book N, a section [Book N Card M] with Url=, ETag= and Before=
// (the file of its text before; none for a card the run created).
struct RunRecord {
    std::string id;
    std::string service;
    std::vector<BookWritten> books;
    bool undone = false;
    std::filesystem::path file;
};

// The folder of the run records in the program's home.
[[nodiscard]] std::filesystem::path RunRecordFolder(const std::filesystem::path& home);

// The record of a run on service, left as the run stores its books: made when the first book is
// stored, and written again, whole, as each book after it is, so that a run that fails or is
// stopped part-way leaves the record of exactly the books it wrote.
class RunRecordWriter {
  public:
    RunRecordWriter(std::filesystem::path home, const std::string& service);
    // Adds a book stored to the record, or planned to be stored (BookWritten::planned), which
    // the next book added replaces; throws FileError when the record cannot be written.
    void Add(const BookWritten& book);

  private:
    std::filesystem::path home_;
    RunRecord record_;
    std::optional<std::size_t> plan_;  // the book of record_ that is a plan
};

// The records in home, newest first.
[[nodiscard]] std::vector<RunRecord> ReadRunRecords(const std::filesystem::path& home);

// Puts back what the run wrote, through session, logged in on the run's service
// (Session::UndoWrites), and marks the record undone unless something failed that the next
// undo can try again (UndoResult::failed).
[[nodiscard]] UndoResult UndoRun(RunRecord& record, Session& session);

}  // namespace orvantis
