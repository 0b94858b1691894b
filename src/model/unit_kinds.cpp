// unit_kinds: the unit kind table and the small operations over kinds and jobs.
#include "model/unit_kinds.h"

#include <array>

namespace bm {

namespace {

// Answers stat questions about units from a fixed table with one row per kind, and maps tile kinds
// to room indices. Health and damage start from a kind's row and grow linearly with level, and
// damage is also multiplied by a gear factor. Rows are picked by the numeric value of UnitKind, so
// their order must match that enum. Nothing here changes state.
constexpr std::array<UnitKindInfo, unit_kind_count> kind_table = {{
    {"unit.worker", 45, 3, 1, 3.2f, 1, 0, 0},
    {"unit.kobold", 75, 8, 1, 2.6f, 0.9f, 40, 0},
    {"unit.spider", 95, 10, 1, 2.9f, 1, 60, 0},
    {"unit.mage", 60, 13, 4.5f, 2, 1.4f, 110, 0},
    {"unit.ogre", 230, 20, 1, 1.8f, 1.4f, 150, 0},
    {"unit.knight", 140, 11, 1, 1.9f, 1.1f, 70, 120},
    {"unit.archer", 75, 9, 4.5f, 2.1f, 1.3f, 60, 100},
    {"unit.priest", 80, 5, 3.5f, 1.9f, 1.5f, 60, 120},
    {"unit.dwarf", 110, 9, 1, 2, 1, 60, 100},
    {"unit.paladin", 700, 26, 1, 1.7f, 1.2f, 220, 1000},
    {"unit.jailer", 260, 16, 1, 1.6f, 1.3f, 140, 0},
    {"unit.priestess", 70, 14, 5, 2, 1.6f, 120, 0},
    {"unit.chainbreaker", 600, 36, 1.1f, 2.3f, 1.1f, 400, 0},
    {"unit.bat", 55, 6, 1, 3.6f, 0.7f, 30, 0},
    {"unit.gargoyle", 260, 15, 1, 2.2f, 1.2f, 120, 0},
    {"unit.owl", 70, 12, 4.5f, 2.8f, 1.3f, 100, 0},
    {"unit.wyrm", 650, 30, 3, 2.5f, 1.4f, 380, 0},
    {"unit.cogling", 90, 9, 1, 2.4f, 0.9f, 70, 0},
    {"unit.revenant", 160, 14, 1, 1.9f, 1.2f, 30, 0},
    {"unit.giant", 900, 34, 1.1f, 1.3f, 1.6f, 200, 600},
    {"unit.fairy", 70, 5, 3.5f, 3.2f, 1.2f, 60, 150},
    {"unit.battlemage", 120, 18, 5, 1.8f, 1.8f, 120, 250},
    {"unit.ram", 900, 45, 1.1f, 1, 1.8f, 0, 200},
    {"unit.catapult", 320, 40, 7.5f, 0.9f, 3.5f, 0, 200},
    {"unit.cavebear", 420, 24, 1, 1.9f, 1.4f, 110, 0},
    {"unit.beetle", 300, 13, 1, 1.7f, 1.1f, 70, 0},
    {"unit.trader", 200, 1, 1, 1.5f, 2, 0, 0},
    {"unit.thief", 60, 6, 1, 3.1f, 0.9f, 50, 120},
    {"unit.monk", 150, 12, 1, 2.3f, 0.7f, 80, 180},
    {"unit.ranger", 90, 11, 5, 2.2f, 1.4f, 80, 160},
    {"unit.inquisitor", 70, 7, 3.5f, 1.8f, 1.6f, 90, 250},
}};

constexpr std::array<float, 4> gear_factors = {1.0f, 1.1f, 1.22f, 1.38f};

}  // namespace

const UnitKindInfo& unit_kind_info(UnitKind kind) { return kind_table[static_cast<size_t>(kind)]; }

// The clamp keeps the index inside the four-entry table, so gear 7 yields 1.38.
float gear_factor(uint8_t gear) { return gear_factors[gear > 3 ? 3 : gear]; }

float max_hp_at_level(UnitKind kind, uint32_t level) {
    const float base = unit_kind_info(kind).hp;
    // Growth is linear, not compounded: a base of 230 at level 3 gives 230 x 1.3 = 299. The signed
    // 64-bit cast keeps level 0 from wrapping round; it gives 0.85 of the base.
    return base * (1.0f + 0.15f * static_cast<float>(static_cast<int64_t>(level) - 1));
}

float unit_damage(const Ent& unit) {
    const float level_factor = 1.0f + 0.12f * static_cast<float>(static_cast<int64_t>(unit.level) - 1);
    // Level and gear multiply each other: base damage 11 at level 5 with gear 2 gives 1.48 x 11 x
    // 1.22, about 19.9.
    return level_factor * unit_kind_info(unit.kind).damage * gear_factor(unit.gear);
}

RoomOfTile room_of_tile(TileKind kind) {
    // Room index by tile kind; -1 for the kinds that are no room.
    static constexpr std::array<int8_t, tile_kind_count> rooms = [] {
        std::array<int8_t, tile_kind_count> r{};
        // Zero is a valid room index, so kinds that are no room need -1 to stay distinct from the
        // first room.
        r.fill(-1);
        // A kind's position here is its room index, so Farm, third in the list, gets 2. Reordering
        // the list renumbers the rooms for every caller.
        const TileKind order[room_kind_count] = {
            TileKind::Treasury, TileKind::Lair, TileKind::Farm, TileKind::Training, TileKind::Library,
            TileKind::Torture, TileKind::Temple, TileKind::Aerie, TileKind::Forge, TileKind::Prison,
            TileKind::Graveyard, TileKind::GuardPost, TileKind::Arena, TileKind::Altar,
        };
        for (int i = 0; i < room_kind_count; ++i) r[static_cast<size_t>(order[i])] = static_cast<int8_t>(i);
        return r;
    }();
    const int8_t room = rooms[static_cast<size_t>(kind)];
    // Tested while still signed: cast to uint8_t, -1 would become 255.
    if (room < 0) return {false, 0};
    return {true, static_cast<uint8_t>(room)};
}

std::vector<uint32_t> torment_targets(std::span<const Ent> units) {
    std::vector<uint32_t> out;
    for (const Ent& e : units) {
        // Targets are neither deduplicated nor checked, so two units tormenting the same target
        // list it twice.
        if (e.job.kind == JobKind::Torment) out.push_back(static_cast<uint32_t>(e.job.target));
    }
    return out;
}

}  // namespace bm
