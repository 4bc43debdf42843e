/*
 * Checks an output name in two ways: check_output_name looks only at the text, while
 * check_output_is_not_input asks the file system whether the output and the input name the same
 * file.
 */
#include "tools/intro-render/options/output_name.h"

#include <cctype>
#include <cstring>
#include <filesystem>

namespace {

// Compares the last characters one by one after tolower, so "A.PNG" matches ".png"; the name must
// be longer than the extension, so ".png" alone is refused.
bool ends_with_extension(const std::string& name, const char* extension) {
    const std::size_t length = std::strlen(extension);
    if (name.size() <= length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(name[name.size() - length + i]);
        if (std::tolower(c) != std::tolower(static_cast<unsigned char>(extension[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

bool check_output_name(const std::string& name, const OutputFormat& format, std::string& error) {
    if (name.empty()) {
        error = "the output file's name is empty: name the file to write (*" +
                std::string(format.extension) + ")";
        return false;
    }
    // "-" is tested before the extension so that it gets its own message rather than the
    // extension's.
    if (name == "-") {
        error = "cannot write to standard output (\"-\"): name a file (*" +
                std::string(format.extension) + "); it appears once it is complete";
        return false;
    }
    if (!ends_with_extension(name, format.extension)) {
        error = std::string(format.what) + " is written as " + format.format +
                ": name the output file *" + format.extension + ", not \"" + name + "\"";
        return false;
    }
    return true;
}

bool check_output_is_not_input(const std::string& output, const std::string& input,
                               const char* input_option, std::string& error) {
    std::error_code ec;
    // An empty input means none was given. When either name leads to no file, as for an output not
    // yet written, equivalent returns false or sets ec, and either way the output is allowed.
    if (!input.empty() && std::filesystem::equivalent(output, input, ec) && !ec) {
        error = "the output \"" + output + "\" is the " + input_option + " file \"" + input +
                "\": choose another output name, so that the input is not overwritten";
        return false;
    }
    return true;
}
