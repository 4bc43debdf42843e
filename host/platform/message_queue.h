// Window messages a backend has translated from its own events, waiting for sys_peek_message,
// and the quit message sys_post_quit_message leaves for it. Fixed storage: a flood of events
// between two frames drops the newest rather than allocating. The backends that queue their own
// messages (SDL, the browser) share one queue and the seam's dispatch, quit and default handling
// (message_queue.cpp).
#pragma once

#include "host/platform/sys.h"

class MessageQueue {
  public:
    void push(const WindowMessage& message) {
        if (count_ == kCapacity) {
            return;
        }
        messages_[(head_ + count_) % kCapacity] = message;
        ++count_;
    }

    bool pop(WindowMessage& message) {
        if (count_ == 0) {
            return false;
        }
        message = messages_[head_];
        head_ = (head_ + 1) % kCapacity;
        --count_;
        return true;
    }

    void post_quit() { quit_posted_ = true; }

    // The quit message, once after post_quit.
    bool take_quit(WindowMessage& message) {
        if (!quit_posted_) {
            return false;
        }
        quit_posted_ = false;
        message = WindowMessage{};
        message.message = kWmQuit;
        return true;
    }

    // The next message: those queued first, then the quit message, which Win32 also hands out
    // only once no other message waits.
    bool next(WindowMessage& message) { return pop(message) || take_quit(message); }

  private:
    static constexpr int kCapacity = 256;
    WindowMessage messages_[kCapacity];
    int head_ = 0;
    int count_ = 0;
    bool quit_posted_ = false;
};

extern MessageQueue window_messages;
