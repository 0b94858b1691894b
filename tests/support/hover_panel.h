// hover_panel: the hover panel's words read back off the frame a DungeonPlayer last drew.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/dungeon_player.h"
#include "tests/ui/drawn_text.h"
#include "ui/hud_state.h"

namespace bm::test {

// The body of the hover panel the last frame drew under `title`, its wrapped lines joined again
// by a space; empty when no such panel was drawn.
inline std::string hover_body(const DungeonPlayer& p, const std::string& title) {
    const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(p.gfx.calls, p.state.font);
    const auto head = std::find_if(texts.begin(), texts.end(), [&](const hud_test::DrawnText& t) { return t.text == title; });
    if (head == texts.end()) return {};
    // The smallest panel around the title is the hover panel.
    std::optional<HudRect> panel;
    for (const HudRect& r : p.state.hud.panels)
        if (rect_contains(r, head->x, head->y) && (!panel || r.w * r.h < panel->w * panel->h)) panel = r;
    if (!panel) return {};
    std::string body;
    for (auto t = head + 1; t != texts.end(); ++t) {
        if (t->y <= head->y || !rect_contains(*panel, t->x, t->y)) continue;
        body += (body.empty() ? "" : " ") + t->text;
    }
    return body;
}

}  // namespace bm::test
