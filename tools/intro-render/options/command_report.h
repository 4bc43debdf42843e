// How the commands tell what went wrong on standard error, and their exit codes.
#pragma once

#include <string>

// "intro-render CMD: message" and a pointer to --help; returns 2.
int usage_error(const char* command, const std::string& message);
// "intro-render CMD: message"; returns 1.
int failure(const char* command, const std::string& message);
// The line an interrupt leaves: "intro-render CMD: stopped; OUT was not written."
std::string interrupted_line(const char* command, const std::string& output);
