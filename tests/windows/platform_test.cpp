// The Windows build's platform calls: the durable write, file stamps, the lock, the reading of
// files, and the program's home.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "base/durable_file.h"
#include "base/file_error.h"
#include "base/file_lock.h"
#include "base/path_text.h"
#include "base/program_home.h"
#include "base/read_only_file.h"

namespace {

namespace fs = std::filesystem;
using namespace orvantis;

class Platform : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("orvantis-platform-" + std::to_string(std::random_device()()));
        fs::create_directories(folder_);
    }
    // Through an extended-length path, for the files deeper than MAX_PATH.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(LR"(\\?\)" + fs::absolute(folder_).native(), ignored);
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path folder_;
};

// The new file replaces the old one only at Commit; without it the target stays untouched and
// no temporary file is left behind. The stamp tells the versions apart.
TEST_F(Platform, durable_file_replaces_its_target_only_at_commit) {
    const auto target = folder_ / "book.vcf";
    Write(target, "before");
    const FileStamp before = StampOf(target);
    {
        DurableFile abandoned(target);
        abandoned.Append("never");
    }
    EXPECT_EQ(Read(target), "before");
    DurableFile file(target);
    file.Append(std::string(3 << 20, 'x'));  // past the buffer: written straight through
    file.Append("end");
    const auto replaced = file.CommitExchanging();
    EXPECT_EQ(Read(target), std::string(3 << 20, 'x') + "end");
    EXPECT_NE(StampOf(target), before);
    EXPECT_EQ(StampOf(target).size, (3u << 20) + 3);
    // What stood at the target is kept whole for the caller, with the stamp it had.
    ASSERT_TRUE(replaced);
    EXPECT_EQ(Read(*replaced), "before");
    EXPECT_EQ(StampOf(*replaced), before);
    fs::remove(*replaced);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
    EXPECT_THROW((void)StampOf(folder_ / "missing"), FileError);
}

// A target that is not there yet is simply made. (That the new file takes over the old one's
// ACL, owner and attributes is ReplaceFileW's own work, which Wine does not do.)
TEST_F(Platform, durable_file_makes_a_new_target) {
    DurableFile fresh(folder_ / "new.vcf");
    fresh.Append("new");
    EXPECT_FALSE(fresh.CommitExchanging());
    EXPECT_EQ(Read(folder_ / "new.vcf"), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// A target that another program holds open for a moment (a virus scanner) is waited for.
TEST_F(Platform, durable_file_waits_for_a_target_held_open_for_a_moment) {
    const auto target = folder_ / "book.vcf";
    Write(target, "before");
    HANDLE held = ::CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread release([held] {
        ::Sleep(300);
        ::CloseHandle(held);
    });
    DurableFile file(target);
    file.Append("after");
    EXPECT_NO_THROW(file.Commit());
    release.join();
    EXPECT_EQ(Read(target), "after");
}

// A book deeper than MAX_PATH is written, stamped, read and locked like any other.
TEST_F(Platform, paths_longer_than_max_path_work) {
    fs::path deep = fs::absolute(folder_);
    while (deep.native().size() < MAX_PATH + 20) {
        deep /= std::wstring(40, L'd');
        ASSERT_TRUE(::CreateDirectoryW((LR"(\\?\)" + deep.native()).c_str(), nullptr));
    }
    const auto book = deep / "book.vcf";
    ASSERT_GT(book.native().size(), static_cast<std::size_t>(MAX_PATH));
    DurableFile file(book);
    file.Append("BEGIN:VCARD");
    file.Commit();
    EXPECT_EQ(StampOf(book).size, 11u);
    ReadOnlyFile read(book);
    EXPECT_EQ(read.Size(), 11u);
    EXPECT_NO_THROW(FileLock lock(deep / ".orvantis.lock"));
}
TEST_F(Platform, timestamped_files_never_overwrite_one_another) {
    const auto first = WriteNewTimestampedFile(folder_ / "backup", "Work", ".vcf", "one");
    const auto second = WriteNewTimestampedFile(folder_ / "backup", "Work", ".vcf", "two");
    EXPECT_NE(first, second);
    EXPECT_EQ(Read(first), "one");
    EXPECT_EQ(Read(second), "two");
    const auto moved = MoveToNewTimestampedName(first, "Work.vcf.conflict");
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(Read(moved), "one");
}

// A temporary file whose maker has ended is removed; one of a running process is kept.
TEST_F(Platform, abandoned_temporary_files_are_removed) {
    const auto target = folder_ / "book.vcf";
    const auto own = folder_ / (".book.vcf.tmp-" + std::to_string(::GetCurrentProcessId()) + "-1");
    const auto abandoned = folder_ / ".book.vcf.tmp-4000000000-1";  // no such process
    Write(own, "");
    Write(abandoned, "");
    RemoveAbandonedTemporaryFiles(target);
    EXPECT_TRUE(fs::exists(own));
    EXPECT_FALSE(fs::exists(abandoned));
}

TEST_F(Platform, a_lock_is_held_until_its_holder_ends) {
    const auto path = folder_ / ".orvantis.lock";
    {
        FileLock lock(path);
        try {
            FileLock second(path);
            ADD_FAILURE() << "a second lock was taken";
        } catch (const FileLockError& error) {
            EXPECT_EQ(error.kind, FileLockError::Kind::Held);
            EXPECT_EQ(std::string(error.what()), std::to_string(::GetCurrentProcessId()));
        }
    }
    FileLock again(path);
}

TEST_F(Platform, files_are_read_at_offsets) {
    Write(folder_ / "text", "0123456789");
    const ReadOnlyFile file(folder_ / "text");
    EXPECT_EQ(file.Size(), 10u);
    char buffer[8] = {};
    EXPECT_EQ(file.ReadAt(buffer, 6, 8), 4u);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_THROW(ReadOnlyFile(folder_ / "missing"), FileError);
}

// Paths are made from and read as UTF-8, whatever the narrow code page; text that is not UTF-8
// still makes a path.
TEST(path_text, paths_travel_as_utf8) {
    const std::string name = "Z\xC3\xBCrich-\xCE\xA9mega";  // Zürich-Ωmega
    EXPECT_EQ(Utf8Path(name).wstring(), L"Z\u00FCrich-\u03A9mega");
    EXPECT_EQ(PathText(Utf8Path(name)), name);
    EXPECT_FALSE(Utf8Path("caf\xE9").empty());
}

// %ORVANTIS_HOME%; else the Windows folder when it holds ORVANTIS.SRI; else
// %APPDATA%\ORVANTIS, made when missing.
TEST_F(Platform, the_program_home) {
    wchar_t windowsFolder[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windowsFolder, MAX_PATH);
    const fs::path rulesInWindows = fs::path(windowsFolder) / "ORVANTIS.SRI";
    fs::remove(rulesInWindows);
    ::SetEnvironmentVariableW(L"APPDATA", folder_.c_str());
    ::SetEnvironmentVariableW(L"ORVANTIS_HOME", (folder_ / "home").c_str());
    EXPECT_EQ(ProgramHome(), folder_ / "home");
    ::SetEnvironmentVariableW(L"ORVANTIS_HOME", nullptr);
    EXPECT_EQ(ProgramHome(), folder_ / "ORVANTIS");
    EXPECT_TRUE(fs::is_directory(folder_ / "ORVANTIS"));
    Write(rulesInWindows, "[Rule]\n");
    EXPECT_EQ(ProgramHome(), fs::path(windowsFolder));
    fs::remove(rulesInWindows);
}

}  // namespace
