// What the player clicks and reads in the HUD's windows, through the real frame at the smallest
// window in Hungarian: the creature window's arrows scroll its list and never change its tab, and
// a locked trap clicked in the open Build palette is refused where the player looks. In Spanish,
// the creature window scrolls by creature, and in Spanish and Finnish at the smallest window and
// at 1280 x 800 a locked room pressed twice where the pointer rests is refused twice, nothing
// moving under it. On the multiplayer screen the mission arrows stand beside the line they step,
// and nothing moves under the pointer as they step it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/progress.h"
#include "gfx/text_widgets.h"
#include "tests/support/campaign_entry.h"
#include "tests/support/data_dir.h"
#include "tests/support/dungeon_player.h"
#include "tests/ui/drawn_text.h"
#include "ui/creature_overview.h"
#include "ui/hud_click.h"

namespace bm {
namespace {

using test::DungeonPlayer;

bool overlap(const HudRect& a, const HudRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The colour of the glyph `cp` the last frame drew inside `r`, if it drew one there.
std::optional<Color> glyph_colour_in(const DungeonPlayer& p, uint32_t cp, const HudRect& r) {
    const std::optional<GlyphCell> cell = glyph_cell(p.state.font, cp);
    if (!cell) return std::nullopt;
    std::optional<Color> out;
    for (const GfxCall& c : p.gfx.calls)
        if (c.op == GfxOp::DrawTexture && c.handle == p.state.font.atlas.id &&
            c.texture_draw.source.x == static_cast<float>(cell->x) &&
            c.texture_draw.source.y == static_cast<float>(cell->y) && c.a.x >= r.x && c.a.y >= r.y &&
            c.a.x + c.texture_draw.size.x <= r.x + r.w + 0.5f && c.a.y <= r.y + r.h)
            out = c.texture_draw.tint;
    return out;
}

// The creature window's scroll arrow of that direction, as the last frame recorded it.
std::optional<HudRect> arrow(const DungeonPlayer& p, bool down) {
    for (const HudButton& b : p.state.hud.buttons)
        if (b.kind == 7 && (b.id > 0) == down) return b.rect;
    return std::nullopt;
}

// A game in Hungarian played on a window of 1280 x 800, then shrunk to 800 x 500.
void play_in_hungarian_at_the_smallest_window(DungeonPlayer& p) {
    p.state.settings.language = "hu";
    p.state.settings_changed = true;
    p.step();
    ASSERT_EQ(current_language(), "hu");
}

void shrink(DungeonPlayer& p) {
    p.input.window_size = p.input.screen_size = {800.0f, 500.0f};
    p.steps(2);
}

// The fifteenth mission starts with a dungeon of eight creatures of four kinds, and five more
// come along from the mission won before it: the window lists them in more rows than it shows.
TEST(HudWindows, TheCreatureWindowsArrowsScrollItsListAndNeverChangeItsTab) {
    constexpr size_t mission = 20;
    test::ScopedDataDir data;
    Progress won;
    won.done.assign(30, false);
    won.carry.resize(30);
    for (size_t i = 0; i < mission; ++i) won.done[i] = true;
    using enum UnitKind;
    won.carry[mission - 1] = Carry{{{Wyrm, 6, 0.0f}, {Gargoyle, 5, 0.0f}, {Chainbreaker, 5, 0.0f}, {Bat, 4, 0.0f},
                                    {Owl, 4, 0.0f}},
                                   0.0f, 0, 0, Talents{}};
    save_campaign_progress(process_store(), won);
    wait_for_writes(process_writer());
    DungeonPlayer p(test::DataFolder::Given);
    play_in_hungarian_at_the_smallest_window(p);
    if (HasFatalFailure()) return;
    test::start_campaign_mission_from_screen(p, mission);
    if (HasFatalFailure()) return;
    shrink(p);
    p.state.game.paused = true;  // the list holds still while it is read
    p.press_hud(3, 0);
    ASSERT_TRUE(p.state.hud.overview_open);
    p.step();

    const std::optional<HudRect> up = arrow(p, false), down = arrow(p, true);
    ASSERT_TRUE(up && down) << "the list fits its window: nothing to scroll";
    // No two of the window's click areas share a pixel, the arrows least of all.
    const std::vector<HudButton>& buttons = p.state.hud.buttons;
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(overlap(buttons[i].rect, buttons[j].rect))
                << "buttons of kinds " << int(buttons[i].kind) << " and " << int(buttons[j].kind) << " overlap";
    // At the top the upper arrow is dimmed and the lower one lit.
    EXPECT_EQ(glyph_colour_in(p, 0x25B2, *up), hud_color::dim);
    EXPECT_EQ(glyph_colour_in(p, 0x25BC, *down), hud_color::highlight);

    p.click_ui(Vec2{down->x + down->w / 2, down->y + down->h / 2});
    EXPECT_FALSE(p.state.hud.overview_hall);
    EXPECT_GT(p.state.hud.list_scroll, 0);
    const std::optional<HudRect> up_now = arrow(p, false);
    ASSERT_TRUE(up_now);
    EXPECT_EQ(glyph_colour_in(p, 0x25B2, *up_now), hud_color::highlight);
    p.click_ui(Vec2{up_now->x + up_now->w / 2, up_now->y + up_now->h / 2});
    EXPECT_FALSE(p.state.hud.overview_hall) << "the upper arrow opened the fallen tab";
    EXPECT_EQ(p.state.hud.list_scroll, 0);
    // Pressed at its top, where it meets the tab switch's row, it still only scrolls.
    p.click_ui(Vec2{up_now->x + up_now->w / 2, up_now->y + 1.0f});
    EXPECT_FALSE(p.state.hud.overview_hall);
    select_language("en");
}

// The creature window scrolls by creature in Spanish at the smallest window, with its arrow and
// with the wheel: its first row is a
// kind's heading or a creature's name, never the job of one scrolled away, and every creature it
// shows has all its rows, its job's own lines included.
TEST(HudWindows, TheCreatureWindowScrollsByCreature) {
    constexpr size_t mission = 20;
    test::ScopedDataDir data;
    test::store_missions_won_before(mission);
    DungeonPlayer p(test::DataFolder::Given);
    p.state.settings.language = "es";
    p.state.settings_changed = true;
    p.step();
    ASSERT_EQ(current_language(), "es");
    test::start_campaign_mission_from_screen(p, mission);
    if (HasFatalFailure()) return;
    shrink(p);
    // The creatures go about their work a while, some at jobs whose words take a line of their own.
    p.steps(100);
    p.state.game.paused = true;
    p.press_hud(3, 0);
    ASSERT_TRUE(p.state.hud.overview_open);
    p.step();
    const HudRect window = *p.state.hud.overview_rect;
    // The rows as the window lays them out, a cell short of the health bar and the arrows.
    const HudGrid grid = hud_grid(p.state.ui);
    const std::vector<OverviewLine> lines =
        overview_lines(p.state.game, static_cast<size_t>(window.w / grid.cell_w) - 10);
    auto rows_of = [&](uint32_t unit) {
        return std::count_if(lines.begin(), lines.end(), [&](const OverviewLine& l) { return l.unit == unit; });
    };
    ASSERT_TRUE(std::any_of(lines.begin(), lines.end(), [](const OverviewLine& l) { return l.unit && l.health < 0.0f; }))
        << "no job has a line of its own: nothing to keep together";
    auto judge = [&](const char* after) {
        SCOPED_TRACE(after);
        std::vector<const HudButton*> shown;
        for (const HudButton& b : p.state.hud.buttons)
            if (b.kind == 6) shown.push_back(&b);
        ASSERT_FALSE(shown.empty());
        for (const HudButton* b : shown) {
            const auto drawn = std::count_if(shown.begin(), shown.end(), [&](const HudButton* o) { return o->id == b->id; });
            EXPECT_EQ(drawn, rows_of(static_cast<uint32_t>(b->id))) << "a creature shown without all its rows";
        }
        // The first row is a heading or a name: the first creature's rows start at its top.
        const HudButton* first = shown.front();
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const OverviewLine& l) { return l.unit == static_cast<uint32_t>(first->id); });
        ASSERT_NE(at, lines.end());
        EXPECT_GE(at->health, 0.0f);
    };
    judge("at the top");
    for (int press = 0; press < 12 && arrow(p, true); ++press) {
        const std::optional<HudRect> down = arrow(p, true);
        p.click_ui(Vec2{down->x + down->w / 2, down->y + down->h / 2});
        judge("after the lower arrow");
    }
    EXPECT_GT(p.state.hud.list_scroll, 0);
    for (int turn = 0; turn < 12; ++turn) {
        p.input.mouse = Vec2{(window.x + window.w / 2) / interface_factor(p.state.ui),
                             (window.y + window.h / 2) / interface_factor(p.state.ui)};
        p.input.wheel = {0.0f, 1.0f};
        p.step();
        p.input.wheel = {};
        p.step();
        judge("after a turn of the wheel");
    }
    select_language("en");
}

TEST(HudWindows, ALockedTrapClickedInTheOpenBuildPaletteIsRefusedInThePalette) {
    DungeonPlayer p(test::DataFolder::English);
    play_in_hungarian_at_the_smallest_window(p);
    if (HasFatalFailure()) return;
    p.click(MenuItemTag::NewGame);
    p.click(MenuItemTag::StartNewGame);
    if (p.state.hud.help_shown) p.key(key_escape);
    shrink(p);
    constexpr uint64_t build = 4, spikes = 22;
    p.press_hud(0, build);
    ASSERT_TRUE(p.state.hud.category_open);
    ASSERT_FALSE(tool_available(p.state.game, spikes)) << "the spike pit is already to be had";
    p.press_hud(1, spikes);
    ASSERT_TRUE(p.state.hud.category_open) << "the refusal closed the palette";

    const LockedToolRefusal refusal = locked_tool_refusal(p.state.game, spikes);
    const std::string said = tr_args(refusal.key, {refusal.name_ref});
    ASSERT_TRUE(std::any_of(p.state.hud.feed.begin(), p.state.hud.feed.end(),
                            [&](const FeedEntry& f) { return tr_args(f.msg_key, f.msg_args) == said; }))
        << "no refusal was said";
    // Its words stand on screen, each line drawn whole after every fill that could cover it.
    const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(p.gfx.calls, p.state.font);
    std::string shown;
    for (const hud_test::DrawnText& t : texts)
        if (t.color == hud_color::alarm && said.find(t.text) != std::string::npos) shown += (shown.empty() ? "" : " ") + t.text;
    EXPECT_EQ(shown, said) << "the refusal is not shown where the player looks";
    // The palette holds it.
    std::optional<Rect> palette;
    for (const HudButton& b : p.state.hud.buttons)
        if (b.kind == 1 && b.slot == spikes)
            for (const HudRect& r : p.state.hud.panels)
                if (r.x <= b.rect.x && b.rect.x + b.rect.w <= r.x + r.w && r.y <= b.rect.y && b.rect.y <= r.y + r.h &&
                    r.w < ui_screen_size(p.state.ui).x)
                    palette = Rect{r.x, r.y, r.w, r.h};
    ASSERT_TRUE(palette);
    for (const hud_test::DrawnText& t : texts) {
        if (t.color != hud_color::alarm || said.find(t.text) == std::string::npos) continue;
        EXPECT_GE(t.x, palette->x);
        EXPECT_GE(t.y, palette->y);
        EXPECT_LE(t.y, palette->y + palette->h);
    }
    select_language("en");
}

// A room not yet to be had, pressed twice in the rooms palette with the pointer resting on its
// lower half, in Spanish and Finnish at the smallest window and at 1280 x 800: both presses are
// refused and choose nothing, the palette stays open, and the button under the pointer stays
// that room's, where it was, as the refusal is told in the palette.
TEST(HudWindows, ALockedRoomPressedTwiceWithoutMovingIsRefusedTwiceAndPicksNothing) {
    for (const char* code : {"es", "fi"})
        for (const Vec2 window : {Vec2{800.0f, 500.0f}, Vec2{1280.0f, 800.0f}}) {
            SCOPED_TRACE(std::string(code) + " at " + std::to_string(static_cast<int>(window.x)) + "x" +
                         std::to_string(static_cast<int>(window.y)));
            DungeonPlayer p(test::DataFolder::English);
            p.state.settings.language = code;
            p.state.settings_changed = true;
            p.step();
            ASSERT_EQ(current_language(), code);
            p.click(MenuItemTag::NewGame);
            p.click(MenuItemTag::StartNewGame);
            if (p.state.hud.help_shown) p.key(key_escape);
            p.input.window_size = p.input.screen_size = window;
            p.steps(2);
            const Tool held = p.state.hud.current_tool;
            constexpr uint64_t rooms = 2;
            p.press_hud(0, rooms);
            ASSERT_TRUE(p.state.hud.category_open);
            std::optional<HudButton> locked;
            for (const HudButton& b : p.state.hud.buttons)
                if (b.kind == 1 && !tool_available(p.state.game, b.slot)) locked = b;
            ASSERT_TRUE(locked) << "every room is to be had";
            const Vec2 at{locked->rect.x + locked->rect.w / 2, locked->rect.y + locked->rect.h * 0.75f};
            const LockedToolRefusal refusal = locked_tool_refusal(p.state.game, locked->slot);
            auto refusals = [&] {
                return std::count_if(p.state.hud.feed.begin(), p.state.hud.feed.end(), [&](const FeedEntry& f) {
                    return f.msg_key == refusal.key && f.msg_args.size() == 1 && f.msg_args[0] == refusal.name_ref;
                });
            };
            const auto told = refusals();
            for (int press = 1; press <= 2; ++press) {
                SCOPED_TRACE("press " + std::to_string(press));
                p.click_ui(at);
                EXPECT_EQ(refusals(), told + press) << "the press was not refused";
                EXPECT_TRUE(p.state.hud.category_open) << "the palette closed";
                EXPECT_EQ(p.state.hud.current_tool, held) << "a tool was chosen";
                const HudButton* under = nullptr;
                for (const HudButton& b : p.state.hud.buttons)
                    if (!under && rect_contains(b.rect, at.x, at.y)) under = &b;
                ASSERT_NE(under, nullptr) << "no button under the pointer";
                EXPECT_EQ(under->kind, 1);
                EXPECT_EQ(under->slot, locked->slot) << "another button came under the pointer";
                EXPECT_TRUE(under->rect.x == locked->rect.x && under->rect.y == locked->rect.y) << "the button moved";
            }
            select_language("en");
        }
}

// The multiplayer screen's texts, its buttons by kind.
const MenuHit* hit(const DungeonPlayer& p, MenuItemTag tag) {
    for (const MenuHit& h : p.state.menu.hits)
        if (h.item.tag == tag) return &h;
    return nullptr;
}

TEST(HudWindows, TheMultiplayerArrowsStandBesideTheMissionLineAndNothingMovesAsTheyStep) {
    DungeonPlayer p(test::DataFolder::English);
    play_in_hungarian_at_the_smallest_window(p);
    if (HasFatalFailure()) return;
    shrink(p);
    p.click(MenuItemTag::Multiplayer);
    const MenuHit* prev = hit(p, MenuItemTag::CoopMissionPrev);
    const MenuHit* next = hit(p, MenuItemTag::CoopMissionNext);
    ASSERT_TRUE(prev && next);
    // The mission line: the gold text between the arrows.
    const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(p.gfx.calls, p.state.font);
    bool between = false;
    for (const hud_test::DrawnText& t : texts) {
        if (t.y + 1.0f < prev->y || t.y > prev->y + prev->h) continue;
        if (t.x >= prev->x + prev->w && t.x < next->x) between = true;
    }
    EXPECT_TRUE(between) << "no line stands between the arrows that step it";
    EXPECT_FLOAT_EQ(prev->y, next->y);

    std::vector<MenuHit> before = p.state.menu.hits;
    const uint64_t mission = p.state.menu.coop_builtin_mission;
    p.click(MenuItemTag::CoopMissionNext);
    EXPECT_NE(p.state.menu.coop_builtin_mission, mission);
    p.click(MenuItemTag::CoopMissionNext);
    // Every button where it was, as the arrow is pressed again and again.
    ASSERT_EQ(p.state.menu.hits.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(p.state.menu.hits[i].x, before[i].x) << i;
        EXPECT_EQ(p.state.menu.hits[i].y, before[i].y) << i;
    }
    select_language("en");
}

}  // namespace
}  // namespace bm
