// Marks no imp can reach, played through the real frame: earth marked on the far side of rock
// that cannot be dug looks apart from a mark the imps can reach within a few seconds, the player
// is told why once, and the mark is dug as soon as a way round the rock is marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "base/lang.h"
#include "shell/match_start.h"
#include "scene/mesh_primitives.h"
#include "scene/unreachable_marks.h"
#include "tests/support/dungeon_player.h"

namespace bm {
namespace {

using test::DigRun;
using test::DungeonPlayer;

const Tile* tile_or_null(const Game& game, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= game.map.w || static_cast<uint64_t>(y) >= game.map.h) return nullptr;
    return &game.map.t[static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x)];
}

bool open_beside(const Game& game, TilePoint p) {
    for (const StepDir d : orthogonal_dirs) {
        const Tile* n = tile_or_null(game, p.x + d.dx, p.y + d.dy);
        if (n && is_walkable_tile(*n)) return true;
    }
    return false;
}

size_t tiles_in(const std::vector<DigRun>& runs) {
    size_t n = 0;
    for (const DigRun& r : runs) n += static_cast<size_t>(std::abs(r.to.x - r.from.x) + std::abs(r.to.y - r.from.y) + 1);
    return n;
}

// Earth with rock between it and the dungeon's floor and no open ground beside it, as a player
// sees it: the way to dig round the rock to it, the shortest of at least four tiles.
struct FarMark {
    TilePoint mark;
    std::vector<DigRun> way;
};

std::optional<FarMark> earth_behind_rock(const Game& game) {
    std::optional<FarMark> best;
    size_t least = std::numeric_limits<size_t>::max();
    for (int32_t y = 2; y + 2 < static_cast<int32_t>(game.map.h); ++y) {
        for (int32_t x = 2; x + 2 < static_cast<int32_t>(game.map.w); ++x) {
            const Tile& t = *tile_or_null(game, x, y);
            if (t.k != TileKind::Earth || t.rf || t.o == Side::Hero || open_beside(game, {x, y})) continue;
            bool behind_rock = false;
            for (const StepDir d : orthogonal_dirs) {
                const TilePoint r{x + d.dx, y + d.dy};
                const Tile* rock = tile_or_null(game, r.x, r.y);
                if (!rock || rock->k != TileKind::Rock) continue;
                for (const StepDir e : orthogonal_dirs) {
                    const Tile* f = tile_or_null(game, r.x + e.dx, r.y + e.dy);
                    if (f && f->o == Side::Player && is_walkable_tile(*f)) behind_rock = true;
                }
            }
            if (!behind_rock) continue;
            std::optional<std::vector<DigRun>> way = test::dig_runs_to(game, {x, y});
            if (!way || tiles_in(*way) < 4 || tiles_in(*way) >= least) continue;
            least = tiles_in(*way);
            best = FarMark{{x, y}, std::move(*way)};
        }
    }
    return best;
}

// Earth beside the dungeon's own floor, away from `apart`.
std::optional<TilePoint> earth_beside_floor(const Game& game, TilePoint apart) {
    for (int32_t y = 2; y + 2 < static_cast<int32_t>(game.map.h); ++y) {
        for (int32_t x = 2; x + 2 < static_cast<int32_t>(game.map.w); ++x) {
            const Tile& t = *tile_or_null(game, x, y);
            if (t.k != TileKind::Earth || t.rf || std::abs(x - apart.x) + std::abs(y - apart.y) < 6) continue;
            for (const StepDir d : orthogonal_dirs) {
                const Tile* f = tile_or_null(game, x + d.dx, y + d.dy);
                if (f && f->o == Side::Player && is_walkable_tile(*f)) return TilePoint{x, y};
            }
        }
    }
    return std::nullopt;
}

// The tiles the last frame drew the crossed look over.
std::set<std::pair<int32_t, int32_t>> crossed_tiles(const DungeonPlayer& p) {
    const std::array<uint8_t, 4> cross = unpack_colour(unreachable_cross_colour);
    std::set<std::pair<int32_t, int32_t>> out;
    for (const GfxCall& c : p.gfx.calls) {
        if (c.op != GfxOp::DrawMesh && c.op != GfxOp::DrawKeptMesh) continue;
        for (const MeshVertex& v : c.vertices) {
            if (!std::equal(cross.begin(), cross.end(), v.color.begin())) continue;
            out.emplace(static_cast<int32_t>(std::floor(v.position.x)), static_cast<int32_t>(std::floor(v.position.z)));
        }
    }
    return out;
}

size_t told(const DungeonPlayer& p) {
    return static_cast<size_t>(std::count_if(p.state.hud.feed.begin(), p.state.hud.feed.end(),
                                             [](const FeedEntry& e) { return e.msg_key == "msg.marks_unreachable"; }));
}

// The first free game from a fixed seed on whose map rock stands between the dungeon and earth,
// started and played a few steps with the help closed.
std::optional<FarMark> start_with_earth_behind_rock(DungeonPlayer& p) {
    std::optional<FarMark> far;
    for (uint32_t seed = 4321; seed < 4321 + 40 && !far; ++seed) {
        p.state.new_game_seed = seed;
        start_free_game(p.state);
        far = earth_behind_rock(p.state.game);
    }
    if (!far) return far;
    p.state.hud.help_shown = false;
    p.steps(3);
    return far;
}

