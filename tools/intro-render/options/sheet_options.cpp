/*
 * Reads intro-render sheet's arguments into SheetOptions through walk_and_check: a three-option
 * table, a handler taking each option as met, and a final check. --times is a comma-separated list
 * of seconds; when it is absent, the final check reads default_sheet_times into the list instead.
 */
#include "tools/intro-render/options/sheet_options.h"

#include "tools/intro-render/options/option_walker.h"
#include "tools/intro-render/options/time_options.h"

#include <array>

namespace {

// The --times help is joined from strings at run time, so the table is built once, on the first
// call, in a function-local static.
const std::array<OptionSpec, 3>& sheet_table() {
    static const std::array<OptionSpec, 3> table{{
        {"--output", "-o", "FILE", "where to write the PNG (*.png; not standard output)"},
        {"--times", nullptr, "LIST",
         "comma-separated seconds, at most " + std::to_string(max_sheet_moments) +
             " (default: " + default_sheet_times + ")"},
        {"--shader", nullptr, "FILE", "use this fragment shader instead of the built-in one"},
    }};
    return table;
}

// Comma-separated times in seconds, at least one, at most a sheet's worth.
bool parse_time_list(const std::string& text, std::vector<double>& times, std::string& error) {
    // Cleared first so that the list holds only this text's times.
    times.clear();
    std::size_t start = 0;
    while (true) {
        // Each piece runs up to the next comma, or to the end when find gives npos, because substr
        // clamps the length; "1,,2" and "1," hand parse_seconds an empty piece.
        const std::size_t comma = text.find(',', start);
        double seconds = 0.0;
        if (!parse_seconds("--times", text.substr(start, comma - start), seconds, error)) {
            return false;
        }
        times.push_back(seconds);
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    // The count is checked only after every piece has been read, so a bad time is reported before
    // a list that is too long.
    if (times.size() > max_sheet_moments) {
        error = "--times lists " + std::to_string(times.size()) +
                " moments; one sheet holds at most " + std::to_string(max_sheet_moments) +
                ": make several sheets";
        return false;
    }
    return true;
}

} // namespace

bool parse_sheet_options(const std::vector<std::string>& args, SheetOptions& options, bool& help,
                         std::string& error) {
    OutputOption output(options.output);
    const auto on_option = [&](const std::string& name, const std::string& value,
                               std::string& problem) {
        if (name == "--times") {
            return parse_time_list(value, options.times, problem);
        }
        if (name == "--shader") {
            options.shader_path = value;
            return true;
        }
        // The only other entry in sheet_table is --output.
        return output.take(value);
    };
    const auto check = [&](std::string& problem) {
        // The list is empty here only when --times was never given, since a given list holds at
        // least one time or the walk has already failed.
        if (options.times.empty()) {
            parse_time_list(default_sheet_times, options.times, problem);
        }
        return output.check({"the sheet", "PNG", ".png"}, "SHEET.png", problem);
    };
    return walk_and_check(args, sheet_table(), help, error, on_option, check);
}

std::string sheet_help() {
    return "usage: intro-render sheet -o SHEET.png [--times T1,T2,...] [--shader FILE]\n"
           "\n"
           "Draws the frames the program shows at the given moments, without a window, and lays\n"
           "them out as half-size thumbnails, four to a row, each with its time under it. The "
           "file\n"
           "appears under its name only once it is complete.\n"
           "\n" +
           options_help(sheet_table(), true);
}
