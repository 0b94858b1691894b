// Tests of the help page, the pause box and the spectator banner.
#include "ui/overlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "base/lang.h"
#include "drawn_text.h"
#include "gfx/recording_gfx.h"
#include "gfx/text_widgets.h"
#include "hud_fixture.h"
#include "model/game.h"
#include "ui/help_page.h"
#include "ui/tools.h"

namespace bm {
namespace {

using hud_test::cells_of;
using hud_test::drawn_texts;
using hud_test::find_text;
using hud_test::full_font;

// The page of a free game with the Hero Gate, before its first step, with the default keys.
std::vector<HelpEntry> gate_game_page(bool touch) {
    Game game;
    game.known.assign(52, false);
    game.researchable.assign(52, true);
    return help_entries(game, {}, HelpPlace{false, touch, {}});
}

TEST(Overlays, HelpKeyboardAgainstTouch) {
    select_language("en");
    const std::vector<HelpLine> keys = help_lines(gate_game_page(false), 74);
    const std::vector<HelpLine> touch = help_lines(gate_game_page(true), 74);
    EXPECT_EQ(keys.back().text, tr("help.start"));
    EXPECT_EQ(touch.back().text, tr("help.start_touch"));
    EXPECT_EQ(keys.back().color, unit_color(0.95f, 0.8f, 0.4f));
    EXPECT_EQ(keys.front().text, wrap_text(tr("help.goal"), 68)[0]);
    EXPECT_EQ(keys.front().color, unit_color(1.0f, 0.84f, 0.25f));
    size_t keyboard = 0, taps = 0;
    for (const HelpLine& l : keys) keyboard += l.text == wrap_text(tr("help.k_slap"), 68)[0];
    for (const HelpLine& l : touch) taps += l.text == wrap_text(tr("help.t_double"), 68)[0];
    EXPECT_EQ(keyboard, 1u);
    EXPECT_EQ(taps, 1u);
    for (const HelpLine& l : touch) EXPECT_NE(l.text, wrap_text(tr("help.k_slap"), 68)[0]);
    // Narrow screens wrap at columns - 6.
    for (const HelpLine& l : help_lines(gate_game_page(false), 20)) EXPECT_LE(char_count(l.text), 14u);
}

// The last line of a match that has run speaks of going back to it, with the mouse or the finger.
TEST(Overlays, HelpOverAMatchInProgressGoesBackToIt) {
    select_language("en");
    Game game;
    game.time = 0.02f;
    EXPECT_EQ(help_entries(game, {}, HelpPlace{false, false, {}}).back(), (HelpEntry{tr("help.back"), HelpTone::Last}));
    EXPECT_EQ(help_entries(game, {}, HelpPlace{false, true, {}}).back(),
              (HelpEntry{tr("help.back_touch"), HelpTone::Last}));
}

// A mission that offers no Summon, where the library cannot learn it either, says so; one
// that offers it says it is there from the start.
TEST(Overlays, TheImpsLineFollowsSummoning) {
    select_language("en");
    const auto says = [](const Game& game, const char* key) {
        const std::vector<HelpEntry> page = help_entries(game, {}, HelpPlace{});
        return std::count(page.begin(), page.end(), HelpEntry{tr(key)}) == 1;
    };
    Game game;
    game.mission = MissionState{};
    game.mission->tools.assign(52, true);
    EXPECT_TRUE(says(game, "help.s1_summon"));
    game.mission->tools[tool_slot(Tool{ToolTag::Summon})] = false;
    EXPECT_TRUE(says(game, "help.s1_never"));
    EXPECT_FALSE(says(game, "help.s1_summon") || says(game, "help.s1"));
}

TEST(Overlays, HelpPanelAndSwallowedClicks) {
    select_language("en");
    RecordingGfx gfx;
    HudState hud;
    draw_help(gfx, hud, full_font(), cells_of(1280, 800, true), gate_game_page(true));
    const auto texts = drawn_texts(gfx.calls, full_font());
    EXPECT_TRUE(find_text(texts, "BryndleMarch"));
    EXPECT_TRUE(find_text(texts, tr("help.start_touch")));
    EXPECT_EQ(hud.panels, (std::vector<HudRect>{{0, 0, 1280, 800}}));
}

// Where the frame drew the glyph of `cp` (which drawn_texts leaves to the frames and boxes).
std::vector<Vec3> glyphs_at(const RecordingGfx& gfx, uint32_t cp) {
    RecordingGfx one;
    draw_glyph(one, full_font(), cp, 0, 0, 1, white_color);
    std::vector<Vec3> at;
    if (one.calls.empty()) return at;
    const Rect source = one.calls.back().texture_draw.source;
    for (const GfxCall& c : gfx.calls)
        if (c.op == GfxOp::DrawTexture && c.handle == full_font().atlas.id && c.texture_draw.source == source)
            at.push_back(c.a);
    return at;
}

// A mission's page with all nine goals, in Greek on a short interface screen (a 1600 x 800
// window at the double size), is taller than the screen: it scrolls line by line between marks in a column of their own, every line of the page
// is reached, nothing is drawn outside the window, and its way back stays on screen throughout.
TEST(Overlays, AHelpTallerThanTheScreenScrollsBetweenMarksAndKeepsItsWayBack) {
    select_language("el");
    Game game;
    game.known.assign(52, false);
    game.researchable.assign(52, true);
    game.mission = MissionState{};
    game.mission->waves = true;
    game.time = 1.0f;
    for (uint8_t k = 0; k <= static_cast<uint8_t>(GoalKind::Freed); ++k)
        game.mission->goals.push_back(Goal{static_cast<GoalKind>(k), 3});
    const std::vector<HelpEntry> page = help_entries(game, {}, HelpPlace{});
    const std::string back = tr("help.back");
    HudState hud;
    std::set<std::string> words_seen;
    bool saw_up = false, saw_down = false;
    for (int32_t step = 0; step < 200; ++step) {
        float text_end = 0.0f;
        SCOPED_TRACE("scrolled to " + std::to_string(hud.help_scroll));
        RecordingGfx gfx;
        hud.panels.clear();
        draw_help(gfx, hud, full_font(), cells_of(800, 400), page);
        if (step == 0) {
            ASSERT_GT(hud.help_scroll_last, 0) << "the page fits: no fixture for a scroll";
        }
        std::string shown;
        for (const hud_test::DrawnText& t : drawn_texts(gfx.calls, full_font())) {
            EXPECT_GE(t.y, 0.0f) << t.text;
            EXPECT_LE(t.y + 8.0f * t.scale, 400.0f) << t.text << " runs off the bottom";
            EXPECT_LE(t.x + 6.0f * t.scale * static_cast<float>(char_count(t.text)), 800.0f) << t.text;
            if (t.text.find_first_not_of("\u2550\u2551\u2554\u2557\u255A\u255D ") == std::string::npos ||
                t.text.find("BryndleMarch") != std::string::npos)
                continue;
            text_end = std::max(text_end, t.x + 6.0f * t.scale * static_cast<float>(char_count(t.text)));
            shown += t.text + " ";
        }
        EXPECT_NE(shown.find(wrap_text(back, 60).front()), std::string::npos) << "the way back is off the screen";
        // An arrow up where lines lie above, down where lines lie below, beside the text.
        const std::vector<Vec3> ups = glyphs_at(gfx, 0x25B2), downs = glyphs_at(gfx, 0x25BC);
        const std::optional<Vec3> up = ups.empty() ? std::nullopt : std::optional<Vec3>(ups[0]);
        const std::optional<Vec3> down = downs.empty() ? std::nullopt : std::optional<Vec3>(downs[0]);
        EXPECT_LE(ups.size() + downs.size(), 2u);
        EXPECT_EQ(up.has_value(), hud.help_scroll > 0);
        EXPECT_EQ(down.has_value(), hud.help_scroll < hud.help_scroll_last);
        for (const std::optional<Vec3>& mark : {up, down})
            if (mark) {
                EXPECT_GE(mark->x, text_end + 12.0f) << "a mark beside the end of a line reads as its cut";
            }
        saw_up = saw_up || up.has_value();
        saw_down = saw_down || down.has_value();
        std::istringstream words(shown);
        for (std::string w; words >> w;) words_seen.insert(w);
        if (hud.help_scroll == hud.help_scroll_last) break;
        scroll_help(hud, 1);
    }
    EXPECT_TRUE(saw_up && saw_down);
    for (const HelpEntry& e : page) {
        std::istringstream words(e.text);
        for (std::string w; words >> w;)
            if (code_point_count(w) > 1) {
                EXPECT_TRUE(words_seen.count(w)) << "never shown: " << w << " of " << e.text;
            }
    }
    // Scrolled no further than its end, nor above its top.
    const int32_t last = hud.help_scroll_last;
    scroll_help(hud, 5);
    EXPECT_EQ(hud.help_scroll, last);
    scroll_help(hud, -1000);
    EXPECT_EQ(hud.help_scroll, 0);
    select_language("en");
}

// The pause box holds its title and its hint in every language, at the smallest window.
TEST(Overlays, ThePauseBoxHoldsItsWordsInEveryLanguage) {
    for (const auto& [code, name] : language_list()) {
        SCOPED_TRACE(code);
        select_language(code);
        RecordingGfx gfx;
        draw_pause_box(gfx, full_font(), cells_of(800, 500), "Backspace");
        // The box's fill, then every text inside it, a cell clear of its frame.
        std::optional<Rect> box;
        for (const GfxCall& c : gfx.calls)
            if (c.op == GfxOp::DrawRect && !box) box = c.rect;
        ASSERT_TRUE(box);
        for (const std::string& words : {tr("ui.pause"), tr_args("ui.pause_hint", {"Backspace"})}) {
            const auto text = find_text(drawn_texts(gfx.calls, full_font()), words);
            ASSERT_TRUE(text) << words;
            EXPECT_GE(text->x, box->x + 12.0f) << words;
            EXPECT_LE(text->x + static_cast<float>(char_count(words)) * 6.0f * text->scale, box->x + box->w - 12.0f)
                << words;
        }
    }
    select_language("en");
}

TEST(Overlays, PauseAndSpectator) {
    select_language("en");
    RecordingGfx gfx;
    draw_pause_box(gfx, full_font(), cells_of(1280, 800), "P");
    const auto texts = drawn_texts(gfx.calls, full_font());
    const auto title = find_text(texts, tr("ui.pause"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->scale, 4.0f);
    EXPECT_EQ(title->y, 0.35f * 800 + 16);
    EXPECT_TRUE(find_text(texts, "Press P to carry on."));

    RecordingGfx banner;
    HudState hud;
    hud.top_height = 40;
    draw_spectator_banner(banner, hud, full_font(), cells_of(60, 800));  // five cells wide
    const auto b = drawn_texts(banner.calls, full_font());
    // The text is not cut even when the frame is held to the screen's width.
    std::string all;
    for (const auto& t : b)
        if (t.color == unit_color(0.95f, 0.3f, 0.3f) && t.y == 40 + 8 + 16) all += t.text;
    EXPECT_NE(all.find(tr("net.spectating").substr(0, 3)), std::string::npos);
}

}  // namespace
}  // namespace bm
