// Reads the text lines back out of a recorded frame: runs of glyph draws on one baseline with
// one scale and colour, spaces restored from the gaps.
#pragma once

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "gfx/bitmap_font.h"
#include "gfx/recording_gfx.h"

namespace bm::hud_test {

struct DrawnText {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    float scale = 0.0f;
    Color color;
};

// The code point of each glyph cell of the font's atlas, by the cell's place in the atlas.
inline std::map<std::pair<float, float>, uint32_t> glyph_sources(const BitmapFont& font) {
    std::map<std::pair<float, float>, uint32_t> by_source;
    for (uint32_t cp = 0x21; cp < 0x2500; ++cp) {
        const std::optional<GlyphCell> cell = glyph_cell(font, cp);
        if (!cell) continue;
        RecordingGfx rec;
        draw_glyph(rec, font, cp, 0, 0, 1, white_color);
        if (rec.calls.empty()) continue;
        const Rect src = rec.calls.back().texture_draw.source;
        by_source.emplace(std::pair{src.x, src.y}, cp);
    }
    return by_source;
}

// The same with the font's glyph sources read once by the caller.
inline std::vector<DrawnText> drawn_texts(const std::vector<GfxCall>& calls, const BitmapFont& font,
                                          const std::map<std::pair<float, float>, uint32_t>& by_source) {
    std::vector<DrawnText> out;
    for (const GfxCall& c : calls) {
        if (c.op != GfxOp::DrawTexture || c.handle != font.atlas.id) continue;
        const auto it = by_source.find({c.texture_draw.source.x, c.texture_draw.source.y});
        if (it == by_source.end()) continue;
        const float k = c.texture_draw.size.x / 6.0f;
        const Color color = c.texture_draw.tint;
        DrawnText* last = out.empty() ? nullptr : &out.back();
        if (last && last->y == c.a.y && last->scale == k && last->color == color) {
            const float step = 6.0f * k;
            const float end = last->x + step * static_cast<float>(code_point_count(last->text));
            const float gap = std::round((std::floor(c.a.x) - std::floor(end)) / step);
            if (gap >= 0 && gap <= 4) {
                last->text.append(static_cast<size_t>(gap), ' ');
                append_code_point(last->text, it->second);
                continue;
            }
        }
        DrawnText t;
        append_code_point(t.text, it->second);
        t.x = c.a.x;
        t.y = c.a.y;
        t.scale = k;
        t.color = color;
        out.push_back(std::move(t));
    }
    return out;
}

inline std::vector<DrawnText> drawn_texts(const std::vector<GfxCall>& calls, const BitmapFont& font) {
    return drawn_texts(calls, font, glyph_sources(font));
}

// Where the glyphs of `text` stand drawn one after another in a frame, each a cell further than
// the one before (a space a cell without a glyph): the top left of the first, if any. Unlike
// drawn_texts, it does not depend on how far apart the frame's separate texts stand.
inline std::optional<DrawnText> find_glyphs(const std::vector<GfxCall>& calls, const BitmapFont& font,
                                            const std::string& text) {
    const std::map<std::pair<float, float>, uint32_t> by_source = glyph_sources(font);
    struct Glyph {
        uint32_t cp;
        float x, y, k;
    };
    std::vector<Glyph> glyphs;
    for (const GfxCall& c : calls) {
        if (c.op != GfxOp::DrawTexture || c.handle != font.atlas.id) continue;
        const auto it = by_source.find({c.texture_draw.source.x, c.texture_draw.source.y});
        if (it != by_source.end()) glyphs.push_back({it->second, c.a.x, c.a.y, c.texture_draw.size.x / 6.0f});
    }
    std::vector<uint32_t> wanted;
    for (size_t pos = 0; pos < text.size();) wanted.push_back(next_code_point(text, pos));
    if (wanted.empty() || wanted[0] == ' ') return std::nullopt;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& first = glyphs[i];
        if (first.cp != wanted[0]) continue;
        size_t next = i + 1;
        bool whole = true;
        for (size_t k = 1; k < wanted.size() && whole; ++k) {
            if (wanted[k] == ' ') continue;
            const float x = first.x + 6.0f * first.k * static_cast<float>(k);
            whole = next < glyphs.size() && glyphs[next].cp == wanted[k] && glyphs[next].y == first.y &&
                    std::abs(glyphs[next].x - x) < 0.5f;
            ++next;
        }
        if (whole) return DrawnText{text, first.x, first.y, first.k, Color{}};
    }
    return std::nullopt;
}

// The first drawn text equal to `text`, if any.
inline std::optional<DrawnText> find_text(const std::vector<DrawnText>& texts, const std::string& text) {
    for (const DrawnText& t : texts)
        if (t.text == text) return t;
    return std::nullopt;
}

}  // namespace bm::hud_test
