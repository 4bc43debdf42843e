// Sound playback of the song buffer, the audio clock and seeking by whole seconds.
#pragma once

#include "host/platform/sys.h"
#include "synth/sound_buffer.h"

#include <cstdint>

// The song buffer as playback addresses it: in floats (two a frame) and in bytes.
inline constexpr std::int32_t kSeekFloatsPerSecond = 2 * kSampleRate;
inline constexpr std::int32_t kSongFloats = kSoundBufferFloats;
inline constexpr std::uint32_t kSongBytes = kSoundBufferBytes;
inline constexpr std::int32_t kLastSongFrame = kSongFrames - 1;

// Stereo 32-bit float at kSampleRate.
extern const WaveFormat wave_format;

// Where the current playback started and where the device said it was; main thread only.
struct PlaybackState {
    // The one header: where the current playback starts and how many bytes it plays.
    WaveHeader wave_header{SoundBuffer, kSongBytes};
    // Float index of the first buffer element of the current playback; even, in [0, kSongFloats).
    std::int32_t seek_offset = 0;
    // The device's last reported position in sample frames.
    std::uint32_t device_position = 0;
};

// Starts the render thread on the song buffer and, at once, playback of the whole buffer.
void init_sound();

// Every restart of playback: stops the device and plays the song from frame to its end, so the
// clock reads frame at once. A frame outside the song is taken as its first or last frame, which
// keeps seek_offset even and inside the buffer.
void restart_playback(std::int64_t frame);

// Restarts playback direction seconds later (+1) or earlier (-1) than the current position:
// clamped to the start going back, wrapping past the end going forward.
void audio_seek(std::int32_t direction);

// Asks the device for its position and returns the play position in sample frames since the
// start of the song (seek_offset / 2 + the device's count).
std::int32_t read_play_position();
