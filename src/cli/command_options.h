#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvantis::cli {

// What a command of orvantis-cli takes on its command line, declared in the program's own
// words: a name starting with "--" is an option, any other a positional argument. Each call
// gives the option's handle, for the rules between options. The command line reader
// (command_line.cpp) fills the values as it parses.
class CommandOptions {
  public:
    using Handle = int;

    virtual ~CommandOptions() = default;
    // An option without a value: value becomes true when it is given.
    virtual Handle Flag(const std::string& name, bool& value, const std::string& help) = 0;
    // An option or argument with one value.
    virtual Handle Text(const std::string& name, std::string& value, const std::string& help) = 0;
    // A repeatable option, or the arguments that remain.
    virtual Handle Texts(const std::string& name, std::vector<std::string>& values,
                         const std::string& help) = 0;
    // An option whose value is a positive whole number, shown in help as typeName.
    virtual Handle PositiveNumber(const std::string& name, std::optional<int>& value,
                                  const std::string& help, const std::string& typeName) = 0;
    // option must be given.
    virtual void Require(Handle option) = 0;
    // option may be given only with other.
    virtual void Needs(Handle option, Handle other) = 0;
    // option may not be given with other.
    virtual void Excludes(Handle option, Handle other) = 0;
};

}  // namespace orvantis::cli
