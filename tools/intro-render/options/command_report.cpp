#include "tools/intro-render/options/command_report.h"

#include <cstdio>

int usage_error(const char* command, const std::string& message) {
    std::fprintf(stderr, "intro-render %s: %s\n(see intro-render %s --help)\n", command,
                 message.c_str(), command);
    return 2;
}

int failure(const char* command, const std::string& message) {
    std::fprintf(stderr, "intro-render %s: %s\n", command, message.c_str());
    return 1;
}

std::string interrupted_line(const char* command, const std::string& output) {
    return std::string("intro-render ") + command + ": stopped; " + output + " was not written.";
}
