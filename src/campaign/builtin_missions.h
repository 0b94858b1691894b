// builtin_missions: the built-in campaign's missions in play order, and the mission record that
// generated campaign-file missions are turned into as well.
#pragma once

#include "model/ent.h"
#include "model/world_records.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bm {

// One river carved across the map; `position` is a fraction of the width (vertical) or height.
struct RiverDesc {
    float position = 0.5f;
    int32_t width = 4;
    uint32_t crossings = 0;
    bool lava = false;
    bool vertical = false;
    bool operator==(const RiverDesc&) const = default;
};

// A knight fortress: centre as map fractions, outer size in tiles; gates 0 top, 1 right,
// 2 bottom, 3 left.
struct FortDesc {
    std::vector<uint64_t> gates;
    std::vector<uint8_t> towers;  // TowerKind codes
    float x = 0.5f;
    float y = 0.5f;
    uint32_t width = 15;
    uint32_t height = 15;
    uint8_t commander = no_unit_kind;  // UnitKind code, 255 none
    uint32_t commander_level = 0;
    uint32_t tower_level = 1;
    uint32_t garrison = 0;
    uint32_t patrols = 0;
    uint32_t garrison_level = 1;
    uint32_t vaults = 0;
    uint32_t vault_gold = 0;
    uint8_t shards = 0;
    bool heart = false;
    bool operator==(const FortDesc&) const = default;
};

// A rival master's core at map fractions.
struct RivalCoreDesc {
    float x = 0.5f;
    float y = 0.5f;
    uint8_t difficulty = 0;
    uint8_t seat = 2;
    bool operator==(const RivalCoreDesc&) const = default;
};

// An island ringed by water or lava.
struct BaseDisc {
    float x = 0.5f;
    float y = 0.5f;
    int32_t radius = 2;
    int32_t gold = 0;  // spread over four Treasury tiles
    bool lava = false;
    bool spring = false;
    bool operator==(const BaseDisc&) const = default;
};

// A sealed cave, possibly with a chained creature in its middle.
struct BaseSquare {
    uint8_t creature = no_unit_kind;  // UnitKind code, 255 none
    int32_t level = 0;
    float x = 0.5f;
    float y = 0.5f;
    int32_t gold = 0;
    bool operator==(const BaseSquare&) const = default;
};

struct BuiltinMission {
    std::string key;
    std::vector<Goal> goals;
    std::vector<RiverDesc> rivers;
    std::vector<FortDesc> forts;
    std::vector<std::pair<UnitKind, uint32_t>> creatures;
    std::vector<RivalCoreDesc> rival_cores;
    std::vector<BaseDisc> base_discs;
    std::vector<BaseSquare> base_squares;
    uint64_t width = 64;
    uint64_t height = 64;
    uint64_t portals = 1;
    uint64_t treasures = 0;
    uint32_t seed = 0;
    float gold = 3000.0f;
    uint32_t wave_limit = 0;
    float first_wave = 300.0f;
    float time_limit = 0.0f;
    float surface = 0.0f;
    bool waves = false;
    bool gate = false;
    bool gate_defenders = false;
    bool operator==(const BuiltinMission&) const = default;
};

// The built-in campaign's 30 missions in play order, built anew on each call.
std::vector<BuiltinMission> builtin_missions();

}  // namespace bm
