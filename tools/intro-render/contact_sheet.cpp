/*
 * Builds a single RGBA8 image that shows frames as a grid of thumbnails with captions. The
 * constructor sizes the grid from the frame count (at most four columns) and fills it with opaque
 * dark grey. place() shrinks one frame by averaging 2 x 2 blocks, turns it upright and writes it
 * into its cell. It then draws the caption under the thumbnail with a bitmap font scaled by two,
 * through a pixel setter that clips to the sheet.
 */
#include "tools/intro-render/contact_sheet.h"

#include "host/picture_size.h"
#include "tools/intro-render/caption_font.h"
#include "tools/intro-render/options/decimal_text.h"

#include <algorithm>

namespace {

constexpr int frame_width = kPictureWidth;
constexpr int frame_height = kPictureHeight;
constexpr std::uint8_t background = 40;
constexpr std::uint8_t caption_ink = 230;
constexpr int caption_scale = 2;

} // namespace

// With 12 frames there are 4 columns and 3 rows: the width is 4 * 324 + 4 = 1300 and the height is
// 3 * 236 + 4 = 712. A count of zero or less still makes one 328 x 240 cell.
ContactSheet::ContactSheet(int frame_count)
    : columns_(std::clamp(frame_count, 1, max_columns)),
      width_(columns_ * (thumbnail_width + gap) + gap),
      height_(((std::max(frame_count, 1) + columns_ - 1) / columns_) *
                  (thumbnail_height + caption_height + gap) +
              gap),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) {
    // Every pixel starts opaque, so cells that never get a frame stay background grey.
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = background;
        pixels_[i + 3] = 255;
    }
}

void ContactSheet::place(int index, std::span<const std::uint8_t> frame_rgba,
                         const std::string& caption) {
    // A frame smaller than a full picture is skipped and its cell stays blank.
    if (frame_rgba.size() < std::size_t{frame_width} * frame_height * 4) {
        return;
    }
    // Index 5 with four columns lands in column 1, row 1, so left is 328 and top is 240.
    const int left = gap + (index % columns_) * (thumbnail_width + gap);
    const int top = gap + (index / columns_) * (thumbnail_height + caption_height + gap);
    for (int y = 0; y < thumbnail_height; ++y) {
        // Sheet rows run top-down, frame rows bottom-up.
        const int frame_row = frame_height - 2 - 2 * y;
        for (int x = 0; x < thumbnail_width; ++x) {
            std::uint8_t* out =
                &pixels_[(static_cast<std::size_t>(top + y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(left + x)) *
                         4];
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        const std::size_t at =
                            (static_cast<std::size_t>(frame_row + dy) * frame_width +
                             static_cast<std::size_t>(2 * x + dx)) *
                                4 +
                            static_cast<std::size_t>(c);
                        sum += frame_rgba[at];
                    }
                }
                // Adding 2 rounds to the nearest value: 10, 11, 11 and 11 sum to 43 and give 11,
                // where plain division would give 10.
                out[c] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
            // The frame's own alpha is ignored, so thumbnails are always opaque.
            out[3] = 255;
        }
    }
    draw_text(left + thumbnail_width / 2, top + thumbnail_height + 4, caption);
}

// Clipping keeps a caption wider than the sheet from writing outside the buffer. Only the colour
// channels are set; alpha stays 255.
void ContactSheet::set_pixel(int x, int y, std::uint8_t value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    std::uint8_t* out = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                  static_cast<std::size_t>(x)) *
                                 4];
    out[0] = out[1] = out[2] = value;
}

void ContactSheet::draw_text(int centre_x, int top, const std::string& text) {
    const int advance = (glyph_width + 1) * caption_scale;
    // n characters span n advances minus the one-column gap that follows the last glyph, so the
    // text centres on its inked part.
    const int text_width = static_cast<int>(text.size()) * advance - caption_scale;
    int left = centre_x - text_width / 2;
    for (char c : text) {
        const Glyph glyph = caption_glyph(c);
        for (int row = 0; row < glyph_height; ++row) {
            for (int column = 0; column < glyph_width; ++column) {
                // The highest of the glyph_width low bits of a row is the leftmost column.
                if ((glyph[static_cast<std::size_t>(row)] >> (glyph_width - 1 - column) & 1) == 0) {
                    continue;
                }
                for (int sy = 0; sy < caption_scale; ++sy) {
                    for (int sx = 0; sx < caption_scale; ++sx) {
                        set_pixel(left + column * caption_scale + sx,
                                  top + row * caption_scale + sy, caption_ink);
                    }
                }
            }
        }
        left += advance;
    }
}

// This is the largest count exact_decimals reports over all the moments, never below two. An empty
// span gives two.
int caption_decimals(std::span<const double> seconds) {
    int decimals = 2;
    for (const double value : seconds) {
        decimals = std::max(decimals, exact_decimals(value));
    }
    return decimals;
}

std::string time_caption(double seconds, int decimals) {
    return exact_decimal(seconds, decimals) + " s";
}
