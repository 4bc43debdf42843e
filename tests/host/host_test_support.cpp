/*
 * Test helpers: a full reset of host state and fake before every test, the window and GL table of
 * start-up, and text helpers for captured output and test names.
 */
#include "tests/host/host_test_support.h"

#include "host/host_state.h"

#include <cctype>
#include <sstream>

void reset_host() {
    fake::reset();
    host = HostState{};
}

// Clears the record so tests see only the calls made after start-up.
void create_window_and_table() {
    host.window = WindowContext(pixel_format);
    gl_load_procs(host.gl_procs);
    fake::state().calls.clear();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// For example, its end wraps to its first frame gives ItsEndWrapsToItsFirstFrame;
// non-alphanumerics are dropped and each starts a new word.
std::string test_name(const char* what) {
    std::string name;
    bool upper = true;
    for (const char* c = what; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) != 0) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}
