// The commands that read a --shader file never write over it, and say what is wrong with a
// shader file before any drawing.
#include "media_probe.h"
#include "subcommands.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The shader's text, with nothing in it to draw.
constexpr const char* shader_text = "#version 430\nvoid main() {}\n";

// For each command, the arguments to run, the exit code expected, and a piece of text the error
// must contain.
struct ShaderCase {
    const char* name;
    int (*command)(int, char**);
    const char* shader_name;       // created in the scratch folder
    std::vector<std::string> args; // "SHADER" and "OUT" stand for files in the folder
    const char* output_name;
    int exit_code;
    const char* says;
};

class ShaderInputs : public ::testing::TestWithParam<ShaderCase> {};

// In the three commands that should refuse to write over their shader, OUT and SHADER name the
// same file. The binary case is picked out by its expected message and gets a NUL byte after the
// text.
TEST_P(ShaderInputs, AreRefusedBeforeAnyWorkAndStayAsTheyWere) {
    ScratchFolder folder;
    const ShaderCase& c = GetParam();
    const bool binary = std::string(c.says) == "not a text file";
    {
        std::ofstream out(folder / c.shader_name, std::ios::binary);
        out << shader_text;
        if (binary) {
            out.put('\0');
        }
    }
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        arg = arg == "SHADER" ? (folder / c.shader_name).string()
              : arg == "OUT"  ? (folder / c.output_name).string()
                              : arg;
    }
    ::testing::internal::CaptureStderr();
    const int code = run_command(c.command, args);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.exit_code);
    EXPECT_THAT(said, HasSubstr(c.says));
    std::ifstream in(folder / c.shader_name, std::ios::binary);
    const std::string kept{std::istreambuf_iterator<char>(in), {}};
    // Only the shader text's length is compared, since the binary file has one more byte after it.
    EXPECT_EQ(kept.substr(0, std::string(shader_text).size()), shader_text);
    // The folder must hold only the shader afterwards: no output and no temporary file.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{c.shader_name});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShaderInputs,
    ::testing::Values(ShaderCase{"FrameOverItsShader",
                                 run_frame,
                                 "city.png",
                                 {"--time", "1", "--shader", "SHADER", "-o", "OUT"},
                                 "city.png",
                                 2,
                                 "is the --shader file"},
                      ShaderCase{"SheetOverItsShader",
                                 run_sheet,
                                 "city.png",
                                 {"--shader", "SHADER", "-o", "OUT"},
                                 "city.png",
                                 2,
                                 "is the --shader file"},
                      ShaderCase{"VideoOverItsShader",
                                 run_video,
                                 "city.mp4",
                                 {"--shader", "SHADER", "-o", "OUT", "--to", "1"},
                                 "city.mp4",
                                 2,
                                 "is the --shader file"},
                      ShaderCase{"BinaryShader",
                                 run_frame,
                                 "city.glsl",
                                 {"--time", "1", "--shader", "SHADER", "-o", "OUT"},
                                 "f.png",
                                 1,
                                 "not a text file"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
