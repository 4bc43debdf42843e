#include "tools/intro-render/options/option_walker.h"

#include <algorithm>

bool walk_options(const std::vector<std::string>& args, std::span<const OptionSpec> options,
                  bool& help, std::string& error, const OptionHandler& on_option,
                  const PositionalHandler& on_positional) {
    help = false;
    std::vector<bool> seen(options.size(), false);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            help = true;
            return true;
        }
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
        const auto match = std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) {
            return arg == o.name || (o.alias != nullptr && arg == o.alias);
        });
        if (match == options.end()) {
            error = "unknown argument \"" + arg + "\"";
            return false;
        }
        const auto index = static_cast<std::size_t>(match - options.begin());
        if (seen[index]) {
            error = arg + " is given twice: give each option once";
            return false;
        }
        seen[index] = true;
        std::string value;
        if (match->takes_value) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            value = args[++i];
        }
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
    return help || check(error);
}

bool OutputOption::check(const OutputFormat& format, const char* example,
                         std::string& error) const {
    if (!given_) {
        error = std::string("say where to write ") + format.what + ", with -o " + example;
        return false;
    }
    return check_output_name(path_, format, error);
}
