/*
 * Parses the arguments with CLI11 and runs the one command they name. The command objects are
 * built on app before parsing, so that their subcommands are known to it, and afterwards the one
 * selected gives the exit code.
 */
#include "cli_app.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "cli/books_command.h"
#include "cli/rewrite_command.h"
#include "cli/rules_command.h"
#include "cli/run_command.h"
#include "cli/runs_command.h"
#include "cli/undo_command.h"

namespace orvantis::cli {

int RunCli(const std::vector<std::string>& args, const Streams& streams) {
    CLI::App app{"orvantis-cli: rewrite address book e-mail addresses by an instruction file",
                 "orvantis-cli"};
    app.set_version_flag("--version", "orvantis-cli " ORVANTIS_VERSION);
    app.set_help_all_flag("--help-all", "Print the help of every command and exit");
    // Parsing fails unless exactly one subcommand is given.
    app.require_subcommand(1);
    const RulesCommand rules(app);
    const RewriteCommand rewrite(app);
    const BooksCommand books(app);
    const RunCommand run(app);
    const RunsCommand runs(app);
    const UndoCommand undo(app);
    const auto named = [&](CLI::App* command) { return command->check_name(args.front()); };
    // The empty check must come first, as args.front() needs an element. Arguments with a leading
    // dash, such as --version, are left to CLI11.
    if (!args.empty() && !args.front().starts_with('-') && app.get_subcommands(named).empty()) {
        // CLI11 would only say that a subcommand is required.
        streams.err
            << "orvantis-cli: unknown command " << args.front()
            << "; the commands are rules, rewrite, books, run, runs and undo (see --help)\n";
        return kExitUsage;
    }
    try {
        // "books --json" is handed over as "--json", "books", since the parser takes arguments
        // from the back.
        std::vector<std::string> reversed(args.rbegin(),
                                          args.rend());  // CLI11 takes them backwards
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        // Help and version requests arrive as exceptions too, with exit code 0, and so end in
        // kExitOk.
        return app.exit(error, streams.out, streams.err) == 0 ? kExitOk : kExitUsage;
    }
    if (rules.Selected()) return rules.Run(streams);
    if (books.Selected()) return books.Run(streams);
    if (run.Selected()) return run.Run(streams);
    if (runs.Selected()) return runs.Run(streams);
    if (undo.Selected()) return undo.Run(streams);
    // With one subcommand required and the other five ruled out, rewrite is what remains.
    return rewrite.Run(streams);
}

}  // namespace orvantis::cli
