// game: the whole state of one match, saved fields first, then the session's unsaved state.
#pragma once

#include "base/rng.h"
#include "model/command.h"
#include "model/compare.h"
#include "model/defences.h"
#include "model/ent.h"
#include "model/feedback_types.h"
#include "model/map.h"
#include "model/master_state.h"
#include "model/script_records.h"
#include "model/world_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bm {

// A side's team in a co-op match.
struct TeamPair {
    SideIndex side = 0;
    uint8_t team = 0;
    bool operator==(const TeamPair&) const = default;
};

inline constexpr std::array<float, hint_slot_count> fresh_hint_times() {
    std::array<float, hint_slot_count> t{};
    for (float& v : t) v = -1000.0f;
    return t;
}

// The fields marked "acting master" belong to the master swapped in (cur_side); load_master and
// save_master move them to and from the MasterState records in `masters`.
struct Game {
    // ---- saved, in document order ----
    Map map;
    std::vector<Ent> ents;
    uint32_t next_id = 1;                      // next id of a unit, tower or trap
    XorShift32 rng;
    float gold = 1500.0f;                      // acting master
    float mana = 100.0f;                       // acting master
    float core_hp = 2000.0f;                   // acting master
    float time = 0.0f;                         // game time, seconds
    uint32_t wave = 0;
    float wave_timer = 300.0f;
    bool warned = false;
    float portal_timer = 10.0f;                // acting master
    float payday = 150.0f;                     // acting master
    uint8_t state = 0;                         // 0 running, 1 won, 2 lost
    bool paused = false;
    std::vector<uint32_t> hand;                // acting master
    std::vector<uint16_t> gear_stock;          // acting master
    float gear_work = 0.0f;                    // acting master
    std::vector<uint8_t> room_level;           // acting master
    float gate_hp = 3000.0f;
    float gate_hit_t = -100.0f;
    uint32_t gate_stage = 0;
    std::optional<TileIndex> flag;             // acting master: rally flag
    float last_wave_value = 0.0f;
    std::vector<Torch> torches;
    std::vector<Tower> towers;
    float punch_ready = 0.0f;                  // acting master
    std::vector<TilePoint> entry_history;
    std::vector<TilePoint> planned_entries;
    float reserve = 0.0f;                      // acting master
    float training_bill = 0.0f;                // acting master
    bool payday_warned = false;                // acting master
    float loot = 0.0f;
    uint32_t shards_taken = 0;
    uint32_t towers_razed = 0;
    std::optional<MissionState> mission;
    std::optional<ScriptState> script;
    std::optional<std::string> objective;
    std::vector<Rival> rivals;
    bool gate_on = true;
    std::vector<Trap> traps;
    std::vector<Roller> rollers;
    std::vector<Cloud> clouds;
    std::vector<bool> known;                   // acting master: one per tool slot
    std::vector<bool> researchable;            // acting master
    float research = 0.0f;                     // acting master
    std::vector<Reveal> reveals;
    std::vector<Grave> graves;
    std::optional<UnitKind> altar_last;
    std::vector<DwarfCave> dwarf_caves;
    BridgeWork bridgework;
    Weather weather;
    std::vector<Memorial> memorials;
    std::vector<Fallen> hall;
    Trading trading;
    std::optional<Events> happenings;
    std::vector<TileIndex> snares;
    Talents talents;                           // acting master
    std::vector<TileIndex> guard_marks;        // acting master
    std::vector<TileIndex> attack_marks;       // acting master
    float marks_t = 0.0f;
    GameStats stats;
    std::vector<WallPlan> wall_plans;
    float wood = 12.0f;                        // acting master
    WoodWork woodwork;
    float dwarf_t = 30.0f;
    uint32_t rune_free = 0;                    // acting master
    uint32_t rune_final = 0;                   // acting master
    uint32_t rune_next = 0;                    // acting master
    uint32_t freed = 0;
    std::vector<MasterState> masters;          // the masters that are not acting
    std::vector<TowerDeath> tower_deaths;      // every side's, at most 64 a side, oldest first

    // ---- not saved ----
    uint8_t session_mode = 2;                  // 2 local, 0 network, 1 network out of step
    SideIndex cur_side = 0;                    // side of the acting master
    Side cur_owner = Side::Player;             // owner code of the acting master
    SideIndex viewer_side = 0;                 // the local player's side
    bool all_allied = false;
    std::vector<SideIndex> participants;
    std::vector<TeamPair> team_pairs;
    std::vector<SideIndex> out_sides;
    uint8_t partner_difficulty = 1;
    std::vector<GoldDeposit> incoming;         // acting master
    std::array<uint64_t, 14> counts{};         // acting master; derived: recount_rooms
    uint64_t springs = 0;                      // acting master; derived: recount_rooms
    float forge_work = 0.0f;                   // acting master
    std::vector<uint8_t> enemy_near;           // derived: world_step
    std::vector<Command> commands;
    int32_t cmd_seq = 0;
    float step_acc = 0.0f;
    uint64_t tick = 0;
    std::vector<LogMessage> log;               // presentation queue, at most 50
    uint8_t viewer_core_struck_by = 0;         // presentation: the last blow on the viewer's Core, 0 none, 1 heroes, 2 a rival
    std::array<float, hint_slot_count> hint_times = fresh_hint_times();
    bool hints_on = true;
    std::vector<SoundCue> sounds;              // at most 64
    std::vector<VisualEffect> effects;         // at most 400
    std::vector<Particle> particles;           // at most 900
    std::vector<Particle> ground_marks;        // at most 400
    XorShift32 fx_rng;                         // the visual generator, 0x2545f491
    std::vector<DebugMarker> debug_markers;    // at most 80
    uint32_t net_turn = 0;
    uint32_t net_sum_turn = 0;
    std::vector<NetTurn> net_turns_in;
    std::vector<NetSum> net_sums_in;
    bool show_markers = false;
    float fog_timer = 0.0f;
    std::optional<DemoState> demo;             // only in the title-screen demo world

    bool operator==(const Game&) const = default;
};

// Whether the title-screen demo runs in this game.
inline bool is_title_demo(const Game& game) { return game.demo.has_value(); }

// The tile under a world position (truncated, not clamped) lies on the map and is owned by the
// acting master.
bool owned_by_current(const Game& game, float x, float y);

}  // namespace bm
