// The built-in shader is trimmed for speed on software rasterizers; it must still draw every
// byte exactly as the reference text (the shader before the trimming) does. Compared at moments
// that cover each shot, the first frame of a shot, both fades and the grain-only frames, in the
// scene pass, the blur pass (whose band edges are where the trimmed loops start and end) and
// the final picture.
#include "host/gl_api.h"
#include "host/gl_lookup.h"
#include "tests/shader/picture_fixture.h"
#include "tests/shader/shader_pair.h"

#include <cstdio>
#include <string>

namespace {

using shader_pair::Shader;

// The texture holds the blur pass's picture once a whole frame has been drawn.
Picture read_pass_texture() {
    using PfnGlGetTexImage =
        void(INTRO_GLAPI*)(std::uint32_t target, std::int32_t level, std::uint32_t format,
                           std::uint32_t type, void* pixels);
    constexpr std::uint32_t kGlRgba = 0x1908;
    constexpr std::uint32_t kGlUnsignedByte = 0x1401;
    Picture picture;
    gl_lookup<PfnGlGetTexImage>("glGetTexImage")(kGlTexture2d, 0, kGlRgba, kGlUnsignedByte,
                                                 picture.rgba.data());
    return picture;
}

struct PassPictures {
    Picture scene;
    Picture blurred;
    Picture final_picture;
};

PassPictures draw_with(Shader shader, std::int32_t position) {
    shader_pair::use(shader);
    PassPictures pictures;
    pictures.scene = draw_picture(position, 0);
    pictures.final_picture = draw_picture(position, 2);
    pictures.blurred = read_pass_texture();
    return pictures;
}

// The rows where two pictures differ, as "a-b" ranges, or empty when they are equal.
std::string differing_rows(const Picture& expected, const Picture& actual) {
    std::string rows;
    int run_start = -1;
    for (int row = 0; row <= frame_renderer::height; ++row) {
        const bool differs = row < frame_renderer::height && !expected.row_equals(actual, row);
        if (differs && run_start < 0) {
            run_start = row;
        } else if (!differs && run_start >= 0) {
            rows += (rows.empty() ? "" : ", ") + std::to_string(run_start) + "-" +
                    std::to_string(row - 1);
            run_start = -1;
        }
    }
    return rows;
}

class SamePixelsAsReference : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        ready_ = frame_renderer::open(error) && shader_pair::build(error);
        if (!ready_) {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
    }
    static void TearDownTestSuite() { frame_renderer::close(); }
    void SetUp() override { ASSERT_TRUE(ready_) << "the headless renderer did not start"; }

  private:
    static inline bool ready_ = false;
};

TEST_F(SamePixelsAsReference, EveryPassAtEveryKindOfMoment) {
    const struct {
        double seconds;
        const char* what;
    } moments[] = {
        {0.2, "grain only, before the fade-in and the first shot"},
        {1.0, "first frame of shot 17, fade-in at about 3 %"},
        {2.75, "shot 17, halfway through the fade-in"},
        {5.0, "shot 17 at full brightness"},
        {12.5, "shot 14"},
        {20.0, "shot 12"},
        {67.25, "shot 12, halfway through the fade-out"},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(testing::Message() << moment.seconds << " s: " << moment.what);
        const std::int32_t position = frame_renderer::position_at(moment.seconds);
        const PassPictures expected = draw_with(Shader::reference, position);
        const PassPictures actual = draw_with(Shader::embedded, position);
        EXPECT_EQ(differing_rows(expected.scene, actual.scene), "") << "scene pass";
        EXPECT_EQ(differing_rows(expected.blurred, actual.blurred), "") << "blur pass";
        EXPECT_EQ(differing_rows(expected.final_picture, actual.final_picture), "")
            << "final picture";
    }
}

} // namespace
