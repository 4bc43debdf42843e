/*
 * Reads a PNG into packed 8-bit RGB with libpng's simplified API. Failures are recorded as
 * non-fatal test failures and return the picture as it stands.
 */
#include "tests/support/png_read.h"

#include <gtest/gtest.h>
#include <png.h>

namespace fs = std::filesystem;

RgbPicture read_png_rgb(const fs::path& file) {
    RgbPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        ADD_FAILURE() << "cannot read " << file << ": " << image.message;
        return picture;
    }
    // Set after the header is read, so PNG_IMAGE_SIZE sizes the buffer at three bytes per pixel.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << "cannot decode " << file << ": " << image.message;
    }
    return picture;
}
