// intro-render video: the piece, or a range of it, as an MP4 video with the song as its sound.
#include "synth/sound_buffer.h"
#include "tools/intro-render/atomic_file.h"
#include "tools/intro-render/commands.h"
#include "tools/intro-render/ffmpeg_process.h"
#include "tools/intro-render/frame_renderer.h"
#include "tools/intro-render/interrupt_cleanup.h"
#include "tools/intro-render/options/command_line.h"
#include "tools/intro-render/options/command_report.h"
#include "tools/intro-render/options/decimal_text.h"
#include "tools/intro-render/options/output_name.h"
#include "tools/intro-render/options/video_plan.h"
#include "tools/intro-render/progress_line.h"
#include "tools/intro-render/song_samples.h"
#include "tools/intro-render/video_capture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* command = "video";

} // namespace

int run_video(int argc, char** argv) {
    VideoOptions options;
    if (const auto exit_code =
            read_command_line(command, argc, argv, parse_video_options, video_help, options)) {
        return *exit_code;
    }
    std::string error;
    VideoPlan plan;
    if (!plan_video(options, plan, error)) {
        return usage_error(command, error);
    }
    if (!check_output_is_not_input(options.output, options.shader_path, "--shader", error)) {
        return usage_error(command, error);
    }

    // Everything that can be found wrong is checked before the long work starts.
    CaptureJob job;
    job.plan = plan;
    job.crf = options.crf;
    job.ffmpeg = find_on_path("ffmpeg");
    if (job.ffmpeg.empty()) {
        return failure(command, ffmpeg_install_hint());
    }
    const InterruptGuard interrupts(command, options.output);
    // Opened now, so that a path that cannot take the file fails before the long work.
    AtomicFile output;
    if (!output.open(options.output, error)) {
        return failure(command, error);
    }
    const std::uint32_t sound_end =
        std::min(plan.first_sample_frame + plan.sample_frame_count, kSongFrames);
    if (!song_through(sound_end, job.song, error)) {
        return failure(command, error);
    }
    if (!frame_renderer::open_with_shader(options.shader_path, error)) {
        return failure(command, error);
    }

    std::fprintf(stderr, "Capturing %s at %s fps from %s s (%s) into %s\n",
                 counted(plan.frame_count, "frame", "frames").c_str(),
                 exact_decimal(plan.fps()).c_str(), exact_decimal(plan.from).c_str(),
                 frame_renderer::driver_description().c_str(), options.output.c_str());
    ProgressLine progress(stderr, plan.frame_count, ::isatty(STDERR_FILENO) == 1);
    // An interrupt ends the process from its handler, which removes what the capture left.
    const bool captured = capture_video(
        job, output, [&progress](int done) { progress.update(done); }, error);
    progress.finish();
    frame_renderer::close();
    if (!captured) {
        return failure(command, error);
    }
    std::fprintf(stderr, "Wrote %s: %s, %.3f s of sound.\n", options.output.c_str(),
                 counted(plan.frame_count, "frame", "frames").c_str(),
                 plan.sample_frame_count / static_cast<double>(kSampleRate));
    return 0;
}
