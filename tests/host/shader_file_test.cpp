// The one shader-file reader of hot reload and the tools: a byte-order mark dropped, what comments
// hold given to the GL as spaces (lines and columns kept), and a byte that is not shader text in
// the code refused with its value and line.
#include "host/shader_file.h"
#include "host/shader_programs.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class ShaderFileReader : public testing::Test {
  protected:
    void SetUp() override {
        // The name holds the process id and the test's name, so two test binaries run at once, or
        // two tests of this one, each write their own file.
        path_ = fs::temp_directory_path() /
                ("intro_shader_file_test_" + std::to_string(::getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".glsl");
    }
    void TearDown() override { fs::remove(path_); }

    // Writes the bytes in binary mode, so no line ends are translated. The temporary stream is
    // closed at the end of the statement, which flushes the bytes before read_shader_file opens
    // the file.
    ShaderFileRead read(const std::string& bytes, std::string& text, std::string& reason) {
        std::ofstream(path_, std::ios::binary) << bytes;
        return read_shader_file(path_.c_str(), text, reason);
    }

    fs::path path_;
};

// One case that loads: name labels a failure, bytes go on disk, and text is what the GL must be
// given.
struct Read {
    const char* name;
    std::string bytes;
    std::string text;
};

TEST_F(ShaderFileReader, GivesTheGlOnlyShaderText) {
    // Each byte outside ASCII in a comment becomes one space, so lengths and columns stay: the two
    // bytes of é in "caf\xC3\xA9" give two spaces. The three-byte mark is dropped instead. A
    // backslash before the line end carries the line comment on, so the é on the next line is
    // blanked too.
    const Read cases[] = {
        {"ByteOrderMark", "\xEF\xBB\xBFvoid main() {}", "void main() {}"},
        {"Utf8InALineComment", "// caf\xC3\xA9\nvoid main() {}", "// caf  \nvoid main() {}"},
        {"Latin1InABlockCommentOverLines", "/* \xE9\r\n\xE2\x80\x94 */x", "/*  \r\n    */x"},
        {"ControlBytesInAComment", "// a\x01\x7F\nx", "// a  \nx"},
        {"ACommentCarriedOnByABackslash", "// a \\\n\xC3\xA9 b\nx", "// a \\\n   b\nx"},
        {"AnUnclosedComment", "x /* \xC3\xA9", "x /*   "},
        {"NoCommentInsideAComment", "/* // */ x // /* \xC3\xA9\ny", "/* // */ x // /*   \ny"},
        {"WhiteSpace", "\t\v\f\r\n x", "\t\v\f\r\n x"},
        {"TheTextEndsAtAZeroByte", std::string("x\0\xC3", 3), "x"},
    };
    for (const Read& c : cases) {
        // The text starts non-empty, so an exact match shows the reader replaces it rather than
        // appending to it.
        std::string text = "left over";
        std::string reason;
        EXPECT_EQ(read(c.bytes, text, reason), ShaderFileRead::loaded) << c.name << ": " << reason;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST_F(ShaderFileReader, RefusesWhatIsNotShaderTextInTheCodeWithItsByteAndLine) {
    struct Refused {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const Refused cases[] = {
        {"Utf8InAName", "// ok\nfloat caf\xC3\xA9;", "holds the byte 0xC3 on line 2"},
        {"AfterABlockComment", "/* \xC3\xA9 */ \xC3\xA9", "holds the byte 0xC3 on line 1"},
        {"EveryLineEnd", "a\r\nb\rc\n\x01", "holds the byte 0x01 on line 4"},
        {"ASecondByteOrderMark", "\xEF\xBB\xBF\xEF\xBB\xBFx", "holds the byte 0xEF on line 1"},
        {"Delete", "x\x7F", "holds the byte 0x7F on line 1"},
    };
    for (const Refused& c : cases) {
        // "kept" must survive a refusal: a refused read leaves the output text as it was.
        std::string text = "kept";
        std::string reason;
        EXPECT_EQ(read(c.bytes, text, reason), ShaderFileRead::refused) << c.name;
        EXPECT_THAT(reason, HasSubstr(std::string(c.says) + " outside a comment")) << c.name;
        EXPECT_EQ(text, "kept") << c.name;
    }
}

// The program's loader, load_text_file, returns -1 for the same refusal and prints the path and
// the reason on stdout.
TEST_F(ShaderFileReader, TheProgramSaysWhyItDoesNotLoadAFileItRefuses) {
    std::ofstream(path_, std::ios::binary) << "void main() {\n  float \xC3\xA9;\n}\n";
    std::string text;
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_text_file(path_.c_str(), text), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Input shader file at \"" + path_.string() +
                  "\" holds the byte 0xC3 on line 2 outside a comment: a shader is ASCII text, "
                  "and other characters may stand only in its comments; not loaded.\n");
}

} // namespace
