// The command line reader: the one file that knows CLI11. It builds orvantis-cli's commands
// from the command table, parses, and runs the command chosen.
#include "cli_app.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "base/text.h"
#include "cli/command.h"

namespace orvantis::cli {

namespace {

// A command's declarations as options of its CLI11 subcommand.
class Cli11Options : public CommandOptions {
  public:
    // Needed only while one command declares itself: the CLI11 options belong to the App and
    // outlive this object.
    explicit Cli11Options(CLI::App& command) : command_(command) {}

    Handle Flag(const std::string& name, bool& value, const std::string& help) override {
        // CLI11 keeps a reference to value and writes to it while parsing, as it does for the
        // options below.
        return Keep(command_.add_flag(name, value, help));
    }
    Handle Text(const std::string& name, std::string& value, const std::string& help) override {
        return Keep(command_.add_option(name, value, help));
    }
    Handle Texts(const std::string& name, std::vector<std::string>& values,
                 const std::string& help) override {
        return Keep(command_.add_option(name, values, help));
    }
    Handle PositiveNumber(const std::string& name, std::optional<int>& value,
                          const std::string& help, const std::string& typeName) override {
        // Zero and negative numbers fail the parse, so after a successful one value is either
        // empty, when the option was not given, or at least 1.
        return Keep(command_.add_option(name, value, help)
                        ->check(CLI::PositiveNumber)
                        ->type_name(typeName));
    }
    // A handle means something only to the object that gave it; at() throws std::out_of_range for
    // one past the end.
    void Require(Handle option) override { options_.at(option)->required(); }
    void Needs(Handle option, Handle other) override {
        // One way only: other may still be given without option.
        options_.at(option)->needs(options_.at(other));
    }
    void Excludes(Handle option, Handle other) override {
        options_.at(option)->excludes(options_.at(other));
    }

  private:
    // The handle is the option's index in options_: the first declared gets 0, the third 2.
    // Nothing may be removed or reordered there.
    Handle Keep(CLI::Option* option) {
        options_.push_back(option);
        return static_cast<Handle>(options_.size() - 1);
    }

    CLI::App& command_;
    std::vector<CLI::Option*> options_;
};

// "rules, rewrite, ... and undo": the commands' names for a message.
std::string NameList(const std::vector<std::unique_ptr<Command>>& commands) {
    std::vector<std::string> names;
    names.reserve(commands.size());
    for (const auto& command : commands) names.emplace_back(command->Name());
    return ListInWords(names);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const Streams& streams) {
    CLI::App app{"orvantis-cli: rewrite address book e-mail addresses by an instruction file",
                 "orvantis-cli"};
    app.set_version_flag("--version", "orvantis-cli " ORVANTIS_VERSION);
    app.set_help_all_flag("--help-all", "Print the help of every command and exit");
    // Exactly one subcommand, neither none nor two.
    app.require_subcommand(1);
    const auto commands = CommandTable();
    // Runs parallel to commands: the same index means the same command in both, which the loop at
    // the end relies on.
    std::vector<CLI::App*> subcommands;
    for (const auto& command : commands) {
        subcommands.push_back(app.add_subcommand(command->Name(), command->Summary()));
        Cli11Options options(*subcommands.back());
        command->Declare(options);
    }
    // With a filter, get_subcommands searches all the declared subcommands; without one it would
    // give those parsed, and nothing is parsed yet. args must not be empty here, hence the order
    // of the tests below.
    const auto named = [&](CLI::App* command) { return command->check_name(args.front()); };
    // An empty command line, or one that starts with an option such as --version, is left to the
    // parse.
    if (!args.empty() && !args.front().starts_with('-') && app.get_subcommands(named).empty()) {
        // CLI11 would only say that a subcommand is required.
        streams.err << "orvantis-cli: unknown command " << args.front() << "; the commands are "
                    << NameList(commands) << " (see --help)\n";
        return kExitUsage;
    }
    try {
        std::vector<std::string> reversed(args.rbegin(),
                                          args.rend());  // CLI11 takes them backwards
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        // Help and version requests arrive here too, with exit code 0; the codes CLI11 has for
        // real errors all become kExitUsage.
        return app.exit(error, streams.out, streams.err) == 0 ? kExitOk : kExitUsage;
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (subcommands[i]->parsed()) return commands[i]->Run(streams);
    }
    return kExitUsage;  // require_subcommand(1) leaves no other way
}

}  // namespace orvantis::cli
