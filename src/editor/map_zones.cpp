// map_zones: the mission's named zones drawn in the map painter: new zones, tiles added to and
// removed from a tiles zone, and removing a zone.
#include "editor/map_zones.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "campaign/validation.h"
#include "editor/map_paint_ops.h"

namespace bm {
namespace {

// Edits the mission's list of zones as they are drawn and reports which scripts depend on one.
// Drawing either appends a zone or grows the selected tiles zone, and erasing takes brush tiles
// out of it. The selection is the index `p.zone` into the list, so code that adds or erases zones
// must keep it in step; an index past the end counts as no selection. Scripts refer to zones by
// name, which is why the dependency check works on names and not on indices.
bool name_taken(const std::vector<ZoneDoc>& zones, std::string_view name) {
    return std::any_of(zones.begin(), zones.end(), [&](const ZoneDoc& z) { return z.name == name; });
}

std::string generated_name(const std::vector<ZoneDoc>& zones) {
    // Starts past the list's size and counts up to a free name: with "zone1" and "zone3" held, n
    // starts at 3, is taken, and gives "zone4".
    uint64_t n = zones.size() + 1;
    while (name_taken(zones, "zone" + std::to_string(n))) ++n;
    return "zone" + std::to_string(n);
}

MapPoint point(int32_t x, int32_t y) { return MapPoint{static_cast<float>(x), static_cast<float>(y)}; }

// A set of the map's tiles, one flag a tile: a dragged rectangle is re-added every held frame, and
// a search through the zone's list for each of its tiles stalls the painter on a large map.
struct TileSet {
    uint64_t w = 0, h = 0;
    std::vector<uint8_t> on;

