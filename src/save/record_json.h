// record_json: the JSON forms of the records inside the Game document: units and jobs, defences,
// masters, mission, rivals, weather, statistics and the world's small records.
#pragma once

#include "base/json_record.h"
#include "base/rng.h"
#include "model/defences.h"
#include "model/ent.h"
#include "model/map.h"
#include "model/master_state.h"
#include "model/world_records.h"

#include <span>
#include <string_view>

namespace bm {

// ---- enumerations written by name -------------------------------------------------------------

inline constexpr std::string_view saved_tile_kind_names[] = {
    "Rock", "Earth", "Gold", "Floor", "Treasury", "Lair", "Farm", "Training", "Library", "Core",
    "Portal", "Gate", "Torture", "Tower", "Temple", "Water", "Lava", "Bridge", "LavaBridge", "Shard",
    "Silver", "Ruby", "Diamond", "Aerie", "Steel", "ManaSpring", "RuneChest", "Forge", "Door", "Prison",
    "Graveyard", "GuardPost", "Arena", "Altar", "Drawbridge", "Obsidian", "Mushroom", "Tree", "Grove",
};
inline constexpr std::string_view saved_side_names[] = {"None", "Player", "Hero", "Rival1", "Rival2", "Rival3"};
inline constexpr std::string_view saved_tower_kind_names[] = {"Arrow", "Cannon", "Magic", "Rune"};
inline constexpr std::string_view saved_trap_kind_names[] = {
    "Spikes", "Poison", "Fire", "Roller", "Alarm", "Mine", "Frost", "WoodDoor", "IronDoor", "MagicDoor",
};

constexpr std::span<const std::string_view> json_enum_names(TileKind) { return saved_tile_kind_names; }
constexpr std::span<const std::string_view> json_enum_names(Side) { return saved_side_names; }
constexpr std::span<const std::string_view> json_enum_names(TowerKind) { return saved_tower_kind_names; }
constexpr std::span<const std::string_view> json_enum_names(TrapKind) { return saved_trap_kind_names; }

// ---- small forms: numbers as pairs and triples -----------------------------------------------
// Floats inside them take null back as 0, as every float of a document the game wrote does.

bool read_json(JsonReader& r, XorShift32& v);
void write_json(JsonWriter& w, const XorShift32& v);
JsonValue to_json_value(const XorShift32& v);

bool read_json(JsonReader& r, TilePoint& v);   // [x, y]
void write_json(JsonWriter& w, const TilePoint& v);
JsonValue to_json_value(const TilePoint& v);

bool read_json(JsonReader& r, MapPoint& v);    // [x, y]
void write_json(JsonWriter& w, const MapPoint& v);
JsonValue to_json_value(const MapPoint& v);

bool read_json(JsonReader& r, RoomUpgrade& v);  // [side, room, level]
void write_json(JsonWriter& w, const RoomUpgrade& v);
JsonValue to_json_value(const RoomUpgrade& v);

bool read_json(JsonReader& r, Job& v);
void write_json(JsonWriter& w, const Job& v);
JsonValue to_json_value(const Job& v);

bool read_json(JsonReader& r, WallPlan& v);     // [tile, side]
void write_json(JsonWriter& w, const WallPlan& v);
JsonValue to_json_value(const WallPlan& v);

bool read_json(JsonReader& r, TowerDeath& v);   // [tile, killer id, side] and a unit's reach
void write_json(JsonWriter& w, const TowerDeath& v);
JsonValue to_json_value(const TowerDeath& v);

bool read_json(JsonReader& r, Reveal& v);       // [x, y, seconds left]
void write_json(JsonWriter& w, const Reveal& v);
JsonValue to_json_value(const Reveal& v);

bool read_json(JsonReader& r, TileTimer& v);    // [tile, seconds]
void write_json(JsonWriter& w, const TileTimer& v);
JsonValue to_json_value(const TileTimer& v);

bool read_json(JsonReader& r, TraderVisit& v);  // [unit, offer, seconds left]
void write_json(JsonWriter& w, const TraderVisit& v);
JsonValue to_json_value(const TraderVisit& v);

bool read_json(JsonReader& r, StatSample& v);   // [time, gold, creatures, power]
void write_json(JsonWriter& w, const StatSample& v);
JsonValue to_json_value(const StatSample& v);

bool read_json(JsonReader& r, GoldDeposit& v);  // [kind, amount, tile or null]
void write_json(JsonWriter& w, const GoldDeposit& v);
JsonValue to_json_value(const GoldDeposit& v);

bool read_json(JsonReader& r, Goal& v);         // "Shards" or {"Loot": 500}
void write_json(JsonWriter& w, const Goal& v);
JsonValue to_json_value(const Goal& v);

// Lists of floats that take null back as 0 (the statistics counters).
bool read_f32_list(JsonReader& r, std::vector<float>& v);
void write_f32_list(JsonWriter& w, const std::vector<float>& v);

// ---- records --------------------------------------------------------------------------------

#define BM_JSON_RECORD(T)                     \
    bool read_json(JsonReader& r, T& v);      \
    void write_json(JsonWriter& w, const T& v); \
    JsonValue to_json_value(const T& v);

BM_JSON_RECORD(Tile)
BM_JSON_RECORD(Ent)
BM_JSON_RECORD(Torch)
BM_JSON_RECORD(Tower)
BM_JSON_RECORD(Trap)
BM_JSON_RECORD(Roller)
BM_JSON_RECORD(Cloud)
BM_JSON_RECORD(MissionState)
BM_JSON_RECORD(Rival)
BM_JSON_RECORD(Weather)
BM_JSON_RECORD(GameStats)
BM_JSON_RECORD(Talents)
BM_JSON_RECORD(Fallen)
BM_JSON_RECORD(Memorial)
BM_JSON_RECORD(Grave)
BM_JSON_RECORD(DwarfCave)
BM_JSON_RECORD(Events)
BM_JSON_RECORD(Trading)
BM_JSON_RECORD(BridgeWork)
BM_JSON_RECORD(WoodWork)
BM_JSON_RECORD(MasterState)

#undef BM_JSON_RECORD

}  // namespace bm
