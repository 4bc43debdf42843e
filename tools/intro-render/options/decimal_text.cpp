#include "tools/intro-render/options/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

namespace {

// A double's digits: the longest fixed form, of the smallest subnormal, has about 330 of them.
constexpr std::size_t longest_fixed = 400;

// Doubles hold 17 significant digits; more decimals than that tell nothing more apart.
constexpr int most_decimals = 17;

} // namespace

std::string exact_decimal(double value) {
    char text[longest_fixed];
    const auto written =
        std::to_chars(text, text + sizeof text, value + 0.0, std::chars_format::fixed);
    return std::string(text, written.ptr);
}

std::string exact_decimal(double value, int decimals) {
    std::string text = exact_decimal(value);
    const int have = exact_decimals(value);
    if (have < decimals) {
        if (have == 0) {
            text += '.';
        }
        text.append(static_cast<std::size_t>(decimals - have), '0');
    }
    return text;
}

int exact_decimals(double value) {
    const std::string text = exact_decimal(value);
    const std::size_t point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

int decimals_to_tell_apart(std::span<const double> values, int fewest) {
    std::vector<double> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Rounding keeps the order, so neighbours are the only values that can meet.
    int decimals = fewest;
    for (std::size_t i = 1; i < sorted.size() && decimals < most_decimals;) {
        if (fixed_decimal(sorted[i - 1], decimals) == fixed_decimal(sorted[i], decimals)) {
            ++decimals;
            i = 1;
        } else {
            ++i;
        }
    }
    return decimals;
}

std::string fixed_decimal(double value, int decimals) {
    char text[longest_fixed];
    // Adding zero turns the -0 that rounding can leave into 0.
    std::snprintf(text, sizeof text, "%.*f", decimals, value + 0.0);
    return text;
}

std::string counted(long long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
