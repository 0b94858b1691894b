// ent: the unit record, the unit kinds and the jobs a unit can hold.
#pragma once

#include "model/map.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// The 31 unit kinds in their stored order.
enum class UnitKind : uint8_t {
    Worker, Kobold, Spider, Mage, Ogre, Knight, Archer, Priest, Dwarf, Paladin,
    Jailer, Priestess, Chainbreaker, Bat, Gargoyle, Owl, Wyrm, Cogling, Revenant, Giant,
    Fairy, BattleMage, Ram, Catapult, CaveBear, Beetle, Trader, Thief, Monk, Ranger,
    Inquisitor,
};
inline constexpr int unit_kind_count = 31;
// A unit kind code that names no kind: a script name that names none, a mission without one.
inline constexpr uint8_t no_unit_kind = 255;

std::string_view unit_kind_name(UnitKind kind);
std::optional<UnitKind> unit_kind_from_name(std::string_view name);
// The 31 names in declaration order: every record that holds a kind writes it by name.
std::span<const std::string_view> json_enum_names(UnitKind);

// Bat, Gargoyle, Owl, Wyrm and Fairy: they cross Water and Lava and sleep in the Aerie.
constexpr bool is_flyer(UnitKind k) {
    return k == UnitKind::Bat || k == UnitKind::Gargoyle || k == UnitKind::Owl || k == UnitKind::Wyrm ||
           k == UnitKind::Fairy;
}

// The 34 jobs; each carries nothing, a tile index or an id (of a unit, tower or trap).
enum class JobKind : uint8_t {
    None, Dig, Claim, Deliver, Wander, Sleep, Eat, Train, Study, Attack,
    AttackCore, Leave, Rally, Reinforce, Repair, AttackTower, Carry, Pray, HealCore, TearBridge,
    Rest, Torment, Register, MakeBed, FetchWage, Help, Forge, Install, Brawl, Guard,
    Spar, MendBridge, RaiseWall, March,
};
inline constexpr int job_kind_count = 34;

enum class JobTarget : uint8_t { Nothing, Tile, Id };

JobTarget job_target_kind(JobKind kind);
std::string_view job_kind_name(JobKind kind);
std::optional<JobKind> job_kind_from_name(std::string_view name);

// A job with its target: a tile index for tile jobs, an id for id jobs, 0 for the others.
struct Job {
    JobKind kind = JobKind::None;
    uint64_t target = 0;
};

// Same variant and, where the variant carries one, the same target.
bool operator==(const Job& a, const Job& b);

inline Job job_none() { return Job{}; }
inline Job job_of(JobKind kind) { return Job{kind, 0}; }
inline Job job_at(JobKind kind, TileIndex tile) { return Job{kind, tile}; }
inline Job job_on(JobKind kind, uint32_t id) { return Job{kind, id}; }

// The target as a tile index, when the job carries one.
std::optional<TileIndex> job_tile(const Job& job);
// The target as an id, when the job carries one.
std::optional<uint32_t> job_id(const Job& job);

// The variant name, and the target in parentheses where there is one: Dig(517), Rally.
std::string job_text(const Job& job);

// Causes of death kept in `bane` beside the killer's kind + 1.
inline constexpr uint8_t bane_snare = 250;
inline constexpr uint8_t bane_lightning = 251;
inline constexpr uint8_t bane_lava = 252;
inline constexpr uint8_t bane_water = 253;

// One unit. Times are seconds of game time; positions in tile units.
struct Ent {
    uint32_t id = 0;
    UnitKind kind = UnitKind::Worker;
    bool hero = false;
    float x = 0.0f;
    float y = 0.0f;
    float hp = 0.0f;
    float max_hp = 0.0f;
    uint32_t level = 1;
    float xp = 0.0f;
    Job job;
    std::vector<TileIndex> path;        // tiles still to walk, the unit's own tile not included
    float timer = 0.0f;
    float cd = 0.0f;
    float think = 0.0f;
    float repath = 0.0f;
    int32_t carry = 0;
    uint8_t carry_res = 0;
    float hunger = 0.0f;
    float energy = 0.0f;
    float happy = 0.0f;
    std::optional<TileIndex> bed;
    bool alive = true;
    bool held = false;
    float anim = 0.0f;
    float flash = 0.0f;
    float face = 1.0f;
    float dir = 0.0f;
    bool moving = false;
    bool working = false;
    float slow = 0.0f;
    uint8_t captive = 0;                // 0 free, 1 lying, 2 carried, 3 on a Prison or Torture tile
    uint32_t carrier = 0;
    float torture_t = 0.0f;
    float skill_cd = 0.0f;
    std::optional<TilePoint> waypoint;
    float boost = 0.0f;
    float stun = 0.0f;
    float haste = 0.0f;
    float shield = 0.0f;
    float invis = 0.0f;
    float plague = 0.0f;
    uint32_t name = 0;                  // name seed, 0 = no name
    uint32_t kills = 0;
    uint8_t bane = 0;
    float ab_cd = 0.0f;
    float mood_t = 0.0f;
    bool guard = false;
    std::optional<MapPoint> home;
    std::vector<TilePoint> patrol;
    uint64_t patrol_k = 0;
    bool settled = true;
    float pay_due = 0.0f;
    float pay_t = 0.0f;
    SideIndex side = 0;
    std::optional<SideIndex> target;
    bool chained = false;
    uint8_t boss = 0;
    uint8_t gear = 0;
    // presentation: where the unit is drawn; (0, 0) after loading makes the frame loop jump
    float draw_x = 0.0f;
    float draw_y = 0.0f;

    bool operator==(const Ent&) const = default;
};

// A pass through a long list of units that reads a few fields of each record waits on memory
// at every unit, as the fields lie on lines apart: asking for those lines of the record some
// slots ahead lets it run at the memory's pace. Only a hint; the pass reads what it read.
template <size_t... Offsets>
inline void fetch_ahead(const std::vector<Ent>& units, size_t slot) {
    if (slot >= units.size()) return;
    const char* at = reinterpret_cast<const char*>(&units[slot]);
    (__builtin_prefetch(at + Offsets), ...);
}

}  // namespace bm
