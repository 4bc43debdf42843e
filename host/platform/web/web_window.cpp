// The window, its WebGL2 context and input in the browser.
//
// Supports: the page's 640 x 420 canvas as the window (the page may scale it with CSS), a WebGL2
// context without antialiasing on it, the title on the document and the page. The page's key and
// mouse events become the Win32-shaped messages window_proc understands: arrow keys, Escape,
// letters and digits as key-down with virtual-key codes, typed ASCII characters as character
// messages. Escape and the right button count as down when held now or pressed since the last
// query. The cursor is the mouse over the canvas, relative to its centre in canvas pixels, placed
// around the point the host subtracts (325, 225).
// Does not support: resizing the drawing buffer (it stays 640 x 420 whatever the CSS size), a
// cursor to hide, display modes, system commands, a close message (a tab just goes away).
#include "host/frame_inputs.h"
#include "host/platform/key_latch.h"
#include "host/platform/message_queue.h"
#include "host/platform/sys.h"

#include <cstdint>
#include <emscripten/emscripten.h>

namespace {

KeyLatches latches;

std::int32_t cursor_x = kMouseOriginX;
std::int32_t cursor_y = kMouseOriginY;
int cursor_counter = 0;

// The canvas stands for the window; its handle is any non-null value.
char canvas_window;

// clang-format off
EM_JS(int, page_window_init, (), { return Module.introPage.windowInit() ? 1 : 0; });
EM_JS(void, page_window_deinit, (), { Module.introPage.windowDeinit(); });
EM_JS(void, page_set_title, (const char* text), { Module.introPage.setTitle(UTF8ToString(text)); });
EM_JS(void, page_message_box, (const char* text, const char* caption), {
    Module.introPage.messageBox(UTF8ToString(text), UTF8ToString(caption));
});
EM_JS(int, page_key_held, (int virtual_key), { return Module.introPage.keyHeld(virtual_key) ? 1 : 0; });
// clang-format on

} // namespace

extern "C" {

// The page's events, in the shape of window messages.
EMSCRIPTEN_KEEPALIVE void web_post_message(std::uint32_t message, std::uint32_t wparam,
                                           std::int32_t lparam) {
    WindowMessage m;
    m.window = &canvas_window;
    m.message = message;
    m.wparam = wparam;
    m.lparam = lparam;
    window_messages.push(m);
}

// A press of Escape or the right button, remembered until the next query for it.
EMSCRIPTEN_KEEPALIVE void web_latch_key(int virtual_key) {
    latches.press(virtual_key);
}

EMSCRIPTEN_KEEPALIVE void web_set_cursor(std::int32_t x, std::int32_t y) {
    cursor_x = x;
    cursor_y = y;
}
}

void* sys_module_instance() {
    return nullptr;
}

int sys_window_init(WindowHandles& handles, const PixelFormatDescriptor&) {
    handles.hwnd = &canvas_window;
    handles.dc = &canvas_window;
    if (page_window_init() == 0) {
        return 0;
    }
    handles.glrc = &canvas_window;
    return 1;
}

void sys_window_deinit(WindowHandles& handles) {
    if (handles.glrc != nullptr) {
        page_window_deinit();
    }
    handles = WindowHandles{};
}

// The browser shows the drawing buffer when the animation callback returns.
void sys_swap_buffers(const WindowHandles&) {}

bool sys_peek_message(WindowMessage& message) {
    return window_messages.next(message);
}

void sys_set_window_title(const WindowHandles&, const char* text) {
    page_set_title(text);
}

void sys_message_box(const char* text, const char* caption) {
    page_message_box(text, caption);
}

void sys_restore_display_mode() {}

int sys_show_cursor(bool show) {
    cursor_counter += show ? 1 : -1;
    return cursor_counter;
}

void sys_cursor_position(std::int32_t& x, std::int32_t& y) {
    x = cursor_x;
    y = cursor_y;
}

bool sys_key_down_or_pressed(int virtual_key) {
    return latches.down_or_pressed(virtual_key, page_key_held(virtual_key) != 0);
}
