// Checks on the name of a tool's output file, made before any work starts.
#pragma once

#include <string>

// What an output file holds, for the messages: "the picture" is written as "PNG" in "*.png".
struct OutputFormat {
    const char* what;
    const char* format;
    const char* extension; // with its dot, compared without regard to case
};

// Refuses an empty name, "-" (the tools write whole files and move them into place, so there
// is no writing to standard output) and a name without the format's extension. No file access.
bool check_output_name(const std::string& name, const OutputFormat& format, std::string& error);

// Refuses an output that is the input file itself, under whatever name, so that it is never
// overwritten.
bool check_output_is_not_input(const std::string& output, const std::string& input,
                               const char* input_option, std::string& error);
