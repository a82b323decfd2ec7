/*
 * Checks, with real files in a temporary folder, which mode and bytes a DurableFile leaves behind
 * and which backups KeepNewestTimestampedFiles spares. The fixture clears the folder before and
 * after each test, so the files of one test cannot change what the next one finds. The mode test
 * changes the umask, which belongs to the whole process, and puts it back before it checks
 * anything.
 */
#include "base/durable_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "base/timestamped_files.h"

namespace {

namespace fs = std::filesystem;

class DurableFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps two runs at the same time apart. The folder is still cleared first,
        // since ids are reused and a killed run leaves its files.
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
    // With the bits of 027 taken away, the usual 0666 of a new file becomes 0640.
    const mode_t previous = ::umask(027);
    WriteWhole(folder_ / "new", "one");
    ::umask(previous);
    EXPECT_EQ(ModeOf(folder_ / "new"), 0640U);

    // 0400 comes last: after it the stream below could not open the file to write "before", unless
    // run by root. The trace prints decimal, so 0600 shows as 384.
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
    // Plain name order would not do: '-' sorts before '.', which would rank the unnumbered
    // 20250101 file above its own -2 and -10.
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
    // Five names match the stem, so with 3 to keep two go: the one of 2024 and the unnumbered one
    // of 2025.
    EXPECT_EQ(left, (std::set<std::string>{
                        "Work-20250101-000000-10.vcf", "Work-20250101-000000-2.vcf",
                        "Work-20260101-000000.vcf", "Work-Old-20200101-000000.vcf", "Work-2026.vcf",
                        "Work-20260101-000000.txt", "Workshop-20200101-000000.vcf"}));
}

}  // namespace
