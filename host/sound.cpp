#include "host/sound.h"

#include "host/host_state.h"
#include "synth/render_song.h"
#include "synth/sound_buffer.h"

#include <algorithm>
#include <cstdio>

const WaveFormat wave_format = {
    .format_tag = 3, // IEEE float
    .channels = 2,
    .samples_per_sec = kSampleRate,
    .avg_bytes_per_sec = kSampleRate * 8,
    .block_align = 8,
    .bits_per_sample = 32,
    .extra_size = 0,
};

namespace {

// Straight playback's frame: where the current playback started plus the device's count.
std::int64_t straight_frame(std::uint32_t device_count) {
    return host.playback.seek_offset / 2 + std::int64_t{device_count};
}

// The same for a reading the frame loop does not keep: a device that does not answer counts
// as it last did.
std::int64_t straight_frame_now() {
    std::uint32_t samples = host.playback.device_position;
    sys_audio_position(samples);
    return straight_frame(samples);
}

// Only a changed loop reaches the device, so a program that never loops never calls it.
void tell_device_loop() {
    PlaybackState& playback = host.playback;
    if (playback.loop == playback.device_loop) {
        return;
    }
    playback.device_loops = sys_audio_loop(static_cast<std::uint32_t>(playback.loop.first),
                                           static_cast<std::uint32_t>(playback.loop.frames));
    playback.device_loop = playback.loop;
}

} // namespace

void init_sound() {
    PlaybackState& playback = host.playback;
    sys_thread_start(render_song, SoundBuffer);
    sys_audio_open(wave_format, {SoundBuffer, kSongFrames, rendered_frames});
    sys_audio_prepare(playback.wave_header);
    sys_audio_write(playback.wave_header);
}

void restart_playback(std::int64_t frame) {
    PlaybackState& playback = host.playback;
    // Two floats a frame, so the index is even and the clock's halving stays exact.
    const auto index = static_cast<std::int32_t>(
        2 * std::clamp<std::int64_t>(playback.loop.map(frame), 0, kLastSongFrame));
    sys_audio_reset();
    // Between the reset and the write, so that the device never plays a frame of the old loop
    // from the new start.
    tell_device_loop();
    // The same header, still prepared, queued again with a new start and length.
    playback.wave_header.data = SoundBuffer + index;
    playback.wave_header.length_bytes = kSongBytes - 4 * static_cast<std::uint32_t>(index);
    if (!playback.paused) {
        sys_audio_write(playback.wave_header);
    }
    playback.seek_offset = index;
}

void audio_seek(std::int32_t direction) {
    std::printf("last offset %d\n", host.playback.seek_offset);
    std::uint32_t samples = 0;
    sys_audio_position(samples);
    const std::int64_t delta = std::int64_t{direction} * kSeekFloatsPerSecond;
    // The float index heard now: seek_offset + 2 × samples unless a loop has wrapped it. Wider
    // than the 32 bits the values need, so that no device count can overflow it.
    std::int64_t n = 2 * host.playback.loop.map(straight_frame(samples)) + delta;
    n %= kSongFloats; // truncating: a negative index stays negative and is clamped below
    if (n < 0) {
        n = 0;
    }
    // Every term is even, so n names a frame exactly.
    restart_playback(n / 2);
}

std::int32_t read_play_position() {
    PlaybackState& playback = host.playback;
    sys_audio_position(playback.device_position);
    const std::int64_t straight = straight_frame(playback.device_position);
    const auto heard = static_cast<std::int32_t>(playback.loop.map(straight));
    if (playback.loop.on() && !playback.device_loops && straight >= playback.loop.end()) {
        // The device plays on past the loop's end; the restart brings its sound back.
        restart_playback(heard);
    }
    return heard;
}

std::int32_t peek_play_position() {
    return static_cast<std::int32_t>(host.playback.loop.map(straight_frame_now()));
}

void pause_playback() {
    if (host.playback.paused) {
        return;
    }
    const std::int32_t heard = peek_play_position();
    host.playback.paused = true;
    restart_playback(heard);
}

void resume_playback() {
    if (!host.playback.paused) {
        return;
    }
    host.playback.paused = false;
    restart_playback(host.playback.seek_offset / 2);
}

bool playback_paused() {
    return host.playback.paused;
}

void set_playback_loop(std::int64_t first_frame, std::int64_t frame_count) {
    PlaybackState& playback = host.playback;
    LoopRange loop;
    if (frame_count > 0) {
        loop.first =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(first_frame, 0, kLastSongFrame));
        loop.frames = static_cast<std::int32_t>(
            std::min<std::int64_t>(frame_count, kSongFrames - loop.first));
    }
    const std::int64_t straight = straight_frame_now();
    const std::int64_t heard = playback.loop.map(straight);
    playback.loop = loop;
    if (loop.on() && !loop.contains(heard)) {
        // A passage chosen elsewhere is what the listener wants to hear: from its beginning.
        restart_playback(loop.first);
    } else if (loop.map(straight) != heard) {
        restart_playback(heard);
    } else {
        // The device's count reads the same frame either way: the sound goes on unbroken.
        tell_device_loop();
    }
}
