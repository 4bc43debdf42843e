// Sound playback of the song buffer, the audio clock, seeking by whole seconds, and the page's
// pause and loops, which go through the same one restart.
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

// A passage playback wraps in: song frames [first, first + frames). No loop when frames is 0.
struct LoopRange {
    std::int32_t first = 0;
    std::int32_t frames = 0;

    constexpr bool on() const { return frames > 0; }
    constexpr std::int32_t end() const { return first + frames; }
    constexpr bool contains(std::int64_t frame) const { return frame >= first && frame < end(); }
    // The frame heard where straight playback would be at `frame`.
    std::int64_t map(std::int64_t frame) const {
        return loop_frame(frame, static_cast<std::uint32_t>(first),
                          static_cast<std::uint32_t>(frames));
    }
    friend constexpr bool operator==(const LoopRange&, const LoopRange&) = default;
};

// Where the current playback started and where the device said it was; main thread only.
struct PlaybackState {
    // The one header: where the current playback starts and how many bytes it plays.
    WaveHeader wave_header{SoundBuffer, kSongBytes};
    // Float index of the first buffer element of the current playback; even, in [0, kSongFloats).
    // While paused, the held frame (twice): the device is stopped and counts 0.
    std::int32_t seek_offset = 0;
    // The device's last reported position in sample frames.
    std::uint32_t device_position = 0;
    // Paused: every restart points the header but writes nothing, so the clock holds.
    bool paused = false;
    // The passage playback wraps in, and the loop the device was last told of (whether it wraps
    // by itself: otherwise the clock's reading restarts playback at the wrapped frame).
    LoopRange loop;
    LoopRange device_loop;
    bool device_loops = false;
};

// Starts the render thread on the song buffer and, at once, playback of the whole buffer.
void init_sound();

// Every restart of playback: stops the device and plays the song from frame to its end, so the
// clock reads frame at once. A frame outside the song is taken as its first or last frame, which
// keeps seek_offset even and inside the buffer. With a loop on, a frame past the loop's end is
// taken where the loop wraps it to, and the device learns of a changed loop before it plays.
// Paused, only the held frame moves.
void restart_playback(std::int64_t frame);

// Restarts playback direction seconds later (+1) or earlier (-1) than the frame heard now:
// clamped to the start going back, wrapping past the song's end going forward. With a loop on,
// the new frame is then taken as restart_playback takes it: before the loop it plays on into
// the loop, past its end it wraps into it.
void audio_seek(std::int32_t direction);

// The frame loop's clock: asks the device for its position and returns the frame heard, in
// sample frames since the start of the song (seek_offset / 2 + the device's count, wrapped by
// the loop). Where the device cannot loop, this restarts playback at the wrapped frame once the
// count passes the loop's end (a short gap in the sound).
std::int32_t read_play_position();

// The same reading without keeping it or restarting anything, for a second look within a frame
// (the page's playhead).
std::int32_t peek_play_position();

// Stops the sound and holds the clock at the frame heard now (a song at its end holds at its
// last frame). Seeks move the held frame; resume plays from it. Nothing when already paused.
void pause_playback();
void resume_playback();
bool playback_paused();

// Loops playback over song frames [first_frame, first_frame + frame_count), clamped into the
// song (at least one frame); frame_count 0 or less ends the loop. A frame heard outside the new
// passage restarts playback at its first frame; one inside plays on without a break. Ending
// the loop lets playback run on from the frame heard to the song's end. Where the device's count
// has already wrapped under the old loop (so the new one would read it as another frame),
// playback restarts at the frame heard: the clock does not jump, the sound breaks briefly.
void set_playback_loop(std::int64_t first_frame, std::int64_t frame_count);
