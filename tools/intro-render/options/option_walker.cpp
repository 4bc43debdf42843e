/*
 * walk_options steps through the arguments once, splits a long option's "=value", matches the name
 * against the table by long name or alias, and hands the long name and value to the command's
 * handler; arguments not spelled as options go to the positional handler. walk_and_check adds the
 * command's whole-line check afterwards. options_help writes the same table as aligned, wrapped
 * help text.
 */
#include "tools/intro-render/options/option_walker.h"

#include "tools/intro-render/options/number_parser.h"

#include <algorithm>
#include <optional>

namespace {

// The full width of a help line, the left column included; wrapped gets what remains after the
// indent.
constexpr std::size_t help_columns = 90;

// "--time=12.5" is "--time" with the value "12.5"; other arguments are spelled whole.
struct Spelling {
    std::string name;
    std::optional<std::string> value;
};

// Only arguments starting with "--" split, at the first "=": "--output=a=b.png" gives "--output"
// and "a=b.png", while "-o=f.png" stays whole and is then an unknown argument.
Spelling spelling_of(const std::string& arg) {
    const std::size_t equals = arg.find('=');
    if (arg.rfind("--", 0) != 0 || equals == std::string::npos) {
        return {arg, std::nullopt};
    }
    return {arg.substr(0, equals), arg.substr(equals + 1)};
}

// text broken into lines of at most `width` columns where it can be, each after `indent`.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t width) {
    std::string out;
    std::size_t line = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        end = end == std::string::npos ? text.size() : end;
        const std::string word = text.substr(start, end - start);
        if (line > 0 && line + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            line = 0;
        }
        if (line > 0) {
            out += ' ';
            ++line;
        }
        out += word;
        line += word.size();
        start = end + 1;
    }
    return out;
}

} // namespace

bool walk_options(const std::vector<std::string>& args, std::span<const OptionSpec> options,
                  bool& help, std::string& error, const OptionHandler& on_option,
                  const PositionalHandler& on_positional) {
    help = false;
    std::vector<bool> seen(options.size(), false);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help ends the walk at once: "--help --bogus" prints the help, while "--bogus --help" has
        // already failed on the unknown argument.
        if (arg == "-h" || arg == "--help") {
            help = true;
            return true;
        }
        // Anything shorter than two characters or not starting with '-' is positional, so "" and
        // "-" are too.
        if (arg.size() < 2 || arg[0] != '-') {
            if (!on_positional) {
                error = "unexpected argument \"" + arg + "\"";
                return false;
            }
            if (!on_positional(arg, error)) {
                return false;
            }
            continue;
        }
        const Spelling spelled = spelling_of(arg);
        const auto match = std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) {
            return spelled.name == o.name || (o.alias != nullptr && spelled.name == o.alias);
        });
        if (match == options.end()) {
            // "--help=x" splits to "--help", which no table holds because help is matched only
            // when spelled whole above.
            error = spelled.name == "--help" ? "--help takes no value"
                                             : "unknown argument \"" + arg + "\"";
            return false;
        }
        const auto index = static_cast<std::size_t>(match - options.begin());
        // The flags are kept per table entry, so "--output a -o b" is refused like "-o a -o b";
        // the message names the spelling used the second time.
        if (seen[index]) {
            error = spelled.name + " is given twice: give each option once";
            return false;
        }
        seen[index] = true;
        std::string value;
        if (match->value == nullptr) {
            if (spelled.value) {
                error = spelled.name + " takes no value";
                return false;
            }
        } else if (spelled.value) {
            value = *spelled.value;
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            error = arg + " needs a value";
            return false;
        }
        // Handlers always get the long name from the table, whatever spelling was typed, so they
        // compare long names only.
        if (!on_option(match->name, value, error)) {
            return false;
        }
    }
    return true;
}

bool walk_and_check(const std::vector<std::string>& args, std::span<const OptionSpec> options,
                    bool& help, std::string& error, const OptionHandler& on_option,
                    const LineCheck& check, const PositionalHandler& on_positional) {
    if (!walk_options(args, options, help, error, on_option, on_positional)) {
        return false;
    }
    // After -h or --help the check is skipped, so "-h" alone succeeds even though required options
    // are missing.
    return help || check(error);
}

std::string options_help(std::span<const OptionSpec> options, bool takes_numbers) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const OptionSpec& option : options) {
        std::string left = option.alias != nullptr ? std::string(option.alias) + ", " : "";
        left += option.name;
        if (option.value != nullptr) {
            left += std::string(" ") + option.value;
        }
        entries.emplace_back(left, option.help);
    }
    entries.emplace_back("-h, --help", "show this text");
    std::size_t column = 0;
    for (const auto& entry : entries) {
        column = std::max(column, entry.first.size());
    }
    // Help text starts two spaces after the longest left column, which is itself indented by two:
    // with "-o, --output FILE" (17 characters) the longest, it starts at column 21 and wraps at 69
    // characters.
    const std::size_t indent = 2 + column + 2;
    std::string text;
    for (const auto& [left, help] : entries) {
        text += "  " + left + std::string(column - left.size() + 2, ' ') +
                wrapped(help, indent, help_columns - indent) + "\n";
    }
    text += "\nEach option is given at most once. A value follows its option as the next argument\n"
            "(--output FILE, -o FILE) or its long name after an equals sign (--output=FILE).\n";
    if (takes_numbers) {
        text += kNumberGrammar;
    }
    return text;
}

bool OutputOption::check(const OutputFormat& format, const char* example,
                         std::string& error) const {
    // take() sets given_ even for an empty value, so "-o ''" passes here and check_output_name
    // then refuses the empty name.
    if (!given_) {
        error = std::string("say where to write ") + format.what + ", with -o " + example;
        return false;
    }
    return check_output_name(path_, format, error);
}
