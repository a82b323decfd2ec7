/*
 * Runs the command-line program with given arguments and input, and checks its exit status, its
 * two output streams and the files it leaves. The tests of rules and rewrite need little more than
 * an instruction file; those of run, runs, undo and books work on a fresh copy of the example
 * account, which ORVANTIS_HOME also points to. Where a terminal or the moment of a read matters,
 * tests call RunCli with streams of their own or drive the terminal host directly. Further tests
 * hold the printed help, service table and JSON fields against the man pages and the user guide.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "account_fixture.h"
#include "base/email_address_check.h"
#include "cli/cli_app.h"
#include "cli/terminal_run_host.h"
#include "cli_invocation.h"
#include "old_mail_example.h"
#include "processing/address_book_processor.h"
#include "processing/run_progress.h"
#include "service/session_factory.h"

namespace {

using Result = CliResult;

CliResult Invoke(const std::vector<std::string>& args, const std::string& input = {}) {
    return InvokeCli(args, input);
}

// Keeps one instruction file per process. WriteRules overwrites it at each call, so a test that
// calls it in a loop must be done with the earlier text. TearDown also works when nothing was
// written, since removing a missing file is no error.
class CliTest : public ::testing::Test {
  protected:
    std::filesystem::path WriteRules(const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the path is handed to the program.
        std::ofstream(path_, std::ios::binary) << text;
        return path_;
    }
    void TearDown() override { std::filesystem::remove(path_); }

  private:
    std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                  ("orvantis_cli_" + std::to_string(::getpid()) + ".SRI");
};

}  // namespace

// The last section of the file is tried first: written as First, Sales and Bytes, the rules come
// out as Bytes, Sales, First. A new rule put at the end of a file therefore goes before the older
// ones.
TEST_F(CliTest, rules_json_shows_rules_in_the_order_tried) {
    const auto file = WriteRules(
        "[First]\nSTARTS=a\n"
        "[Sales moves to the new domain]\nENDS=@sales.olddomain.example\nUSER=START TO `@`\n"
        "DEPT=Dept. `@` TO `.` office\nREST=`olddomain` TO END\n"
        "EMAILADDR=%USER%newdomain%REST%\nDISPLAYNAME=%DEPT%\nODD=abc TO xyz\n"
        "[Bytes \xFF]\nCONTAINS=\xE9\n");
    const auto result = Invoke({"rules", "--json", file.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto rules = nlohmann::json::parse(result.out);
    ASSERT_EQ(rules.size(), 3u);
    // Not UTF-8: the file is read as Windows-1252, and says so.
    EXPECT_EQ(rules[0]["section"], "Bytes \xC3\xBF");
    EXPECT_EQ(rules[0]["matchText"], "\xC3\xA9");
    EXPECT_NE(result.err.find(":11: not UTF-8"), std::string::npos) << result.err;
    EXPECT_EQ(rules[2]["section"], "First");
    EXPECT_EQ(rules[1], nlohmann::json::parse(R"({
        "section": "Sales moves to the new domain", "matchKind": "ENDS",
        "matchText": "@sales.olddomain.example", "emailTemplate": "%USER%newdomain%REST%",
        "displayNameTemplate": "%DEPT%", "keepOld": false,
        "variables": [
          {"name": "USER", "start": "", "end": "@", "prefix": "", "suffix": ""},
          {"name": "DEPT", "start": "@", "end": ".", "prefix": "Dept. ", "suffix": " office"},
          {"name": "REST", "start": "olddomain", "end": "", "prefix": "", "suffix": ""},
          {"name": "ODD", "start": "abc", "end": "", "prefix": "", "suffix": "yz"}]})"));
}

// The table pins the odd corners. Keywords go in any letter case. Runs of blanks count as one,
// even inside backquotes. The first TO splits the definition even inside backquotes, so `A TO B`
// TO END starts at A. An end without backquotes is not searched for: after START it becomes the
// suffix whole (START TO @ gives @, and START TO END gives END), after another start it loses its
// first character (abc TO xyz gives yz).
TEST_F(CliTest, rules_json_reads_every_documented_definition) {
    const struct {
        const char* written;
        const char* json;  // start, end, prefix, suffix
    } table[] = {
        {"start  to `@`", R"(["", "@", "", ""])"},
        {"`@`   to   `.`", R"(["@", ".", "", ""])"},
        {"`.` TO .", R"([".", "", "", ""])"},
        {"abc TO xyz", R"(["abc", "", "", "yz"])"},
        {"x TO `y`", R"(["x", "y", "", ""])"},
        {"START TO @", R"(["", "", "", "@"])"},
        {"START TO END", R"(["", "", "", "END"])"},
        {"START", R"(["", "", "", ""])"},
        {"FRIEND", R"(["FRIEND", "", "", ""])"},
        {"`x`y` TO END", R"(["x`y", "", "", ""])"},
        {"`a  b` TO END", R"(["a b", "", "", ""])"},
        {"`A TO B` TO END", R"(["A", "", "", ""])"},
        {"`abc`", R"(["", "", "", ""])"},
        {"pre`x", R"(["", "", "", "x"])"},
        {"`.` TO ``", R"([".", "", "", ""])"},
    };
    std::string file = "[Table]\nENDS=x\n";
    for (std::size_t i = 0; i < std::size(table); ++i)
        file += "V" + std::to_string(i) + "=" + table[i].written + "\n";
    const auto result = Invoke({"rules", "--json", WriteRules(file).string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto variables = nlohmann::json::parse(result.out).at(0).at("variables");
    // Must stop the test on a mismatch, as the loop below indexes the array by table row without a
    // check. The variables are V0, V1 and so on in the order written, so variable i belongs to row
    // i.
    ASSERT_EQ(variables.size(), std::size(table));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const auto& v = variables[i];
        EXPECT_EQ(nlohmann::json::array({v["start"], v["end"], v["prefix"], v["suffix"]}),
                  nlohmann::json::parse(table[i].json))
            << table[i].written;
    }
}

TEST_F(CliTest, rules_text_shows_blanks_visibly) {
    const auto file = WriteRules("[S]\nENDS=x\nD=Dept. `@` TO `.`\n");
    const auto result = Invoke({"rules", file.string()});
    ASSERT_EQ(result.status, 0);
    // The quotes make the blank at the end of the prefix visible; without them "Dept. " and
    // "Dept." would look the same.
    EXPECT_NE(result.out.find("prefix \"Dept. \""), std::string::npos) << result.out;
}

TEST_F(CliTest, rewrite_json_carries_the_display_name_over) {
    const auto file = WriteRules(
        "[Sales]\nENDS=@sales.olddomain.example\nUSER=START TO `@`\nDEPT=Dept. `@` TO `.` office\n"
        "REST=`olddomain` TO END\nEMAILADDR=%USER%newdomain%REST%\nDISPLAYNAME=%DEPT%\n");
    // The first address ends in CRLF and the second in LF; the expected addresses hold no carriage
    // return, so both line ends must be taken off.
    const auto result = Invoke({"rewrite", "--json", file.string()},
                               "desk@sales.olddomain.example\r\nother@else.example\n");
    ASSERT_EQ(result.status, 0) << result.err;
    std::istringstream lines(result.out);
    std::string first;
    std::string second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(nlohmann::json::parse(first), nlohmann::json::parse(R"({
        "address": "desk@sales.olddomain.example", "result": "desk@newdomain.example",
        "rule": 1, "section": "Sales", "newDisplayName": "Dept. sales office",
        "refused": false})"));
    // No rule fits: no display name, not the one of the address before.
    EXPECT_EQ(nlohmann::json::parse(second), nlohmann::json::parse(R"({
        "address": "other@else.example", "result": "other@else.example",
        "rule": null, "section": null, "newDisplayName": null, "refused": false})"));
}

// A result that is no e-mail address is told as refused, as a run refuses it.
TEST_F(CliTest, rewrite_tells_a_result_a_run_refuses) {
    // U keeps the @ it ends at and the template brings another one: q@ and @new.example make
    // q@@new.example.
    const auto file =
        WriteRules("[Q]\nENDS=@old.example\nU=START TO `@`\nEMAILADDR=%U%@new.example\n");
    const auto json = Invoke({"rewrite", "--json", file.string(), "q@old.example"});
    // A refused result is an answer and not a failure, so the status stays 0; a script has to look
    // at the field "refused".
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(nlohmann::json::parse(json.out)["result"], "q@@new.example");
    EXPECT_EQ(nlohmann::json::parse(json.out)["refused"], true);
    const auto text = Invoke({"rewrite", file.string(), "q@old.example"});
    EXPECT_NE(text.out.find("  refused: no e-mail address, so a run leaves the address as it is"),
              std::string::npos)
        << text.out;
}

TEST_F(CliTest, rewrite_json_selects_the_first_fitting_rule) {
    // The list holds R1, R2, R3 in this order: the file has them the other way round.
    const auto file = WriteRules("[R3]\nENDS=.EXAMPLE\n[R2]\nSTARTS=j\n[R1]\nCONTAINS=sales\n");
    const auto result = Invoke({"rewrite", "--json", file.string()},
                               "jobs@sales.example\nJOBS@SALES.EXAMPLE\njobs@hq.example\nInfo@HQ."
                               "Example\ninfo@hq.test\n\n");
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<nlohmann::json> rules;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);)
        rules.push_back(nlohmann::json::parse(line)["rule"]);
    EXPECT_EQ(nlohmann::json(rules), nlohmann::json::parse("[1, 1, 2, 3, null, null]"));
}

TEST_F(CliTest, rewrite_json_expands_every_documented_template) {
    for (const auto& t : old_mail_example::kTemplates) {
        // The DISPLAYNAME line goes at the very end, so it belongs to the last section of the
        // shared rule text. Each round overwrites the file of the round before.
        const auto file = WriteRules(std::string(old_mail_example::kRuleWithoutDisplayName) +
                                     "DISPLAYNAME=" + t.text + "\n");
        const auto result =
            Invoke({"rewrite", "--json", file.string(), std::string(old_mail_example::kAddress)});
        ASSERT_EQ(result.status, 0) << result.err;
        const auto line = nlohmann::json::parse(result.out);
        EXPECT_EQ(line["newDisplayName"], t.expansion) << t.text;
        // The address must come out the same for each display name template: the two templates are
        // expanded independently.
        EXPECT_EQ(line["result"], "Sales.Team@newmail.example") << t.text;
    }
}

TEST(cli, errors_and_usage) {
    // Status 2 tells a command line that cannot be carried out, whether a file cannot be opened or
    // the command is missing or unknown. /tmp exists but is a folder, and is refused like a
    // missing file. The expected text is looked for anywhere in the error output.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"rules", "/nonexistent/X.SRI"}, 2, "cannot open instruction file"},
        {{"rewrite", "/nonexistent/X.SRI", "a@b"}, 2, "cannot open instruction file"},
        {{"rules", "/tmp"}, 2, "cannot open instruction file"},
        {{}, 2, "A subcommand is required"},
        {{"bogus"},
         2,
         "orvantis-cli: unknown command bogus; the commands are rules, rewrite, books, run, runs "
         "and undo (see --help)\n"},
    };
    for (const auto& c : cases) {
        const auto result = Invoke(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    }
    const auto version = Invoke({"--version"});
    EXPECT_EQ(version.status, 0);
    // ORVANTIS_VERSION has to be defined as a string literal, because the compiler joins it with
    // the literals beside it.
    EXPECT_EQ(version.out, "orvantis-cli " ORVANTIS_VERSION "\n");
    const auto help = Invoke({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: orvantis-cli [OPTIONS] SUBCOMMAND"), std::string::npos)
        << help.out;
}

// The man page is written by hand: it must name every command and option the help lists.
TEST(cli, man_page_names_every_command_and_option) {
    const auto help = Invoke({"--help-all"});
    ASSERT_EQ(help.status, 0);
    std::ifstream file(ORVANTIS_SOURCE "/data/orvantis-cli.1");
    const std::string page{std::istreambuf_iterator<char>(file), {}};
    // A page that cannot be opened reads as empty; stopping here gives one clear failure instead
    // of one for each option.
    ASSERT_FALSE(page.empty());
    const std::regex option("--[a-z][a-z-]*");
    int options = 0;
    for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), option);
         it != std::sregex_iterator(); ++it, ++options) {
        // The page writes an option's hyphens as \- for roff, so --dry-run is looked for as
        // \-\-dry\-run.
        const std::string escaped = std::regex_replace(it->str(), std::regex("-"), "\\-");
        EXPECT_NE(page.find(escaped), std::string::npos) << it->str();
    }
    // Guards the loop itself: if the help changed its form and the pattern matched nothing, the
    // checks above would pass without checking anything. Repeated options count again, so this is
    // a floor and not the number of options.
    EXPECT_GE(options, 10);
    for (const char* command : {"rules", "rewrite", "books", "run", "runs", "undo"}) {
        EXPECT_NE(page.find(std::string(".B orvantis-cli ") + command), std::string::npos)
            << command;
    }
}

// Runs on a copy of the example account, with ORVANTIS_HOME set to the same folder, so that the
// settings, the records of runs and the default instruction file come from the test and not from
// the user's own home. The variable belongs to the whole process, so tests of this class cannot
// share a process at the same time.
class CliRun : public AccountFolder {
  protected:
    void SetUp() override {
        // The base class comes first: it sets and empties the folder that the copy and the
        // variable need.
        AccountFolder::SetUp();
        CopyExamples();
        ::setenv("ORVANTIS_HOME", Folder().c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ORVANTIS_HOME");
        AccountFolder::TearDown();
    }
    // Puts the example rules where a run looks when --rules is not given. copy_file throws when
    // the target exists, so call it once after each SetUp.
    void WriteRulesFile() const {
        std::filesystem::copy_file(ORVANTIS_EXAMPLES "/ORVANTIS.SRI", Folder() / "ORVANTIS.SRI");
    }
    // A snapshot of the books, file name to bytes. It takes .system.vcf in, whose extension is
    // .vcf as well, but does not go into subfolders, so backups do not count. Two equal snapshots
    // mean that no book was changed, added or removed.
    std::map<std::string, std::string> Books() const {
        std::map<std::string, std::string> books;
        for (const auto& file : std::filesystem::directory_iterator(Folder())) {
            if (file.path().extension() == ".vcf")
                books[file.path().filename().string()] = ReadFile(file.path());
        }
        return books;
    }
};

TEST_F(CliRun, run_on_the_example_account_prints_and_saves_the_log) {
    const auto result = Invoke(
        {"run", "--account", Folder().string(), "--rules", ORVANTIS_EXAMPLES "/ORVANTIS.SRI"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The log file ends its lines with CRLF and standard output with LF. With the carriage returns
    // taken out, the one expected file serves for both.
    const std::string golden = ReadFile(ORVANTIS_TEST_DATA "/example-run.log");
    std::string printed = golden;
    std::erase(printed, '\r');
    EXPECT_EQ(result.out, printed);
    EXPECT_EQ(Read("ORVANTIS.LOG"), golden);
    EXPECT_NE(Read("Work.vcf").find("desk@newdomain.example"), std::string::npos);
    EXPECT_NE(result.err.find("; log: "), std::string::npos);
}

TEST_F(CliRun, a_run_ends_with_its_summary) {
    const auto result = Invoke(
        {"run", "--account", Folder().string(), "--rules", ORVANTIS_EXAMPLES "/ORVANTIS.SRI"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The whole error output is compared, so nothing else may be written there, such as a progress
    // line. The counts also cover both forms of the words: 1 member and 1 entry, but 3 addresses
    // and 2 books.
    EXPECT_EQ(result.err,
              "orvantis-cli: Done: 3 addresses changed, 1 member repointed, 2 entries "
              "created, 1 entry deleted; 2 books written (Friends, Work); log: " +
                  (Folder() / "ORVANTIS.LOG").string() + "; backups in " +
                  (Folder() / ".backup").string() + "\n");
    // A second run finds every member already pointing at its entry: nothing to repoint.
    const auto dry = Invoke({"run", "--dry-run", "--account", Folder().string(), "--rules",
                             ORVANTIS_EXAMPLES "/ORVANTIS.SRI"});
    // Only the last message is compared, found by its prefix, as other lines may come before it.
    // No address is changed either: the first run's new addresses no longer fit a rule.
    EXPECT_EQ(dry.err.substr(dry.err.rfind("orvantis-cli: ")),
              "orvantis-cli: Dry run: 0 addresses changed, 0 members repointed, 0 entries "
              "created, 0 entries deleted; nothing was written\n");
}

// The window's chooser writes the service to the settings file; the CLI takes it from there,
// after ORVANTIS_SERVICE and --service.
TEST_F(CliRun, the_settings_file_names_the_service_and_the_backups_kept) {
    const auto other = Folder() / "other";
    std::filesystem::create_directories(other);
    Write("other/Solo.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Sol\r\nEND:VCARD\r\n");
    // Solo is only in the other account and Work only in the example, so the name listed tells
    // which source was used. The settings file decides when nothing else is given; --account and
    // ORVANTIS_SERVICE each go before it.
    Write("ORVANTIS.INI", "[Settings]\nService=local:" + other.string() + "\nKeepBackups=2\n");
    EXPECT_NE(Invoke({"books"}).out.find("\"Solo\""), std::string::npos);
    EXPECT_NE(Invoke({"books", "--account", Folder().string()}).out.find("\"Work\""),
              std::string::npos);
    ::setenv("ORVANTIS_SERVICE", ("local:" + Folder().string()).c_str(), 1);
    const auto fromEnvironment = Invoke({"books"});
    ::unsetenv("ORVANTIS_SERVICE");
    EXPECT_NE(fromEnvironment.out.find("\"Work\""), std::string::npos);

    // Backups: the newest KeepBackups, or --keep-backups, of each book; older ones go.
    std::filesystem::create_directories(other / ".backup");
    // Twelve backups, Solo-20200101 to Solo-20200112, all older than any backup that the runs
    // below make.
    for (int day = 1; day <= 12; ++day) {
        Write("other/.backup/Solo-202001" + std::string(day < 10 ? "0" : "") + std::to_string(day) +
                  "-000000.vcf",
              "old");
    }
    const auto BackupCount = [&] {
        return std::distance(std::filesystem::directory_iterator(other / ".backup"),
                             std::filesystem::directory_iterator());
    };
    // Gives the book an address that the rule changes, so that the run has something to write and
    // therefore a backup to make. Both files are written anew each time, so a call does not depend
    // on what the one before left in the book.
    const auto Rewrite = [&](const std::string& from, const std::string& to,
                             std::vector<std::string> extra) {
        Write("other/Solo.vcf",
              "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Sol\r\nEMAIL:sol@" + from + "\r\nEND:VCARD\r\n");
        Write("r.sri", "[A]\nENDS=@" + from + "\nUSER=START TO `@`\nEMAILADDR=%USER%" + to + "\n");
        std::vector<std::string> args{"run", "--rules", (Folder() / "r.sri").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto result = Invoke(args);
        // Inside a lambda this leaves only the lambda: after a failed run the test goes on to its
        // counts, which then fail as well.
        ASSERT_EQ(result.status, 0) << result.err;
    };
    Rewrite("a.example", "b.example", {});
    // The run adds a thirteenth backup and two are kept: the new one and Solo-20200112, the newest
    // of the old ones.
    EXPECT_EQ(BackupCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(other / ".backup/Solo-20200112-000000.vcf"));
    Rewrite("b.example", "c.example", {"--keep-backups", "1"});
    // The option goes before KeepBackups=2 in the settings file. The run's own backup is the one
    // kept, so Solo-20200112 goes this time.
    EXPECT_EQ(BackupCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(other / ".backup/Solo-20200112-000000.vcf"));
    // Keeping no backup at all is refused as a usage error, before any run.
    EXPECT_EQ(Invoke({"run", "--keep-backups", "0"}).status, 2);
}

// The issue's case: one missing backquote would make every matching address the domain alone.
TEST_F(CliRun, rules_warns_of_mistakes_and_strict_fails_on_them) {
    Write("typo.sri",
          "[Sales]\nENDS=@sales.olddomain.example\nUSER=START TO `@\n"
          "EMAILADDR=%USER%newdomain.example\n");
    const std::string file = (Folder() / "typo.sri").string();
    const std::string warning =
        "orvantis-cli: warning: " + file + ":3: unbalanced backquote in USER=START TO `@\n";
    const auto plain = Invoke({"rules", file});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, warning);
    // --strict changes nothing but the exit status, from 0 to 1; the warning is the same text.
    const auto strict = Invoke({"rules", "--strict", file});
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.err, warning);
    const auto run = Invoke({"run", "--dry-run", "--rules", file, "--account", Folder().string()});
    // A run gives the warning before anything else it says, so only the start of its error output
    // is compared.
    EXPECT_EQ(run.err.substr(0, warning.size()), warning);
    // The counterpart: the example file has no mistakes, and --strict must not fail on it.
    EXPECT_EQ(Invoke({"rules", "--strict", ORVANTIS_EXAMPLES "/ORVANTIS.SRI"}).status, 0);
}

// A rule that makes no e-mail address stores nothing: each entry stays as it was, and the log
// says why, for user entries and group members alike.
TEST_F(CliRun, a_rewrite_that_is_no_email_address_is_never_stored) {
    Write("typo.sri",
          "[Sales]\nENDS=@sales.olddomain.example\nUSER=START TO `@\n"
          "EMAILADDR=%USER%newdomain.example\n");
    const auto before = Books();
    const auto result = Invoke(
        {"run", "--rules", (Folder() / "typo.sri").string(), "--account", Folder().string()});
    // Rewrites that are refused do not fail the run. The status is 0, so the log and the closing
    // message are where a user learns of them.
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Books(), before);
    const std::string log = Read("ORVANTIS.LOG");
    for (const char* line :
         {"Desk Sales is desk@sales.olddomain.example (unchanged).\r\n   not changed: "
          "desk@sales.olddomain.example would become newdomain.example, which is not an e-mail "
          "address\r\n",
          "   not changed: dan.ortiz@sales.olddomain.example would become newdomain.example, which "
          "is not an e-mail address\r\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    EXPECT_NE(result.err.find("rewrites not stored (no e-mail address)"), std::string::npos);
}

TEST(email_address, what_may_be_stored) {
    // A domain needs no dot, and characters beyond ASCII are taken on both sides of the @ when
    // they are well-formed UTF-8.
    for (const char* good : {"a@b", "ann.lee@new.example", "zo\xC3\xAB@caf\xC3\xA9.example"})
        EXPECT_TRUE(orvantis::IsEmailAddress(good)) << good;
    // Refused are an address without exactly one @, with nothing on one side of it, with a blank
    // or a control character such as tab or DEL, or with a byte that is not UTF-8, here a lone E9.
    for (const char* bad : {"", "new.example", "@new.example", "ann@", "a@@b", "a@b@c", "a b@c",
                            "a@b\tc", "a@b\x7F", "a@\xE9.example", "\x01a@b"})
        EXPECT_FALSE(orvantis::IsEmailAddress(bad)) << bad;
}

// An instruction file saved in Windows-1252 puts UTF-8 into the book, never the raw byte.
TEST_F(CliRun, a_windows_1252_instruction_file_writes_utf8) {
    Write("ansi.sri",
          "[Sales]\nENDS=@sales.olddomain.example\nUSER=START TO `@`\n"
          "EMAILADDR=%USER%caf\xE9.example\n");
    const auto result = Invoke(
        {"run", "--rules", (Folder() / "ansi.sri").string(), "--account", Folder().string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find(":4: not UTF-8"), std::string::npos) << result.err;
    const std::string work = Read("Work.vcf");
    EXPECT_NE(work.find("desk@caf\xC3\xA9.example"), std::string::npos) << work;
    // In UTF-8 é is the two bytes C3 A9, so an E9 before the dot would be the instruction file's
    // own byte, copied without conversion.
    EXPECT_EQ(work.find("\xE9."), std::string::npos);
}

// Undo puts the books of the last run back byte for byte, but never over a book changed since.
TEST_F(CliRun, undo_restores_the_last_run_and_leaves_books_changed_since) {
    const auto before = Books();
    const std::vector<std::string> run = {"run", "--account", Folder().string(), "--rules",
                                          ORVANTIS_EXAMPLES "/ORVANTIS.SRI"};
    ASSERT_EQ(Invoke(run).status, 0);
    // Without this the test would prove nothing: had the run changed no book, the comparison after
    // undo would hold by itself.
    ASSERT_NE(Books(), before);
    const auto listed = Invoke({"runs"});
    ASSERT_EQ(listed.status, 0);
    // A line of the list has its fields separated by tabs: the run's ID, the service address, the
    // books written and whether undo is possible. An account given by --account is recorded as a
    // local: address.
    EXPECT_NE(listed.out.find("\tlocal:" + Folder().string() + "\tFriends, Work\tcan be undone\n"),
              std::string::npos)
        << listed.out;
    const auto undone = Invoke({"undo"});
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(Books(), before);
    EXPECT_EQ(Invoke({"undo"}).status, 1);  // nothing left to undo

    // A second run, then Work edited by hand: only Friends goes back.
    ASSERT_EQ(Invoke(run).status, 0);
    const auto afterRun = Books();
    // An empty line at the end is enough of an edit: undo has to notice any change of the bytes,
    // not only one that alters an entry.
    Write("Work.vcf", Read("Work.vcf") + "\r\n");
    // The ID is what stands before the first tab of the list, in the form that --run takes.
    const std::string id = Invoke({"runs"}).out.substr(0, Invoke({"runs"}).out.find('\t'));
    const auto partly = Invoke({"undo", "--run", id});
    // Status 1 although Friends was put back: one book left alone is enough to make the undo
    // incomplete.
    EXPECT_EQ(partly.status, 1);
    EXPECT_NE(partly.err.find("left alone: Work (" + (Folder() / "Work.vcf").string() +
                              "): changed since that run, so it was left as it is"),
              std::string::npos)
        << partly.err;
    EXPECT_EQ(Read("Friends.vcf"), before.at("Friends.vcf"));
    EXPECT_EQ(Read("Work.vcf"), afterRun.at("Work.vcf") + "\r\n");
}

// A run whose write back fails part-way (Work is read-only) leaves the record of the book it
// did write, so that undo puts Friends back, and its log, ending with the failure; Work was
// never touched.
TEST_F(CliRun, a_run_that_fails_part_way_can_be_undone) {
    const auto before = Books();
    // Friends is written back before Work, so by the time Work refuses, one book has already
    // changed.
    std::filesystem::permissions(Folder() / "Work.vcf", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::group_read);
    const auto run = Invoke(
        {"run", "--account", Folder().string(), "--rules", ORVANTIS_EXAMPLES "/ORVANTIS.SRI"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("has no write permission"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("; written back: Friends; the log, whose last line says why the run "
                           "failed, was saved to " +
                           (Folder() / "ORVANTIS.LOG").string()),
              std::string::npos)
        << run.err;
    const std::string log = Read("ORVANTIS.LOG");
    const std::string golden = ReadFile(ORVANTIS_TEST_DATA "/example-run.log");
    // The log starts with all the lines of a run that succeeds, since the rewriting was done
    // before the write back failed. The failure is looked for only after them, from the length of
    // the expected log on.
    EXPECT_EQ(log.substr(0, golden.size()), golden);
    EXPECT_NE(log.find("FAILED--> ", golden.size()), std::string::npos) << log;
    EXPECT_NE(Read("Friends.vcf"), before.at("Friends.vcf"));
    EXPECT_EQ(Read("Work.vcf"), before.at("Work.vcf"));
    const auto listed = Invoke({"runs"});
    // The record names Friends alone: a book that was not written must not be offered for undo.
    EXPECT_NE(listed.out.find("\tlocal:" + Folder().string() + "\tFriends\tcan be undone\n"),
              std::string::npos)
        << listed.out;
    const auto undone = Invoke({"undo"});
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(Books(), before);
}

// A run given the account as a relative path records it whole, so that undo works from any
// folder; a book that is a symbolic link is written and put back through the link, which
// stays a link.
TEST_F(CliRun, undo_from_another_folder_and_through_a_link) {
    const auto kept = Folder() / "kept";
    std::filesystem::create_directories(kept);
    // The real file moves to a subfolder, which the account's list of books does not cover, and a
    // link takes its place. Books() reads through the link, so the snapshots still hold the
    // content of Work.
    std::filesystem::rename(Folder() / "Work.vcf", kept / "Work.vcf");
    std::filesystem::create_symlink(kept / "Work.vcf", Folder() / "Work.vcf");
    const auto before = Books();
    const auto workdir = std::filesystem::current_path();
    // The working folder belongs to the whole process. It is set back right after the run and
    // before the first ASSERT, which could otherwise leave the test, and those after it, in the
    // wrong folder.
    std::filesystem::current_path(Folder().parent_path());
    const auto run = Invoke({"run", "--account", Folder().filename().string(), "--rules",
                             ORVANTIS_EXAMPLES "/ORVANTIS.SRI"});
    std::filesystem::current_path(workdir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(Folder() / "Work.vcf"));
    // Looks at the link's target: a run that replaced the link by a file of its own would leave
    // this one as it was.
    EXPECT_NE(Read("kept/Work.vcf"), before.at("Work.vcf"));
    const auto undone = Invoke({"undo"});
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_TRUE(std::filesystem::is_symlink(Folder() / "Work.vcf"));
    EXPECT_EQ(Books(), before);
}

TEST_F(CliRun, an_account_without_books_says_what_to_do) {
    const auto empty = Folder() / "empty";
    std::filesystem::create_directories(empty);
    for (const char* command : {"run", "books"}) {
        const auto result = Invoke({command, "--account", empty.string()});
        // An empty account is no failure, for a run as little as for a listing. Only the first
        // line of the error output is compared, so a command may say more after it.
        EXPECT_EQ(result.status, 0) << command;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1),
                  "orvantis-cli: No address books in " + empty.string() +
                      ": put .vcf files there or choose another folder\n")
            << command;
    }
}

TEST_F(CliRun, books_lists_the_example_account) {
    const std::string folder = Folder().string();
    const auto result = Invoke({"books", "--account", folder});
    ASSERT_EQ(result.status, 0) << result.err;
    // The system address book, from the hidden file .system.vcf, comes first, and the others
    // follow by name. The name is in quotes and the fields are separated by tabs.
    EXPECT_EQ(result.out,
              "position\tname\tusers\tgroups\tfile\n"
              "1\t\"System Address Book\"\t1\t0\t" +
                  folder +
                  "/.system.vcf\n"
                  "2\t\"Friends\"\t2\t1\t" +
                  folder +
                  "/Friends.vcf\n"
                  "3\t\"Work\"\t4\t2\t" +
                  folder + "/Work.vcf\n");
    Write("Broken.vcf", "BEGIN:VCARD\r\n");
    const auto json = Invoke({"books", "--json", "--account", folder});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto books = nlohmann::json::parse(json.out);
    ASSERT_EQ(books.size(), 4u);
    // A book that cannot be read is still listed, with an error in place of its counts, and the
    // status stays 0. It takes its place by name, so Friends and Work move from positions 2 and 3
    // to 3 and 4.
    EXPECT_EQ(books[1]["name"], "Broken");
    EXPECT_EQ(books[1]["error"], folder + "/Broken.vcf, line 1: BEGIN:VCARD without END:VCARD");
    EXPECT_FALSE(books[1].contains("users"));
    EXPECT_EQ(books[3], (nlohmann::json{{"position", 4},
                                        {"name", "Work"},
                                        {"users", 4},
                                        {"groups", 2},
                                        {"file", folder + "/Work.vcf"}}));
}

// Without --rules and without the home folder's ORVANTIS.SRI the run has no rules: it says so.
// Without rules a run changes nothing, though pass 2 alone would replace the example's
// one-member group and repoint members; the log, stderr and the exit status say why.
TEST_F(CliRun, a_run_without_rules_changes_nothing_and_says_why) {
    const auto before = Books();
    const std::string log = (Folder() / "ORVANTIS.LOG").string();
    const std::string missing = "No instruction file at " + (Folder() / "ORVANTIS.SRI").string();
    Write("empty.sri", "; every rule was taken out\n");
    const std::string empty =
        "The instruction file " + (Folder() / "empty.sri").string() + " holds no rule";
    const struct {
        std::vector<std::string> rules;
        std::string why;
    } cases[] = {{{}, missing}, {{"--rules", (Folder() / "empty.sri").string()}, empty}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> arguments{"run", "--account", Folder().string()};
        arguments.insert(arguments.end(), c.rules.begin(), c.rules.end());
        const auto result = Invoke(arguments);
        EXPECT_EQ(result.status, 1);
        // The reason is given twice, as a warning before the run and in the closing message, and
        // nothing else may be said.
        EXPECT_EQ(result.err, "orvantis-cli: warning: " + c.why + ": a run changes nothing\n" +
                                  "orvantis-cli: " + c.why +
                                  ": a run changes nothing; no address book was changed, and "
                                  "the log at " +
                                  log + " says so\n");
        EXPECT_EQ(result.out, std::string(orvantis::kNoRulesLine) + "\n");
        // The log is replaced and not added to: in the second round it holds this one line again.
        EXPECT_EQ(Read("ORVANTIS.LOG"), std::string(orvantis::kNoRulesLine) + "\r\n");
        EXPECT_EQ(Books(), before);
        EXPECT_FALSE(std::filesystem::exists(Folder() / ".backup"));
    }
}

TEST_F(CliRun, dry_run_changes_nothing) {
    const auto before = Books();
    // The log of a dry run goes to standard output alone, which shows what a real run would
    // change; neither ORVANTIS.LOG nor a backup folder may appear.
    const auto result = Invoke({"run", "--dry-run", "--account", Folder().string(), "--rules",
                                ORVANTIS_EXAMPLES "/ORVANTIS.SRI", "--book", "Work"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Books(), before);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "ORVANTIS.LOG"));
    EXPECT_FALSE(std::filesystem::exists(Folder() / ".backup"));
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')),
              "Ann Lee was ann.lee@sales.olddomain.example now ann.lee@newdomain.example");
    EXPECT_EQ(result.out.find("Book Club"), std::string::npos);  // only the Work book
}

TEST_F(CliRun, prompt_answers_come_from_the_terminal) {
    // One answer for several questions: from the second on, the input is at its end, which
    // declines each question but does not stop the run, so the status is 0.
    const auto result = Invoke({"run", "--prompt", "--account", Folder().string(), "--rules",
                                ORVANTIS_EXAMPLES "/ORVANTIS.SRI", "--book", "Work"},
                               "n\n");
    ASSERT_EQ(result.status, 0) << result.err;
    // The answer read, and then the end of the input, end their questions' lines.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
              "Change Ann Lee from ann.lee@sales.olddomain.example to "
              "ann.lee@newdomain.example? [y/N/all/none/stop] n");
    EXPECT_NE(result.err.find("\nChange Desk Sales from desk@sales.olddomain.example to "
                              "desk@newdomain.example? [y/N/all/none/stop] \n"),
              std::string::npos);
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')),
              "Ann Lee is ann.lee@sales.olddomain.example (unchanged).");
}

// The words the terminal takes for each answer, in any letter case; any other is No.
TEST_F(CliRun, every_answer_has_its_word) {
    struct Case {
        const char* input;
        int status;
        std::size_t questions;
        const char* firstLine;
    };
    // Each input is one word, and then the input ends. After YES or nope the three questions left
    // are still asked and declined, which makes four. All and none settle the rest at the first
    // question. stop leaves its own entry unchanged as well, and ends the run with status 130.
    const Case cases[] = {
        {"YES\n", 0, 4,
         "Ann Lee was ann.lee@sales.olddomain.example now ann.lee@newdomain.example"},
        {"nope\n", 0, 4, "Ann Lee is ann.lee@sales.olddomain.example (unchanged)."},
        {"All\n", 0, 1,
         "Ann Lee was ann.lee@sales.olddomain.example now ann.lee@newdomain.example"},
        {"none\n", 0, 1, "Ann Lee is ann.lee@sales.olddomain.example (unchanged)."},
        {"stop\n", 130, 1, "Ann Lee is ann.lee@sales.olddomain.example (unchanged)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Without it, the round after YES would find Ann Lee's address already changed, and both
        // the first line and the number of questions would differ.
        SetUp();  // a fresh copy of the example account
        const auto result = Invoke({"run", "--prompt", "--account", Folder().string(), "--rules",
                                    ORVANTIS_EXAMPLES "/ORVANTIS.SRI", "--book", "Work"},
                                   c.input);
        EXPECT_EQ(result.status, c.status) << result.err;
        std::size_t questions = 0;
        for (auto at = result.err.find("[y/N/all/none/stop]"); at != std::string::npos;
             at = result.err.find("[y/N/all/none/stop]", at + 1))
            ++questions;
        EXPECT_EQ(questions, c.questions) << result.err;
        EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.firstLine);
    }
}

// The progress line is drawn only on a terminal and says the pass. On the terminal that shows
// the log too it stays below the log lines: pinned to the last row, out of the scrolling
// region, when the terminal's size is known, else drawn again after them. It is wiped when
// the run ends, before the closing message.
TEST(terminal_run_host, progress_line_stays_below_the_log_and_goes_at_the_end) {
    const std::string text1 = "Work: pass 1 of 2 (user entries), entry 1 of 300";
    const std::string text101 = "Work: pass 1 of 2 (user entries), entry 101 of 300";
    const std::string text300 = "Work: pass 2 of 2 (groups), group 300 of 300";
    // Carriage return, then erase to the end of the line: the progress line is cleared in place,
    // without a line feed.
    const std::string wipe = "\r\x1b[K";
    // Saves the cursor, goes to row 24, erases it, writes the text and puts the cursor back, so
    // the log goes on where it was. The literals are split after \x1b because a hex escape takes
    // every hex digit that follows: unsplit, the 7 would become part of it.
    const auto pinned = [](const std::string& text) {
        return "\x1b"
               "7\x1b[24;1H\x1b[K" +
               text +
               "\x1b"
               "8";
    };
    struct Case {
        bool terminal;
        int rows;
        std::string shown;
    };
    // With 24 rows, the line feed makes room for the last row and the scrolling region becomes
    // rows 1 to 23. Setting the region moves the cursor, so it is saved before and restored after,
    // then moved up one row to undo the line feed. At the end the region is reset and row 24
    // erased. Without a terminal only the log lines appear.
    for (const auto& [terminal, rows, shown] : {
             Case{false, 0, "line one\nend\n"},
             Case{true, 0,
                  wipe + text1 + wipe + "line one\n" + wipe + text1 + wipe + text101 + wipe +
                      text300 + wipe + "end\n"},
             Case{true, 24,
                  "\n\x1b"
                  "7\x1b[1;23r\x1b"
                  "8\x1b[1A" +
                      pinned(text1) + "line one\n" + pinned(text101) + pinned(text300) +
                      "\x1b"
                      "7\x1b[r\x1b[24;1H\x1b[K\x1b"
                      "8" +
                      "end\n"},
         }) {
        std::istringstream in;
        std::ostringstream screen;  // standard output and error on one terminal, or one pipe
        // Output and error share one stream, so the string shows the order between log lines and
        // progress, which two strings could not.
        const orvantis::cli::Streams streams{in, screen, screen, false, terminal, terminal, rows};
        orvantis::RunControl control;
        orvantis::InterruptWatch interrupts;
        orvantis::cli::TerminalRunHost host(streams, interrupts, control, {"Work"}, {}, false);
        host.ShowProgress("Work", orvantis::kUserPass, 1, 300);
        host.AppendLog("line one");
        host.ShowProgress("Work", orvantis::kUserPass, 2, 300);  // between draws: nothing
        host.ShowProgress("Work", orvantis::kUserPass, 101, 300);
        host.ShowProgress("Work", orvantis::kGroupPass, 300, 300);
        host.AppendLog("end");
        // No book and zero counts end the progress display. The line "end" was logged before this
        // call, yet must appear only after the progress line is gone. The screen is read while the
        // host still exists, so the clearing cannot be left to its destructor.
        host.ShowProgress({}, 0, 0, 0);
        EXPECT_EQ(screen.str(), shown) << terminal << ' ' << rows;
    }
}

// A call waiting for the busy mail client: after the progress line on a terminal, else one line
// for each wait, however often the wait is told.
TEST(terminal_run_host, a_wait_for_the_busy_mail_client_is_shown) {
    const std::string waiting = "waiting for the mail client, which is busy (Item)";
    for (const bool terminal : {false, true}) {
        std::istringstream in;
        std::ostringstream screen;
        const orvantis::cli::Streams streams{in, screen, screen, false, terminal, terminal, 0};
        orvantis::RunControl control;
        orvantis::InterruptWatch interrupts;
        orvantis::cli::TerminalRunHost host(streams, interrupts, control, {"Work"}, {}, false);
        host.ShowProgress("Work", orvantis::kUserPass, 1, 3);
        host.ShowWaiting("Item");
        host.ShowWaiting("Item");
        host.ShowProgress("Work", orvantis::kUserPass, 2, 3);
        host.ShowWaiting("Count");
        const std::string shown = screen.str();
        if (terminal) {
            // On a terminal the wait is put after the progress text, separated by a semicolon, so
            // the user still sees which entry is being worked on.
            EXPECT_NE(shown.find("entry 1 of 3; " + waiting), std::string::npos) << shown;
        } else {
            // Four calls after the first progress give two lines: the second wait for Item adds
            // nothing, and Count gets a line of its own. The progress itself is not shown here.
            EXPECT_EQ(shown, "orvantis-cli: " + waiting +
                                 "\norvantis-cli: waiting for the mail client, which is busy "
                                 "(Count)\n");
        }
    }
}

// Names come from the books and their files: on a terminal their control characters and
// stray bytes are escaped, so that a card cannot send the terminal commands; a pipe and the
// log file get the exact bytes.
TEST_F(CliRun, text_from_a_book_reaches_a_terminal_escaped) {
    // The name holds a sequence that sets a terminal's title, then C2 9B, the UTF-8 form of the
    // one-character control that opens a sequence, here followed by 2J to clear the screen, and a
    // stray FF. The tab and the é are harmless and stay as they are. The literal is split before
    // 2J, since the 2 would otherwise be read as part of the hex escape.
    const std::string name =
        "Eve\x1b]0;owned\x07 \xC2\x9B"
        "2J\xFF\tX \xC3\xA9";
    const std::string escaped = "Eve\\x1B]0;owned\\x07 \\xC2\\x9B2J\\xFF\tX \xC3\xA9";
    // The book is named after its file, so the escape sequence in the file name gets into the
    // book's name too.
    Write("Hostile\x1b[1m.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:" + name +
                                    "\r\nEMAIL:eve@sales.olddomain.example\r\nEND:VCARD\r\n");
    // The answer n leaves the card as it is, so the second round, through a pipe, meets the same
    // question.
    for (const bool terminal : {true, false}) {
        std::istringstream in("n\n");
        std::ostringstream out;
        std::ostringstream err;
        const int status =
            orvantis::cli::RunCli({"run", "--prompt", "--account", Folder().string(), "--rules",
                                   ORVANTIS_EXAMPLES "/ORVANTIS.SRI", "--book", "Hostile\x1b[1m"},
                                  {in, out, err, false, terminal, terminal});
        ASSERT_EQ(status, 0) << err.str();
        const std::string shown = terminal ? escaped : name;
        EXPECT_EQ(out.str(), shown + " is eve@sales.olddomain.example (unchanged).\n");
        const std::string question = err.str().substr(0, err.str().find('\n'));
        EXPECT_EQ(question.substr(question.find("Change ")),
                  "Change " + shown +
                      " from eve@sales.olddomain.example to eve@newdomain.example? "
                      "[y/N/all/none/stop] n");
        // Holds for both rounds: on the terminal the book's name is escaped in the progress line,
        // and through the pipe no progress line names it.
        EXPECT_EQ(question.find("Hostile\x1b"), std::string::npos);
        if (terminal) {
            // Position 0: the progress line is what the terminal gets first, with the question
            // later on the same line, as no line feed comes between.
            EXPECT_EQ(
                question.find("\r\x1b[KHostile\\x1B[1m: pass 1 of 2 (user entries), entry 1 of 1"),
                0u);
        }
        // The log file gets the exact bytes in both rounds; escaping belongs to the display alone.
        EXPECT_EQ(Read("ORVANTIS.LOG"), name + " is eve@sales.olddomain.example (unchanged).\r\n");
    }
}

// Status 2 is for a command line that makes no sense: a missing instruction file, an unknown book,
// or --account together with --service. Status 1 is for a service that cannot be reached or a run
// that fails.
TEST_F(CliRun, usage_and_failures) {
    EXPECT_EQ(Invoke({"run", "--account", Folder().string(), "--rules", "/nonexistent.SRI"}).status,
              2);
    const auto misspelt = Invoke({"run", "--account", Folder().string(), "--book", "Nope"});
    EXPECT_EQ(misspelt.status, 2);
    // The system address book is in the account, but is not among the books that --book offers.
    EXPECT_EQ(misspelt.err,
              "orvantis-cli: no address book named Nope; the books are: Friends, Work\n");
    EXPECT_EQ(Invoke({"run", "--account", Folder().string(), "--service", "local"}).status, 2);
    const auto login = Invoke({"run", "--account", (Folder() / "missing").string()});
    EXPECT_EQ(login.status, 1);
    EXPECT_NE(login.err.find("Unable to login!"), std::string::npos);
    // The mail client's object API is a Windows service: elsewhere it fails to log in, and
    // without its ProgID it says how to name it.
    const auto ole = Invoke({"books", "--service", "ole:Some.Session"});
    EXPECT_EQ(ole.status, 1);
    EXPECT_NE(ole.err.find("The ole service (Some.Session) needs Windows"), std::string::npos)
        << ole.err;
    const auto unnamed = Invoke({"run", "--service", "ole"});
    EXPECT_EQ(unnamed.status, 1);
    EXPECT_NE(unnamed.err.find("The ole service needs the ProgID under which the mail client "
                               "registers its session object: give it as --service ole:PROGID, "
                               "or as ORVANTIS_SERVICE=ole:PROGID in the environment"),
              std::string::npos)
        << unnamed.err;
    std::filesystem::create_directories(Folder() / "ORVANTIS.LOG");  // the log cannot be written
    const auto failed = Invoke({"run", "--account", Folder().string()});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("ORVANTIS.LOG"), std::string::npos) << failed.err;
}

namespace {

// Standard input at a terminal: each chunk is what one read gives, and "^C" is Ctrl-C pressed
// while a read waits, which breaks the read off with nothing read.
class TerminalInput : public std::streambuf {
  public:
    // The chunks are the keyboard's script, used up in order and never repeated. None may be
    // empty, as underflow has to hand back a first character.
    explicit TerminalInput(std::vector<std::string> chunks) : chunks_(std::move(chunks)) {}

  protected:
    // The stream calls this when its buffer is used up, so each call is one read of the terminal.
    // After the last chunk every read finds the end of the input.
    int_type underflow() override {
        if (next_ == chunks_.size()) return traits_type::eof();
        // A reference and not a copy: the stream goes on reading from this string after the call
        // returns.
        std::string& chunk = chunks_[next_++];
        if (chunk == "^C") {
            // raise returns only after the signal's handler has run, so the interrupt is known
            // before the program sees the read fail. A handler must be in place by then, or the
            // signal would end the test process. A later read goes on with the next chunk.
            std::raise(SIGINT);
            return traits_type::eof();
        }
        setg(chunk.data(), chunk.data(), chunk.data() + chunk.size());
        // The conversion keeps a byte such as FF from being taken for the end of the input, which
        // a plain char of value -1 would look like.
        return traits_type::to_int_type(*gptr());
    }

  private:
    std::vector<std::string> chunks_;
    std::size_t next_ = 0;
};

}  // namespace

namespace {

// Standard input that answers yes to every question and notes what standard output held
// each time an answer was read.
class WitnessingInput : public std::streambuf {
  public:
    // Keeps a reference, so the output stream must live as long as this buffer.
    explicit WitnessingInput(const std::ostringstream& out) : out_(out) {}
    std::vector<std::string> seen;

  protected:
    int_type underflow() override {
        seen.push_back(out_.str());
        // The buffer holds exactly one answer, so the next question has to come back here for its
        // own. That ties the notes to the questions: seen[0] is the output at the first question,
        // seen[1] at the second. This input never ends.
        setg(answer_, answer_, answer_ + 2);
        return traits_type::to_int_type(*gptr());
    }

  private:
    const std::ostringstream& out_;
    char answer_[2] = {'y', '\n'};
};

}  // namespace

// Log lines go out together, but every line logged before a question is out before it.
TEST_F(CliRun, log_lines_are_out_before_each_question) {
    std::ostringstream out;
    std::ostringstream err;
    WitnessingInput input(out);
    std::istream in(&input);
    const int status =
        orvantis::cli::RunCli({"run", "--prompt", "--account", Folder().string(), "--rules",
                               ORVANTIS_EXAMPLES "/ORVANTIS.SRI", "--book", "Work"},
                              {in, out, err});
    ASSERT_EQ(status, 0) << err.str();
    ASSERT_GE(input.seen.size(), 3u);
    // The first question is about the first entry of the book, so nothing has been logged yet.
    EXPECT_EQ(input.seen[0], "");
    // Bo Chen and Carla Díaz get no question. Their lines come between the first answer and the
    // second question, and must not wait for a later batch.
    EXPECT_EQ(input.seen[1],
              "Ann Lee was ann.lee@sales.olddomain.example now ann.lee@newdomain.example\n"
              "Bo Chen is bo.chen@support.olddomain.example (unchanged).\n"
              "Carla Díaz is carla.diaz@sales.olddomain.example.org (unchanged).\n");
    // The third question is about a group member, so the group's heading has to be out as well, or
    // the user could not tell which group is meant.
    EXPECT_EQ(input.seen[2], input.seen[1] +
                                 "Desk Sales was desk@sales.olddomain.example now "
                                 "desk@newdomain.example\n"
                                 "GROUP--> Night Shift\n");
}

// A book is written only once the run's record says it is about to be: where the record
// cannot be left, no book is written, the error says so, and the last run's log stays.
TEST_F(CliRun, a_run_that_cannot_leave_its_record_writes_no_book) {
    const auto before = Books();
    // A plain file under the name of the records' folder: the folder cannot be made, and no record
    // can be written.
    std::ofstream(Folder() / "runs") << "a file where the records' folder goes";
    std::ofstream(Folder() / "ORVANTIS.LOG") << "earlier\r\n";
    const auto result = Invoke(
        {"run", "--account", Folder().string(), "--rules", ORVANTIS_EXAMPLES "/ORVANTIS.SRI"});
    EXPECT_EQ(result.status, 1);
    // The refusal for Friends does not keep the run from trying Work: each book gets its own
    // message.
    for (const char* book : {"Friends", "Work"}) {
        EXPECT_NE(result.err.find("Cannot leave the run's record for undo: "), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find(std::string(", so ") + book + " was not written"),
                  std::string::npos)
            << result.err;
    }
    EXPECT_EQ(Books(), before);
    EXPECT_EQ(Read("ORVANTIS.LOG"), "earlier\r\n");
}

// Ctrl-C at a question declines it and stops the run where the window's Exit would: after
// the current user entry, or after the current group's last member; later questions of that
// group read the input as before.
TEST_F(CliRun, ctrl_c_at_a_question) {
    WriteRulesFile();
    struct Case {
        const char* name;
        std::vector<std::string> books;
        std::vector<std::string> input;
        std::string out;
        const char* message;
    };
    // At the user entry, ^C answers the question about Ann Lee, and the y after it is never read,
    // as the run stops there and writes no book. In Work the two y are for Ann Lee and Desk Sales,
    // ^C is for the first member of Night Shift, and the last y answers a later member; the
    // changes made by then are written back.
    const Case cases[] = {
        {"at a user entry: the run stops after it",
         {"Friends"},
         {"^C", "y\n"},
         "Ann Lee is ann.lee@sales.olddomain.example (unchanged).\n"
         "STOPPED--> by the user after Ann Lee in Friends; the rest of the run was not done\n",
         "no address book was written, and the log, whose last line says where the run "
         "stopped, went to "},
        {"at a group member: the run stops after the group",
         {"Work"},
         {"y\n", "y\n", "^C", "y\n"},
         "Ann Lee was ann.lee@sales.olddomain.example now ann.lee@newdomain.example\n"
         "Bo Chen is bo.chen@support.olddomain.example (unchanged).\n"
         "Carla Díaz is carla.diaz@sales.olddomain.example.org (unchanged).\n"
         "Desk Sales was desk@sales.olddomain.example now desk@newdomain.example\n"
         "GROUP--> Night Shift\n"
         "STOPPED--> by the user after the group Night Shift in Work; the rest of the run was "
         "not done\n",
         "the changes so far were written back, and the log, whose last line says where the run "
         "stopped, to "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp empties the folder, so the rules file has to be written again after it.
        SetUp();  // a fresh copy of the example account
        WriteRulesFile();
        TerminalInput input(c.input);
        std::istream in(&input);
        std::ostringstream out;
        std::ostringstream err;
        std::vector<std::string> args = {"run",       "--prompt",
                                         "--account", Folder().string(),
                                         "--rules",   (Folder() / "ORVANTIS.SRI").string()};
        for (const auto& book : c.books) {
            args.push_back("--book");
            args.push_back(book);
        }
        EXPECT_EQ(orvantis::cli::RunCli(args, {in, out, err}), 130) << err.str();
        EXPECT_EQ(out.str(), c.out);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // The log file holds what the run printed, stopped or not.
        std::string printed = ReadFile(Folder() / "ORVANTIS.LOG");
        std::erase(printed, '\r');
        // The line that says where the run stopped has to be in the log file too, and not only on
        // the screen.
        EXPECT_EQ(printed, c.out);
    }
}

// Both man pages list every service address of the table, with its help, as the program's
// own --service help does.
TEST(ManPages, list_every_service_address) {
    using orvantis::ServiceScheme;
    using orvantis::ServiceSchemes;
    for (const char* page : {"/data/orvantis-cli.1", "/data/orvantis.1"}) {
        std::ifstream file(std::string(ORVANTIS_SOURCE) + page, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        ASSERT_FALSE(text.empty()) << page;
        for (const ServiceScheme& service : ServiceSchemes()) {
            // An entry without an address form has nothing that a user could type, so the pages
            // need not list it.
            if (service.forms.empty()) continue;
            std::string entry =
                ".B " + std::string(service.forms) + "\n" + std::string(service.help);
            // An address bound to one platform has this after its help, for example " (Windows
            // only)".
            if (!service.platform.empty()) entry += " (" + std::string(service.platform) + " only)";
            // The line feed at the end makes the match exact: a page whose help text goes on after
            // the expected words does not pass.
            EXPECT_NE(text.find(entry + "\n"), std::string::npos) << page << " lacks " << entry;
        }
    }
}

namespace {

using FieldSet = std::set<std::string>;

// The keys of every object in value, nested ones included.
void CollectKeys(const nlohmann::json& value, FieldSet& keys) {
    // Adds to the set and never clears it, so several outputs can be gathered into one. For
    // {"variables": [{"name": "USER"}]} it takes variables and name. An array has no keys itself
    // but is searched for objects; other values add nothing.
    if (value.is_object()) {
        for (const auto& [key, inner] : value.items()) {
            keys.insert(key);
            CollectKeys(inner, keys);
        }
    } else if (value.is_array()) {
        for (const auto& inner : value) CollectKeys(inner, keys);
    }
}

// The field names that the user guide gives in the `backquoted` names of the command's bullet.
FieldSet GuideFields(const std::string& guide, const std::string& command) {
    const std::string start = "- `" + command + " --json`";
    const auto at = guide.find(start);
    // No bullet gives no fields, which cannot equal what the command printed, so the test fails
    // and does not skip the command.
    if (at == std::string::npos) return {};
    // The part ends where the next bullet starts. For the last bullet find gives npos, and substr
    // then takes everything to the end.
    const std::string part = guide.substr(at, guide.find("\n- ", at + 1) - at);
    // Letters only, with a small one first: `matchText` is taken, while `books --json`, with its
    // blank and hyphens, is not.
    const std::regex name("`([a-z][A-Za-z]*)`");
    FieldSet fields;
    for (auto it = std::sregex_iterator(part.begin(), part.end(), name);
         it != std::sregex_iterator(); ++it)
        fields.insert((*it)[1]);
    return fields;
}

// The field names that the man page gives for the command under --json: the paragraph after
// ".B COMMAND", after its last colon, names separated by commas and parentheses.
FieldSet ManPageFields(const std::string& page, const std::string& command) {
    const auto json = page.find("Prints JSON");
    // The search starts at "Prints JSON", so an entry of the same name earlier in the page is
    // passed over. If those words are missing, this search finds nothing either.
    const auto at = page.find(".B " + command + "\n", json);
    if (json == std::string::npos || at == std::string::npos) return {};
    // A line that begins with a dot is the next roff request and ends the paragraph.
    std::string part = page.substr(at, page.find("\n.", at + 1) - at);
    // Without a colon, rfind gives npos, and adding 1 makes 0, so the whole part is kept.
    part = part.substr(part.rfind(':') + 1);
    FieldSet fields;
    // A name runs up to the next comma or parenthesis, blanks and line feeds included: "variables
    // (name, start)" gives "variables ", "name" and "start". The loop below cuts the blanks at the
    // end.
    const std::regex name("[^,()\\s][^,()]*");
    for (auto it = std::sregex_iterator(part.begin(), part.end(), name);
         it != std::sregex_iterator(); ++it) {
        std::string field = it->str();
        // isspace is defined only for values of unsigned char and EOF, hence the cast for bytes
        // beyond ASCII.
        while (!field.empty() && std::isspace(static_cast<unsigned char>(field.back())))
            field.pop_back();
        fields.insert(field);
    }
    return fields;
}

}  // namespace

// Every field that the JSON outputs print is documented, in the user guide and the man page,
// and nothing documented is missing from what they print.
TEST_F(CliRun, the_json_outputs_print_the_documented_fields) {
    // The rule needs a variable, or the variable's own fields, nested in the rule, would not be
    // printed and so not be compared.
    Write("rules.sri", "[A]\nENDS=@olddomain.example\nUSER=START TO `@`\nEMAILADDR=%USER%x\n");
    const std::string rules = (Folder() / "rules.sri").string();
    // A broken book makes the listing print its error field beside the fields of the readable
    // books.
    Write("Broken.vcf", "BEGIN:VCARD\r\n");
    std::map<std::string, FieldSet> printed;
    CollectKeys(nlohmann::json::parse(Invoke({"rules", "--json", rules}).out), printed["rules"]);
    // One address that the rule fits and one that it does not, so the fields of both kinds of line
    // are gathered.
    const auto rewritten =
        Invoke({"rewrite", "--json", rules, "ann@olddomain.example", "bo@else.example"});
    std::istringstream lines(rewritten.out);
    for (std::string line; std::getline(lines, line);)
        CollectKeys(nlohmann::json::parse(line), printed["rewrite"]);
    CollectKeys(
        nlohmann::json::parse(Invoke({"books", "--json", "--account", Folder().string()}).out),
        printed["books"]);
    const std::string guide = ReadFile(ORVANTIS_SOURCE "/docs/user-guide.md");
    const std::string page = ReadFile(ORVANTIS_SOURCE "/data/orvantis-cli.1");
    // "problems" is printed only for a book with unreadable parts: it is documented as such.
    printed["books"].insert("problems");
    for (const auto& [command, fields] : printed) {
        SCOPED_TRACE(command);
        // The sets must be equal, so a new field fails here until both documents name it, and so
        // does a field that was removed from the output but not from them.
        EXPECT_EQ(GuideFields(guide, command), fields);
        EXPECT_EQ(ManPageFields(page, command), fields);
    }
}
