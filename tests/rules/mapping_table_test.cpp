// Mapping tables (MAP=FILE): read beside the instruction file, found by the old address, and
// every row that cannot be used told at its line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/file_error.h"
#include "rewrite/address_rewriter.h"
#include "rewrite/instruction_file.h"

using namespace orvantis;

namespace {

class MappingTable : public testing::Test {
  protected:
    void SetUp() override {
        // A folder for each test and process: ctest runs the tests side by side.
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("orvantis-map-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "tables");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    InstructionFile Read(const std::string& rules) const {
        Write("rules.sri", rules);
        return ReadInstructionFile(folder_ / "rules.sri");
    }
    std::vector<std::string> Warnings(const InstructionFile& file) const {
        std::vector<std::string> shown;
        for (const auto& warning : file.warnings) {
            const std::string where =
                warning.file.empty()
                    ? ""
                    : std::filesystem::path(warning.file).filename().string() + ":";
            shown.push_back(where + std::to_string(warning.line) + ": " + warning.text);
        }
        return shown;
    }

    std::filesystem::path folder_;
};

}  // namespace

// A table with a header, a name column, quoted fields and both line ends gives each old
// address its new one and name, found in any case; an address of no row is no rule's.
TEST_F(MappingTable, rows_give_new_addresses_and_names) {
    Write("tables/people.csv",
          "old,new,name\r\n"
          "john.b@company.org,john.blackwell@company.com,John Blackwell\r\n"
          "\"ann@company.org\",ann.lee@company.com,\"Lee, Ann \"\"A\"\"\"\n"
          "bo@company.org,bo@company.com\n");
    const InstructionFile file = Read("[People]\nMAP=tables/people.csv\n");
    EXPECT_EQ(Warnings(file), std::vector<std::string>{});
    AddressRewriter rewriter(file.rules);
    const struct {
        const char* address;
        const char* result;
        const char* name;
    } cases[] = {
        {"John.B@Company.org", "john.blackwell@company.com", "John Blackwell"},
        {"ann@company.org", "ann.lee@company.com", "Lee, Ann \"A\""},
        {"bo@company.org", "bo@company.com", ""},
        {"bigjohn.b@company.org", "bigjohn.b@company.org", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(rewriter.RewriteAddress(c.address), c.result);
        if (std::string(c.address) != c.result) {
            EXPECT_EQ(rewriter.NewDisplayName(), c.name);
        }
    }
}

// Each row that cannot be used, and each row an earlier rule takes first, is told at its line in
// the table; a template that makes two @ is told at its line; a table that is not there is an
// error, so that a run changes nothing rather than part of what was asked.
TEST_F(MappingTable, what_cannot_be_used_is_told_at_its_line) {
    Write("people.csv",
          "john.b@company.org,john.blackwell@company.com\n"
          "not an address,x@y\n"
          "john.b@company.org,someone@else.com\n"
          "jb@company.org,john.b@company.org\n"
          "ceo@sales.company.org,ceo@company.com\n");
    const InstructionFile file = Read(
        "[People]\nMAP=people.csv\n"
        "[Sales]\nENDS=@sales.company.org\nU=START TO `@`\nEMAILADDR=%U%@company.com\n");
    EXPECT_EQ(Warnings(file),
              (std::vector<std::string>{
                  "6: EMAILADDR of [Sales] makes user@@company.com of user@sales.company.org: an "
                  "address with two @, which a run refuses",
                  "people.csv:2: not a row of an old address, a new address and maybe a display "
                  "name: the row is not used",
                  "people.csv:3: john.b@company.org is already the old address of line 1: the row "
                  "is not used",
                  "people.csv:4: john.b@company.org is the old address of line 1: a run takes one "
                  "step, not both",
                  "people.csv:5: ceo@sales.company.org is taken first by rule 1 [Sales]: this row "
                  "does not apply"}));
    EXPECT_THROW((void)Read("[People]\nMAP=gone.csv\n"), FileError);
}
