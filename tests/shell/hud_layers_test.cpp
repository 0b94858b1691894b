// What the player points at or opens lies over the held match's box and the message feed: with
// the match paused and the feed full, at the smallest window, a room's tooltip, the creature
// window and a hover, each reaching over the box's place, show exactly what they show with no box
// and no feed under them, and the box, which would show only in part beside them, is not drawn
// (or lies wholly under them); with nothing over it, it shows whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/lang.h"
#include "shell/frame_drawing.h"
#include "tests/support/dungeon_player.h"
#include "ui/key_bindings.h"
#include "ui/message_feed.h"
#include "ui/overlays.h"

namespace bm {
namespace {

using test::DungeonPlayer;

bool meets(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::optional<Rect> call_bounds(const GfxCall& c) {
    switch (c.op) {
        case GfxOp::DrawRect:
        case GfxOp::DrawRectLines: return c.rect;
        case GfxOp::DrawTexture: return Rect{c.a.x, c.a.y, c.texture_draw.size.x, c.texture_draw.size.y};
        case GfxOp::DrawLine:
            return Rect{std::min(c.a.x, c.b.x), std::min(c.a.y, c.b.y), std::abs(c.a.x - c.b.x) + 1.0f,
                        std::abs(c.a.y - c.b.y) + 1.0f};
        default: return std::nullopt;
    }
}

// What the window shows inside `area`: the drawings over it from the last opaque fill that
// covers it all, each written out whole.
std::vector<std::string> seen_in(const std::vector<GfxCall>& calls, const Rect& area) {
    size_t from = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        const GfxCall& c = calls[i];
        if (c.op == GfxOp::DrawRect && c.color.a == 255 && c.rect.x <= area.x && c.rect.y <= area.y &&
            c.rect.x + c.rect.w >= area.x + area.w && c.rect.y + c.rect.h >= area.y + area.h)
            from = i;
    }
    std::vector<std::string> seen;
    for (size_t i = from; i < calls.size(); ++i) {
        const std::optional<Rect> r = call_bounds(calls[i]);
        if (!r || !meets(*r, area)) continue;
        const GfxCall& c = calls[i];
        std::ostringstream s;
        s << static_cast<int>(c.op) << " " << r->x << "," << r->y << " " << r->w << "x" << r->h << " "
          << int(c.color.r) << "." << int(c.color.g) << "." << int(c.color.b) << "." << int(c.color.a) << " "
          << c.handle << " " << c.texture_draw.source.x << "," << c.texture_draw.source.y;
        seen.push_back(s.str());
    }
    return seen;
}

// The window fill of the HUD window `pick` chooses among those the last frame drew.
std::optional<Rect> window_of(const DungeonPlayer& p, const std::function<bool(const Rect&)>& pick) {
    std::optional<Rect> found;
    for (const GfxCall& c : p.gfx.calls)
        if (c.op == GfxOp::DrawRect && c.color == hud_color::window_fill && pick(c.rect)) found = c.rect;
    return found;
}

// Where the paused match's box stands when it is shown.
Rect pause_box_place(const DungeonPlayer& p) {
    const HudRect r = pause_box_rect(p.state.ui, command_key(p.state.settings.keys, KeyCommand::Pause));
    return Rect{r.x, r.y, r.w, r.h};
}

// Whether the last frame drew the paused match's box: its fill, in the box's colour, at its place.
bool pause_box_drawn(const DungeonPlayer& p) {
    const Rect place = pause_box_place(p);
    return std::any_of(p.gfx.calls.begin(), p.gfx.calls.end(), [&](const GfxCall& c) {
        return c.op == GfxOp::DrawRect && c.color == unit_color(0.06f, 0.04f, 0.05f, 0.92f) && c.rect.x == place.x &&
               c.rect.y == place.y && c.rect.w == place.w && c.rect.h == place.h;
    });
}

std::string rect_text(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
    return s.str();
}

// The last frame's view of `area` against the same frame drawn with the match running and the
// feed empty. The area lies over the held match's box, so that the box drawn over it shows;
// with `feed_full`, the feed holds its lines.
void expect_as_alone(DungeonPlayer& p, const Rect& area, const char* what, bool feed_full = true) {
    ASSERT_TRUE(p.state.game.paused);
    if (feed_full) {
        ASSERT_GE(shown_feed_lines(p.state.hud, p.state.view_clock.time, false).size(), 4u) << "the feed is not full";
    }
    const Rect box = pause_box_place(p);
    EXPECT_TRUE(meets(box, area)) << what << " " << rect_text(area) << " does not reach over the box " << rect_text(box);
    const bool under = area.x <= box.x && area.y <= box.y && box.x + box.w <= area.x + area.w &&
                       box.y + box.h <= area.y + area.h;
    EXPECT_TRUE(!pause_box_drawn(p) || under) << "the box shows in part beside " << what;
    const std::vector<std::string> held = seen_in(p.gfx.calls, area);
    std::vector<FeedEntry> feed = std::move(p.state.hud.feed);
    p.state.hud.feed.clear();
    p.state.game.paused = false;
    RecordingGfx alone;
    alone.screen = p.gfx.screen;
    draw_frame(p.state, p.input, alone);
    p.state.game.paused = true;
    p.state.hud.feed = std::move(feed);
    const std::vector<std::string> plain = seen_in(alone.calls, area);
    EXPECT_FALSE(plain.empty()) << what;
    EXPECT_EQ(held, plain) << what << " shows something of the box or the feed";
}

TEST(HudLayers, WindowsTooltipsAndHoversLieOverThePauseBoxAndTheFeed) {
    select_language("en");
    DungeonPlayer p;
    p.state.new_game_seed = 4321;
    p.click(MenuItemTag::NewGame);
    p.click(MenuItemTag::StartNewGame);
    if (p.state.hud.help_shown) p.key(key_escape);
    ASSERT_FALSE(p.state.menu.screen.has_value());
    // Play on until the feed holds its lines.
    ASSERT_TRUE(p.wait_until(
        [&] { return shown_feed_lines(p.state.hud, p.state.view_clock.time, false).size() >= 4; }, 3000));
    p.key('P');
    ASSERT_TRUE(p.state.game.paused);
    const float f = interface_factor(p.state.ui);
    const auto point_ui = [&](Vec2 ui) {
        p.input.mouse = Vec2{ui.x / f, ui.y / f};
        p.step();
        p.step();
    };


    // At the smallest window the rooms' tooltips reach over the box. With nothing over it, it
    // shows whole.
    p.input.window_size = p.input.screen_size = {800.0f, 500.0f};
    p.steps(2);
    EXPECT_TRUE(pause_box_drawn(p)) << "no box drawn for the held match";
    // A room's tooltip: the rooms palette open, the pointer resting on its first room.
    const auto button = [&](uint8_t kind, uint64_t slot) -> const HudButton* {
        for (const HudButton& b : p.state.hud.buttons)
            if (b.kind == kind && (kind != 0 || b.slot == slot)) return &b;
        return nullptr;
    };
    p.press_hud(0, 2);
    ASSERT_TRUE(p.state.hud.category_open);
    const HudButton* room = button(1, 0);
    ASSERT_TRUE(room);
    point_ui(Vec2{room->rect.x + room->rect.w / 2, room->rect.y + room->rect.h / 2});
    // The tooltip: the widest window above the palette (its title's fill inside it is narrower).
    std::optional<Rect> tooltip;
    for (const GfxCall& c : p.gfx.calls)
        if (c.op == GfxOp::DrawRect && c.color == hud_color::window_fill && c.rect.y + c.rect.h <= room->rect.y - 16.0f &&
            (!tooltip || c.rect.w * c.rect.h > tooltip->w * tooltip->h))
            tooltip = c.rect;
    ASSERT_TRUE(tooltip);
    expect_as_alone(p, *tooltip, "the tooltip");
    p.press_hud(0, 2);
    ASSERT_FALSE(p.state.hud.category_open);

    // The creature window, opened on the command bar, the pointer on the view.
    const HudButton* overview = nullptr;
    for (const HudButton& b : p.state.hud.buttons)
        if (b.kind == 3) overview = &b;
    ASSERT_TRUE(overview);
    p.click_ui(Vec2{overview->rect.x + overview->rect.w / 2, overview->rect.y + overview->rect.h / 2});
    ASSERT_TRUE(p.state.hud.overview_open);
    point_ui(Vec2{ui_screen_size(p.state.ui).x * 0.6f, ui_screen_size(p.state.ui).y * 0.3f});
    ASSERT_TRUE(p.state.hud.overview_rect);
    const HudRect o = *p.state.hud.overview_rect;
    expect_as_alone(p, Rect{o.x, o.y, o.w, o.h}, "the creature window");
    p.click_ui(Vec2{overview->rect.x + overview->rect.w / 2, overview->rect.y + overview->rect.h / 2});
    ASSERT_FALSE(p.state.hud.overview_open);

    // A hover reaching over the box: the pointer moved over the view a step at a time until
    // what it rests on shows one that does. (The feed, far below it, has faded by then.)
    const float right = ui_screen_size(p.state.ui).x;
    const auto reaching_hover = [&]() -> std::optional<Rect> {
        const Rect box = pause_box_place(p);
        return window_of(p, [&](const Rect& r) {
            return r.y == p.state.hud.top_height && std::abs(r.x + r.w - right) < 0.5f && meets(r, box);
        });
    };
    std::optional<Rect> hover;
    for (float y = 90.0f; y < 410.0f && !hover; y += 16.0f)
        for (float x = 10.0f; x < 630.0f && !hover; x += 16.0f) {
            p.input.mouse = {x, y};
            p.steps(2);
            hover = reaching_hover();
        }
    ASSERT_TRUE(hover) << "no hover reaches over the box";
    expect_as_alone(p, *hover, "the hover", false);
}

}  // namespace
}  // namespace bm
