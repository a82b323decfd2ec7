#include "base/durable_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "base/file_error.h"
#include "base/timestamped_files.h"

namespace {

namespace fs = std::filesystem;

class DurableFileTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("orvantis-durable-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    static mode_t ModeOf(const fs::path& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        return status.st_mode & 07777;
    }

    static void WriteWhole(const fs::path& path, const std::string& bytes) {
        orvantis::DurableFile file(path);
        file.Append(bytes);
        file.Commit();
    }

    fs::path folder_;
};

// A file made anew honours the umask, as any program's new file does; a replaced file keeps
// the bits its owner gave it, so a log or book made private stays private.
TEST_F(DurableFileTest, new_files_follow_the_umask_and_replaced_files_keep_their_mode) {
    const mode_t previous = ::umask(027);
    WriteWhole(folder_ / "new", "one");
    ::umask(previous);
    EXPECT_EQ(ModeOf(folder_ / "new"), 0640U);

    for (const mode_t kept : {0600U, 0644U, 0400U}) {
        SCOPED_TRACE(kept);
        const fs::path path = folder_ / "kept";
        std::ofstream(path) << "before";
        ASSERT_EQ(::chmod(path.c_str(), kept), 0);
        WriteWhole(path, "after");
        EXPECT_EQ(ModeOf(path), kept);
        std::ifstream in(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "after");
    }
}

// Only the stem's own backups count, newest by the stamp and then by the -n of the same second.
TEST_F(DurableFileTest, only_the_newest_timestamped_files_of_a_stem_are_kept) {
    const char* names[] = {"Work-20240101-000000.vcf",
                           "Work-20250101-000000.vcf",
                           "Work-20250101-000000-2.vcf",
                           "Work-20250101-000000-10.vcf",
                           "Work-20260101-000000.vcf",
                           "Work-Old-20200101-000000.vcf",
                           "Work-2026.vcf",
                           "Work-20260101-000000.txt",
                           "Workshop-20200101-000000.vcf"};
    for (const char* name : names) std::ofstream(folder_ / name) << name;
    orvantis::KeepNewestTimestampedFiles(folder_, "Work", ".vcf", 3);
    std::set<std::string> left;
    for (const auto& item : fs::directory_iterator(folder_)) left.insert(item.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{
                        "Work-20250101-000000-10.vcf", "Work-20250101-000000-2.vcf",
                        "Work-20260101-000000.vcf", "Work-Old-20200101-000000.vcf", "Work-2026.vcf",
                        "Work-20260101-000000.txt", "Workshop-20200101-000000.vcf"}));
}

}  // namespace

// A timestamped file (a book's backup) is whole or absent: when the disk takes only part of it
// (here a file size limit, as a full disk would), nothing is left under a backup's name or as a
// temporary file, and the error says why; one that a killed process left is removed next time.
TEST_F(DurableFileTest, a_timestamped_file_is_whole_or_absent) {
    const auto backups = folder_ / ".backup";
    const std::string bytes(200000, 'x');
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 65536;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
        (void)orvantis::WriteNewTimestampedFile(backups, "Contacts", ".vcf", bytes);
    } catch (const orvantis::FileError& failure) {
        error = failure.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, previous);
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(backups));

    // Left by killed processes: a backup, and a record rewritten in place; another process's
    // file stays, as it may still be writing it.
    std::ofstream(backups / ".Contacts.vcf.tmp-999999999-abcdef") << "part of a backup";
    std::ofstream(backups / ".run-20261218-101010.ini.tmp-999999998-ab") << "part of a record";
    const auto running = backups / (".Work.vcf.tmp-" + std::to_string(::getpid()) + "-ab");
    std::ofstream(running) << "being written";
    const auto written = orvantis::WriteNewTimestampedFile(backups, "Contacts", ".vcf", bytes);
    EXPECT_EQ(fs::file_size(written), bytes.size());
    EXPECT_EQ(std::distance(fs::directory_iterator(backups), fs::directory_iterator()), 2);
    EXPECT_TRUE(fs::exists(running));
}
