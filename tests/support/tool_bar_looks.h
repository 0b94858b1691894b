// tool_bar_looks: what is wrong with the command bar's and the palette's buttons as the last frame
// drew them: a label cut without its mark, or a key name over a button's icon.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "base/lang.h"
#include "base/utf8.h"
#include "gfx/recording_gfx.h"
#include "shell/app_state.h"
#include "tests/ui/drawn_text.h"
#include "ui/tools.h"

namespace bm::test {

inline std::string rect_text(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
    return s.str();
}

// The label the HUD gives a button of the command bar (kinds 0, 2, 3, 4) or a palette (kind 1).
inline std::optional<std::string> hud_button_label(const HudButton& b) {
    switch (b.kind) {
        case 0: {
            if (b.slot >= tool_category_count) return std::nullopt;
            const ToolCategory& cat = tool_category(b.slot);
            return cat.slots.size() == 1 ? tool_info(tool_at_slot(cat.slots[0])).label : tr(cat.key);
        }
        case 1: return tool_info(tool_at_slot(b.slot)).label;
        case 2: return tr("cat.menu");
        case 3: return tr("cat.overview");
        case 4: return tr("cat.master");
        default: return std::nullopt;
    }
}

// The glyphs of glyph scale `scale` drawn on the row at `y` from `x` to `x + w`, read left to
// right, a space for each empty cell between two.
inline std::string glyphs_in_row(const RecordingGfx& gfx, const BitmapFont& font, float x, float w, float y,
                                 float scale) {
    static const std::map<std::pair<float, float>, uint32_t> by_source = hud_test::glyph_sources(font);
    std::vector<std::pair<float, uint32_t>> row;
    for (const GfxCall& c : gfx.calls) {
        if (c.op != GfxOp::DrawTexture || c.handle != font.atlas.id || c.a.y != y) continue;
        if (c.texture_draw.size.x != 6.0f * scale || c.a.x < x - 0.5f || c.a.x >= x + w) continue;
        const auto it = by_source.find({c.texture_draw.source.x, c.texture_draw.source.y});
        if (it != by_source.end()) row.emplace_back(c.a.x, it->second);
    }
    std::sort(row.begin(), row.end());
    std::string out;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            const float gap = std::round((row[i].first - row[i - 1].first) / (6.0f * scale)) - 1.0f;
            out.append(gap > 0.0f ? static_cast<size_t>(gap) : 0, ' ');
        }
        append_code_point(out, row[i].second);
    }
    return out;
}

inline std::vector<std::string> tool_bar_faults(const RecordingGfx& gfx, const AppState& state) {
    std::vector<std::string> faults;
    const float s = static_cast<float>(ui_scale(state.ui));
    const auto inside = [](const Rect& outer, const Rect& inner) {
        return inner.x + 0.5f >= outer.x && inner.y + 0.5f >= outer.y && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
               inner.y + inner.h <= outer.y + outer.h + 0.5f;
    };
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.x + 0.5f < b.x + b.w && b.x + 0.5f < a.x + a.w && a.y + 0.5f < b.y + b.h && b.y + 0.5f < a.y + a.h;
    };
    for (const HudButton& b : state.hud.buttons) {
        const std::optional<std::string> label = hud_button_label(b);
        if (!label) continue;
        const Rect r{b.rect.x, b.rect.y, b.rect.w, b.rect.h};
        // The label: the small text on the button's lowest row.
        const std::string shown = glyphs_in_row(gfx, state.font, r.x, r.w, r.y + 36.0f * s, s);
        const std::string mark = "\u2026";
        const bool whole = shown == *label;
        const bool marked = shown.ends_with(mark) && label->starts_with(shown.substr(0, shown.size() - mark.size()));
        if (!whole && !marked)
            faults.push_back("the label '" + *label + "' shows as '" + shown + "' on button " + rect_text(r));
        // The button's icon, and any small glyph drawn over it.
        for (size_t i = 0; i < gfx.calls.size(); ++i) {
            const GfxCall& c = gfx.calls[i];
            if (c.op != GfxOp::DrawTexture || c.handle != state.world_atlas.id || c.texture_draw.size.x != 32.0f * s)
                continue;
            const Rect icon{c.a.x, c.a.y, c.texture_draw.size.x, c.texture_draw.size.y};
            if (!inside(r, icon)) continue;
            for (size_t j = i + 1; j < gfx.calls.size(); ++j) {
                const GfxCall& g = gfx.calls[j];
                if (g.op != GfxOp::DrawTexture || g.handle != state.font.atlas.id || g.texture_draw.size.x != 6.0f * s)
                    continue;
                const Rect ink{g.a.x, g.a.y, g.texture_draw.size.x, g.texture_draw.size.y};
                if (overlap(ink, icon))
                    faults.push_back("a letter at " + rect_text(ink) + " lies over the icon " + rect_text(icon) +
                                     " of button " + rect_text(r));
            }
        }
    }
    return faults;
}

}  // namespace bm::test
