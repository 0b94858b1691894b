// commands: queueing the local player's commands, their debug markers, and rectangles on the map.
#include "rules/commands.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"

namespace bm {
namespace {

// Looks for the side among the masters not swapped in. queue_command tests the swapped-in side
// separately, through cur_side, so a side that passes neither test has no master to command.
bool has_waiting_master(const Game& game, SideIndex side) {
    for (const MasterState& m : game.masters)
        if (m.side == side) return true;
    return false;
}

// Both corners are inclusive, so one is added before halving: x0 = 2 and x1 = 4 give 3.5, the
// middle of tile 3. Converting to float first keeps the sum from overflowing int32_t.
MapPoint rect_centre(const TileRect& r) {
    return {(static_cast<float>(r.x0) + static_cast<float>(r.x1) + 1.0f) / 2.0f,
            (static_cast<float>(r.y0) + static_cast<float>(r.y1) + 1.0f) / 2.0f};
}

MapPoint tile_point_centre(const TilePoint& p) {
    return {static_cast<float>(p.x) + 0.5f, static_cast<float>(p.y) + 0.5f};
}

// Snaps to the middle of the tile under the point. floor, unlike a cast, also rounds negatives
// down, so -0.3 becomes -0.5. NaN and infinity pass through and are refused in add_debug_marker.
MapPoint under_centre(float x, float y) { return {std::floor(x) + 0.5f, std::floor(y) + 0.5f}; }

MapPoint core_centre(const Game& game) { return tile_point_centre(game.map.core); }

// The marker spot of a unit: the tile under the first alive unit in no hand with that id.
std::optional<MapPoint> unit_spot(const Game& game, uint32_t id) {
    for (const Ent& e : game.ents)
        if (e.id == id && e.alive && !e.held) return under_centre(e.x, e.y);
    return std::nullopt;
}

}  // namespace

TileRect clamp_rect_to_map(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Map& map) {
    auto clamp_span = [](int32_t a, int32_t b, uint64_t size, int32_t& lo, int32_t& hi) {
        // A size of 0 gives top = -1, which makes the span empty. The cap keeps the later cast
        // within int32_t.
        int64_t top = static_cast<int64_t>(std::min<uint64_t>(size, INT32_MAX)) - 1;
        // Each end is clamped on one side only, so a span wholly off the map stays inverted, which
        // means empty. With size 5, the ends 7 and -3 become 0..4, while 9 and 12 become 9..4.
        lo = static_cast<int32_t>(std::max<int64_t>(std::min(a, b), 0));
        hi = static_cast<int32_t>(std::min<int64_t>(std::max(a, b), top));
    };
    TileRect r;
    clamp_span(x0, x1, map.w, r.x0, r.x1);
    clamp_span(y0, y1, map.h, r.y0, r.y1);
    return r;
}

void queue_command(Game& game, const CommandAct& act) {
    if (game.state != 0 || game.paused || game.demo) return;
    SideIndex side = game.viewer_side;
    if (side != game.cur_side && !has_waiting_master(game, side)) return;
    if (std::find(game.out_sides.begin(), game.out_sides.end(), side) != game.out_sides.end()) return;
    int32_t seq = game.cmd_seq;
    // The command carries the number from before this step. Adding as unsigned makes the counter
    // wrap after INT32_MAX, where a signed addition would be undefined.
    game.cmd_seq = static_cast<int32_t>(static_cast<uint32_t>(game.cmd_seq) + 1);
    game.commands.push_back(Command{act, seq, side});
    // Marking comes after all the refusals, so a dropped command leaves no marker. The spot is
    // taken now, at queueing, not when the command is carried out.
    mark_command(game, act, side);
}

void mark_command(Game& game, const CommandAct& act, SideIndex side) {
    MapPoint at;
    uint8_t code = 0;
    float seconds = 4.0f;
    uint8_t pinned = 0;
    switch (act.tag) {
        case CommandTag::Dig: code = 0; at = rect_centre(act_rect(act)); break;
        case CommandTag::Room: code = 1; seconds = 5.0f; at = rect_centre(act_rect(act)); break;
        case CommandTag::Sell: code = 2; at = rect_centre(act_rect(act)); break;
        case CommandTag::Bridge:
        case CommandTag::Wall:
        case CommandTag::Drawbridge: code = 3; at = rect_centre(act_rect(act)); break;
        case CommandTag::Steel: code = 4; at = rect_centre(act_rect(act)); break;
        case CommandTag::Siege:
        case CommandTag::Tower: code = 5; seconds = 6.0f; at = tile_point_centre(act_tile(act)); break;
        case CommandTag::Trap: code = 6; seconds = 6.0f; at = tile_point_centre(act_tile(act)); break;
        case CommandTag::Cast:
        case CommandTag::Lightning:
        case CommandTag::Heal:
        case CommandTag::Summon: {
            static constexpr uint8_t codes[4] = {7, 8, 9, 10};
            // The table is indexed by distance from Cast, so the four tags must stay consecutive
            // and in this order: Summon, at distance 3, gets code 10. Another tag order would give
            // wrong codes or read outside the table.
            size_t k = static_cast<size_t>(act.tag) - static_cast<size_t>(CommandTag::Cast);
            code = codes[k];
            seconds = act.tag == CommandTag::Summon ? 6.0f : 5.0f;
            MapPoint p = act_point(act);
            at = under_centre(p.x, p.y);
            break;
        }
        case CommandTag::Flag: code = 11; seconds = 120.0f; pinned = 1; at = tile_point_centre(act_tile(act)); break;
        case CommandTag::Pickup:
        case CommandTag::Slap:
            code = act.tag == CommandTag::Pickup ? 12 : 14;
            seconds = act.tag == CommandTag::Pickup ? 3.5f : 4.0f;
            // A unit that is dead, held or unknown has no spot, so the marker falls back to the
            // player's Core.
            at = unit_spot(game, act_unit(act)).value_or(core_centre(game));
            break;
        case CommandTag::Drop: {
            code = 13;
            seconds = 3.5f;
            MapPoint p = act_point(act);
            at = under_centre(p.x, p.y);
            break;
        }
        case CommandTag::Attack: {
            code = 15;
            seconds = 20.0f;
            pinned = 1;
            MapPoint p = act_point(act);
            std::optional<MapPoint> spot;
            // A target unit that can be found takes precedence over the point given. Otherwise the
            // marker goes to the tile under that point.
            if (auto id = act_attack_unit(act)) spot = unit_spot(game, *id);
            at = spot.value_or(under_centre(p.x, p.y));
            break;
        }
        case CommandTag::Guard: code = 16; seconds = 120.0f; pinned = 1; at = tile_point_centre(act_tile(act)); break;
        case CommandTag::CancelOrders: code = 17; at = core_centre(game); break;
        case CommandTag::Unmark: {
            code = 17;
            seconds = 3.0f;
            MapPoint p = act_point(act);
            at = under_centre(p.x, p.y);
            break;
        }
        case CommandTag::SendGold:
        case CommandTag::Talent: return;
        default: return;  // a tag outside the table is refused and leaves no marker
    }
    add_debug_marker(game, code, side, pinned, at.x, at.y, seconds);
}

void add_debug_marker(Game& game, uint8_t code, SideIndex side, uint8_t pinned, float x, float y, float seconds) {
    // Written as a negated comparison so that a NaN duration is refused along with zero and
    // negative ones.
    if (!std::isfinite(x) || !std::isfinite(y) || !(seconds > 0.0f) || !game.show_markers) return;
    // In double precision the durations used (4 s, 120 s, ...) come out as whole tick counts.
    uint64_t ticks = to_u64(std::ceil(static_cast<double>(seconds) / 0.02));
    // At tick 1000 a 4 s marker lasts 200 ticks and expires at 1200. Near the top of the range the
    // sum stops at UINT64_MAX, since wrapping would make the marker look long expired.
    uint64_t expires = game.tick > UINT64_MAX - ticks ? UINT64_MAX : game.tick + ticks;
    for (DebugMarker& m : game.debug_markers) {
        // The distance is tested per axis, so the area is a square. Markers on neighbouring tile
        // centres lie 1.0 apart and stay separate, but rectangle centres 0.5 apart merge.
        if (m.code == code && m.side == side && m.pinned == pinned && std::fabs(m.x - x) < 0.75f &&
            std::fabs(m.y - y) < 0.75f) {
            // A shorter repeat never cuts the time left. The marker also keeps its first position
            // and its place in the list.
            m.expires = std::max(m.expires, expires);
            return;
        }
    }
    // Drops the front entry, the one added longest ago, even if it was lengthened since. Making
    // room before the push keeps the list within its limit.
    if (game.debug_markers.size() >= debug_markers_max) game.debug_markers.erase(game.debug_markers.begin());
    game.debug_markers.push_back(DebugMarker{expires, x, y, code, side, pinned});
}

}  // namespace bm
