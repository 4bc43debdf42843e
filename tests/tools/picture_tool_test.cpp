// intro-render frame and sheet: their arguments, their failures, and the files they write.
#include "tests/tools/media_probe.h"
#include "tools/intro-render/commands.h"
#include "tools/intro-render/contact_sheet.h"
#include "tools/intro-render/frame_renderer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Each test gets its own empty folder under the system temp directory, and every file the tool
// writes goes into it. The folder name joins the run's random seed and the test's name, so two
// tests never share a folder.
class PictureTool : public ::testing::Test {
  protected:
    void SetUp() override {
        directory_ = fs::temp_directory_path() /
                     ("intro-render-test-" +
                      std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first means files left by an earlier run with the same seed and name cannot
        // make the exists and is_empty checks below fail.
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    fs::path file(const std::string& name) const { return directory_ / name; }
    // The file is written in binary mode so that the shader bytes reach disk unchanged. The
    // temporary stream closes at the end of the statement, so the file is complete before its path
    // is returned.
    fs::path write_file(const std::string& name, const std::string& contents) const {
        std::ofstream(file(name), std::ios::binary) << contents;
        return file(name);
    }

    fs::path directory_;
};

TEST_F(PictureTool, FrameWritesTheProgramsPictureTopRowFirst) {
    const fs::path out = file("frame.png");
    // The tool exits with 0 here, which is the success status; the failing tests below expect 1 or
    // 2.
    ASSERT_EQ(run_command(run_frame, {"--time", "0.3", "-o", out.string()}), 0);
    const RgbPicture png = read_png_rgb(out);
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 420);

    // The same moment drawn here: the file's top row is the GL picture's row 419.
    std::string error;
    ASSERT_TRUE(frame_renderer::open(error)) << error;
    ASSERT_TRUE(
        frame_renderer::use_shader(frame_renderer::embedded_shader_text(), "built-in", error));
    std::vector<std::uint8_t> picture(frame_renderer::frame_bytes);
    frame_renderer::draw(frame_renderer::position_at(0.3), 2, picture);
    frame_renderer::close();
    int mismatches = 0;
    // The renderer's buffer is RGBA with its rows stored bottom-up, while the PNG is RGB with its
    // rows stored top-down. File row r therefore reads picture row 419 - r: for example, file row
    // 0, column 5 compares picture bytes (419*640+5)*4 with file bytes 5*3.
    for (int file_row = 0; file_row < 420; ++file_row) {
        for (int column = 0; column < 640; ++column) {
            const std::uint8_t* expected =
                &picture[(static_cast<std::size_t>(419 - file_row) * 640 + column) * 4];
            const std::uint8_t* actual =
                &png.rgb[(static_cast<std::size_t>(file_row) * 640 + column) * 3];
            // Each pixel adds 1 when any of its three colour bytes differs; the alpha byte is
            // never compared.
            mismatches +=
                expected[0] != actual[0] || expected[1] != actual[1] || expected[2] != actual[2];
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The program's reader drops a byte-order mark and gives the GL what comments hold as spaces: a
// shader saved that way draws exactly as the built-in one.
TEST_F(PictureTool, FrameDrawsAShaderWithAByteOrderMarkAndUnicodeCommentsAsWithout) {
    // The shader text is the built-in one, wrapped in comments that hold non-ASCII bytes and a
    // control byte, with a byte-order mark in front.
    const fs::path shader = write_file(
        "marked.glsl", std::string("\xEF\xBB\xBF// caf\xC3\xA9 \xE2\x80\x94 ") +
                           "in Latin-1: caf\xE9\n" + frame_renderer::embedded_shader_text() +
                           "\n/* \xF0\x9F\x8E\xB5\n \xE9 \x01 */\n");
    const fs::path plain = file("plain.png");
    const fs::path marked = file("marked.png");
    ASSERT_EQ(run_command(run_frame, {"--time", "0.3", "-o", plain.string()}), 0);
    ASSERT_EQ(run_command(run_frame,
                          {"--time", "0.3", "-o", marked.string(), "--shader", shader.string()}),
              0);
    EXPECT_EQ(read_png_rgb(marked).rgb, read_png_rgb(plain).rgb);
}

TEST_F(PictureTool, FrameRefusesBadShadersAndWritesNothing) {
    struct BadShader {
        const char* what;
        fs::path path;
    };
    // There are four kinds of failure: a path that does not exist, an empty file, a directory in
    // place of a file, and a shader that does not compile.
    const BadShader cases[] = {
        {"missing", file("missing.glsl")},
        {"empty", write_file("empty.glsl", "")},
        {"folder", directory_},
        {"broken", write_file("broken.glsl", "#version 430 compatibility\nvoid main() { oops }\n")},
    };
    for (const BadShader& bad : cases) {
        SCOPED_TRACE(bad.what);
        const fs::path out = file(std::string(bad.what) + ".png");
        testing::internal::CaptureStderr();
        const int status = run_command(
            run_frame, {"--time", "20", "-o", out.string(), "--shader", bad.path.string()});
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_NE(status, 0);
        // No output file may exist after a failure, not even a partial one.
        EXPECT_FALSE(fs::exists(out));
        // Each error message must name the shader file that caused it.
        EXPECT_NE(messages.find(bad.path.filename().string()), std::string::npos) << messages;
    }
}

TEST_F(PictureTool, FrameReportsAnUnwritablePathAndLeavesNoPartialFile) {
    // The parent folder does not exist, so the PNG cannot be created.
    const fs::path out = file("no-such-folder") / "frame.png";
    testing::internal::CaptureStderr();
    const int status = run_command(run_frame, {"--time", "0.2", "-o", out.string()});
    const std::string messages = testing::internal::GetCapturedStderr();
    // A write failure exits with 1, unlike the usage errors below, which exit with 2.
    EXPECT_EQ(status, 1);
    EXPECT_NE(messages.find("frame.png"), std::string::npos) << messages;
    // The test folder must stay empty: the tool may create neither the missing folder nor a
    // partial file.
    EXPECT_TRUE(fs::is_empty(directory_));
}

TEST_F(PictureTool, FrameUsageErrors) {
    // Each argument list is malformed, so it must exit with 2 and print something to stderr.
    const std::vector<std::vector<std::string>> cases = {
        {"-o", "x.png"},                                   // no moment
        {"--time", "20"},                                  // no output
        {"--time", "-1", "-o", "x.png"},                   // before the song
        {"--time", "1", "--position", "5", "-o", "x.png"}, // two moments
        {"--time", "20", "--pass", "3", "-o", "x.png"},
        {"--time", "20", "-o"},
        {"--frobnicate"},
    };
    for (const auto& args : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_command(run_frame, args), 2) << testing::PrintToString(args);
        EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    }
    // Help goes to stdout and exits with 0.
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_command(run_frame, {"--help"}), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("--position"), std::string::npos);
}

TEST_F(PictureTool, SheetLaysOutCaptionedThumbnails) {
    const fs::path out = file("sheet.png");
    // The sheet command's stderr output is captured and discarded here.
    testing::internal::CaptureStderr();
    const int status =
        run_command(run_sheet, {"-o", out.string(), "--times", "0.1,0.2,0.3,0.4,0.45"});
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, 0);
    const RgbPicture png = read_png_rgb(out);
    // The width check below implies four cells per row. Five times therefore fill the first row
    // and only the first cell of the second row.
    const ContactSheet layout(5);
    EXPECT_EQ(png.width, layout.width());
    EXPECT_EQ(png.height, layout.height());
    // The width is four columns of a thumbnail plus a gap each, then one closing gap.
    EXPECT_EQ(png.width,
              4 * (ContactSheet::thumbnail_width + ContactSheet::gap) + ContactSheet::gap);

    // Caption ink under the first thumbnail, none under the empty cells of the second row.
    auto ink_in = [&](int left, int top) {
        int ink = 0;
        for (int y = top; y < top + ContactSheet::caption_height; ++y) {
            for (int x = left; x < left + ContactSheet::thumbnail_width; ++x) {
                // A pixel counts as ink when its red byte is above 200.
                ink += png.rgb[(static_cast<std::size_t>(y) * png.width + x) * 3] > 200;
            }
        }
        return ink;
    };
    const int caption_top = ContactSheet::gap + ContactSheet::thumbnail_height;
    // This is the vertical distance from one row's top to the next row's top.
    const int second_row =
        ContactSheet::thumbnail_height + ContactSheet::caption_height + ContactSheet::gap;
    EXPECT_GT(ink_in(ContactSheet::gap, caption_top), 20);
    // This is the second cell of the second row, one thumbnail and one gap to the right of the
    // first. With five times that cell is empty, so its caption band must hold no ink.
    EXPECT_EQ(ink_in(ContactSheet::gap + ContactSheet::thumbnail_width + ContactSheet::gap,
                     caption_top + second_row),
              0);
}

} // namespace
