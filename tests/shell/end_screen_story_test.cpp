// What the end screen of a free game tells, read off the frames of matches played as a player
// plays them, against the top bar and the match that ended; and the map panel, which shows the
// match in front of the player from its first frame: one started from the end screen, one loaded
// and one continued.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "gfx/image.h"
#include "gfx/recording_gfx.h"
#include "tests/support/data_dir.h"
#include "tests/support/dungeon_player.h"
#include "tests/support/held_dialog.h"
#include "tests/ui/drawn_text.h"
#include "ui/minimap.h"

namespace bm {
namespace {

using test::DungeonPlayer;

// The seeds before a free game of 64 x 64 tiles: one against a single rival master, who breaks
// the Soul Core of a player who builds nothing after about eleven minutes while two of the
// rival's towers stand; one against the Hero Gate, whose first wave does it much sooner.
constexpr uint32_t rival_game_seed = 625420775u;
constexpr uint32_t gate_game_seed = 0x2545f491u;

std::vector<hud_test::DrawnText> texts_of(const DungeonPlayer& p) { return hud_test::drawn_texts(p.gfx.calls, p.state.font); }

bool drawn_within(const DungeonPlayer& p, const std::string& part) {
    for (const hud_test::DrawnText& t : texts_of(p))
        if (t.text.find(part) != std::string::npos) return true;
    return false;
}

// The number the last frame drew right after `label` and a space, in a text that holds the
// separator of the end screen's figures or, `in_figures` false, in one that does not (the top
// bar's rows); none when no such text was drawn.
std::optional<std::string> number_after(const DungeonPlayer& p, const std::string& label, bool in_figures) {
    for (const hud_test::DrawnText& t : texts_of(p)) {
        if ((t.text.find(" \u00b7 ") != std::string::npos) != in_figures) continue;
        const size_t at = t.text.find(label + " ");
        if (at == std::string::npos) continue;
        std::string digits;
        for (size_t i = at + label.size() + 1; i < t.text.size() && t.text[i] >= '0' && t.text[i] <= '9'; ++i)
            digits += t.text[i];
        if (!digits.empty()) return digits;
    }
    return std::nullopt;
}

// The heights over the graph's bottom edge, in pixels, of the ends of each segment the last frame
// drew in the end screen's army colour inside its graph box; none without a graph.
std::vector<float> army_line_heights(const DungeonPlayer& p) {
    constexpr Color graph_fill = unit_color(0.0f, 0.0f, 0.0f, 0.35f);
    constexpr Color graph_outline = unit_color(0.4f, 0.3f, 0.2f);
    constexpr Color army = unit_color(0.95f, 0.3f, 0.3f);
    const std::vector<GfxCall>& calls = p.gfx.calls;
    std::optional<Rect> box;
    for (size_t i = 0; i + 1 < calls.size(); ++i)
        if (calls[i].op == GfxOp::DrawRect && calls[i].color == graph_fill &&
            calls[i + 1].op == GfxOp::DrawRectLines && calls[i + 1].color == graph_outline &&
            calls[i + 1].rect == calls[i].rect)
            box = calls[i].rect;
    std::vector<float> heights;
    if (!box) return heights;
    const auto inside = [&](const Vec3& v) { return v.x >= box->x && v.x <= box->x + box->w; };
    for (const GfxCall& c : calls) {
        if (c.op != GfxOp::DrawLine || c.color != army || !inside(c.a) || !inside(c.b)) continue;
        heights.push_back(box->y + box->h - c.a.y);
        heights.push_back(box->y + box->h - c.b.y);
    }
    return heights;
}

// A new free game from the title with the seed before it, its help closed.
void start_free_game(DungeonPlayer& p, uint32_t seed_before) {
    p.state.new_game_seed = seed_before;
    p.click(MenuItemTag::NewGame);
    p.click(MenuItemTag::StartNewGame);
    p.key(key_escape);
    ASSERT_FALSE(p.state.game.demo);
    ASSERT_FALSE(p.state.game.mission.has_value());
    ASSERT_EQ(p.state.game.map.w, 64u);
}

// Frames, the player doing nothing, until the match has ended and its end screen shows.
void until_lost(DungeonPlayer& p) {
    for (int i = 0; i < 6000 && p.state.game.state == 0; ++i) p.step();
    p.until_end_screen();
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(p.state.game.state, 2);
}

// Whether the map panel's kept picture is the picture drawn fresh from the match shown now.
bool map_shows_the_match(const DungeonPlayer& p) {
    const Game& game = p.state.game;
    const Image& kept = p.state.hud.minimap_image;
    if (kept.width != game.map.w || kept.height != game.map.h) return false;
    Image fresh = make_filled_image(kept.width, kept.height, black_color);
    for (size_t i = 0; i < game.map.w * game.map.h; ++i)
        set_pixel(fresh, static_cast<int32_t>(i % game.map.w), static_cast<int32_t>(i / game.map.w),
                  minimap_tile_color(game, i));
    return fresh.pixels == kept.pixels;
}

// A free game against one rival master, lost to it with the rival's towers standing: the end
// screen's army is the top bar's, the player's own creatures, and so is its army curve; its figures of gold and wood say
// that they count what was earned and gathered; its subtitle names the rival, no hero. N starts
// a new game of the same size, whose map panel shows the new match from the first frame, under
// its help.
TEST(EndScreenStory, ARivalsOnlyGameLostToTheRivalTellsTheTopBarsArmyAndTheRival) {
    select_language("en");
    DungeonPlayer p;
    start_free_game(p, rival_game_seed);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_FALSE(p.state.game.gate_on);
    ASSERT_EQ(p.state.game.rivals.size(), 1u);
    until_lost(p);
    if (testing::Test::HasFatalFailure()) return;
    size_t rival_towers = 0;
    for (const Tower& t : p.state.game.towers) rival_towers += t.hero ? 0 : 1;
    ASSERT_GT(rival_towers, 0u) << "no tower of the rival stands";

    const std::optional<std::string> bar = number_after(p, tr("hud.army"), false);
    const std::optional<std::string> end = number_after(p, tr("hud.army"), true);
    ASSERT_TRUE(bar && end);
    EXPECT_EQ(*end, *bar);
    EXPECT_EQ(*end, "0");
    // Its army curve is the player's too: the line runs along the graph's bottom edge beside
    // "Army 0", whatever towers the rival raised.
    const std::vector<float> army_heights = army_line_heights(p);
    ASSERT_FALSE(army_heights.empty()) << "no army curve drawn";
    EXPECT_EQ(*std::max_element(army_heights.begin(), army_heights.end()), 0.0f)
        << "pixels over the bottom edge";
    EXPECT_TRUE(drawn_within(p, "Gold earned ")) << "the gold line says what it counts";
    EXPECT_TRUE(drawn_within(p, "Wood gathered "));
    EXPECT_TRUE(drawn_within(p, "shattered under a rival"));
    EXPECT_FALSE(drawn_within(p, "heroes")) << "a rival's win told as the heroes'";

    p.key('N');
    ASSERT_EQ(p.state.game.state, 0);
    ASSERT_TRUE(p.state.hud.help_shown);
    ASSERT_EQ(p.state.game.map.w, 64u);
    ASSERT_EQ(p.state.game.map.h, 64u);
    EXPECT_TRUE(map_shows_the_match(p)) << "the map panel shows the lost match under the new one's help";
}

// The map panel of a match continued from the title over a lost match of the same size, and of
// a saved game loaded over the continued one, each on the first frame it is drawn.
TEST(EndScreenStory, TheMapShowsAContinuedOrLoadedMatchFromItsFirstFrame) {
    select_language("en");
    test::HeldDialog dialog;
    DungeonPlayer p;
    // The match Continue goes on with: left for the title while it runs.
    start_free_game(p, rival_game_seed);
    if (testing::Test::HasFatalFailure()) return;
    p.steps(20);
    p.key(key_escape);
    p.click(MenuItemTag::MainMenu);
    ASSERT_TRUE(menu_screen_eq(p.state.menu.screen, TitleScreen{}));

    // A match saved to a file, then played on until it is lost.
    start_free_game(p, gate_game_seed);
    if (testing::Test::HasFatalFailure()) return;
    p.steps(20);
    p.key(key_escape);
    p.click(MenuItemTag::SaveGame);
    wait_for_writes(process_writer());
    p.step();
    p.key(key_escape);
    ASSERT_FALSE(p.state.menu.screen.has_value());
    std::optional<std::string> saved;
    for (const std::filesystem::directory_entry& f : std::filesystem::directory_iterator(data_dir() / "saves"))
        if (f.path().extension() == ".bmsave") saved = read_whole_file(f.path());
    ASSERT_TRUE(saved);
    // Dug into before it is lost, so that its map panel shows another picture than the first
    // match's: only a redraw on the continued match's first frame shows that one.
    const TilePoint core = p.state.game.map.core;
    ASSERT_TRUE(p.dig_to(TilePoint{core.x + 7, core.y}) || p.dig_to(TilePoint{core.x - 7, core.y}));
    p.steps(100);
    until_lost(p);
    if (testing::Test::HasFatalFailure()) return;

    // Left lost, so nothing is autosaved; Continue takes the first match back.
    p.key(key_escape);
    p.click(MenuItemTag::MainMenu);
    ASSERT_TRUE(p.shows(MenuItemTag::Continue));
    p.click(MenuItemTag::Continue);
    p.settle_save();
    ASSERT_EQ(p.state.game.state, 0);
    ASSERT_FALSE(p.state.game.demo);
    ASSERT_EQ(p.state.game.map.w, 64u);
    EXPECT_TRUE(map_shows_the_match(p)) << "continued";

    p.key(key_escape);
    p.click(MenuItemTag::LoadGame);
    dialog.pick(*saved);
    p.step();
    p.settle_save();
    ASSERT_EQ(p.toast(), "");
    ASSERT_EQ(p.state.game.map.w, 64u);
    EXPECT_TRUE(map_shows_the_match(p)) << "loaded";
}

}  // namespace
}  // namespace bm
