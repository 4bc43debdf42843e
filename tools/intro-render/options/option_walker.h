// The command line of a command, walked against the table of its options: unknown options,
// missing values and options given twice are refused with a message. A value follows its option
// as the next argument (--time 12.5, -o f.png) or, for the long name, after an equals sign
// (--time=12.5, --output=f.png). The same table writes the options' part of the help. No output,
// no exit, so that the parsing can be tested and fuzzed as a function.
#pragma once

#include "tools/intro-render/options/output_name.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

struct OptionSpec {
    const char* name;  // "--output"
    const char* alias; // "-o", or nullptr
    const char* value; // the value's name in the help ("FILE"), or nullptr for a flag
    std::string help;  // what the option does, for the help
};

// Called with the option's table entry (by its long name) and its value ("" for a flag).
using OptionHandler =
    std::function<bool(const std::string& name, const std::string& value, std::string& error)>;
// Called with an argument that is not an option (including "-"); nullptr: none are taken.
using PositionalHandler = std::function<bool(const std::string& argument, std::string& error)>;

// Returns false with a message on bad usage. Sets help and stops at -h or --help.
bool walk_options(const std::vector<std::string>& args, std::span<const OptionSpec> options,
                  bool& help, std::string& error, const OptionHandler& on_option,
                  const PositionalHandler& on_positional = nullptr);

// Called once the whole line is walked, unless help was asked for: the command's checks on what
// it was given as a whole (options that must be there, the output's name).
using LineCheck = std::function<bool(std::string& error)>;

// walk_options, then check.
bool walk_and_check(const std::vector<std::string>& args, std::span<const OptionSpec> options,
                    bool& help, std::string& error, const OptionHandler& on_option,
                    const LineCheck& check, const PositionalHandler& on_positional = nullptr);

// The options' part of a command's help: one entry per option of the table, then -h/--help, then
// how values are written (and the number grammar, for a command that takes numbers).
std::string options_help(std::span<const OptionSpec> options, bool takes_numbers);

// A command's -o: where its value goes, and whether it was given at all (an empty name counts as
// given, and its name check refuses it).
class OutputOption {
  public:
    explicit OutputOption(std::string& path) : path_(path) {}
    bool take(const std::string& value) {
        path_ = value;
        given_ = true;
        return true;
    }
    bool given() const { return given_; }
    // Given (else "say where to write <what>, with -o example"), and a name that fits the format.
    bool check(const OutputFormat& format, const char* example, std::string& error) const;

  private:
    std::string& path_;
    bool given_ = false;
};
