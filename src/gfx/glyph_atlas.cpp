// glyph_atlas: decoding and merging the font sheets.
#include "gfx/glyph_atlas.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/assets.h"
#include "gfx/sprite_atlas.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace bm {

namespace {

// Turns two PNG font sheets into one atlas texture plus a flag for each cell that tells whether it
// has ink. The unicode sheet goes at the left and the code page sheet starts at x 480, which is 80
// cells of 6 pixels. Visible pixels of both become plain white, and the ink flags are read from
// the merged picture, so they agree with what is drawn. Both sheets are decoded before the drawing
// layer is used, so a sheet that fails leaves no texture behind.
constexpr int32_t code_page_x = 480;
constexpr uint8_t min_visible = 129;

}  // namespace

Result<Image> decode_image(std::string_view bytes) {
    // stb_image takes the length as an int, so a longer input would be changed by the cast below.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return Error{"image too large"};
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the copy below can take the buffer as
    // it is; `channels` only receives the file's own count.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (data == nullptr) {
        const char* reason = stbi_failure_reason();
        return Error{reason != nullptr ? reason : "unknown image error"};
    }
    // Sizes are passed on as uint16_t, where a width of 65536 would turn into 0. The decoded
    // buffer belongs to this function, so this early return has to free it too.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
        stbi_image_free(data);
        return Error{"image too large"};
    }
    Image image = make_image(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    std::memcpy(image.pixels.data(), data, image.pixels.size());
    stbi_image_free(data);
    return image;
}

GlyphAtlasImage merge_font_sheets(const Image& unicode_sheet, const Image& code_page_sheet) {
    GlyphAtlasImage out;
    // The code page keeps its place even when the unicode sheet is narrower than 480: a code page
    // sheet 96 pixels wide always gives 480 + 96 = 576.
    const int32_t width = std::min<int32_t>(code_page_x + code_page_sheet.width, 65535);
    const int32_t height = std::max(unicode_sheet.height, code_page_sheet.height);
    out.image = make_image(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    // The unicode sheet owns x 0..479; anything wider would overlap the code page.
    const int32_t unicode_w = std::min<int32_t>(unicode_sheet.width, code_page_x);
    for (int32_t y = 0; y < unicode_sheet.height; ++y)
        for (int32_t x = 0; x < unicode_w; ++x)
            if (pixel_at(unicode_sheet, x, y).a >= min_visible) set_pixel(out.image, x, y, white_color);
    for (int32_t y = 0; y < code_page_sheet.height; ++y)
        for (int32_t x = 0; x < code_page_sheet.width; ++x) {
            const Color c = pixel_at(code_page_sheet, x, y);
            // Red must reach the threshold as well, so opaque dark pixels count as background
            // here; the unicode sheet goes by alpha alone.
            if (c.a >= min_visible && c.r >= min_visible) set_pixel(out.image, code_page_x + x, y, white_color);
        }
    const std::span<const uint8_t> pixels(out.image.pixels);
    out.ink.resize(main_sheet_cells);
    // Cells are 6 pixels apart across and 8 down, 80 to a row: cell 165 is column 5 of row 2, at x
    // 30, y 16.
    for (size_t i = 0; i < main_sheet_cells; ++i)
        out.ink[i] = cell_has_ink(pixels, out.image.width, static_cast<uint32_t>((i % 80) * 6),
                                  static_cast<uint32_t>((i / 80) * 8));
    out.ink437.resize(code_page_cells);
    // Here 16 cells make a row: cell 65 is column 1 of row 4, at x 480 + 6 = 486, y 32.
    for (size_t i = 0; i < code_page_cells; ++i)
        out.ink437[i] = cell_has_ink(pixels, out.image.width, static_cast<uint32_t>(code_page_x + (i % 16) * 6),
                                     static_cast<uint32_t>((i / 16) * 8));
    return out;
}

Result<BitmapFont> build_bitmap_font(Gfx& gfx, std::string_view unicode_png, std::string_view code_page_png) {
    Result<Image> unicode_sheet = decode_image(unicode_png);
    if (!unicode_sheet) return Error{"font: " + unicode_sheet.error()};
    Result<Image> code_page_sheet = decode_image(code_page_png);
    if (!code_page_sheet) return Error{"font: " + code_page_sheet.error()};
    GlyphAtlasImage merged = merge_font_sheets(*unicode_sheet, *code_page_sheet);
    BitmapFont font;
    font.ink = std::move(merged.ink);
    font.ink437 = std::move(merged.ink437);
    font.atlas = gfx.make_texture(merged.image);
    gfx.set_texture_filter(font.atlas, Filter::Nearest);
    return font;
}

Result<BitmapFont> build_embedded_font(Gfx& gfx) {
    // A missing asset is passed on as empty bytes, which do not decode, so it comes back as a
    // "font: " error.
    return build_bitmap_font(gfx, find_asset("fonts/unicode.png").value_or(std::string_view{}),
                             find_asset("fonts/cp437.png").value_or(std::string_view{}));
}

}  // namespace bm
