// The command line of a subcommand, walked against a table of its options: unknown options,
// missing values and options given twice are refused with a message. No output, no exit, so
// that the parsing can be tested and fuzzed as a function.
#pragma once

#include "tools/intro-render/options/output_name.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

struct OptionSpec {
    const char* name;  // "--output"
    const char* alias; // "-o", or nullptr
    bool takes_value;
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
    // Given (else "say where to write <what>, with -o example"), and a name that fits the format.
    bool check(const OutputFormat& format, const char* example, std::string& error) const;

  private:
    std::string& path_;
    bool given_ = false;
};
