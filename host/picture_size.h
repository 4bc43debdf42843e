// The picture the shader draws: a fixed size whatever the window's size, row 0 at the bottom. The
// windows open with this client area, the passes copy this rectangle, the mouse values are
// scaled by it and the tools write pictures of it.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::int32_t kPictureWidth = 640;
inline constexpr std::int32_t kPictureHeight = 420;
// One picture as RGBA8 pixels.
inline constexpr std::size_t kPictureBytes = std::size_t{kPictureWidth} * kPictureHeight * 4;
