// events: the random world events of a free game: earthquakes, lava overflows, floods and gold veins.
#include "rules/events.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/master_swap.h"
#include "rules/commands.h"
#include "rules/deaths.h"
#include "rules/waves.h"
#include "rules/weather.h"
#include "world/masters.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace bm {
namespace {

bool is_master_owner(Side o) {
    return o == Side::Player || o == Side::Rival1 || o == Side::Rival2 || o == Side::Rival3;
}

bool master_floor_near(const Map& map, int32_t r, int32_t x, int32_t y) {
    for (int32_t dy = -r; dy <= r; ++dy) {
        if (master_floor_in_row(r, map, x, y, dy)) return true;
    }
    return false;
}

bool beside_kind(const Map& map, int32_t x, int32_t y, TileKind kind) {
    const int64_t w = static_cast<int64_t>(map.w), h = static_cast<int64_t>(map.h);
    for (const StepDir d : orthogonal_dirs) {
        const int64_t nx = x + d.dx, ny = y + d.dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        if (map.t[static_cast<size_t>(ny * w + nx)].k == kind) return true;
    }
    return false;
}

bool is_vein_site(const Map& map, TileIndex i) {
    const Tile& t = map.t[i];
    if (t.k != TileKind::Earth || t.rf) return false;
    const TilePoint p = tile_xy(i);
    return master_floor_near(map, 5, p.x, p.y);
}

bool is_quake_site(const Map& map, TileIndex i) {
    const Tile& t = map.t[i];
    if (t.k != TileKind::Floor || t.o != Side::None || open_to_sky(map, i)) return false;
    const TilePoint p = tile_xy(i);
    const int64_t w = static_cast<int64_t>(map.w), h = static_cast<int64_t>(map.h);
    if (p.x < 3 || p.y < 3 || p.x >= w - 3 || p.y >= h - 3) return false;
    return master_floor_near(map, 6, p.x, p.y);
}

bool is_spill_site(const Map& map, TileIndex i, TileKind liquid) {
    const Tile& t = map.t[i];
    if (t.k != TileKind::Floor || t.o != Side::None) return false;
    if (liquid == TileKind::Lava && open_to_sky(map, i)) return false;
    const TilePoint p = tile_xy(i);
    return beside_kind(map, p.x, p.y, liquid);
}

// Every site in index order, in a list kept per thread: an event reads it to the end before the
// next event's search fills it again.
template <typename Next>
const std::vector<TileIndex>& all_sites(const Next& next) {
    thread_local std::vector<TileIndex> sites;
    sites.clear();
    for (std::optional<TileIndex> s = next(0); s; s = next(*s + 1)) sites.push_back(*s);
    return sites;
}

int64_t manhattan(TileIndex a, TileIndex b) {
    const TilePoint p = tile_xy(a), q = tile_xy(b);
    return std::abs(static_cast<int64_t>(p.x) - q.x) + std::abs(static_cast<int64_t>(p.y) - q.y);
}

bool unit_stands_on(const Game& game, TileIndex tile) {
    for (const Ent& e : game.ents) {
        if (e.alive && tile_at(e.x, e.y) == tile) return true;
    }
    return false;
}

// True when the quake changed a tile; fewer than 4 sites or no change leave it to the vein.
bool earthquake(Game& game) {
    const std::vector<TileIndex>& sites =
        all_sites([&](TileIndex from) { return next_quake_site(game.map, from); });
    if (sites.size() < 4) return false;
    const TileIndex centre = sites[rng_next(game.rng) % sites.size()];
    bool changed = false;
    for (TileIndex s : sites) {
        if (manhattan(s, centre) > 3) continue;
        const float r = rng_real(game.rng);
        if (r < 0.35f || unit_stands_on(game, s)) continue;
        Tile& t = game.map.t[s];
        t.k = TileKind::Earth;
        t.h = 6.0f;
        t.m = false;
        changed = true;
    }
    if (changed) post_event_direction(game, "msg.event_quake", centre);
    return changed;
}

}  // namespace

