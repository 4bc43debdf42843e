/*
 * Passes RGBA frames from a drawing thread to a writer thread that turns each one upright and
 * pipes it to ffmpeg. Three buffers form a ring: next_buffer hands out the free slot after the
 * queue, submit appends it, and the writer consumes from first_queued_. One mutex and one
 * condition variable guard the ring and the closing_ and failed_ flags. A failed write sets
 * failed_, which makes next_buffer return an empty span.
 */
#include "tools/intro-render/frame_feeder.h"

#include <cstring>

FrameFeeder::FrameFeeder(FfmpegProcess& ffmpeg, int width, int height)
    : ffmpeg_(ffmpeg), row_bytes_(static_cast<std::size_t>(width) * 4), height_(height),
      upright_(row_bytes_ * static_cast<std::size_t>(height)) {
    for (auto& buffer : buffers_) {
        buffer.resize(upright_.size());
    }
    writer_ = std::thread([this] { write_frames(); });
}

FrameFeeder::~FrameFeeder() {
    close();
}

std::span<std::uint8_t> FrameFeeder::next_buffer() {
    std::unique_lock lock(mutex_);
    // Waits for a free slot. Example: with first_queued_ 2 and queued_ 2, the free slot is (2 + 2)
    // % 3 = 1.
    changed_.wait(lock, [this] { return queued_ < buffer_count || failed_; });
    if (failed_) {
        return {};
    }
    return buffers_[static_cast<std::size_t>((first_queued_ + queued_) % buffer_count)];
}

void FrameFeeder::submit() {
    {
        std::lock_guard lock(mutex_);
        ++queued_;
    }
    changed_.notify_all();
}

bool FrameFeeder::close() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    if (writer_.joinable()) {
        writer_.join();
    }
    // failed_ is read after the join, so the writer no longer changes it.
    return !failed_;
}

void FrameFeeder::write_frames() {
    while (true) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queued_ > 0 || closing_; });
        // When closing, the loop keeps draining what is queued and leaves only once queued_
        // reaches 0 or a write has failed.
        if (queued_ == 0 || failed_) {
            return;
        }
        const std::vector<std::uint8_t>& frame = buffers_[static_cast<std::size_t>(first_queued_)];
        // The lock is not held during the copy and the pipe write. This is safe because queued_
        // still counts this buffer, so next_buffer cannot hand it out.
        lock.unlock();

        // Reverses the row order. With height 1080, upright row 0 comes from frame row 1079.
        for (int row = 0; row < height_; ++row) {
            std::memcpy(&upright_[static_cast<std::size_t>(row) * row_bytes_],
                        &frame[static_cast<std::size_t>(height_ - 1 - row) * row_bytes_],
                        row_bytes_);
        }
        const bool written = ffmpeg_.write(upright_.data(), upright_.size());

        lock.lock();
        first_queued_ = (first_queued_ + 1) % buffer_count;
        --queued_;
        failed_ = !written;
        lock.unlock();
        // Wakes a drawing thread waiting for a slot as well as close.
        changed_.notify_all();
        if (!written) {
            return;
        }
    }
}
