// The one grammar of numbers on intro-render's command lines, for every time, position, rate and
// count: decimal digits with an optional fraction ("12", "12.5", "007", "30.000"). Nothing else:
// no sign, no exponent, no hexadecimal, no leading or trailing space, no ".5" or "5.", no inf or
// nan. Each option then gives its bounds and how many decimals it allows; trailing zeros of the
// fraction do not count, so "30.000" is the whole number 30.
#pragma once

#include <string>

// No limit on the decimals.
inline constexpr int kAnyDecimals = -1;

struct NumberRule {
    const char* option; // "--fps", named in the messages
    const char* what;   // "a number of frames per second", as in "--fps takes <what> from ..."
    double least;
    double most;
    int decimals;               // digits after the point, trailing zeros aside; 0: whole numbers
    const char* note = nullptr; // said after the bounds: "0 best, 51 smallest"
    const char* most_said = nullptr; // the upper bound in words, instead of its number
};

// The grammar as the help pages state it.
inline constexpr const char* kNumberGrammar =
    "Numbers are decimal digits with an optional fraction (12, 12.5, 0.25): no sign, exponent,\n"
    "hexadecimal or spaces.\n";

// Reads text as a number of the grammar inside the rule's bounds and decimals. Otherwise false
// with "<option> takes <what> from <least> to <most>[ with at most N decimals][ (note)], not
// "<text>"", and the grammar when the text is not a number of it. The bounds are written with
// exact_decimal (decimal_text.h).
bool parse_number(const std::string& text, const NumberRule& rule, double& value,
                  std::string& error);
// The same for a rule of whole numbers whose bounds fit an int.
bool parse_number(const std::string& text, const NumberRule& rule, int& value, std::string& error);
