#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "service/address_book_service.h"

namespace orvantis {

// What a run that changed books leaves in the program's home, runs/ID.run (ID is the time,
// YYYYMMDD-HHMMSS[-n]), so that it can be undone: its service, and each book it wrote with the
// backup of what the book held before and the checksum of what the run wrote. An INI file:
//   [Run]
//   Service=local:/home/me/contacts
//   Undone=no
//   [Book 1]
//   Name=Work
//   File=/home/me/contacts/Work.vcf
//   Backup=/home/me/contacts/.backup/Work-20261218-101500.vcf
//   Checksum=mix64:...
struct RunRecord {
    std::string id;
    std::string service;
    std::vector<BookWritten> books;
    bool undone = false;
    std::filesystem::path file;
};

// The folder of the run records in the program's home.
[[nodiscard]] std::filesystem::path RunRecordFolder(const std::filesystem::path& home);

// Leaves the record of a run on service that wrote books; throws FileError when it cannot.
void SaveRunRecord(const std::filesystem::path& home, const std::string& service,
                   const std::vector<BookWritten>& books);

// The records in home, newest first.
[[nodiscard]] std::vector<RunRecord> ReadRunRecords(const std::filesystem::path& home);

// What undoing a run did: the books put back from their backups, and each book left alone
// with the reason.
struct UndoResult {
    std::vector<std::string> restored;
    std::vector<std::string> leftAlone;
};

// Puts back, from its backup, each book of the run that still holds exactly the bytes the run
// wrote; a book changed since, or whose backup is gone, is left alone and named. The record is
// then marked undone. The caller holds the account (a session logged in on it).
[[nodiscard]] UndoResult UndoRun(RunRecord& record);

}  // namespace orvantis
