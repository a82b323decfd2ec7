#include "base/durable_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace
