#include "tools/intro-render/options/time_options.h"

#include "synth/sound_buffer.h"
#include "tools/intro-render/picture_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::uint32_t sample_frame_at(double seconds) {
    return static_cast<std::uint32_t>(std::llround(seconds * kSampleRate));
}

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

} // namespace

double song_seconds() {
    return static_cast<double>(kSongFrames) / kSampleRate;
}

double song_end_said_seconds() {
    return std::ceil(static_cast<double>(kSongFrames) * 10.0 / kSampleRate) / 10.0;
}

std::string song_end_text() {
    return seconds_text(song_end_said_seconds());
}

bool parse_range_option(const std::string& name, const std::string& value, SongRange& range,
                        std::string& error) {
    double seconds = 0.0;
    if (name != "--from" && name != "--to") {
        error = "internal error: " + name + " is not a range option";
        return false;
    }
    if (!parse_seconds(value, seconds, error)) {
        error = name + ": " + error;
        return false;
    }
    if (name == "--from") {
        range.from = seconds;
    } else {
        range.to = seconds;
    }
    return true;
}

bool resolve_range(const SongRange& range, SampleSpan& span, std::string& error) {
    if (range.to && *range.to > song_end_said_seconds()) {
        error = "--to " + seconds_text(*range.to) +
                " lies past the end of the song, which ends at " + song_end_text();
        return false;
    }
    const std::uint32_t first = sample_frame_at(range.from);
    const std::uint32_t last =
        range.to ? std::min(sample_frame_at(*range.to), kSongFrames) : kSongFrames;
    if (first >= last) {
        error = "the range from " + seconds_text(range.from) + " to " +
                (range.to ? seconds_text(*range.to) : "the song's end") +
                " is empty: --from must come before --to and before the song's end at " +
                song_end_text();
        return false;
    }
    span.first = first;
    span.count = last - first;
    return true;
}
