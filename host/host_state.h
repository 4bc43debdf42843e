// Everything the host keeps between frames, in one record with one instance, so that the whole
// of it starts over with one assignment (host = HostState{}). It belongs to the main thread: the
// window procedure, which seeks, runs there during the message drain, so nothing here is locked.
#pragma once

#include "host/diagnostics.h"
#include "host/gl_procs.h"
#include "host/shader_programs.h"
#include "host/sound.h"
#include "host/window_context.h"

struct HostState {
    WindowContext window;
    GlProcTable gl_procs = initial_gl_proc_table();
    HotReloadState hot_reload;
    PlaybackState playback;
    FrameStats stats;
    // The title most recently set by frame_stats.
    char title[kTitleBytes] = {};
};

extern HostState host;
