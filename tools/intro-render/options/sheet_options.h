// intro-render sheet: its options, their checks and its help.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A sheet's memory grows with its moments; this many make a picture of about 80 MB.
inline constexpr std::size_t max_sheet_moments = 256;

// Both sides of each shot change, the fades, and the long last shot.
inline constexpr const char* default_sheet_times = "0.3,0.99,1,5,9.99,10,12.5,14.99,15,30,50,67.3";

struct SheetOptions {
    std::string output;
    std::string shader_path;
    std::vector<double> times; // seconds; the default moments when none are given
};

// The arguments after the command's name. False with a message on bad usage; help is set for
// -h/--help.
bool parse_sheet_options(const std::vector<std::string>& args, SheetOptions& options, bool& help,
                         std::string& error);

std::string sheet_help();
