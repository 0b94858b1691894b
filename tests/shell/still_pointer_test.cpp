// A still pointer sees a still picture, met as a player meets it through the real frame: a free
// game started from the title and the pointer left resting on the view while frames are drawn.
// The hover panel that comes up over the resting pointer stays in every frame and goes on telling
// of the tile beneath it. With the match held at the smallest window and the feed full of
// refusals, no place over the feed's room shows the hover in one frame and not in the next: the
// feed, which the held match's box keeps away, does not come back under the pointer when the
// hover panel takes the box's place.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/lang.h"
#include "model/game.h"
#include "tests/support/dungeon_player.h"
#include "tests/ui/drawn_text.h"
#include "ui/key_bindings.h"
#include "ui/message_feed.h"
#include "ui/overlays.h"
#include "ui/tools.h"

namespace bm {
namespace {

using test::DungeonPlayer;

struct English {
    ~English() { select_language("en"); }
};

// The seed's free game from the title in the player's language, the help closed.
void start_from_title(DungeonPlayer& p, uint32_t seed, const char* language) {
    p.state.settings.language = language;
    p.state.settings_changed = true;
    p.step();
    ASSERT_EQ(current_language(), language);
    p.state.new_game_seed = seed;
    p.click(MenuItemTag::NewGame);
    p.click(MenuItemTag::StartNewGame);
    if (p.state.hud.help_shown) p.key(key_escape);
    ASSERT_FALSE(p.state.menu.screen.has_value());
}

// The hover panel as the last frame drew it: its fill under the top bar at the screen's right
// edge, and the words drawn in it.
struct HoverSeen {
    Rect place;
    std::string words;
};

std::optional<HoverSeen> hover_seen(const DungeonPlayer& p) {
    const float right = ui_screen_size(p.state.ui).x;
    std::optional<HoverSeen> seen;
    for (const GfxCall& c : p.gfx.calls)
        if (c.op == GfxOp::DrawRect && c.color == hud_color::window_fill && c.rect.y == p.state.hud.top_height &&
            std::abs(c.rect.x + c.rect.w - right) < 0.5f)
            seen = HoverSeen{c.rect, {}};
    if (!seen) return seen;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(p.gfx.calls, p.state.font)) {
        const Rect& r = seen->place;
        if (t.x >= r.x && t.x < r.x + r.w && t.y >= r.y && t.y < r.y + r.h)
            seen->words += (seen->words.empty() ? "" : " ") + t.text;
    }
    return seen;
}

bool contains(const Rect& r, Vec2 point) {
    return point.x >= r.x && point.x <= r.x + r.w && point.y >= r.y && point.y <= r.y + r.h;
}

bool meets(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The feed's box as the last frame drew it, if it did.
std::optional<Rect> feed_seen(const DungeonPlayer& p) {
    const Color feed_fill = unit_color(0.06f, 0.04f, 0.05f, 0.82f);
    std::optional<Rect> feed;
    for (const GfxCall& c : p.gfx.calls)
        if (c.op == GfxOp::DrawRect && c.color == feed_fill && c.rect.x <= 0.5f) feed = c.rect;
    return feed;
}

std::string point_text(Vec2 p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ")";
    return s.str();
}

struct RestCase {
    const char* name;
    Vec2 window;
    Vec2 pointer;  // window pixels, where the hover panel comes up
};

// The pointer left at a place of the view of the free game of seed 4321 at a window size, where
// the hover panel comes up over it; then frames drawn.
void rest_pointer(const RestCase& c) {
    DungeonPlayer p;
    p.input.window_size = p.input.screen_size = c.window;
    start_from_title(p, 4321, "en");
    const float f = interface_factor(p.state.ui);
    const Vec2 at{c.pointer.x * f, c.pointer.y * f};
    p.input.mouse = c.pointer;
    p.step();
    const std::optional<HoverSeen> first = hover_seen(p);
    ASSERT_TRUE(first) << "no hover at " << point_text(c.pointer);
    ASSERT_TRUE(contains(first->place, at)) << "the hover panel does not come up over the pointer";
    // It stays, and goes on telling of the tile beneath it.
    for (int frame = 1; frame <= 6; ++frame) {
        p.step();
        const std::optional<HoverSeen> seen = hover_seen(p);
        ASSERT_TRUE(seen) << "frame " << frame << " draws no hover panel";
        EXPECT_EQ(seen->words, first->words) << "frame " << frame;
        EXPECT_TRUE(contains(seen->place, at)) << "frame " << frame;
    }
}

TEST(StillPointer, TheHoverPanelOverTheRestingPointerStaysInEveryFrame) {
    English english;
    const RestCase cases[] = {
        {"1280 x 800", {1280.0f, 800.0f}, {1237.0f, 91.0f}},
        {"800 x 500", {800.0f, 500.0f}, {780.0f, 100.0f}},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        rest_pointer(c);
    }
}

// The five tools not yet had that have keys, first to last.
std::vector<KeyCode> keys_of_tools_not_had(const DungeonPlayer& p) {
    std::vector<KeyCode> keys;
    for (uint32_t slot = 0; slot < tool_table_size && keys.size() < 5; ++slot) {
        const KeyCode key = key_for_action(p.state.settings.keys, tool_action(slot));
        if (!tool_available(p.state.game, slot) && key != 0) keys.push_back(key);
    }
    return keys;
}

// In Russian the refusals of tools not yet had take two rows each at 800 x 500, and the held
// match's box in the middle of the screen keeps the feed away, until the hover panel of a tile with
// a long description comes up over the box's place and the box makes way for it.
TEST(StillPointer, NoPlaceOverTheFeedShowsTheHoverInOneFrameAndNotTheNext) {
    English english;
    DungeonPlayer p;
    p.input.window_size = p.input.screen_size = {800.0f, 500.0f};
    start_from_title(p, 4321, "ru");
    // The view on the dungeon, whose tiles have the long descriptions.
    const TilePoint core = p.state.game.map.core;
    p.look_at(static_cast<float>(core.x) + 0.5f, static_cast<float>(core.y) + 0.5f);
    const std::vector<KeyCode> keys = keys_of_tools_not_had(p);
    ASSERT_EQ(keys.size(), 5u);
    // The player tries the keys of tools not yet had: the feed fills with their refusals.
    const auto try_keys = [&] {
        for (const KeyCode key : keys) p.key(key);
    };
    const auto feed_full = [&] { return shown_feed_lines(p.state.hud, p.state.view_clock.time, false).size() == 5; };
    try_keys();
    const float f = interface_factor(p.state.ui);
    const Vec2 room = ui_screen_size(p.state.ui);
    // The pointer on the command bar, where no hover comes up.
    p.input.mouse = Vec2{room.x / 2.0f / f, (room.y - 8.0f) / f};
    p.steps(2);
    const std::optional<Rect> feed = feed_seen(p);
    ASSERT_TRUE(feed) << "no feed drawn";
    p.key(key_for_action(p.state.settings.keys, command_action(KeyCommand::Pause)));
    ASSERT_TRUE(p.state.game.paused);
    p.steps(2);
    ASSERT_TRUE(feed_full());
    ASSERT_FALSE(feed_seen(p)) << "the held match's box leaves the feed in place";
    const HudRect b = pause_box_rect(p.state.ui, command_key(p.state.settings.keys, KeyCommand::Pause));
    const Rect box{b.x, b.y, b.w, b.h};

    // The pointer rests a while at each place over the room the feed took while the match ran,
    // away from the window's edges, which would move the view. The feed's lines fade on the
    // view's clock, which runs on in a held match: the keys are tried again before the first goes.
    std::vector<std::string> unsteady;
    int over_box = 0;
    for (float y = feed->y + 4.0f; y < feed->y + feed->h; y += 12.0f)
        for (float x = 10.0f; x < feed->w; x += 12.0f) {
            const std::vector<FeedLine> lines = shown_feed_lines(p.state.hud, p.state.view_clock.time, false);
            if (lines.size() < 5 || p.state.view_clock.time - lines.front().arrived > feed_line_life - 2.0) try_keys();
            p.input.mouse = Vec2{x / f, y / f};
            p.steps(2);
            const std::optional<HoverSeen> hover = hover_seen(p);
            const std::optional<Rect> shown_feed = feed_seen(p);
            p.step();
            const std::optional<HoverSeen> next_hover = hover_seen(p);
            const std::optional<Rect> next_feed = feed_seen(p);
            ASSERT_TRUE(feed_full());
            if (hover && meets(hover->place, box)) ++over_box;
            const bool same_feed = shown_feed.has_value() == next_feed.has_value() &&
                                   (!shown_feed || (shown_feed->y == next_feed->y && shown_feed->w == next_feed->w));
            if (hover.has_value() != next_hover.has_value() || !same_feed) unsteady.push_back(point_text(Vec2{x, y}));
        }
    EXPECT_GT(over_box, 0) << "no hover panel comes up over the box's place";
    EXPECT_TRUE(unsteady.empty()) << unsteady.size() << " places flicker, the first at " << unsteady.front();
}

}  // namespace
}  // namespace bm
