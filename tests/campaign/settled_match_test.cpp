// A settled match allocates nothing in its steps: every list and table they work in is made ready
// with the match.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <optional>
#include <vector>

#include "campaign/headless_match.h"
#include "model/command.h"
#include "model/defences.h"
#include "model/feedback.h"
#include "model/units.h"
#include "rules/commands.h"
#include "rules/creature_traits.h"
#include "rules/step.h"
#include "tests/support/counted_allocations.h"

namespace bm {
namespace {

constexpr uint64_t steps_a_minute = 60 * 50;
// A rival's own digging for gold stays within this many tiles of its Core; its tunnel goes on.
constexpr int64_t rival_gold_reach = 40;

bool is_player_creature(const Ent& e) { return e.alive && !e.hero && e.side == 0 && e.kind != UnitKind::Worker; }

// The walkable tile farthest, in straight steps, from the player's creature nearest its Core.
std::optional<TilePoint> farthest_walk(const Game& game) {
    const float cx = static_cast<float>(game.map.core.x) + 1.5f, cy = static_cast<float>(game.map.core.y) + 1.5f;
    const auto from_core = [&](const Ent& e) { return (e.x - cx) * (e.x - cx) + (e.y - cy) * (e.y - cy); };
    const Ent* first = nullptr;
    for (const Ent& e : game.ents)
        if (is_player_creature(e) && (!first || from_core(e) < from_core(*first))) first = &e;
    if (!first) return std::nullopt;
    const int64_t w = static_cast<int64_t>(game.map.w), h = static_cast<int64_t>(game.map.h);
    std::vector<int32_t> steps(game.map.t.size(), -1);
    std::deque<size_t> open;
    const size_t start = static_cast<size_t>(static_cast<int64_t>(first->y) * w + static_cast<int64_t>(first->x));
    steps[start] = 0;
    open.push_back(start);
    size_t far = start;
    while (!open.empty()) {
        const size_t at = open.front();
        open.pop_front();
        if (steps[at] > steps[far]) far = at;
        const int64_t x = static_cast<int64_t>(at) % w, y = static_cast<int64_t>(at) / w;
        for (const auto& [dx, dy] : {std::pair{0, -1}, std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}}) {
            const int64_t nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const size_t next = static_cast<size_t>(ny * w + nx);
            if (steps[next] >= 0 || !is_walkable_tile(game.map.t[next])) continue;
            steps[next] = steps[at] + 1;
            open.push_back(next);
        }
    }
    return TilePoint{static_cast<int32_t>(far % game.map.w), static_cast<int32_t>(far / game.map.w)};
}

// Dig marks of the rivals beyond their own digging for gold: their tunnels toward the player.
size_t tunnel_marks(const Game& game) {
    size_t marks = 0;
    for (size_t i = 0; i < game.map.t.size(); ++i) {
        const Tile& t = game.map.t[i];
        if (!t.m) continue;
        for (const Rival& r : game.rivals) {
            if (r.side != t.mb) continue;
            const int64_t dx = static_cast<int64_t>(i % game.map.w) - (r.core.x + 1);
            const int64_t dy = static_cast<int64_t>(i / game.map.w) - (r.core.y + 1);
            marks += std::max(std::abs(dx), std::abs(dy)) > rival_gold_reach ? 1 : 0;
        }
    }
    return marks;
}

constexpr size_t road_length = 200;
constexpr size_t bridge_at = 12;  // tiles out along the road

// Open or solid ground the road may be laid over: no room, core, portal, gate or tower.
bool ground_for_road(TileKind k) {
    switch (k) {
        case TileKind::Floor: case TileKind::Earth: case TileKind::Rock: case TileKind::Gold:
        case TileKind::Silver: case TileKind::Ruby: case TileKind::Diamond: case TileKind::Tree:
        case TileKind::Mushroom: case TileKind::Grove: case TileKind::Water: case TileKind::Lava:
            return true;
        default: return false;
    }
}

constexpr int64_t sight_reach = 12;  // a level-3 Rune tower's sight, the widest of all

// A level-3 Rune tower of the player's in the middle of an open square of floor nobody owns (what
// the player owns it sees without looking) as wide as its sight, so that its sight floods as far
// as any can.
void raise_rune_tower(Game& game, TileIndex centre) {
    const int64_t w = static_cast<int64_t>(game.map.w), h = static_cast<int64_t>(game.map.h);
    const int64_t cx = static_cast<int64_t>(centre) % w, cy = static_cast<int64_t>(centre) / w;
    for (int64_t y = std::max<int64_t>(cy - sight_reach, 1); y <= std::min(cy + sight_reach, h - 2); ++y)
        for (int64_t x = std::max<int64_t>(cx - sight_reach, 1); x <= std::min(cx + sight_reach, w - 2); ++x) {
            Tile& t = game.map.t[static_cast<size_t>(y * w + x)];
            if ((t.o == Side::None || t.o == Side::Player) && ground_for_road(t.k)) t = Tile{.k = TileKind::Floor};
        }
    game.map.t[centre] = Tile{.k = TileKind::Tower, .o = Side::Player};
    Tower rune{.id = game.next_id++, .kind = TowerKind::Rune, .tile = centre, .level = 3};
    rune.hp = tower_max_hp(rune);
    game.towers.push_back(rune);
}

// The player's ground runs on from where its creature nearest the Core stands, along its row
// toward the wider side of the map, over what is open already and through what is not, as far as
// the road's length or the first tile of another owner, with a bridge of the player's in it.
// Returns the road's tiles in order.
std::vector<TileIndex> lay_long_road(Game& game) {
    const float cx = static_cast<float>(game.map.core.x) + 1.5f, cy = static_cast<float>(game.map.core.y) + 1.5f;
    const Ent* first = nullptr;
    for (const Ent& e : game.ents)
        if (is_player_creature(e) && (!first || dist_sq(e.x, e.y, cx, cy) < dist_sq(first->x, first->y, cx, cy)))
            first = &e;
    std::vector<TileIndex> road;
    if (!first) return road;
    const int64_t w = static_cast<int64_t>(game.map.w);
    const int64_t y = static_cast<int64_t>(first->y);
    const int64_t step = first->x < static_cast<float>(w) / 2.0f ? 1 : -1;
    for (int64_t x = static_cast<int64_t>(first->x) + step; x >= 1 && x < w - 1 && road.size() < road_length; x += step) {
        const TileIndex i = static_cast<TileIndex>(y * w + x);
        Tile& t = game.map.t[i];
        if (t.o != Side::None && t.o != Side::Player) break;
        if (ground_for_road(t.k)) {
            t = Tile{.k = road.size() == bridge_at ? TileKind::Bridge : TileKind::Floor, .o = Side::Player};
        } else if (!is_walkable_tile(t) || road.size() == bridge_at) {
            break;
        }
        road.push_back(i);
    }
    return road;
}

// The hit points of the living unit with `id`; 0 when it is dead or gone.
float hit_points(const Game& game, uint32_t id) {
    for (const Ent& e : game.ents)
        if (e.id == id && e.alive) return e.hp;
    return 0.0f;
}

// The cool-down of the living unit with `id`: it restarts with each blow.
std::optional<float> cool_down(const Game& game, uint32_t id) {
    for (const Ent& e : game.ents)
        if (e.id == id && e.alive) return e.cd;
    return std::nullopt;
}

// Two rivals on a large map plan their tunnels across it while the player's creatures march to its
// flag at the far end of a long road, heroes cross the player's bridge on it, a Priestess of the
// player's fights them, her blows splashing over their huddle, and the player's Rune tower at its
// highest level looks out: the second minute's steps, run as the game runs them, allocate nothing,
// however long the paths, whatever wears the bridges, however many a blow catches and however far
// the sight.
TEST(SettledMatch, TheSecondMinuteOfRivalsTunnellingAndCreaturesMarchingAllocatesNothing) {
    HeadlessMatchSetup setup;
    setup.seed = 31;
    setup.settings.map_w = 256;
    setup.settings.map_h = 256;
    setup.opponents = Opponents::Rivals;
    setup.claim_first_portal = true;
    HeadlessMatch match = start_headless_match(setup);
    match.script = opening_script(match.game);
    Game& game = match.game;
    ASSERT_EQ(game.rivals.size(), 2u);
    std::vector<TileIndex> road;

    std::vector<Command> commands;
    uint64_t allocations = 0;
    size_t marching = 0;
    size_t longest = 0;  // the longest path any unit held in the second minute
    size_t worn = 0;     // bridge tiles worn at once in the second minute
    uint32_t splasher = 0;
    std::array<uint32_t, 3> huddle{};
    size_t splashes = 0;  // the Priestess's blows in the second minute that hurt more than one knight
    for (uint64_t n = 0; n < 2 * steps_a_minute; ++n, ++match.step) {
        // The flag goes down just before the second minute, as far from the creatures as they can walk.
        if (n == steps_a_minute - 10) {
            road = lay_long_road(game);
            ASSERT_GT(road.size(), 150u);
            const std::optional<TilePoint> flag = farthest_walk(game);
            ASSERT_TRUE(flag);
            queue_command(game, act_with_tile(CommandTag::Flag, *flag));
            // Guards of the heroes a few tiles past the player's bridge, sent to tear at it. A hero takes its
            // turn under the master of the unit before it in the list: they go in after a creature
            // of the player's, whose bridge they tear.
            const MapPoint at = tile_center(road[bridge_at + 5]);
            const auto mine = std::find_if(game.ents.begin(), game.ents.end(), is_player_creature);
            ASSERT_NE(mine, game.ents.end());
            const auto after = mine - game.ents.begin() + 1;
            for (int i = 0; i < 3; ++i) {
                spawn_unit(game, UnitKind::Knight, true, 1, at.x, at.y);
                Ent& hero = game.ents.back();
                hero.guard = true;
                hero.home = tile_center(road[bridge_at]);
                hero.job = job_at(JobKind::TearBridge, road[bridge_at]);
            }
            std::rotate(game.ents.begin() + after, game.ents.end() - 3, game.ents.end());
            // Three more in a huddle farther down the road, and a Priestess of the player's beside them.
            const MapPoint far = tile_center(road[bridge_at + 40]);
            for (uint32_t& knight : huddle) knight = spawn_unit(game, UnitKind::Knight, true, 1, far.x, far.y);
            std::rotate(game.ents.begin() + after, game.ents.end() - 3, game.ents.end());
            const MapPoint beside = tile_center(road[bridge_at + 42]);
            splasher = spawn_unit(game, UnitKind::Priestess, false, 2, beside.x, beside.y);
        }
        // The tower goes up as the second minute begins: its first look is in it.
        if (n == steps_a_minute) raise_rune_tower(game, road[road.size() - sight_reach - 2]);
        while (match.next < match.script.size() && match.script[match.next].step <= match.step)
            queue_command(game, match.script[match.next++].act);
        commands.clear();
        std::swap(commands, game.commands);
        std::array<float, 3> huddle_hp{};
        for (size_t k = 0; k < huddle.size(); ++k) huddle_hp[k] = hit_points(game, huddle[k]);
        const std::optional<float> waited = cool_down(game, splasher);
        const uint64_t before = test::allocations_on_this_thread();
        step_simulation(game, commands, 1);
        if (n >= steps_a_minute) allocations += test::allocations_on_this_thread() - before;
        const std::optional<float> struck = cool_down(game, splasher);
        if (n >= steps_a_minute && waited && struck && *struck > *waited) {
            size_t hurt = 0;
            for (size_t k = 0; k < huddle.size(); ++k) hurt += hit_points(game, huddle[k]) < huddle_hp[k] ? 1 : 0;
            splashes += hurt > 1 ? 1 : 0;
        }
        // The frame takes the feedback every step.
        recycle_log(game);
        game.sounds.clear();
        size_t on_the_way = 0;
        for (const Ent& e : game.ents) {
            on_the_way += is_player_creature(e) && !e.path.empty() ? 1 : 0;
            if (n >= steps_a_minute) longest = std::max(longest, e.path.size());
        }
        if (n >= steps_a_minute) marching = std::max(marching, on_the_way);
        if (n >= steps_a_minute) worn = std::max(worn, game.bridgework.wear.size());
    }
    EXPECT_GT(tunnel_marks(game), 0u);
    EXPECT_GT(marching, 0u);
    EXPECT_GT(longest, 128u);  // longer than a fresh path's room
    EXPECT_GT(worn, 0u);
    EXPECT_GT(splashes, 0u);
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace bm
