// glyph_atlas: the font's atlas built from the two embedded font sheets at start-up.
#pragma once

#include <string_view>
#include <vector>

#include "base/result.h"
#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"
#include "gfx/image.h"

namespace bm {

// The merged atlas image with its ink flags, before it becomes a texture.
struct GlyphAtlasImage {
    Image image;  // 480 + code-page width wide, as high as the higher sheet
    std::vector<uint8_t> ink;
    std::vector<uint8_t> ink437;
};

// Decodes a PNG (or any format the decoder knows) to 8-bit RGBA; the error is the decoder's.
Result<Image> decode_image(std::string_view bytes);

// Merges the sheets into opaque white glyphs on transparent black: a unicode-sheet pixel with
// alpha >= 129 at (x, y), a code-page pixel with alpha >= 129 and red >= 129 at (480 + x, y);
// then marks every 6 x 8 cell that has any visible pixel.
GlyphAtlasImage merge_font_sheets(const Image& unicode_sheet, const Image& code_page_sheet);

// Decodes both sheets, merges them and makes the atlas a nearest-filtered texture. Fails with
// "font: " and the decoder's error when either sheet cannot be decoded.
Result<BitmapFont> build_bitmap_font(Gfx& gfx, std::string_view unicode_png, std::string_view code_page_png);

// The same from the sheets built into the program.
Result<BitmapFont> build_embedded_font(Gfx& gfx);

}  // namespace bm
