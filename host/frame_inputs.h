// The arithmetic that turns the cursor and the audio clock into the shader's inputs.
#pragma once

#include "host/picture_size.h"
#include "synth/sound_buffer.h"

#include <cstdint>

// The screen point whose mouse values are (0, 0).
inline constexpr std::int32_t kMouseOriginX = 325;
inline constexpr std::int32_t kMouseOriginY = 225;

struct MouseValues {
    float x;
    float y;
    float button;
};

// The cursor relative to the mouse origin, scaled by the picture size; the button as 1 or 0.
inline MouseValues mouse_values(std::int32_t cursor_x, std::int32_t cursor_y, bool button_down) {
    // Subtract as integers first, then convert and divide in single precision.
    return {static_cast<float>(std::int64_t{cursor_x} - kMouseOriginX) /
                static_cast<float>(kPictureWidth),
            static_cast<float>(std::int64_t{cursor_y} - kMouseOriginY) /
                static_cast<float>(kPictureHeight),
            button_down ? 1.0f : 0.0f};
}

// The play position in sample frames, read as unsigned, in seconds.
inline float time_from_position(std::int32_t play_position) {
    return static_cast<float>(static_cast<std::uint32_t>(play_position)) /
           static_cast<float>(kSampleRate);
}
