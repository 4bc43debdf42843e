// A range of the song given as --from and --to, shared by the commands that take one. The song
// is said to end at 67.6 s (its length to a tenth of a second, rounded up): --to up to there
// means its last sample frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct SongRange {
    double from = 0.0;
    std::optional<double> to; // none: the end of the song
};

// The song's sample frames [first, first + count).
struct SampleSpan {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// The song's exact length in seconds, and the end that messages and help name.
double song_seconds();
double song_end_said_seconds();
// "67.6 s"
std::string song_end_text();

// Takes --from and --to (values in seconds, checked by parse_seconds). False with a message
// for other names.
bool parse_range_option(const std::string& name, const std::string& value, SongRange& range,
                        std::string& error);

// The range's sample frames. Fails with a message, naming the song's end, for a range past the
// end or an empty one.
bool resolve_range(const SongRange& range, SampleSpan& span, std::string& error);
