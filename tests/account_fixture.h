/*
 * Gives each test a folder of its own under the system's temporary directory, with helpers that
 * write and read files. SetUp sets the path that the helpers share, so it must come first. Called
 * again within a test, it empties the folder for a fresh start.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A scratch account folder per test, removed afterwards.
class AccountFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process ID keeps runs side by side apart: dry_run_changes_nothing of CliRun in
        // process 4711 gets orvantis-CliRun-dry_run_changes_nothing-4711.
        folder_ = std::filesystem::temp_directory_path() /
                  ("orvantis-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                   std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    [[nodiscard]] const std::filesystem::path& Folder() const { return folder_; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    [[nodiscard]] std::string Read(const std::string& name) const {
        return ReadFile(folder_ / name);
    }

    // A missing file reads as an empty string, not as an error.
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The lines of a text file, without their endings; none when it is missing.
    static std::vector<std::string> LinesOf(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    void CopyExamples() const {
        // Copies what the example folder holds, not the folder itself.
        std::filesystem::copy(ORVANTIS_EXAMPLES "/account", folder_,
                              std::filesystem::copy_options::recursive);
    }

  private:
    std::filesystem::path folder_;
};
