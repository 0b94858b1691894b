// The hover of a tile the player's imps will not claim, met as a player meets it through the real
// frame: a default free game played, the match held with the pause key and the pointer moved over
// the tile. The panel names the claim rule's reason in the player's language: the guard rule on a
// rival's floor; no ground of the player's beside the floor and the portal beyond a mushroom grove,
// and the grove itself; a rival's tower over floor nobody owns. The player's own floor names none.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "campaign/headless_match.h"
#include "campaign/skirmish.h"
#include "model/defences.h"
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

// The player's language chosen in the settings, as the settings screen sets it.
void speak(DungeonPlayer& p, const char* language) {
    p.state.settings.language = language;
    p.state.settings_changed = true;
    p.step();
}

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

bool owned_beside(const Game& game, TilePoint p, Side owner) {
    constexpr int32_t dirs[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (const auto& d : dirs) {
        const int32_t x = p.x + d[0], y = p.y + d[1];
        if (x < 0 || y < 0 || x >= static_cast<int32_t>(game.map.w) || y >= static_cast<int32_t>(game.map.h)) continue;
        if (game.map.t[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)].o == owner) return true;
    }
    return false;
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

// What the hover of the first of `tiles` titled `title` says, the view moved there first.
std::string hover_titled(DungeonPlayer& p, const std::vector<TilePoint>& tiles, const std::string& title) {
    for (size_t n = 0; n < tiles.size() && n < 12; ++n) {
        const TilePoint t = tiles[n];
        p.look_at(static_cast<float>(t.x) + 0.5f, static_cast<float>(t.y) + 0.5f);
        p.input.mouse = p.tile_window(t.x, t.y, 0.0f);
        p.step();
        const std::string body = hover_body(p, title);
        if (!body.empty()) return body;
    }
    return {};
}

std::string floor_hover(DungeonPlayer& p, const std::vector<TilePoint>& tiles) {
    return hover_titled(p, tiles, tr("tile.floor"));
}

struct Case {
    const char* language;
    const char* owner;   // the rival's floor's owner line
    const char* reason;  // the guard rule
    const char* own;     // the player's own floor's owner line
};

// The default free game (64 tiles, one rival, Medium) of a fixed seed: the player watches while
// the rival's tunnel comes up to its dungeon. None of the player's creatures guards the rival's
// floor beside the player's, so its imps leave it, and the hover says why.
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
        speak(p, c.language);
        ASSERT_EQ(current_language(), c.language);
        p.state.new_game_seed = 21;
        start_free_game(p.state);
        const Game& game = p.state.game;
        ASSERT_FALSE(skirmish_has_gate(p.state.new_game_seed));
        ASSERT_EQ(game.rivals.size(), 1u);
        p.state.hud.help_shown = false;
        const auto bordering = [&] {
            std::vector<TilePoint> tiles = bare_floor_seen(game, Side::Rival1);
            std::erase_if(tiles, [&](TilePoint t) { return !owned_beside(game, t, Side::Player); });
            return tiles;
        };
        ASSERT_TRUE(p.wait_until([&] { return !bordering().empty(); }, 1500))
            << "no floor of the rival's beside the player's at " << game.time << " s";
        // The player keeps no creature that could guard it.
        EXPECT_EQ(p.creatures(), 0u);
        p.key('P');
        ASSERT_TRUE(game.paused);
        const std::string rival = floor_hover(p, bordering());
        EXPECT_EQ(rival, std::string(c.owner) + " " + c.reason);
        const std::string own = floor_hover(p, bare_floor_seen(game, Side::Player));
        EXPECT_EQ(own, c.own);
    }
}

// The seed the menu's free game starts from so that its game is the free game of `seed`.
uint32_t menu_seed_for(uint32_t seed) {
    constexpr uint32_t a = 1103515245u;
    uint32_t inverse = a;  // Newton's steps double the bits right each time: five give all 32
    for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
    return (seed - 12345u) * inverse;
}

