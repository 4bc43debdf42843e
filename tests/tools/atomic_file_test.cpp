// Replacing a file: written whole, through links, keeping its permission bits and its owner and
// group; never a file that is read-only or not a regular file. Any name the folder takes works.
#include "tools/intro-render/atomic_file.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Creates or truncates the file and writes exactly these bytes. The temporary stream is closed at
// the end of the statement, so the file is complete before the next line changes or reads it.
void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Joining the test's name and the process id gives each test, and each concurrent run, its
        // own folder. remove_all first clears a folder left behind by an earlier run that crashed.
        dir_ = fs::temp_directory_path() /
               ("intro-atomic-file-test-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        // Gives the owner back every right on the folder in case a test took them away, so
        // remove_all can still delete its entries. Errors are collected rather than thrown, so
        // cleanup cannot fail the test.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }

    // Reads the whole file as raw bytes, with no newline translation.
    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The && chain stops at the first failing step, so commit runs only when open succeeded and
    // fputs wrote. Otherwise the AtomicFile goes out of scope uncommitted. error holds the message
    // from open or commit; a failed fputs leaves it as it was.
    static bool replace(const fs::path& path, const std::string& text, std::string& error) {
        AtomicFile file;
        return file.open(path.string(), error) && std::fputs(text.c_str(), file.stream()) >= 0 &&
               file.commit(error);
    }
    // Counts only the folder's direct entries, not recursively. The tests use it to show that no
    // temporary file is left beside the target.
    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacingAFileKeepsItsPermissionBits) {
    const fs::path path = dir_ / "picture.png";
    write_file(path, "old");
    ::chmod(path.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(replace(path, "new", error)) << error;
    EXPECT_EQ(contents(path), "new");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type bits. The exact value 0640 must come back.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(AtomicFileTest, ReplacingAFileKeepsItsOwnerAndGroup) {
    // Only root may give a file to arbitrary ids. 1234 and 5678 need not exist; they only have to
    // differ from root's, so a replacement that root created afresh would show 0 instead.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another owner";
    }
    const fs::path path = dir_ / "song.wav";
    write_file(path, "old");
    ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
    ::chmod(path.c_str(), 0604);
    std::string error;
    ASSERT_TRUE(replace(path, "new", error)) << error;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 5678u);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(contents(path), "new");
}

// The temporary file beside a name as long as the folder takes is cut short, whole characters
// kept, so that the name itself can be written.
TEST_F(AtomicFileTest, TakesNamesAsLongAsTheFolderTakes) {
    // The longest name component the folder's file system accepts, in bytes.
    const std::size_t longest = static_cast<std::size_t>(::pathconf(dir_.c_str(), _PC_NAME_MAX));
    std::string accents;
    // Builds a run of two-byte characters of at most longest - 5 bytes, always even. With longest
    // = 255 the loop stops at 250 bytes, since 252 > 250. The second name is then 250 + 1 'a' +
    // ".wav" = 255, with at least one plain letter before the extension.
    while (accents.size() + 2 <= longest - 5) {
        accents += "\xC3\xA9"; // e with an acute accent, two bytes in UTF-8
    }
    // Both names are exactly longest bytes, so the ".partial-" suffix cannot simply be appended.
    // In the accented name, a cut made to make room may fall inside the two-byte run.
    for (const std::string& name :
         {std::string(longest - 4, 'n') + ".wav",
          accents + std::string(longest - 4 - accents.size(), 'a') + ".wav"}) {
        ASSERT_EQ(name.size(), longest);
        const fs::path path = dir_ / name;
        AtomicFile file;
        std::string error;
        ASSERT_TRUE(file.open(path.string(), error)) << error;
        const std::string temporary = fs::path(file.temporary_path()).filename().string();
        EXPECT_LE(temporary.size(), longest);
        // The kept part is the temporary name before ".partial-". It must be the start of the
        // target's name.
        const std::string kept = temporary.substr(0, temporary.find(".partial-"));
        EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << "a prefix of the name";
        // The first byte cut off. UTF-8 continuation bytes have the form 10xxxxxx (byte & 0xC0 ==
        // 0x80). Any other byte means the cut fell between whole characters.
        const auto cut_at = static_cast<unsigned char>(name[kept.size()]);
        EXPECT_NE(cut_at & 0xC0, 0x80) << "not a character cut in two";
        std::fputs("whole", file.stream());
        ASSERT_TRUE(file.commit(error)) << error;
        EXPECT_EQ(contents(path), "whole");
    }
    // Two entries: the two committed files, and no temporary file from either.
    EXPECT_EQ(entries(), 2u);

    AtomicFile file;
    std::string error;
    // longest - 3 letters plus ".wav" is longest + 1 bytes, one more than the folder takes. open
    // must refuse before creating anything, so the count stays at 2.
    EXPECT_FALSE(file.open((dir_ / (std::string(longest - 3, 'n') + ".wav")).string(), error));
    EXPECT_THAT(error, HasSubstr("its name is longer than the " + std::to_string(longest) +
                                 " bytes its folder takes"));
    EXPECT_EQ(entries(), 2u);
}

