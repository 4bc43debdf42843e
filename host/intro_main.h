// The program's main thread: start-up, the frame loop and shutdown.
#pragma once

#include <cstdint>

inline constexpr std::int16_t kConsoleLines = 1024;

// Console, window and GL table, sound, the embedded program; false (with a message) when the
// program cannot go on, in which case no GL call was made and no sound started after the
// failure.
bool intro_startup();

// One frame: hot-reload poll, mouse values, play position, the three passes, the title, the
// swap and the message drain. False once Escape is down after the frame, true to go on: a
// caller that is handed one frame at a time (a browser's animation callback) calls it and
// returns.
bool intro_frame();

// Releases the window and the console and restores the display; the process end stops the rest.
// Does not end the process.
void intro_shutdown();

// The desktop program: start-up, frames until Escape, shutdown. Returns the exit code (1 when
// start-up failed, else 0); the backend's entry ends the process with it
// (sys_exit_process(intro_main())), which also stops the render thread and the audio device.
int intro_main();
