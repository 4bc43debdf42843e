#include "host/platform/message_queue.h"

MessageQueue window_messages;

// Messages go straight to the window procedure: there is nothing to translate.
void sys_dispatch_message(const WindowMessage& message) {
    window_proc(message.window, message.message, message.wparam, message.lparam);
}

void sys_post_quit_message(int) {
    window_messages.post_quit();
}

// No system lies behind the window procedure to handle what it leaves.
std::intptr_t sys_default_window_proc(void*, std::uint32_t, std::uintptr_t, std::intptr_t) {
    return 0;
}
