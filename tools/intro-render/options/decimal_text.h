// Numbers as the tools write them in messages and on pictures: with as many digits as it takes to
// tell two numbers apart, so that no message calls 67.6000001 s "67.6 s" beside the song's end at
// 67.6 s, and no two labels of different times read alike.
#pragma once

#include <span>
#include <string>

// The shortest decimal that reads back as this very number, without an exponent: "67.6",
// "0.0000001", "1000". Two different numbers are never written alike.
std::string exact_decimal(double value);

// The same with at least `decimals` digits after the point (12.5 with 2: "12.50"), so that the
// numbers of a list line up and each keeps every digit of its own.
std::string exact_decimal(double value, int decimals);

// The digits after the point that exact_decimal writes.
int exact_decimals(double value);

// The fewest decimals, `fewest` or more, with which fixed_decimal writes every two different
// values differently (for values that are computed, whose exact digits would run on).
int decimals_to_tell_apart(std::span<const double> values, int fewest);

// The value rounded to `decimals` digits after the point; never "-0".
std::string fixed_decimal(double value, int decimals);

// "1 frame", "2 frames".
std::string counted(long long count, const char* one, const char* many);