// The explored tiles of `kind` that nobody owns, with no unit on them and none of the player's
// ground beside them, nearest to `near` first.
std::vector<TilePoint> apart_seen(const Game& game, TileKind kind, TilePoint near) {
    std::vector<TilePoint> out;
    for (int32_t y = 1; y + 1 < static_cast<int32_t>(game.map.h); ++y)
        for (int32_t x = 1; x + 1 < static_cast<int32_t>(game.map.w); ++x) {
            const size_t i = static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x);
            const Tile& t = game.map.t[i];
            if (t.k != kind || t.o != Side::None || !game.map.explored[i] || unit_on(game, x, y)) continue;
            if (owned_beside(game, {x, y}, Side::Player)) continue;
            out.push_back({x, y});
        }
    std::stable_sort(out.begin(), out.end(), [&](TilePoint a, TilePoint b) {
        const auto d = [&](TilePoint p) { return (p.x - near.x) * (p.x - near.x) + (p.y - near.y) * (p.y - near.y); };
        return d(a) < d(b);
    });
    return out;
}

struct GroveCase {
    const char* language;
    const char* unclaimed;  // the owner line of ground nobody owns
    const char* apart;      // no ground of the player's beside it
    const char* portal;     // the portal's line
    const char* grove;      // the grove's line
    const char* never;      // the imps never claim a grove
};

// The default free game of a seed where the way to the nearest portal runs over a mushroom grove:
// a newcomer digs that way, the imps claim up to the grove and no further, and the floor dug
// beyond it and the portal stay nobody's. Their hover says that no ground of the player's lies
// beside them, and the grove's that the imps never claim a grove.
TEST(ClaimHover, FloorAndPortalBeyondAGroveAndTheGroveSayWhyTheImpsLeaveThem) {
    English english;
    const GroveCase cases[] = {
        {"en", "Unclaimed", "Your imps will not claim this ground yet: none of your claimed ground lies beside it.",
         "Unclaimed portal: claim the ground next to it.", "Giant mushrooms grow here again and again.",
         "Your imps never claim a mushroom grove: dig a way around it to claim the ground beyond."},
        {"pt", "Por conquistar",
         "Os seus diabretes ainda não vão conquistar este chão: nenhum terreno conquistado seu fica ao lado dele.",
         "Portal por conquistar: conquiste o terreno ao lado.", "Aqui crescem cogumelos gigantes uma e outra vez.",
         "Os seus diabretes nunca conquistam um bosque de cogumelos: escave um caminho à volta dele para conquistar o "
         "terreno do outro lado."},
    };
    for (const GroveCase& c : cases) {
        SCOPED_TRACE(c.language);
        DungeonPlayer p;
        speak(p, c.language);
        ASSERT_EQ(current_language(), c.language);
        const uint32_t seed = seed_with_opponents(5, Opponents::Rivals);
        p.state.new_game_seed = menu_seed_for(seed);
        start_free_game(p.state);
        ASSERT_EQ(p.state.new_game_seed, seed);
        const Game& game = p.state.game;
        p.state.hud.help_shown = false;
        p.steps(3);
        // The portal nearest to the Core, dug to as the map shows the way.
        ASSERT_FALSE(game.map.portals.empty());
        const TilePoint core = game.map.core;
        const auto far = [&](TilePoint q) { return (q.x - core.x) * (q.x - core.x) + (q.y - core.y) * (q.y - core.y); };
        const TilePoint portal = *std::min_element(game.map.portals.begin(), game.map.portals.end(),
                                                   [&](TilePoint a, TilePoint b) { return far(a) < far(b); });
        const std::optional<std::vector<test::DigRun>> way = test::dig_runs_to(game, portal);
        ASSERT_TRUE(way);
        ASSERT_TRUE(p.dig_to(portal));
        const auto dug = [&] {
            return std::all_of(way->begin(), way->end(), [&](const test::DigRun& r) {
                return is_walkable_tile(p.tile(r.from.x, r.from.y)) && is_walkable_tile(p.tile(r.to.x, r.to.y));
            });
        };
        ASSERT_TRUE(p.wait_until(dug, 1500)) << "the way was not dug by " << game.time << " s";
        p.steps(300);  // a minute for the imps to claim what they will
        const TilePoint middle{portal.x + 1, portal.y + 1};
        const std::vector<TilePoint> floor = apart_seen(game, TileKind::Floor, middle);
        const std::vector<TilePoint> portals = apart_seen(game, TileKind::Portal, middle);
        const std::vector<TilePoint> groves = apart_seen(game, TileKind::Grove, core);
        ASSERT_FALSE(floor.empty()) << "all the floor dug was claimed";
        ASSERT_FALSE(portals.empty()) << "the portal was claimed";
        ASSERT_FALSE(groves.empty()) << "no grove in sight";
        p.key('P');
        ASSERT_TRUE(game.paused);
        EXPECT_EQ(floor_hover(p, floor), std::string(c.unclaimed) + " " + c.apart);
        EXPECT_EQ(hover_titled(p, portals, tr("tile.portal")), std::string(c.portal) + " " + c.apart);
        EXPECT_EQ(hover_titled(p, groves, tr("tile.grove")), std::string(c.grove) + " " + c.never);
    }
}

