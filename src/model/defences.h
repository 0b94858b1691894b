// defences: the records of towers, traps and doors, boulders, poison clouds, torches and wall plans.
#pragma once

#include "model/map.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace bm {

enum class TowerKind : uint8_t { Arrow, Cannon, Magic, Rune };
inline constexpr int tower_kind_count = 4;

std::string_view tower_kind_name(TowerKind kind);
std::optional<TowerKind> tower_kind_from_name(std::string_view name);

// Fixed values of a tower kind at level 1.
struct TowerKindInfo {
    float hp = 0.0f;
    float damage = 0.0f;
    float range = 0.0f;          // tiles
    float reload = 0.0f;         // seconds
    float price = 0.0f;          // gold to build (a Rune tower takes a rune plan instead)
    float upgrade2 = 0.0f;       // gold to go from level 1 to 2
    float upgrade3 = 0.0f;       // gold to go from level 2 to 3
    float min_range = 0.0f;      // tiles; nothing nearer is shot
    float mana = 0.0f;           // mana per shot of a masters' tower
    float height = 0.0f;         // model height at level 1
    float height_step = 0.0f;    // added per level above 1
};
// `kind` must be a known kind (is_tower_kind); callers that read kinds from data check first.
const TowerKindInfo& tower_kind_info(TowerKind kind);

// Whether the byte names one of the four tower kinds.
constexpr bool is_tower_kind(TowerKind kind) { return static_cast<uint8_t>(kind) < tower_kind_count; }

// Level factors, indexed by min(level - 1, 2).
float tower_hp_factor(uint32_t level);
float tower_damage_factor(uint32_t level);

struct Tower;
// Full hit points, shot damage, range (tiles) and model height of a tower at its level.
float tower_max_hp(const Tower& tower);
float tower_damage(const Tower& tower);
float tower_range(const Tower& tower);
float tower_model_height(const Tower& tower);

// A standing tower; its tile has kind Tower while it stands.
struct Tower {
    uint32_t id = 0;
    TowerKind kind = TowerKind::Arrow;
    TileIndex tile = 0;
    uint32_t level = 1;          // 1 to 3
    float hp = 0.0f;
    float cd = 0.0f;             // reload time left, seconds
    float aim = 0.0f;            // radians
    float flash = 0.0f;          // muzzle flash, counted down to 0
    bool hero = false;           // a heroes' tower
    bool rune_final = false;     // paid from the final runes
    bool operator==(const Tower&) const = default;
};

// Kinds 0-6 are traps, 7-9 doors.
enum class TrapKind : uint8_t { Spikes, Poison, Fire, Roller, Alarm, Mine, Frost, WoodDoor, IronDoor, MagicDoor };
inline constexpr int trap_kind_count = 10;

constexpr bool is_door_kind(TrapKind k) { return static_cast<uint8_t>(k) >= static_cast<uint8_t>(TrapKind::WoodDoor); }

std::string_view trap_kind_name(TrapKind kind);
std::optional<TrapKind> trap_kind_from_name(std::string_view name);

struct Trap {
    uint32_t id = 0;
    TrapKind kind = TrapKind::Spikes;
    TileIndex tile = 0;          // where it stands or will stand
    uint8_t stage = 0;           // 0 being made, 1 crate waiting, 2 carried, 3 installed
    TileIndex crate_tile = 0;
    float progress = 0.0f;
    float cd = 0.0f;
    float hp = 0.0f;
    bool locked = false;         // a locked door, mirrored in bit 0 of the tile's rs
    uint32_t carrier = 0;        // reservation key (id + 1) of the worker handling the crate
    float fired = 0.0f;          // seconds since it last went off or was hit
    float aim = 0.0f;
    bool revealed = false;
    bool sprung = false;
    bool operator==(const Trap&) const = default;
};

// A rolling boulder.
struct Roller {
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    float t = 0.0f;                  // age, seconds
    std::vector<uint32_t> hit;       // ids of the units already struck
    bool operator==(const Roller&) const = default;
};

// A poison cloud; removed at 6 seconds of age.
struct Cloud {
    float x = 0.0f;
    float y = 0.0f;
    float t = 0.0f;
    bool operator==(const Cloud&) const = default;
};

// A torch on a wall face, or a standing torch.
struct Torch {
    TileIndex wall = 0;
    uint64_t dir = 0;                // 0 north, 1 east, 2 south, 3 west
    bool stand = false;
    bool operator==(const Torch&) const = default;
};

// A killer of a worker of `side`. A tower's: the tile where the worker was shot, or that it was
// walking to; the side's workers keep off it and out of the tower's range while the tower stands.
// A unit's (`reach` above 0): the tile of the place it held, and how far around it it strikes;
// kept while it lives and holds that place.
struct TowerDeath {
    TileIndex tile = 0;
    uint32_t tower = 0;          // the killer's id: a tower's, or a unit's
    SideIndex side = 0;
    float reach = 0.0f;          // tiles around the place, for a unit; 0 for a tower
    bool operator==(const TowerDeath&) const = default;
};

// A floor tile on which a side's workers are to raise a wall.
struct WallPlan {
    TileIndex tile = 0;
    SideIndex side = 0;
    bool operator==(const WallPlan&) const = default;
};

}  // namespace bm