    explicit TileSet(const Map& map) : w(map.w), h(map.h), on(map.w * map.h, 0) {}
    bool in(TilePoint t) const {
        return t.x >= 0 && t.y >= 0 && static_cast<uint64_t>(t.x) < w && static_cast<uint64_t>(t.y) < h;
    }
    // Flags lie row by row: on a map 10 wide, tile (3, 2) is flag 23. The tile must have passed
    // in(), as nothing is checked here.
    uint8_t& flag(TilePoint t) { return on[static_cast<uint64_t>(t.y) * w + static_cast<uint64_t>(t.x)]; }
    void add_all(const std::vector<TilePoint>& tiles) {
        for (const TilePoint t : tiles) {
            if (in(t)) flag(t) = 1;
        }
    }
};

}  // namespace

void create_zone(MapPainter& p, MissionDoc& mission, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    std::vector<ZoneDoc>& zones = mission.zones;
    const std::string_view shape = ZONE_SHAPES[std::min<size_t>(p.zone_shape, ZONE_SHAPES.size() - 1)];
    const bool tiles_shape = shape == "tiles";

    // Only the end point matters when a zone grows; x0 and y0 go unused, and the zone keeps its
    // name.
    if (tiles_shape && p.zone < zones.size() && zones[p.zone].shape == "tiles") {
        ZoneDoc& zone = zones[p.zone];
        if (!zone.tiles) zone.tiles.emplace();
        std::vector<TilePoint>& held = *zone.tiles;
        TileSet set(p.game.map);
        set.add_all(held);
        for (const TilePoint t : brush_tiles(p, x1, y1)) {
            // Brush tiles lie inside the map; the search is only a guard for any that would not.
            if (!set.in(t)) {
                if (std::find(held.begin(), held.end(), t) == held.end()) held.push_back(t);
            } else if (set.flag(t) == 0) {
                // Flagged at once, so a tile that the brush lists twice is still added once.
                set.flag(t) = 1;
                held.push_back(t);
            }
        }
        return;
    }

    const std::string_view wanted = trim_unicode_space(p.zone_name);
    ZoneDoc zone;
    // A tiles zone may take a name already in use; another shape then gets a generated one.
    if (!wanted.empty() && (tiles_shape || !name_taken(zones, wanted))) {
        zone.name = std::string(wanted);
    } else {
        zone.name = generated_name(zones);
    }
    zone.shape = std::string(shape);
    if (shape == "rect") {
        // Sorted corners let the drag run in any direction: from (7, 2) to (3, 5) gives (3, 2) and
        // (7, 5).
        zone.from = point(std::min(x0, x1), std::min(y0, y1));
        zone.to = point(std::max(x0, x1), std::max(y0, y1));
    } else if (shape == "circle") {
        zone.at = point(x0, y0);
        const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
        // The press is the centre and the release lies on the edge: a drag of 3 by 4 tiles gives
        // 5. A click without a drag gives 1, not an empty circle.
        zone.radius = std::max(static_cast<float>(std::sqrt(dx * dx + dy * dy)), 1.0f);
    } else if (shape == "line") {
        zone.from = point(x0, y0);
        zone.to = point(x1, y1);
    } else {
        zone.tiles = brush_tiles(p, x1, y1);
    }
    zones.push_back(std::move(zone));
    // Selecting the new zone lets the next held frame of a tiles drag grow it.
    p.zone = zones.size() - 1;
    p.zone_scroll = -1;
    p.zone_name.clear();
}

void remove_zone_tiles(MapPainter& p, std::vector<ZoneDoc>& zones, int32_t x, int32_t y) {
    const std::vector<TilePoint> brush = brush_tiles(p, x, y);
    if (p.zone >= zones.size()) return;
    ZoneDoc& zone = zones[p.zone];
    if (zone.shape != "tiles" || !zone.tiles || zone.tiles->empty()) return;
    TileSet set(p.game.map);
    set.add_all(brush);
    // in() must come before flag(), which would index outside the array for a tile off the map.
    // Such tiles stay in the zone.
    std::erase_if(*zone.tiles, [&](const TilePoint t) { return set.in(t) && set.flag(t) != 0; });
}

void remove_zone(MapPainter& p, MissionDoc& mission, size_t index) {
    if (index >= mission.zones.size()) return;
    mission.zones.erase(mission.zones.begin() + static_cast<std::ptrdiff_t>(index));
    // The index is only kept inside the list: with three zones and the last selected, removing one
    // moves it from 2 to 1.
    p.zone = mission.zones.empty() ? 0 : std::min(p.zone, mission.zones.size() - 1);
}

std::vector<std::string> zone_users(const MissionDoc& mission, size_t index) {
    if (index >= mission.zones.size()) return {};
    const std::string& name = mission.zones[index].name;
    // The script check reads only the zones and the scripts: the map stays out of the copies.
    MissionDoc with;
    with.zones = mission.zones;
    with.scripts = mission.scripts;
    MissionDoc without;
    without.scripts = mission.scripts;
    // Zones sharing the name go together, since while one remained the scripts would still find
    // it.
    for (const ZoneDoc& z : mission.zones)
        if (z.name != name) without.zones.push_back(z);
    auto zone_faults = [](const MissionDoc& m, const std::vector<Block>& blocks) {
        const std::vector<BlockProblem> problems = check_mission_blocks(m, blocks);
        return std::count_if(problems.begin(), problems.end(),
                             [](const BlockProblem& p) { return p.key == "blk.err_zone"; });
    };
    auto names_it = [&](const std::vector<Block>& blocks) {
        // Comparing counts leaves out blocks that name some other missing zone: these are faulty
        // in both documents and cancel out. One fault with the zone and two without it means the
        // blocks use it.
        return zone_faults(without, blocks) > zone_faults(with, blocks);
    };
    std::vector<std::string> users;
    const MissionScripts& scripts = mission.scripts;
    const std::pair<const char*, const std::vector<Block>*> sections[] = {{"ed.script_start", &scripts.start},
                                                                          {"ed.script_victory", &scripts.victory},
                                                                          {"ed.script_defeat", &scripts.defeat},
                                                                          {"ed.script_tick", &scripts.tick}};
    for (const auto& [label, blocks] : sections)
        if (names_it(*blocks)) users.push_back(tr(label));
    for (const TriggerDoc& t : scripts.triggers) {
        const std::string* zone = trigger_zone(t.kind);
        if ((zone && *zone == name) || names_it(t.script)) users.push_back(t.name);
    }
    return users;
}

}  // namespace bm
