// Seconds of the song to sample frames: the one rule every tool option, the page and the tests
// use, so that the same time always names the same frame.
#pragma once

#include "synth/sound_buffer.h"

#include <cmath>
#include <cstdint>

// seconds x 44,100, rounded to the nearest frame, halves away from zero (12.5 s is frame
// 551,250; 1 / 88,200 s is frame 1). Not clamped: callers bound the result to what they address.
// seconds must be finite and within about +-2.09e14, where a frame count fits 64 bits exactly.
inline std::int64_t frame_at_seconds(double seconds) {
    return std::llround(seconds * kSampleRate);
}

// The song's length in seconds, exactly: 2,981,120 / 44,100 = 67.5990... s.
inline constexpr double kSongSeconds = static_cast<double>(kSongFrames) / kSampleRate;
