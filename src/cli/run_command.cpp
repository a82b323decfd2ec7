/*
 * Carries one processing run from the command line to its exit status. The instructions are read
 * first, then the service is opened and the chosen books are checked against its list, so that a
 * wrong file or book name ends the command before processing starts. A dry run then swaps in its
 * own service objects, and the processor does the work, with the terminal host passing on Ctrl-C
 * through a shared RunControl. The outcome picks the closing message and the status.
 */
#include "run_command.h"

#include <algorithm>
#include <ostream>
#include <set>

#include "base/interrupt_watch.h"
#include "base/path_text.h"
#include "cli/display_text.h"
#include "cli/instruction_file.h"
#include "cli/terminal_run_host.h"
#include "processing/address_book_processor.h"
#include "processing/run_files.h"
#include "processing/run_setup.h"
#include "rewrite/address_rewriter.h"
#include "rules/rule_list.h"
#include "service/service_error.h"
#include "service/session_factory.h"

namespace orvantis::cli {

namespace {

// The shell convention for a program ended by Ctrl-C: 128 plus 2, the number of SIGINT.
constexpr int kExitInterrupted = 130;

}  // namespace

void RunCommand::Declare(CommandOptions& options) {
    service_.Declare(options);
    options.Text("--rules", rules_,
                 "Instruction file (default: ORVANTIS.SRI in the program's home)");
    options.Texts("--book", books_, "Process this address book (repeatable; default: every book)");
    options.Flag("--prompt", prompt_, "Confirm each change on the terminal (y/N)");
    const auto dryRun =
        options.Flag("--dry-run", dryRun_,
                     "Change nothing and write no log file; print the log the run would write");
    options.Needs(options.Flag("--diff", diff_,
                               "After the log, print each change the run would make, book by "
                               "book (old -> new)"),
                  dryRun);
    options.Flag("--drop-kept", dropKept_,
                 "First remove the old addresses that a KEEPOLD rule kept beside their new ones");
    options.Text("--log", log_, "Run log file (default: ORVANTIS.LOG in the program's home)");
    options.PositiveNumber("--keep-backups", keepBackups_,
                           "Keep the newest N backups of each book written (default: KeepBackups "
                           "in ORVANTIS.INI, else 10)",
                           "N");
}

int RunCommand::Run(const Streams& streams) const {
    // Ctrl-C is noted from the start, so that one pressed while the books are read stops the
    // run before anything is changed, with a word, rather than ending the program unannounced.
    InterruptWatch interrupts;
    const auto home = ProgramHome();
    const auto rulesFile = rules_.empty() ? home / kDefaultRulesFileName : Utf8Path(rules_);
    RunInstructions instructions;
    // The two ways differ when the file is missing: a named one ends the command here with a usage
    // error, while the default one leaves its reason in noRules and the command goes on.
    if (rules_.empty()) {
        instructions = ReadRunInstructions(rulesFile);
    } else {
        // A file the user named must be there and readable.
        auto named = ReadNamedInstructionFile(rules_, streams);
        if (!named) return kExitUsage;
        instructions.file = std::move(*named);
        // Reads instructions.file, as named was moved from on the line before.
        instructions.noRules = NoRulesText(rulesFile, instructions.file);
    }
    AddressRewriter rewriter(instructions.file.rules);

    OpenedService opened;
    try {
        // Creating the session and opening it share one try block, so a ServiceError from either
        // is told as a failed login.
        opened = OpenService(service_.CreateSession(keepBackups_));
    } catch (const ServiceError& error) {
        ReportFailure(streams, std::string("Unable to login! ") + error.what());
        return kExitFailed;
    }
    // A reference into opened, not a copy: once ForDryRun has replaced opened, names and
    // isSelected read the new list.
    const std::vector<std::string>& names = opened.bookNames;
    // Having no books is told but does not return here; without --book the command goes on to the
    // processor.
    if (names.empty()) ReportFailure(streams, opened.session->NoBooksText());
    // A set, so a book named twice counts once. Empty means that no --book was given and every
    // book is selected.
    const std::set<std::string> selected(books_.begin(), books_.end());
    for (const auto& book : selected) {
        // Names must match exactly, letter case included, and one unknown name ends the command
        // even when the others are right.
        if (std::find(names.begin(), names.end(), book) == names.end()) {
            std::string known;
            for (const auto& name : names) {
                if (!known.empty()) known += ", ";
                known += name;
            }
            ReportFailure(streams, "no address book named " + book + "; the books are: " + known);
            return kExitUsage;
        }
    }

    // Only a warning at this point: the NoRules outcome below is what fails the run. Mistakes in
    // the file do not touch the exit status, so the result of WarnOfMistakes is dropped.
    if (!instructions.noRules.empty())
        streams.err << "orvantis-cli: warning: " << instructions.noRules << '\n';
    (void)WarnOfMistakes(rulesFile, instructions.file.warnings, streams);
    // row counts from 0 and indexes names directly, so row 0 is the first book; it must stay below
    // names.size().
    const auto isSelected = [&](int row) {
        return selected.empty() || selected.contains(names[static_cast<std::size_t>(row)]);
    };
    const auto unread = UnreadParts(*opened.bookList, static_cast<int>(names.size()), isSelected);
    for (const auto& part : unread) ReportFailure(streams, "warning: " + part);
    if (dryRun_) {
        try {
            // The session and book list given to the processor below are then those of the dry
            // run. If the call throws, the assignment does not happen and the command ends.
            opened = ForDryRun(opened, isSelected);
        } catch (const ServiceError& error) {
            ReportFailure(streams, error.what());
            return kExitFailed;
        }
    }
    // The last look at Ctrl-C before processing; from here on the host takes it and turns it into
    // a stop request.
    if (interrupts.Pending()) {
        ReportFailure(streams,
                      "stopped by Ctrl-C while the address books were read; nothing was "
                      "changed and no log file was written");
        return kExitInterrupted;
    }
    RunControl control;
    // Keeps references to streams, interrupts and control, so these must be declared before it and
    // outlive it.
    TerminalRunHost host(streams, interrupts, control, names, selected, prompt_);
    const auto logFile = log_.empty() ? home / kLogFileName : Utf8Path(log_);
    std::vector<RunChange> changes;
    // Changes are gathered only for --diff; otherwise the processor gets a null pointer in their
    // place.
    AddressBookProcessor processor(
        control, host, rewriter, opened.session.get(), opened.bookList,
        {logFile, dryRun_, diff_ ? &changes : nullptr, home, service_.Address(), dropKept_});
    try {
        const RunOutcome outcome = processor.ProcessAddressBooks();
        // Not counted as a failure: the user is told, and the status is 0.
        if (outcome == RunOutcome::NothingSelected) {
            ReportFailure(streams, kNothingSelected);
            return kExitOk;
        }
        if (outcome == RunOutcome::NoRules) {
            ReportFailure(
                streams, instructions.noRules + "; no address book was changed" +
                             (dryRun_ ? "" : ", and the log at " + PathText(logFile) + " says so"));
            return kExitFailed;
        }
        if (outcome == RunOutcome::Stopped) {
            // Separates a stop before any book was written from one after some were, since the
            // message must say whether changes were kept. A dry run is told first, as it writes
            // neither books nor log.
            const bool written = !processor.Summary().booksWritten.empty();
            streams.err << "orvantis-cli: stopped by Ctrl-C; "
                        << (dryRun_    ? "nothing was changed and no log file was written"
                            : !written ? "no address book was written, and the log, whose last "
                                         "line says where the run stopped, went to " +
                                             PathText(logFile)
                                       : "the changes so far were written back, and the log, "
                                         "whose last line says where the run stopped, to " +
                                             PathText(logFile))
                        << '\n';
            return kExitInterrupted;
        }
    } catch (const std::exception& error) {
        ReportFailure(streams, error.what());
        return kExitFailed;
    }
    // Reached only when the run was not stopped. The first test catches a Ctrl-C the host had
    // already passed on, the second one that nobody had taken yet.
    if (control.StopRequested() || host.InterruptPending()) {
        streams.err << "orvantis-cli: Ctrl-C came after the run's last group, when only writing "
                       "the books back was left, so the run went on to its end\n";
    }
    // The changes follow the log on standard output, while the summary goes to standard error, so
    // redirected output holds no summary.
    if (diff_) streams.out << '\n' << ForStream(ChangesText(changes), streams.outputIsTerminal);
    streams.err << "orvantis-cli: "
                << SummaryText(processor.Summary(), dryRun_,
                               {PathText(logFile), opened.session->BackupLocation()})
                << '\n';
    return kExitOk;
}

}  // namespace orvantis::cli
