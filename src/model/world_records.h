// world_records: the smaller records a match keeps: mission, rivals, weather, trader, events,
// graves, caves, bridges, wood, memorials, the fallen, gold deposits, talents, statistics,
// debug markers, co-op turns and the title demo's director.
#pragma once

#include "base/rng.h"
#include "model/command.h"
#include "model/compare.h"
#include "model/defences.h"
#include "model/ent.h"
#include "model/map.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace bm {

// The nine spells.
enum class Spell : uint8_t { Eye, CaveIn, Haste, Stoneskin, GoldRain, Invisible, Plague, Quake, Freeze };
inline constexpr int spell_count = 9;
std::string_view spell_name(Spell spell);

// ---- mission ---------------------------------------------------------------------

// The nine mission goals; Loot, Survive, Springs and Freed carry a count.
enum class GoalKind : uint8_t { Shards, Heart, KillAll, Loot, Towers, Survive, Rivals, Springs, Freed };
inline constexpr int goal_kind_count = 9;
std::string_view goal_kind_name(GoalKind kind);
constexpr bool goal_has_count(GoalKind k) {
    return k == GoalKind::Loot || k == GoalKind::Survive || k == GoalKind::Springs || k == GoalKind::Freed;
}

// A goal with its count (meaningless for the kinds without one).
struct Goal {
    GoalKind kind = GoalKind::Shards;
    uint32_t count = 0;
    bool operator==(const Goal&) const = default;
};

// Goals and limits of a campaign mission.
struct MissionState {
    uint64_t index = 0;
    std::vector<Goal> goals;
    std::vector<bool> tools;         // per tool slot: offered in this mission; past the end counts as offered
    bool waves = false;
    uint32_t wave_limit = 0;         // 0 no limit
    bool gate_defenders = false;
    bool heart = false;
    float time_limit = 0.0f;         // 0 or less: none
    uint32_t shards = 0;
    bool operator==(const MissionState&) const = default;
};

// ---- rivals, weather, trader, events -------------------------------------------------

// One master core with its computer player (or a partner's core).
struct Rival {
    SideIndex side = 0;
    TilePoint core;                  // top-left tile of the 3 x 3 Core
    float hp = 0.0f;
    bool alive = false;
    int32_t radius = 0;              // half-width of the square the rival marks for digging
    float grow_t = 0.0f;
    float spawn_t = 0.0f;
    float attack_t = 0.0f;
    uint8_t difficulty = 0;
    float power = 0.0f;
    float gift_t = 0.0f;
    float think_t = 0.0f;
    bool attacking = false;
    float army0 = 0.0f;
    std::optional<uint8_t> focus;    // talent tree that gets every point
    bool defending = false;
    bool operator==(const Rival&) const = default;
};

// 0 clear (fair), 1 rain, 2 fog, 3 storm.
struct Weather {
    uint8_t kind = 0;                // the weather in force
    uint8_t shown = 0;               // the weather on screen
    float level = 0.0f;              // strength of the shown weather, 0 to 1
    float left = 0.0f;               // seconds to the next draw
    float strike_t = 0.0f;           // seconds to the next lightning
    float flash = 0.0f;              // game time of the last strike
    bool operator==(const Weather&) const = default;
};

// The trader on the map: its unit, the offer 0-4 and the seconds before it leaves.
struct TraderVisit {
    uint32_t unit = 0;
    uint8_t offer = 0;
    float left = 0.0f;
    bool operator==(const TraderVisit&) const = default;
};

struct Trading {
    float t = 0.0f;                  // time to the next arrival attempt; 0 not yet started
    std::optional<TraderVisit> here;
    bool operator==(const Trading&) const = default;
};

// Timer of the random world events.
struct Events {
    float t = 0.0f;
    bool operator==(const Events&) const = default;
};

// ---- graves, caves, bridges, wood ----------------------------------------------------

struct Grave {
    TileIndex tile = 0;
    float t = 0.0f;                  // seconds since it was dug
    bool tried = false;              // the one attempt to raise a Revenant was made
    bool operator==(const Grave&) const = default;
};

struct DwarfCave {
    TilePoint at;                    // middle tile of the cave's room
    uint32_t base = 0;               // level of its dwarves
    bool operator==(const DwarfCave&) const = default;
};

