// The attack order clicked as a player does, through the real frame: a click at the rival's
// creature beside its Core, or on the Core itself, while the player's creatures are far away
// places the mark there; a click the order refuses says why, in the player's language.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "shell/match_start.h"
#include "tests/support/dungeon_player.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::DungeonPlayer;

struct English {
    ~English() { select_language("en"); }
};

// The first default free game from a fixed seed with a rival, started and played a few frames with
// the help closed.
void start_against_a_rival(DungeonPlayer& p) {
    for (uint32_t seed = 1; seed < 60; ++seed) {
        p.state.new_game_seed = seed;
        start_free_game(p.state);
        if (!p.state.game.rivals.empty()) break;
    }
    p.state.hud.help_shown = false;
    p.steps(3);
}

bool in_feed(const DungeonPlayer& p, const std::string& key) {
    return std::any_of(p.state.hud.feed.begin(), p.state.hud.feed.end(),
                       [&](const FeedEntry& e) { return e.msg_key == key; });
}

// Whether a line the last frame drew begins like the text of `key` in the language chosen.
bool drew(const DungeonPlayer& p, const std::string& key) {
    const std::string start = tr(key).substr(0, 20);
    const std::vector<hud_test::DrawnText> all = hud_test::drawn_texts(p.gfx.calls, p.state.font);
    return std::any_of(all.begin(), all.end(), [&](const auto& t) { return t.text.rfind(start, 0) == 0; });
}

// The rival's unit nearest to the centre of its Core, within 4 tiles of it.
const Ent* guard_of(const Game& game, const Rival& rival) {
    const float cx = static_cast<float>(rival.core.x) + 1.5f, cy = static_cast<float>(rival.core.y) + 1.5f;
    const Ent* best = nullptr;
    float best_d2 = 16.0f;
    for (const Ent& e : game.ents) {
        if (!e.alive || e.hero || e.side != rival.side) continue;
        const float d2 = (e.x - cx) * (e.x - cx) + (e.y - cy) * (e.y - cy);
        if (d2 < best_d2) {
            best_d2 = d2;
            best = &e;
        }
    }
    return best;
}

// None of the player's creatures stand within 18 tiles of the rival's Core: the order is the
// army's, and its mark goes where the player clicked, at the guard or (a click on the Core) on the
// open ground beside the Core.
TEST(AttackClick, BesideAGuardedCoreTheClickPlacesTheMark) {
    English english;
    select_language("en");
    for (const bool on_core : {false, true}) {
        SCOPED_TRACE(on_core ? "on the Core" : "at its guard");
        DungeonPlayer p;
        start_against_a_rival(p);
        const Game& game = p.state.game;
        ASSERT_FALSE(game.rivals.empty());
        const Rival rival = game.rivals[0];
        const float cx = static_cast<float>(rival.core.x) + 1.5f, cy = static_cast<float>(rival.core.y) + 1.5f;
        p.choose(test::attack_order_slot);
        p.look_at(cx, cy);
        const Ent* guard = guard_of(game, rival);
        ASSERT_NE(guard, nullptr) << "no unit of the rival beside its Core";
        const float x = on_core ? cx : guard->x, y = on_core ? cy : guard->y;
        p.press_at(p.window_of(x, 0.0f, y));
        p.steps(2);
        ASSERT_EQ(game.attack_marks.size(), 1u);
        const TilePoint mark = tile_xy(game.attack_marks[0]);
        const float mx = static_cast<float>(mark.x) + 0.5f, my = static_cast<float>(mark.y) + 0.5f;
        EXPECT_LE((mx - x) * (mx - x) + (my - y) * (my - y), on_core ? 9.0f : 4.0f);
        EXPECT_TRUE(is_walkable_tile(game.map.t[game.attack_marks[0]]));
        EXPECT_TRUE(in_feed(p, "msg.mark_attack"));
        EXPECT_FALSE(in_feed(p, "hint.order_nobody"));
    }
}

// A click on ground no attack mark can stand on says why: earth the player has not explored, or
// rock beside its own dungeon, in English and in German.
TEST(AttackClick, ARefusedClickSaysWhyInThePlayersLanguage) {
    English english;
    struct Case {
        const char* language;
        bool explored;
        const char* told;
    };
    const Case cases[] = {
        {"en", false, "hint.order_attack_unexplored"},
        {"en", true, "hint.order_attack"},
        {"de", false, "hint.order_attack_unexplored"},
        {"de", true, "hint.order_attack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.told);
        DungeonPlayer p;
        p.state.settings.language = c.language;
        p.state.settings_changed = true;
        p.step();
        ASSERT_EQ(current_language(), c.language);
        start_against_a_rival(p);
        const Game& game = p.state.game;
        ASSERT_FALSE(game.map.explored.empty());
        // Solid ground: unexplored, far from the dungeon; or explored, beside the player's floor.
        std::optional<TilePoint> spot;
        const int32_t hx = game.map.core.x + 1, hy = game.map.core.y + 1;
        for (int32_t y = 2; y + 2 < static_cast<int32_t>(game.map.h) && !spot; ++y) {
            for (int32_t x = 2; x + 2 < static_cast<int32_t>(game.map.w) && !spot; ++x) {
                const size_t i = static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x);
                const Tile& t = game.map.t[i];
                if (t.k != TileKind::Rock && t.k != TileKind::Earth) continue;
                if (static_cast<bool>(game.map.explored[i]) != c.explored) continue;
                const int32_t d = std::abs(x - hx) + std::abs(y - hy);
                if (c.explored ? d > 5 : d < 20) continue;
                spot = TilePoint{x, y};
            }
        }
        ASSERT_TRUE(spot);
        p.choose(test::attack_order_slot);
        p.click_tile(spot->x, spot->y, 0.0f);
        p.steps(2);
        EXPECT_TRUE(game.attack_marks.empty());
        EXPECT_TRUE(in_feed(p, c.told));
        EXPECT_TRUE(drew(p, c.told)) << tr(c.told);
    }
}

}  // namespace
}  // namespace bm
