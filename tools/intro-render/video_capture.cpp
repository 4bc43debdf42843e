#include "tools/intro-render/video_capture.h"

#include "synth/sound_buffer.h"
#include "tools/intro-render/ffmpeg_process.h"
#include "tools/intro-render/frame_feeder.h"
#include "tools/intro-render/frame_renderer.h"
#include "tools/intro-render/interrupt_cleanup.h"
#include "tools/intro-render/wav_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// AAC: the codec every browser and player decodes in MP4 (ffmpeg still calls FLAC in MP4
// experimental). At this rate it is transparent for the song.
constexpr const char* audio_bitrate = "256k";

// The song's samples of the range as a temporary float WAV for ffmpeg to read, as long as the
// frames last (silence past the song's end); removed when this goes out of scope.
class AudioExcerpt {
  public:
    AudioExcerpt() = default;
    AudioExcerpt(const AudioExcerpt&) = delete;
    AudioExcerpt& operator=(const AudioExcerpt&) = delete;
    ~AudioExcerpt() {
        if (!path_.empty()) {
            std::remove(path_.c_str());
            forget_temporary(path_);
        }
    }

    bool write(std::span<const float> song, const VideoPlan& plan, std::string& error) {
        const std::size_t song_frames = song.size() / 2;
        if (plan.first_sample_frame > song_frames) {
            error = "internal error: the audio range lies outside the song";
            return false;
        }
        const auto sounding = static_cast<std::uint32_t>(
            std::min<std::size_t>(plan.sample_frame_count, song_frames - plan.first_sample_frame));
        std::string name;
        std::FILE* file = create_temporary_file("intro-render-audio", ".wav", name, error);
        if (file == nullptr) {
            return false;
        }
        path_ = name;
        const bool written =
            write_float_wav(file, song.data() + std::size_t{2} * plan.first_sample_frame, sounding,
                            2, kSampleRate, plan.sample_frame_count - sounding);
        if (std::fclose(file) != 0 || !written) {
            error = "cannot write the temporary audio file " + path_ + ": the disk may be full";
            return false;
        }
        return true;
    }

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// ffmpeg reads a name that starts with '-' as an option and one with a colon as a protocol;
// the file protocol with an absolute path is always this file.
std::string unambiguous_file(const std::string& path) {
    return "file:" + std::filesystem::absolute(path).string();
}

} // namespace

std::vector<std::string> ffmpeg_arguments(const VideoPlan& plan, int crf,
                                          const std::string& audio_path,
                                          const std::string& video_path) {
    const std::string size =
        std::to_string(frame_renderer::width) + "x" + std::to_string(frame_renderer::height);
    const std::string rate = std::to_string(plan.millifps) + "/1000";
    return {"-hide_banner", "-nostdin", "-loglevel", "error", "-y",
            // The frames, upright, straight from the pipe.
            "-f", "rawvideo", "-pix_fmt", "rgba", "-video_size", size, "-framerate", rate, "-i",
            "pipe:0",
            // The sound of the same range.
            "-i", unambiguous_file(audio_path), "-map", "0:v:0", "-map", "1:a:0",
            // H.264 in 4:2:0, which browsers and players decode.
            "-c:v", "libx264", "-preset", "medium", "-crf", std::to_string(crf), "-pix_fmt",
            "yuv420p", "-c:a", "aac", "-b:a", audio_bitrate,
            // The index first, so that a browser can start playing before the whole file is in.
            "-movflags", "+faststart", "-f", "mp4", unambiguous_file(video_path)};
}

bool capture_video(const CaptureJob& job, AtomicFile& output,
                   const std::function<void(int frames_done)>& on_frame, std::string& error,
                   CaptureTimes* times) {
    CaptureTimes spent;
    auto lap = std::chrono::steady_clock::now();
    // Adds the time since the last lap to `total`.
    const auto clock_in = [&lap](double& total) {
        const auto now = std::chrono::steady_clock::now();
        total += std::chrono::duration<double>(now - lap).count();
        lap = now;
    };
    AudioExcerpt audio;
    if (!audio.write(job.song, job.plan, error)) {
        return false;
    }
    FfmpegProcess ffmpeg;
    if (!ffmpeg.start(job.ffmpeg,
                      ffmpeg_arguments(job.plan, job.crf, audio.path(), output.temporary_path()),
                      error)) {
        return false;
    }

    clock_in(spent.starting_seconds);

    bool fed = true;
    {
        FrameFeeder feeder(ffmpeg, frame_renderer::width, frame_renderer::height);
        for (int n = 0; n < job.plan.frame_count; ++n) {
            const std::span<std::uint8_t> frame = feeder.next_buffer();
            if (frame.empty()) {
                break;
            }
            lap = std::chrono::steady_clock::now();
            frame_renderer::draw(job.plan.frame_position(n), 2, frame);
            clock_in(spent.drawing_seconds);
            feeder.submit();
            if (on_frame) {
                on_frame(n + 1);
            }
        }
        fed = feeder.close();
    }
    // When the feed broke, ffmpeg has ended; its status and log say why.
    if (!ffmpeg.finish(error)) {
        return false;
    }
    if (!fed) {
        error = "ffmpeg stopped reading frames before the end";
        return false;
    }
    if (!output.commit(error)) {
        return false;
    }
    clock_in(spent.finishing_seconds);
    if (times != nullptr) {
        *times = spent;
    }
    return true;
}