// A tile with a timer, as the bridge and wood lists keep them.
struct TileTimer {
    TileIndex tile = 0;
    float t = 0.0f;
    bool operator==(const TileTimer&) const = default;
};

struct BridgeWork {
    std::vector<TileTimer> burning;  // seconds burning
    std::vector<TileTimer> wear;     // wear; the bridge falls at 1.0
    std::vector<TileTimer> cooled;   // seconds before frozen lava melts back
    float watch_t = 0.0f;            // seconds to the next drawbridge watch
    bool operator==(const BridgeWork&) const = default;
};

struct WoodWork {
    std::vector<TileTimer> regrow;   // felled Mushrooms and the seconds until they grow back
    std::vector<TileIndex> growing;
    bool operator==(const WoodWork&) const = default;
};

// A spot uncovered by the Eye spell.
struct Reveal {
    float x = 0.0f;
    float y = 0.0f;
    float t = 0.0f;                  // seconds left
    bool operator==(const Reveal&) const = default;
};

// ---- the fallen -----------------------------------------------------------------------

struct Memorial {
    TileIndex tile = 0;
    UnitKind kind = UnitKind::Worker;
    uint32_t name = 0;
    uint32_t level = 0;
    bool operator==(const Memorial&) const = default;
};

struct Fallen {
    UnitKind kind = UnitKind::Worker;
    uint32_t name = 0;
    uint32_t level = 0;
    uint32_t kills = 0;
    uint8_t bane = 0;
    float time = 0.0f;               // game time of the death
    uint64_t when = 0;               // Unix seconds, set when copied into the profile
    bool operator==(const Fallen&) const = default;
};

// ---- economy, talents, statistics -------------------------------------------------------

// Gold received in a step and not yet stored in treasury tiles.
struct GoldDeposit {
    float amount = 0.0f;
    uint8_t kind = 0;                // pile kind, 0 for income without one
    std::optional<TileIndex> tile;   // where it arrived
    bool operator==(const GoldDeposit&) const = default;
};

// Talent experience and the four ranks: builder, warlord, warlock, merchant.
struct Talents {
    float xp = 0.0f;
    std::array<uint8_t, 4> lv{};
    bool operator==(const Talents&) const = default;
};

struct StatSample {
    float time = 0.0f;
    float gold = 0.0f;
    uint16_t creatures = 0;
    float power = 0.0f;
    bool operator==(const StatSample&) const = default;
};

struct GameStats {
    std::vector<float> c;            // counters by StatKind; 17 once anything was counted
    std::vector<StatSample> samples;
    float sample_t = 0.0f;
    bool operator==(const GameStats&) const = default;
};

// A timed marker of the debug command-marker view.
struct DebugMarker {
    uint64_t expires = 0;            // simulation tick at which it ends
    float x = 0.0f;
    float y = 0.0f;
    uint8_t code = 0;
    uint8_t side = 0;
    uint8_t pinned = 0;
    bool operator==(const DebugMarker&) const = default;
};

// ---- co-op turns ------------------------------------------------------------------------

struct NetTurn {
    std::vector<Command> commands;
    std::vector<SideIndex> participants;
    bool operator==(const NetTurn&) const = default;
};

struct NetSum {
    uint32_t turn = 0;
    uint64_t sum = 0;
    bool operator==(const NetSum&) const = default;
};

// ---- title demo ---------------------------------------------------------------------------

struct DemoTowerPost {
    int32_t x = 0;
    int32_t y = 0;
    bool hero = false;
    TowerKind kind = TowerKind::Arrow;
    float timer = 0.0f;              // seconds the post has stood empty
    bool operator==(const DemoTowerPost&) const = default;
};

struct DemoTrapPost {
    TileIndex tile = 0;
    TrapKind kind = TrapKind::Spikes;
    float timer = 0.0f;
    bool operator==(const DemoTrapPost&) const = default;
};

// The director of the title-screen demo world.
struct DemoState {
    std::vector<DemoTowerPost> towers;
    std::vector<DemoTrapPost> traps;
    float fighter_t = 0.0f;
    float spell_t = 0.0f;
    XorShift32 rng;
    bool operator==(const DemoState&) const = default;
};

}  // namespace bm