// Whether a standing tower of a rival's has the centre of (x, y) in its range.
bool in_rival_tower_range(const Game& game, TilePoint p) {
    return std::any_of(game.towers.begin(), game.towers.end(), [&](const Tower& tower) {
        if (tower.hero || tower.hp <= 0.0f || tower.tile >= game.map.t.size()) return false;
        const Side owner = game.map.t[tower.tile].o;
        if (owner != Side::Rival1 && owner != Side::Rival2 && owner != Side::Rival3) return false;
        const float dx = static_cast<float>(tower.tile % game.map.w) - static_cast<float>(p.x);
        const float dy = static_cast<float>(tower.tile / game.map.w) - static_cast<float>(p.y);
        return dx * dx + dy * dy <= tower_range(tower) * tower_range(tower);
    });
}

struct TowerCase {
    const char* language;
    const char* unclaimed;  // the owner line of ground nobody owns
    const char* reason;     // an enemy tower has it in range
};

// The default free game of a seed where the rival builds a tower by the player's dungeon within
// three minutes: the floor nobody owns beside the player's ground in that tower's range is left,
// and its hover names the tower.
TEST(ClaimHover, FloorNobodyOwnsUnderARivalsTowerNamesTheTower) {
    English english;
    const TowerCase cases[] = {
        {"en", "Unclaimed", "Your imps will not claim this ground: an enemy tower has it in range."},
        {"cs", "Nepatří nikomu", "Vaši šotci tuto půdu nezaberou: je v dosahu nepřátelské věže."},
    };
    for (const TowerCase& c : cases) {
        SCOPED_TRACE(c.language);
        DungeonPlayer p;
        speak(p, c.language);
        ASSERT_EQ(current_language(), c.language);
        const uint32_t seed = seed_with_opponents(85, Opponents::Rivals);
        p.state.new_game_seed = menu_seed_for(seed);
        start_free_game(p.state);
        ASSERT_EQ(p.state.new_game_seed, seed);
        const Game& game = p.state.game;
        p.state.hud.help_shown = false;
        const auto covered = [&] {
            std::vector<TilePoint> tiles = bare_floor_seen(game, Side::None);
            std::erase_if(tiles, [&](TilePoint t) {
                return !owned_beside(game, t, Side::Player) || !in_rival_tower_range(game, t);
            });
            return tiles;
        };
        ASSERT_TRUE(p.wait_until([&] { return !covered().empty(); }, 1500))
            << "no floor of nobody's beside the player's under a rival's tower at " << game.time << " s";
        p.key('P');
        ASSERT_TRUE(game.paused);
        EXPECT_EQ(floor_hover(p, covered()), std::string(c.unclaimed) + " " + c.reason);
    }
}

}  // namespace
}  // namespace bm
