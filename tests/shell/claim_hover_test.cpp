// The hover of a rival's floor that the player's imps will not claim, met as a player meets it
// through the real frame: the default free game played until the rival's tunnel comes into the
// player's sight, the match held with the pause key and the pointer moved over the rival's floor.
// The panel names the guard rule in the player's language; the player's own floor names none.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "campaign/skirmish.h"
#include "shell/match_start.h"
#include "tests/support/dungeon_player.h"
#include "tests/support/hover_panel.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::DungeonPlayer;

struct English {
    ~English() { select_language("en"); }
};

bool unit_on(const Game& game, int32_t x, int32_t y) {
    return std::any_of(game.ents.begin(), game.ents.end(), [&](const Ent& e) {
        return e.alive && static_cast<int32_t>(e.x) == x && static_cast<int32_t>(e.y) == y;
    });
}

// Whether the tiles round (x, y) are open ground the player has seen, so that no wall or unknown
// block hides it from the view.
bool open_round(const Game& game, int32_t x, int32_t y) {
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const size_t i = static_cast<size_t>(y + dy) * game.map.w + static_cast<size_t>(x + dx);
            if (!is_walkable_tile(game.map.t[i]) || !game.map.explored[i]) return false;
        }
    return true;
}

// The explored floor tiles of `owner` in the open with no unit on them, nearest to the player's
// Core first.
std::vector<TilePoint> bare_floor_seen(const Game& game, Side owner) {
    std::vector<TilePoint> out;
    for (int32_t y = 1; y + 1 < static_cast<int32_t>(game.map.h); ++y)
        for (int32_t x = 1; x + 1 < static_cast<int32_t>(game.map.w); ++x) {
            const size_t i = static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x);
            const Tile& t = game.map.t[i];
            if (t.k != TileKind::Floor || t.o != owner || !game.map.explored[i] || unit_on(game, x, y)) continue;
            if (!open_round(game, x, y)) continue;
            out.push_back({x, y});
        }
    const TilePoint core = game.map.core;
    std::stable_sort(out.begin(), out.end(), [&](TilePoint a, TilePoint b) {
        const auto d = [&](TilePoint p) { return (p.x - core.x) * (p.x - core.x) + (p.y - core.y) * (p.y - core.y); };
        return d(a) < d(b);
    });
    return out;
}

// What the hover of the first of `tiles` that shows a floor says, the view moved there first.
std::string floor_hover(DungeonPlayer& p, const std::vector<TilePoint>& tiles) {
    for (size_t n = 0; n < tiles.size() && n < 12; ++n) {
        const TilePoint t = tiles[n];
        p.look_at(static_cast<float>(t.x) + 0.5f, static_cast<float>(t.y) + 0.5f);
        p.input.mouse = p.tile_window(t.x, t.y, 0.0f);
        p.step();
        const std::string body = hover_body(p, tr("tile.floor"));
        if (!body.empty()) return body;
    }
    return {};
}

struct Case {
    const char* language;
    const char* owner;   // the rival's floor's owner line
    const char* reason;  // the guard rule
    const char* own;     // the player's own floor's owner line
};

// The default free game (64 tiles, one rival, Medium) of a fixed seed: the player watches while
// the rival's tunnel comes toward its dungeon. None of the player's creatures guards the rival's
// floor, so its imps leave it, and the hover says why.
TEST(ClaimHover, ARivalsFloorTheImpsLeaveNamesTheGuardRule) {
    English english;
    const Case cases[] = {
        {"en", "Mossgrim's",
         "Your imps will not claim this ground: none of your creatures guards it, or an enemy creature or tower is near.",
         "Yours"},
        {"ro", "Aparține lui Mossgrim",
         "Drăcușorii tăi nu revendică acest teren: nicio creatură a ta nu-l păzește sau e aproape o creatură ori un "
         "turn dușman.",
         "Îți aparține"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        DungeonPlayer p;
        p.state.settings.language = c.language;
        p.state.settings_changed = true;
        p.step();
        ASSERT_EQ(current_language(), c.language);
        p.state.new_game_seed = 21;
        start_free_game(p.state);
        const Game& game = p.state.game;
        ASSERT_FALSE(skirmish_has_gate(p.state.new_game_seed));
        ASSERT_EQ(game.rivals.size(), 1u);
        p.state.hud.help_shown = false;
        ASSERT_TRUE(p.wait_until([&] { return !bare_floor_seen(game, Side::Rival1).empty(); }, 1500))
            << "no floor of the rival's in sight at " << game.time << " s";
        // The player keeps no creature that could guard it.
        EXPECT_EQ(p.creatures(), 0u);
        p.key('P');
        ASSERT_TRUE(game.paused);
        const std::string rival = floor_hover(p, bare_floor_seen(game, Side::Rival1));
        EXPECT_EQ(rival, std::string(c.owner) + " " + c.reason);
        const std::string own = floor_hover(p, bare_floor_seen(game, Side::Player));
        EXPECT_EQ(own, c.own);
    }
}

}  // namespace
}  // namespace bm