TEST(WaitingMarks, EarthBehindRockLooksApartIsToldOnceAndIsDugOnceAWayIsMarked) {
    select_language("en");
    DungeonPlayer p;
    const std::optional<FarMark> far = start_with_earth_behind_rock(p);
    ASSERT_TRUE(far) << "no earth behind rock on any map tried";
    const TilePoint t = far->mark;
    const std::optional<TilePoint> near = earth_beside_floor(p.state.game, t);
    ASSERT_TRUE(near);

    p.choose(test::dig_slot);
    p.drag_tiles(t.x, t.y, t.x, t.y, 1.0f);
    p.drag_tiles(near->x, near->y, near->x, near->y, 1.0f);
    ASSERT_TRUE(p.tile(t.x, t.y).m);
    ASSERT_TRUE(p.tile(near->x, near->y).m);

    // Within a few seconds the far mark is crossed out, the near one not.
    p.look_at(static_cast<float>(t.x) + 0.5f, static_cast<float>(t.y) + 0.5f);
    const std::pair<int32_t, int32_t> far_tile{t.x, t.y};
    ASSERT_TRUE(p.wait_until([&] { return crossed_tiles(p).count(far_tile) == 1; }, 30)) << "the far mark looks as any";
    EXPECT_EQ(crossed_tiles(p), (std::set<std::pair<int32_t, int32_t>>{far_tile}));
    EXPECT_EQ(told(p), 1u);

    // The far mark waits; the player is not told again.
    p.steps(100);
    EXPECT_TRUE(p.tile(t.x, t.y).m);
    EXPECT_EQ(p.tile(t.x, t.y).k, TileKind::Earth);
    EXPECT_EQ(told(p), 1u);

    // A way round the rock marked: the far mark is one of a row the imps can work, and is dug.
    for (const DigRun& r : far->way) {
        const bool from_marked = p.tile(r.from.x, r.from.y).m;
        if (from_marked && p.tile(r.to.x, r.to.y).m) continue;
        if (from_marked) p.drag_tiles(r.to.x, r.to.y, r.from.x, r.from.y, 1.0f);
        else p.drag_tiles(r.from.x, r.from.y, r.to.x, r.to.y, 1.0f);
    }
    for (const DigRun& r : far->way) {
        for (int32_t y = std::min(r.from.y, r.to.y); y <= std::max(r.from.y, r.to.y); ++y)
            for (int32_t x = std::min(r.from.x, r.to.x); x <= std::max(r.from.x, r.to.x); ++x)
                ASSERT_TRUE(p.tile(x, y).m || is_walkable_tile(p.tile(x, y))) << x << "," << y;
    }
    p.look_at(static_cast<float>(t.x) + 0.5f, static_cast<float>(t.y) + 0.5f);
    EXPECT_TRUE(p.wait_until([&] { return crossed_tiles(p).empty(); }, 30)) << "the far mark is still crossed out";
    EXPECT_TRUE(p.wait_until([&] { return is_walkable_tile(p.tile(t.x, t.y)); }, 4000)) << "the far mark was not dug";
    EXPECT_EQ(told(p), 1u);
}

// The player is told again of marks that wait after every earlier one was taken back: the line
// is told once for each time marks begin to wait, not once a match.
TEST(WaitingMarks, MarksThatWaitAgainAfterAllClearedAreToldAgain) {
    select_language("en");
    DungeonPlayer p;
    const std::optional<FarMark> far = start_with_earth_behind_rock(p);
    ASSERT_TRUE(far) << "no earth behind rock on any map tried";
    const TilePoint t = far->mark;
    const std::pair<int32_t, int32_t> far_tile{t.x, t.y};
    p.choose(test::dig_slot);

    p.drag_tiles(t.x, t.y, t.x, t.y, 1.0f);
    ASSERT_TRUE(p.tile(t.x, t.y).m);
    p.look_at(static_cast<float>(t.x) + 0.5f, static_cast<float>(t.y) + 0.5f);
    ASSERT_TRUE(p.wait_until([&] { return crossed_tiles(p).count(far_tile) == 1; }, 30));
    EXPECT_EQ(told(p), 1u);

    // Taken back: nothing waits any more, and nothing more is told.
    p.drag_tiles(t.x, t.y, t.x, t.y, 1.0f);
    ASSERT_FALSE(p.tile(t.x, t.y).m);
    p.look_at(static_cast<float>(t.x) + 0.5f, static_cast<float>(t.y) + 0.5f);
    ASSERT_TRUE(p.wait_until([&] { return crossed_tiles(p).empty(); }, 30));
    p.steps(100);
    EXPECT_EQ(told(p), 1u);

    // Marked again, it waits again, and the player hears of it again.
    p.drag_tiles(t.x, t.y, t.x, t.y, 1.0f);
    ASSERT_TRUE(p.tile(t.x, t.y).m);
    p.look_at(static_cast<float>(t.x) + 0.5f, static_cast<float>(t.y) + 0.5f);
    ASSERT_TRUE(p.wait_until([&] { return crossed_tiles(p).count(far_tile) == 1; }, 30));
    EXPECT_TRUE(p.wait_until([&] { return told(p) == 2; }, 10)) << "told " << told(p) << " times";
}

}  // namespace
}  // namespace bm
