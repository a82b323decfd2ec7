/*
 * Makes a new object for each command and hands them all to the caller, who owns them.
 */
#include "cli/books_command.h"
#include "cli/command.h"
#include "cli/rewrite_command.h"
#include "cli/rules_command.h"
#include "cli/run_command.h"
#include "cli/runs_command.h"
#include "cli/undo_command.h"

namespace orvantis::cli {

std::vector<std::unique_ptr<Command>> CommandTable() {
    std::vector<std::unique_ptr<Command>> commands;
    // RunCli builds its subcommands from this list alone. push_back moves each pointer in; a
    // braced list would have to copy it, which unique_ptr forbids.
    commands.push_back(std::make_unique<RulesCommand>());
    commands.push_back(std::make_unique<RewriteCommand>());
    commands.push_back(std::make_unique<BooksCommand>());
    commands.push_back(std::make_unique<RunCommand>());
    commands.push_back(std::make_unique<RunsCommand>());
    commands.push_back(std::make_unique<UndoCommand>());
    return commands;
}

}  // namespace orvantis::cli