// The link's relative target is resolved against the link's own folder, dir_.
TEST_F(AtomicFileTest, WritesThroughASymbolicLinkToItsTarget) {
    fs::create_directories(dir_ / "real");
    write_file(dir_ / "real" / "song.wav", "old");
    fs::create_symlink("real/song.wav", dir_ / "link.wav");
    std::string error;
    ASSERT_TRUE(replace(dir_ / "link.wav", "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.wav")) << "the link stays a link";
    EXPECT_EQ(contents(dir_ / "real" / "song.wav"), "new");
    // The top folder holds only "real" and the link. The link was not replaced by a plain file,
    // and nothing temporary was left there.
    EXPECT_EQ(entries(), 2u);

    // A link to a file that does not exist yet creates the target.
    fs::create_symlink("real/new.wav", dir_ / "dangling.wav");
    // A dangling link is followed too: the missing target is created at real/new.wav.
    ASSERT_TRUE(replace(dir_ / "dangling.wav", "made", error)) << error;
    EXPECT_EQ(contents(dir_ / "real" / "new.wav"), "made");
}

// One way a target must be refused. name becomes the instance's test name through the suite's name
// generator, and says is a substring the error must contain.
struct Refused {
    const char* name;
    void (*prepare)(const fs::path& dir); // makes dir / "out.png" what should be refused
    const char* says;
};

class AtomicFileRefusals : public AtomicFileTest, public ::testing::WithParamInterface<Refused> {};

// Entries are counted after prepare, so they include what prepare made. A refused open must
// neither add a temporary file nor remove any entry.
TEST_P(AtomicFileRefusals, LeaveEverythingAsItWas) {
    GetParam().prepare(dir_);
    const std::size_t before = entries();
    std::string error;
    AtomicFile file;
    EXPECT_FALSE(file.open((dir_ / "out.png").string(), error));
    EXPECT_THAT(error, HasSubstr(GetParam().says));
    EXPECT_EQ(entries(), before);
}

// The last lambda names each instance after Refused::name, so the names must be distinct and valid
// in a test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicFileRefusals,
    ::testing::Values(
        Refused{"ReadOnlyFile",
                [](const fs::path& dir) {
                    // Mode 0444 leaves no write bit for anyone.
                    write_file(dir / "out.png", "keep");
                    ::chmod((dir / "out.png").c_str(), 0444);
                },
                "read-only"},
        Refused{"LinkToReadOnlyFile",
                [](const fs::path& dir) {
                    write_file(dir / "kept.png", "keep");
                    ::chmod((dir / "kept.png").c_str(), 0444);
                    // out.png is only a link. The read-only check must judge the file the link
                    // points to, not the link itself.
                    fs::create_symlink("kept.png", dir / "out.png");
                },
                "read-only"},
        Refused{"Directory", [](const fs::path& dir) { fs::create_directories(dir / "out.png"); },
                "is a directory"},
        Refused{"LinkLoop",
                [](const fs::path& dir) { fs::create_symlink("out.png", dir / "out.png"); },
                "loop"}),
    [](const auto& test) { return std::string(test.param.name); });

// An empty path is refused with a message naming it as empty.
TEST_F(AtomicFileTest, RefusesAnEmptyName) {
    AtomicFile file;
    std::string error;
    EXPECT_FALSE(file.open("", error));
    EXPECT_THAT(error, HasSubstr("empty"));
}

} // namespace
