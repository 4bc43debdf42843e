/*
 * Reads numbers in two steps: grammar_decimals checks the text's shape and counts its decimals,
 * then grammar_value turns it into a double that is compared with the rule's bounds. A failure at
 * either step builds the same refusal, and the grammar is explained only when the shape was wrong.
 * The int overload goes through the double one.
 */
#include "tools/intro-render/options/number_parser.h"

#include "tools/intro-render/options/decimal_text.h"

#include <charconv>
#include <limits>
#include <string_view>
#include <system_error>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The text's decimals (trailing zeros aside), or -1 when it is not a number of the grammar.
int grammar_decimals(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_digit(text[i])) {
        ++i;
    }
    if (i == 0) {
        return -1;
    }
    if (i == text.size()) {
        return 0;
    }
    if (text[i] != '.') {
        return -1;
    }
    const std::size_t fraction = ++i;
    while (i < text.size() && is_digit(text[i])) {
        ++i;
    }
    if (i == fraction || i != text.size()) {
        return -1;
    }
    std::size_t end = text.size();
    while (end > fraction && text[end - 1] == '0') {
        --end;
    }
    return static_cast<int>(end - fraction);
}

// The value of a text of the grammar. Too many digits for a double: infinity, or 0 for a
// fraction too small (its integer part is all zeros).
double grammar_value(std::string_view text) {
    double value = 0.0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem == std::errc::result_out_of_range) {
        // from_chars reports out of range both for results too large and too small; when the first
        // character that is not '0' is the point, the integer part is all zeros, so the text is a
        // tiny fraction and becomes 0, and otherwise it is huge and becomes infinity, which any
        // finite upper bound then refuses.
        return text.find_first_not_of('0') == text.find('.')
                   ? 0.0
                   : std::numeric_limits<double>::infinity();
    }
    return value;
}

std::string refusal(const std::string& text, const NumberRule& rule, bool in_grammar) {
    std::string message = std::string(rule.option) + " takes " + rule.what + " from " +
                          exact_decimal(rule.least) + " to " +
                          (rule.most_said != nullptr ? rule.most_said : exact_decimal(rule.most));
    if (rule.decimals > 0) {
        message += " with at most " + std::to_string(rule.decimals) + " decimals";
    }
    if (rule.note != nullptr) {
        message += std::string(" (") + rule.note + ")";
    }
    message += ", not \"" + text + "\"";
    if (!in_grammar) {
        message += "; numbers are decimal digits with an optional fraction, such as 12 or 12.5: "
                   "no sign, exponent, hexadecimal or spaces";
    }
    return message;
}

} // namespace

bool parse_number(const std::string& text, const NumberRule& rule, double& value,
                  std::string& error) {
    const int decimals = grammar_decimals(text);
    if (decimals < 0) {
        error = refusal(text, rule, false);
        return false;
    }
    const double read = grammar_value(text);
    // The decimal count ignores trailing zeros, so "30.000" passes a whole-number rule while "1.5"
    // fails one; kAnyDecimals skips the count, and the grammar already excludes nan, so the bound
    // comparisons always decide.
    if ((rule.decimals != kAnyDecimals && decimals > rule.decimals) || read < rule.least ||
        read > rule.most) {
        error = refusal(text, rule, true);
        return false;
    }
    value = read;
    return true;
}

bool parse_number(const std::string& text, const NumberRule& rule, int& value, std::string& error) {
    double read = 0.0;
    if (!parse_number(text, rule, read, error)) {
        return false;
    }
    // The cast is exact only for the rules the header allows here, whole numbers with int-sized
    // bounds, because the read value has then passed both the decimal and the bound checks.
    value = static_cast<int>(read);
    return true;
}