bool master_floor_in_row(int32_t r, const Map& map, int32_t x, int32_t y, int32_t dy) {
    const int64_t w = static_cast<int64_t>(map.w), h = static_cast<int64_t>(map.h);
    const int64_t row = static_cast<int64_t>(y) + dy;
    if (row < 0 || row >= h) return false;
    for (int64_t cx = static_cast<int64_t>(x) - r; cx <= static_cast<int64_t>(x) + r; ++cx) {
        if (cx < 0 || cx >= w) continue;
        const Tile& t = map.t[static_cast<size_t>(row * w + cx)];
        if (is_master_owner(t.o) && is_walkable_tile(t)) return true;
    }
    return false;
}

std::optional<TileIndex> next_vein_site(const Map& map, TileIndex from) {
    for (TileIndex i = from; i < map.t.size(); ++i) {
        if (is_vein_site(map, i)) return i;
    }
    return std::nullopt;
}

std::optional<TileIndex> next_quake_site(const Map& map, TileIndex from) {
    for (TileIndex i = from; i < map.t.size(); ++i) {
        if (is_quake_site(map, i)) return i;
    }
    return std::nullopt;
}

std::optional<TileIndex> next_spill_site(const Map& map, TileIndex from, TileKind liquid) {
    for (TileIndex i = from; i < map.t.size(); ++i) {
        if (is_spill_site(map, i, liquid)) return i;
    }
    return std::nullopt;
}

void event_gold_vein(Game& game) {
    const std::vector<TileIndex>& sites =
        all_sites([&](TileIndex from) { return next_vein_site(game.map, from); });
    if (sites.empty()) return;
    const TileIndex centre = sites[rng_next(game.rng) % sites.size()];
    for (TileIndex s : sites) {
        if (manhattan(s, centre) > 2) continue;
        game.map.t[s].k = TileKind::Gold;
        game.map.t[s].g = 900;
    }
    post_event_direction(game, "msg.event_vein", centre);
}

bool event_lava_or_flood(Game& game, TileKind liquid) {
    const std::vector<TileIndex>& sites =
        all_sites([&](TileIndex from) { return next_spill_site(game.map, from, liquid); });
    if (sites.empty()) return false;
    const TileIndex centre = sites[rng_next(game.rng) % sites.size()];
    uint32_t changed = 0;
    for (TileIndex s : sites) {
        if (changed >= 8) break;
        if (manhattan(s, centre) > 4) continue;
        game.map.t[s].k = liquid;
        clear_units_from_tile(game, s);
        ++changed;
    }
    post_event_direction(game, liquid == TileKind::Lava ? "msg.event_lava" : "msg.event_flood", centre);
    return true;
}

void post_event_direction(Game& game, std::string_view key, TileIndex tile) {
    const TilePoint p = tile_xy(tile);
    const MessageArg where{"@", entry_direction(game.map.core, p)};

    const SideIndex first = game.cur_side;
    for (SideIndex side : master_side_list(game)) {
        if (side != game.cur_side) switch_master(game, side);
        post_message(game, key, {where});
        queue_sound(game, 17);
    }
    if (game.cur_side != first) switch_master(game, first);
    add_debug_marker(game, 3, 255, 1, static_cast<float>(p.x) + 0.5f, static_cast<float>(p.y) + 0.5f, 8.0f);
}

void events_step(Game& game) {
    if (!game.happenings) return;
    game.happenings->t -= 0.02f;
    if (game.happenings->t > 0.0f) return;
    game.happenings->t = 480.0f + 240.0f * rng_real(game.rng);
    switch (rng_next(game.rng) & 3u) {
        case 0:
            if (!earthquake(game)) event_gold_vein(game);
            return;
        case 1:
            if (!event_lava_or_flood(game, TileKind::Lava)) event_gold_vein(game);
            return;
        case 2:
            if (!event_lava_or_flood(game, TileKind::Water)) event_gold_vein(game);
            return;
        default: event_gold_vein(game); return;
    }
}

}  // namespace bm
