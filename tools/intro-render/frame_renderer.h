// Draws moments of the piece without a window: a headless OpenGL context, a shader program built
// from the embedded text (or another), and the program's own per-frame routine, so that the
// pixels read back are the frame the window would show at that play position.
#pragma once

#include "host/picture_size.h"

#include <cstdint>
#include <span>
#include <string>

namespace frame_renderer {

// The picture of the program itself, under the names the tools use.
inline constexpr int width = kPictureWidth;
inline constexpr int height = kPictureHeight;
inline constexpr std::size_t frame_bytes = kPictureBytes;

// Opens the headless context. False with a message when there is no usable OpenGL 4.3.
bool open(std::string& error);
void close();

// The shader text built into the program.
const char* embedded_shader_text();

// Builds a fragment-shader program from text, as the program does at start-up, and makes it
// current. A text that does not compile is reported with the compiler's log (CheckShader's line
// and log, naming the shader by name), and nothing of linking is said; one that compiles but does
// not link with the link log, as the program reports it. Either way the result is false with a
// message that says which step failed, and the previous program stays current.
bool use_shader(const char* text, const char* name, std::string& error);

// Draws the frame at play_position (sample frames), stopping after pass last_pass (0 scene,
// 1 blur, 2 grade), and reads the picture into rgba (frame_bytes, bottom row first).
void draw(std::int32_t play_position, int last_pass, std::span<std::uint8_t> rgba);

// The play position for a time in seconds: frame_at_seconds (synth/song_time.h), as every tool
// converts seconds.
std::int32_t position_at(double seconds);

// Opens the headless context with a program built from the shader file at shader_path current,
// or from the built-in shader when the path is empty. On failure nothing stays open and error
// says what failed.
bool open_with_shader(const std::string& shader_path, std::string& error);

// Renderer and version of the driver, for reports.
std::string driver_description();

} // namespace frame_renderer
