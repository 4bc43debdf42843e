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
    const auto index =
        static_cast<std::int32_t>(2 * std::clamp<std::int64_t>(frame, 0, kLastSongFrame));
    sys_audio_reset();
    // The same header, still prepared, queued again with a new start and length.
    playback.wave_header.data = SoundBuffer + index;
    playback.wave_header.length_bytes = kSongBytes - 4 * static_cast<std::uint32_t>(index);
    sys_audio_write(playback.wave_header);
    playback.seek_offset = index;
}

void audio_seek(std::int32_t direction) {
    std::printf("last offset %d\n", host.playback.seek_offset);
    std::uint32_t samples = 0;
    sys_audio_position(samples);
    const std::int64_t delta = std::int64_t{direction} * kSeekFloatsPerSecond;
    // Wider than the 32 bits the values need, so that no device count can overflow it.
    std::int64_t n = host.playback.seek_offset + 2 * std::int64_t{samples} + delta;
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
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(playback.seek_offset / 2) +
                                     playback.device_position);
}
