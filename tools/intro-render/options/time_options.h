// Times of the song on the command line: a moment (--time, --times), and a range given as --from
// and --to for the commands that take one. The song is said to end at 67.6 s (its length to a
// tenth of a second, rounded up): --to up to there means its last sample frame. Seconds become
// sample frames by frame_at_seconds (synth/song_time.h), the one rule of every tool.
#pragma once

#include "synth/sound_buffer.h"

#include <cstdint>
#include <optional>
#include <string>

// The latest moment a play position (signed 32-bit sample frames) can name, to the millisecond
// below it.
inline constexpr double latest_seconds = 48695.774;
static_assert(latest_seconds * kSampleRate <= 2147483647.0 &&
                  (latest_seconds + 0.001) * kSampleRate > 2147483647.0,
              "latest_seconds is the last millisecond a play position holds");

// A moment in seconds for `option` (--time, --times): a number from 0 to latest_seconds. Past the
// end of the song is allowed: the clock stands there and the picture goes on.
bool parse_seconds(const char* option, const std::string& text, double& seconds,
                   std::string& error);

struct SongRange {
    double from = 0.0;
    std::optional<double> to; // none: the end of the song
};

// The song's sample frames [first, first + count).
struct SampleSpan {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// The end that messages and help name, and "67.6 s".
double song_end_said_seconds();
std::string song_end_text();
// How every message names the song's end: "the song's end at 67.6 s".
const std::string& song_end_phrase();
// What the moment options say after their bounds: the song's end is no bound for them.
const std::string& past_song_end_note();

// Takes --from and --to, each from 0 to the song's end. False with a message for other names.
bool parse_range_option(const std::string& name, const std::string& value, SongRange& range,
                        std::string& error);

// "from 11 s to 11.5 s", "from 11 s to the song's end at 67.6 s", for messages.
std::string range_text(const SongRange& range);

// The range's sample frames. Fails with a message, naming the song's end, for a range past the
// end or an empty one.
bool resolve_range(const SongRange& range, SampleSpan& span, std::string& error);
