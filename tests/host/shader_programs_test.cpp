/*
 * Checks build_program against the fake GL and platform of host_test_support. A readable file is
 * loaded, linked and made current. A failed link or compile prints the path and the GL log on
 * stderr and leaves the current program alone. A file that is missing, not regular, too large or
 * unreadable is refused with a message on stdout before any GL call. Other tests check that
 * CheckShader makes no call for shader 0, that the proc table looks each name up once and leaves a
 * missing one null, and that the slots the loader calls hold the right names.
 */
#include "host/gl_procs.h"
#include "host/host_state.h"
#include "host/shader_programs.h"
#include "tests/host/host_test_support.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace fs = std::filesystem;

namespace {

class ShaderFileTest : public HostTest {
  protected:
    // The window and the GL table must exist before any build. Each test gets its own directory
    // under the temp path, removed with everything in it afterwards.
    void SetUp() override {
        HostTest::SetUp();
        create_window_and_table();
        dir_ = fs::temp_directory_path() /
               ("intro_shader_test_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    struct Build {
        bool ok;
        std::string out;
        std::string err;
    };
    // Both streams are captured around the single call, so out and err hold only what
    // build_program printed.
    Build build(const std::string& path) {
        CaptureStdout();
        CaptureStderr();
        const bool ok = build_program(path.c_str());
        return {ok, GetCapturedStdout(), GetCapturedStderr()};
    }

    fs::path dir_;
};

TEST_F(ShaderFileTest, GoodFileBuildsAndBecomesCurrent) {
    const auto path = write("good.glsl", "void main() {}");
    const Build b = build(path);
    EXPECT_TRUE(b.ok);
    EXPECT_EQ(b.out, "Loaded shader from \"" + path + "\"\n");
    EXPECT_EQ(b.err, "");
    // The fake gives its first program the number 1. The source it saw is exactly the file, and
    // that program is now current.
    EXPECT_EQ(fake::state().programs[1].source, "void main() {}");
    EXPECT_EQ(fake::state().current_program, 1u);
}

TEST_F(ShaderFileTest, LinkFailureReportsPathAndLogAndKeepsTheProgram) {
    // 42 stands for a program already in use. After each failure it must still be current, and
    // glUseProgram is never called. A syntax error and an empty file both get the fake's same log.
    fake::state().current_program = 42;
    for (const std::string& source : {std::string("broken("), std::string()}) {
        const auto path = write("bad.glsl", source);
        const Build b = build(path);
        EXPECT_FALSE(b.ok);
        EXPECT_THAT(lines_of(b.err),
                    ElementsAre("ERROR: CheckProgram: failed to link " + path + "!",
                                "0:1(1): error: syntax error, unexpected end of file"));
        EXPECT_EQ(fake::state().current_program, 42u);
        EXPECT_TRUE(fake::calls_starting_with("glUseProgram").empty());
    }
}

TEST_F(ShaderFileTest, ZeroByteEndsTheText) {
    // The 21 bytes are the 14 of "void main() {}", the zero byte and the 6 of "broken". Passing
    // the length keeps the string from stopping at the zero, so the file really holds bytes after
    // it.
    const auto path = write("zero.glsl", std::string("void main() {}\0broken", 21));
    EXPECT_TRUE(build(path).ok);
    EXPECT_EQ(fake::state().programs[1].source, "void main() {}");
}

TEST_F(ShaderFileTest, UnusableFilesAreRefusedWithAMessageAndNoProgram) {
    const fs::path fifo = dir_ / "pipe.glsl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = dir_ / "huge.glsl";
    std::ofstream(huge).put('x');
    // 100u << 20 is 100 MiB, far above the 4194304-byte limit the message names.
    fs::resize_file(huge, 100u << 20); // sparse: costs no disk
    struct Case {
        std::string path;
        std::string message;
    };
    for (const Case& c : {Case{(dir_ / "missing.glsl").string(), "not found!"},
                          Case{dir_.string(), "is not a regular file"},
                          Case{fifo.string(), "is not a regular file"},
                          Case{huge.string(), "is larger than 4194304 bytes"}}) {
        // The call list is cleared for each case, so the glCreateShaderProgramv check sees only
        // that case's calls.
        fake::state().calls.clear();
        const Build b = build(c.path);
        EXPECT_FALSE(b.ok) << c.path;
        EXPECT_THAT(b.out, HasSubstr("Input shader file at \"" + c.path + "\""));
        EXPECT_THAT(b.out, HasSubstr(c.message));
        EXPECT_EQ(b.err, "") << c.path;
        EXPECT_TRUE(fake::calls_starting_with("glCreateShaderProgramv").empty()) << c.path;
    }
}

TEST_F(ShaderFileTest, UnreadableFileSaysWhy) {
    // Root is not held back by permission bits, so the open would succeed and the error could not
    // be seen.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads any file";
    }
    const auto path = write("locked.glsl", "void main() {}");
    fs::permissions(path, fs::perms::none);
    const Build b = build(path);
    EXPECT_FALSE(b.ok);
    EXPECT_THAT(b.out, HasSubstr("could not be opened: Permission denied"));
}

TEST_F(ShaderFileTest, EveryAttachedShaderIsCheckedAfterAFailure) {
    const auto path = write("two.glsl", "void main() {}");
    // The fake attaches three shaders: 7 and 8 fail and 9 compiles. Both logs are printed, so the
    // check goes on past the first failure. The count of six pins the queries made over all three
    // shaders.
    fake::state().attach_on_create = {7, 8, 9};
    fake::state().shaders[7] = {false, "first log"};
    fake::state().shaders[8] = {false, "second log"};
    fake::state().shaders[9] = {true, ""};
    const Build b = build(path);
    EXPECT_FALSE(b.ok);
    EXPECT_THAT(lines_of(b.err),
                ElementsAre("ERROR: CheckShader: failed to compile " + path + "!", "first log",
                            "ERROR: CheckShader: failed to compile " + path + "!", "second log"));
    EXPECT_EQ(fake::calls_starting_with("glGetShaderiv").size(), 6u);
    EXPECT_TRUE(fake::calls_starting_with("glUseProgram").empty());
}

// Shader 0 gives false with no message and no GL call at all.
TEST_F(HostTest, CheckShaderRefusesShaderZeroSilently) {
    create_window_and_table();
    CaptureStderr();
    EXPECT_FALSE(CheckShader(0, "x"));
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_TRUE(fake::state().calls.empty());
}

TEST_F(HostTest, TableResolvesEveryNameOnceAndAMissingEntryStaysEmpty) {
    // glGenBuffers is absent from the fake driver. Its lookup is still made, and its entry stays
    // null.
    fake::state().missing_procs = {"glGenBuffers"};
    gl_load_procs(host.gl_procs);
    const auto lookups = fake::calls_starting_with("lookup");
    // The table is marked resolved after the first load, so the second load adds no lookup.
    gl_load_procs(host.gl_procs); // resolved already: looks nothing up
    EXPECT_EQ(fake::calls_starting_with("lookup"), lookups);
    EXPECT_TRUE(host.gl_procs.resolved);

    // Every name is looked up, the missing one included, and each entry then holds the driver's
    // entry point for its own name.
    ASSERT_EQ(lookups.size(), std::size_t{kGlProcCount});
    for (int slot = 0; slot < kGlProcCount; ++slot) {
        const std::string name = gl_proc_name(slot);
        EXPECT_EQ(lookups[static_cast<std::size_t>(slot)], "lookup " + name);
        const GlProc expected =
            name == "glGenBuffers" ? nullptr : sys_gl_proc_address(name.c_str());
        EXPECT_EQ(host.gl_procs.entries[slot].proc, expected) << name;
    }
    // The entry one past the last name is never filled and stays null.
    EXPECT_EQ(host.gl_procs.entries[kGlProcCount].proc, nullptr);
}

TEST(GlProcTable, TheSlotsThatAreCalledHoldTheirEntryPoints) {
    // These are the slots the shader loader calls, each paired with the name it must resolve. The
    // set below then checks that no name stands in two slots.
    const std::pair<GlProcSlot, std::string> called[] = {
        {kSlotCreateShaderProgramv, "glCreateShaderProgramv"},
        {kSlotGetProgramiv, "glGetProgramiv"},
        {kSlotGetProgramInfoLog, "glGetProgramInfoLog"},
        {kSlotGetShaderiv, "glGetShaderiv"},
        {kSlotGetShaderInfoLog, "glGetShaderInfoLog"},
        {kSlotIsProgram, "glIsProgram"},
        {kSlotGetAttachedShaders, "glGetAttachedShaders"},
        {kSlotUseProgram, "glUseProgram"},
    };
    for (const auto& [slot, name] : called) {
        EXPECT_EQ(gl_proc_name(slot), name);
    }
    std::set<std::string> names;
    for (int slot = 0; slot < kGlProcCount; ++slot) {
        names.insert(gl_proc_name(slot));
    }
    EXPECT_EQ(names.size(), std::size_t{kGlProcCount}) << "a name stands in two slots";
}

} // namespace
