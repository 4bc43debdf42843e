// The commands that read a --shader file never write over it, and say what is wrong with a
// shader file: before any drawing (with the byte and line that is not shader text), or the step
// of the build that failed.
#include "tests/tools/media_probe.h"
#include "tools/intro-render/commands.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// A shader that compiles and links. The cases that use it can then fail only because the output
// names the shader file.
const std::string good_shader = "#version 430\nvoid main() {}\n";

// One refused shader input. shader_name is the file written into the scratch folder before the
// command runs.
struct ShaderCase {
    const char* name;
    int (*command)(int, char**);
    const char* shader_name; // created in the scratch folder
    std::string shader_text;
    std::vector<std::string> args; // "SHADER" and "OUT" stand for files in the folder
    const char* output_name;
    int exit_code;
    const char* says;
};

class ShaderInputs : public ::testing::TestWithParam<ShaderCase> {};

// Afterwards the shader file must hold exactly its old bytes, and the folder must hold nothing
// else: no output and no temporary file.
TEST_P(ShaderInputs, AreRefusedBeforeAnyWorkAndStayAsTheyWere) {
    ScratchFolder folder;
    const ShaderCase& c = GetParam();
    std::ofstream(folder / c.shader_name, std::ios::binary) << c.shader_text;
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        // Replaces each placeholder with its path in the scratch folder and keeps every other
        // argument as it is.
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
    EXPECT_EQ(kept, c.shader_text);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{c.shader_name});
}

// Shared by every run_frame case; OUT becomes the case's output_name.
const std::vector<std::string> frame_args = {"--time", "1", "--shader", "SHADER", "-o", "OUT"};

INSTANTIATE_TEST_SUITE_P(
    Cases, ShaderInputs,
    ::testing::Values(ShaderCase{"FrameOverItsShader", run_frame, "city.png", good_shader,
                                 frame_args, "city.png", 2, "is the --shader file"},
                      ShaderCase{"SheetOverItsShader",
                                 run_sheet,
                                 "city.png",
                                 good_shader,
                                 {"--shader", "SHADER", "-o", "OUT"},
                                 "city.png",
                                 2,
                                 "is the --shader file"},
                      ShaderCase{"VideoOverItsShader",
                                 run_video,
                                 "city.mp4",
                                 good_shader,
                                 {"--shader", "SHADER", "-o", "OUT", "--to", "1"},
                                 "city.mp4",
                                 2,
                                 "is the --shader file"},
                      ShaderCase{"BinaryShader", run_frame, "city.glsl",
                                 std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), frame_args,
                                 "f.png", 1, "holds the byte 0x89 on line 1 outside a comment"},
                      ShaderCase{"ShaderWithUtf8OutsideItsComments", run_frame, "city.glsl",
                                 "#version 430\r\n// caf\xC3\xA9\r\nvoid main() { float "
                                 "caf\xC3\xA9 = 1.0; }\r\n",
                                 frame_args, "f.png", 1,
                                 "holds the byte 0xC3 on line 3 outside a comment"},
                      ShaderCase{"ShaderThatDoesNotCompile", run_frame, "city.glsl",
                                 "#version 430\nvoid main() { undeclared = 1; }\n", frame_args,
                                 "f.png", 1, "did not compile"},
                      ShaderCase{"ShaderThatDoesNotLink", run_frame, "city.glsl",
                                 "#version 430\nvoid not_main() {}\n", frame_args, "f.png", 1,
                                 "compiled but did not link"}),
    [](const auto& test) { return std::string(test.param.name); });

// A text that does not compile is reported with the compiler's log alone: not a word of linking,
// in any line, whatever the driver would say of the program.
TEST(ShaderInputs, ThatDoNotCompileShowTheCompilerAlone) {
    // Four texts that fail to compile: an undeclared name, a missing expression, mismatched types,
    // and a text with no #version and an unclosed brace. Each must be reported as a compile
    // failure only.
    for (const char* text :
         {"#version 430\nvoid main() { undeclared = 1; }\n",
          "#version 430\nvoid main() { float x = ; }\n",
          "#version 430\nvoid main() { vec3 v = vec2(1.0); }\n", "void main() {\n"}) {
        ScratchFolder folder;
        std::ofstream(folder / "broken.glsl", std::ios::binary) << text;
        ::testing::internal::CaptureStderr();
        const int code =
            run_command(run_frame, {"--time", "1", "--shader", (folder / "broken.glsl").string(),
                                    "-o", (folder / "f.png").string()});
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1) << text;
        EXPECT_THAT(said, HasSubstr("ERROR: CheckShader: failed to compile")) << text;
        EXPECT_THAT(said, HasSubstr("did not compile (the driver's log is above)")) << text;
        // Lowercased first, so "Link" or "LINK" anywhere in the output is caught as well.
        std::transform(said.begin(), said.end(), said.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_THAT(said, Not(HasSubstr("link"))) << text;
    }
}

} // namespace
