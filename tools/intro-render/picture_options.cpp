/*
 * Parses the picture subcommands' arguments: seconds, play positions in sample frames,
 * comma-separated lists of seconds, and a pass index. Each parser fails with a message that quotes
 * the text it was given.
 */
#include "tools/intro-render/picture_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

bool parse_seconds(const std::string& text, double& seconds, std::string& error) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be consumed; errno catches overflow and underflow, and isfinite refuses
    // the "inf" and "nan" that strtod accepts.
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(value)) {
        error = "\"" + text + "\" is not a time in seconds (for example 12.5)";
        return false;
    }
    if (value < 0.0) {
        error = "time " + text + " lies before the start of the song; give 0 or more seconds";
        return false;
    }
    if (value > latest_seconds) {
        error = "time " + text + " lies beyond what a play position can hold (about 48694 s)";
        return false;
    }
    seconds = value;
    return true;
}

bool parse_position(const std::string& text, std::int32_t& position, std::string& error) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size() || errno != 0) {
        error = "\"" + text + "\" is not a play position in sample frames (for example 441000)";
        return false;
    }
    // Whatever strtoll returns is checked against the signed 32-bit range; 0 and 2147483647 both
    // pass.
    if (value < 0 || value > 2147483647LL) {
        error = "play position " + text + " is outside 0 to 2147483647 sample frames";
        return false;
    }
    position = static_cast<std::int32_t>(value);
    return true;
}

std::int32_t position_at_seconds(double seconds) {
    // Rounds to the nearest sample frame: 10 s at 44100 Hz gives 441000, and any time up to
    // latest_seconds stays within int32.
    return static_cast<std::int32_t>(std::lround(seconds * kSampleRate));
}

bool parse_time_list(const std::string& text, std::vector<double>& times, std::string& error) {
    times.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // At the last item comma is npos, and substr(start, npos) takes the rest of the text.
        const std::string item =
            text.substr(start, comma == std::string::npos ? comma : comma - start);
        double seconds = 0.0;
        // An empty item, as in "1,,2" or after a trailing comma, fails here; times keeps the items
        // read before it.
        if (!parse_seconds(item, seconds, error)) {
            return false;
        }
        times.push_back(seconds);
        if (comma == std::string::npos) {
            return true;
        }
        start = comma + 1;
    }
}

bool parse_pass(const std::string& text, int& pass, std::string& error) {
    if (text == "0" || text == "1" || text == "2") {
        pass = text[0] - '0';
        return true;
    }
    error =
        "--pass takes 0 (scene), 1 (blur) or 2 (grade, the final picture), not \"" + text + "\"";
    return false;
}
