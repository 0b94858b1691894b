// text_check: the font on the real window: every language's name and one long line of each,
// drawn at a whole-number scale and read back; each glyph's pixels must be its atlas cell's,
// each atlas pixel a scale x scale block.
#include "text_check.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/assets.h"
#include "base/lang.h"
#include "base/utf8.h"
#include "gfx/bitmap_font.h"
#include "gfx/glyph_atlas.h"

namespace {

constexpr size_t long_line_chars = 200;

struct Line {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
};

// Each language's name, then its longest text cut to one line, one line of text every 10 pixels.
std::vector<Line> lines_to_draw(float scale) {
    std::vector<Line> names, long_lines;
    for (const bm::EmbeddedAsset& asset : bm::embedded_assets()) {
        if (asset.path.rfind("lang/", 0) != 0 || asset.path.size() < 4 ||
            asset.path.substr(asset.path.size() - 4) != ".txt")
            continue;
        bm::TextMap texts = bm::parse_language_text(asset.data);
        std::string name = texts.count("lang.name") ? texts["lang.name"] : std::string(asset.path);
        std::string longest;
        size_t longest_chars = 0;
        for (const auto& [key, text] : texts) {
            size_t chars = bm::code_point_count(text);
            if (chars > longest_chars || (chars == longest_chars && text < longest)) longest = text, longest_chars = chars;
        }
        names.push_back({name, 0, 0});
        long_lines.push_back({std::string(bm::code_point_prefix(longest, long_line_chars)), 0, 0});
    }
    std::vector<Line> lines;
    float y = 4.0f;
    for (size_t i = 0; i < names.size(); ++i) {
        names[i].x = 4.0f + static_cast<float>(i % 6) * 200.0f * scale;
        names[i].y = y + static_cast<float>(i / 6) * 10.0f * scale;
        lines.push_back(names[i]);
    }
    y += 40.0f * scale;
    for (Line& line : long_lines) {
        line.x = 4.0f;
        line.y = y;
        y += 10.0f * scale;
        lines.push_back(line);
    }
    return lines;
}

// With BM_TEXT_PICTURE set, the read-back picture is kept there as a PPM for a person to look at.
void keep_picture(const bm::Image& image) {
    const char* path = std::getenv("BM_TEXT_PICTURE");
    if (path == nullptr || *path == '\0') return;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return;
    std::fprintf(file, "P6\n%u %u\n255\n", image.width, image.height);
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) std::fwrite(&image.pixels[i], 1, 3, file);
    std::fclose(file);
}

// Draws "1. The First Shard." and reads back each full stop's cell: its ink must be one filled
// square sitting on the baseline, with nothing above or below it, not the plus the font once had.
std::string check_full_stops(bm::GlGfx& gfx, const bm::BitmapFont& font, float scale) {
    using namespace bm;
    const std::string sentence = "1. The First Shard.";
    const float x0 = 8.0f, y0 = 8.0f;
    gfx.set_default_camera();
    gfx.clear({0, 0, 0, 255});
    draw_text(gfx, font, sentence, x0, y0, scale, white_color);
    const Image shown = gfx.read_window_pixels();
    const int k = static_cast<int>(scale);
    int stops = 0;
    for (size_t i = 0; i < sentence.size(); ++i) {
        if (sentence[i] != '.') continue;
        ++stops;
        const int cx = static_cast<int>(x0) + static_cast<int>(i) * 6 * k;
        const int cy = static_cast<int>(y0);
        int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1, inked = 0;
        for (int y = 0; y < 8 * k; ++y)
            for (int x = 0; x < 6 * k; ++x)
                if (pixel_at(shown, cx + x, cy + y).r > 127) {
                    ++inked;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        char where[200];
        std::snprintf(where, sizeof where, "the full stop at column %zu: %d ink pixels in (%d..%d, %d..%d)", i, inked,
                      left, right, top, bottom);
        if (inked == 0) return std::string(where) + ": nothing drawn";
        // One filled block: every pixel of the ink's bounding box is ink.
        if (inked != (right - left + 1) * (bottom - top + 1)) return std::string(where) + ": not one filled dot";
        // On the baseline: its last row is the cell's row 6, the last one above the baseline.
        if (bottom != 7 * k - 1) return std::string(where) + ": not on the baseline";
        // Nothing above it: a dot, not a mark reaching up into the letters' height.
        if (bottom - top + 1 > 2 * k || right - left + 1 > 2 * k) return std::string(where) + ": larger than a dot";
    }
    if (stops != 2) return "the sentence lost its full stops";
    return {};
}

}  // namespace

std::string check_text_drawing(bm::GlGfx& gfx, float scale) {
    using namespace bm;
    Result<BitmapFont> font = build_embedded_font(gfx);
    if (!font) return font.error();
    if (std::string stop_fault = check_full_stops(gfx, *font, scale); !stop_fault.empty()) {
        gfx.free_texture(font->atlas);
        return stop_fault;
    }
    Result<Image> unicode = decode_image(find_asset("fonts/unicode.png").value_or(""));
    Result<Image> code_page = decode_image(find_asset("fonts/cp437.png").value_or(""));
    if (!unicode || !code_page) return "the embedded sheets do not decode";
    const Image atlas = merge_font_sheets(*unicode, *code_page).image;

    const std::vector<Line> lines = lines_to_draw(scale);
    if (lines.size() != 36) return "expected 18 languages, found " + std::to_string(lines.size() / 2);
    gfx.set_default_camera();
    gfx.clear({0, 0, 0, 255});
    for (const Line& line : lines) draw_text(gfx, *font, line.text, line.x, line.y, scale, white_color);
    Image shown = gfx.read_window_pixels();
    keep_picture(shown);
    gfx.free_texture(font->atlas);

    const int k = static_cast<int>(scale);
    size_t glyphs = 0;
    for (const Line& line : lines) {
        float x = line.x;
        for (size_t pos = 0; pos < line.text.size(); x += 6.0f * scale) {
            const uint32_t cp = next_code_point(line.text, pos);
            if (cp == ' ') continue;
            // A glyph that runs past the window's edge cannot be read back whole.
            if (x + 6.0f * scale > static_cast<float>(shown.width) ||
                line.y + 8.0f * scale > static_cast<float>(shown.height))
                continue;
            const GlyphCell cell = glyph_cell_or_fallback(*font, cp);
            for (int j = 0; j < 8 * k; ++j)
                for (int i = 0; i < 6 * k; ++i) {
                    const bool ink = pixel_at(atlas, cell.x + i / k, cell.y + j / k).a != 0;
                    const Color got = pixel_at(shown, static_cast<int32_t>(x) + i, static_cast<int32_t>(line.y) + j);
                    const Color want = ink ? white_color : black_color;
                    if (got.r != want.r || got.g != want.g || got.b != want.b) {
                        char where[160];
                        std::snprintf(where, sizeof where, "U+%04X at (%d, %d), pixel (%d, %d): got %d %d %d", cp,
                                      static_cast<int>(x), static_cast<int>(line.y), i, j, got.r, got.g, got.b);
                        return where;
                    }
                }
            ++glyphs;
        }
    }
    std::printf("text check at scale %d: %zu glyphs match their atlas cells\n", k, glyphs);
    std::printf("text check at scale %d: the full stops of \"1. The First Shard.\" are dots on the baseline\n", k);
    return {};
}
