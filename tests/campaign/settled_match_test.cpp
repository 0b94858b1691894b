// A settled match allocates nothing in its steps: every list and table they work in is made ready
// with the match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <optional>
#include <vector>

#include "campaign/headless_match.h"
#include "model/command.h"
#include "model/feedback.h"
#include "model/units.h"
#include "rules/commands.h"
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

// Two rivals on a large map plan their tunnels across it while the player's creatures march to its
// flag: the second minute's steps, run as the game runs them, allocate nothing.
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

    std::vector<Command> commands;
    uint64_t allocations = 0;
    size_t marching = 0;
    for (uint64_t n = 0; n < 2 * steps_a_minute; ++n, ++match.step) {
        // The flag goes down just before the second minute, as far from the creatures as they can walk.
        if (n == steps_a_minute - 10) {
            const std::optional<TilePoint> flag = farthest_walk(game);
            ASSERT_TRUE(flag);
            queue_command(game, act_with_tile(CommandTag::Flag, *flag));
        }
        while (match.next < match.script.size() && match.script[match.next].step <= match.step)
            queue_command(game, match.script[match.next++].act);
        commands.clear();
        std::swap(commands, game.commands);
        const uint64_t before = test::allocations_on_this_thread();
        step_simulation(game, commands, 1);
        if (n >= steps_a_minute) allocations += test::allocations_on_this_thread() - before;
        // The frame takes the feedback every step.
        recycle_log(game);
        game.sounds.clear();
        size_t on_the_way = 0;
        for (const Ent& e : game.ents) on_the_way += is_player_creature(e) && !e.path.empty() ? 1 : 0;
        if (n >= steps_a_minute) marching = std::max(marching, on_the_way);
    }
    EXPECT_GT(tunnel_marks(game), 0u);
    EXPECT_GT(marching, 0u);
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace bm
