// "Down now or pressed since the last query" for Escape and the right button, for backends whose
// presses arrive as events between two queries: a press released before the next frame asks must
// still count once, as the low bit of GetAsyncKeyState makes it count on Win32.
#pragma once

#include "host/platform/sys.h"

class KeyLatches {
  public:
    // Remembers a press of Escape or the right button until the next query for that key.
    void press(int virtual_key) {
        if (bool* latch = latch_of(virtual_key)) {
            *latch = true;
        }
    }

    // True when held_now, the backend's own view of the key, or when the key was pressed since
    // the last query; the query forgets the press.
    bool down_or_pressed(int virtual_key, bool held_now) {
        bool* latch = latch_of(virtual_key);
        if (latch == nullptr) {
            return held_now;
        }
        const bool pressed = *latch;
        *latch = false;
        return held_now || pressed;
    }

  private:
    bool* latch_of(int virtual_key) {
        return virtual_key == kVkEscape    ? &escape_
               : virtual_key == kVkRButton ? &right_button_
                                           : nullptr;
    }

    bool escape_ = false;
    bool right_button_ = false;
};
