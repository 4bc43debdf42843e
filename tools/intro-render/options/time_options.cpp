/*
 * Reads command-line seconds as checked moments or as --from/--to bounds, and turns a SongRange
 * into a span of the song's sample frames. Moments may run past the song's end up to
 * latest_seconds, but range bounds stop at song_end_said_seconds. resolve_range caps both ends at
 * kSongFrames and then checks that the span holds at least one sample. The wording for the song's
 * end is built once and shared by every message.
 */
#include "tools/intro-render/options/time_options.h"

#include "synth/song_time.h"
#include "tools/intro-render/options/decimal_text.h"
#include "tools/intro-render/options/number_parser.h"

#include <algorithm>
#include <cmath>

namespace {

// Capped at kSongFrames, so any time past the last frame, the rounded-up said end among them, maps
// to the song's end and a span never leaves the song.
std::uint32_t song_frame_at(double seconds) {
    return static_cast<std::uint32_t>(
        std::min<std::int64_t>(frame_at_seconds(seconds), std::int64_t{kSongFrames}));
}

std::string seconds_text(double seconds) {
    return exact_decimal(seconds) + " s";
}

} // namespace

bool parse_seconds(const char* option, const std::string& text, double& seconds,
                   std::string& error) {
    return parse_number(text,
                        {option, "a time in seconds", 0.0, latest_seconds, kAnyDecimals,
                         past_song_end_note().c_str()},
                        seconds, error);
}

double song_end_said_seconds() {
    // Rounds the length up to a tenth of a second: 67.53 s gives ceil(675.3) = 676, so 67.6 s,
    // never earlier than the true end.
    return std::ceil(kSongSeconds * 10.0) / 10.0;
}

std::string song_end_text() {
    return seconds_text(song_end_said_seconds());
}

const std::string& song_end_phrase() {
    // Built on first use and kept; parse_seconds and parse_range_option hand the c_str() of these
    // strings to their rules, and those pointers stay valid for the life of the program.
    static const std::string phrase = "the song's end at " + song_end_text();
    return phrase;
}

const std::string& past_song_end_note() {
    static const std::string note = "past " + song_end_phrase() + " the picture goes on";
    return note;
}

bool parse_range_option(const std::string& name, const std::string& value, SongRange& range,
                        std::string& error) {
    if (name != "--from" && name != "--to") {
        error = "internal error: " + name + " is not a range option";
        return false;
    }
    double seconds = 0.0;
    if (!parse_number(value,
                      {name.c_str(), "a time in seconds", 0.0, song_end_said_seconds(),
                       kAnyDecimals, nullptr, song_end_phrase().c_str()},
                      seconds, error)) {
        return false;
    }
    if (name == "--from") {
        range.from = seconds;
    } else {
        range.to = seconds;
    }
    return true;
}

std::string range_text(const SongRange& range) {
    return "from " + seconds_text(range.from) + " to " +
           (range.to ? seconds_text(*range.to) : song_end_phrase());
}

bool resolve_range(const SongRange& range, SampleSpan& span, std::string& error) {
    if (range.to && *range.to > song_end_said_seconds()) {
        error = "--to " + seconds_text(*range.to) + " lies past " + song_end_phrase();
        return false;
    }
    const std::uint32_t first = song_frame_at(range.from);
    const std::uint32_t last = range.to ? song_frame_at(*range.to) : kSongFrames;
    // Equal frames mean an empty range: --from 10 --to 10, or a --from past the end with no --to,
    // where both ends cap at kSongFrames.
    if (first >= last) {
        error = "the range " + range_text(range) + " holds no sample of the song: " +
                "--from must come at least one sample (1/44100 s) before " +
                (range.to ? "--to and before " : "") + song_end_phrase();
        return false;
    }
    span.first = first;
    span.count = last - first;
    return true;
}
