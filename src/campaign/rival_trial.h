// rival_trial: the rival masters' first attacks on a player who plays only its opening, in
// headless matches of free games and campaign missions, and the table they are printed in.
#pragma once

#include "campaign/headless_match.h"
#include "world/paths.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bm {

// A worker of a master killed by a tower or a unit, as the trial saw it at the step it died.
struct WorkerKill {
    float time = 0.0f;           // game seconds
    SideIndex side = 0;          // the worker's
    float x = 0.0f;              // where it died
    float y = 0.0f;
    bool own_ground = false;     // on its side's own ground
    bool tower = false;          // a tower killed it, else a unit
    uint32_t killer = 0;         // the tower's or the unit's id
    SideIndex killer_side = 0;
    float killer_x = 0.0f;       // where the killer stood (a tower's tile centre)
    float killer_y = 0.0f;
    bool passing = false;        // a hero or a creature on the attack: it struck on its way, holding no place
};

// Two kills closer than this in game seconds are one volley: the second worker had no time to
// keep away from what struck the first.
inline constexpr float volley_seconds = 1.0f;
// A unit that moved less than this many tiles between two kills still stands where it killed.
inline constexpr float killer_moved_tiles = 1.0f;

// The kills, in the order they happened, that a killer made of a side's worker after it had
// already killed one of that side, more than a volley earlier, while standing where it stands now
// (a tower always does; a unit within `killer_moved_tiles` of where it stood then), the first kill
// made by a killer holding its place, not by a hero or a creature on the attack passing by.
std::vector<WorkerKill> repeat_kills(const std::vector<WorkerKill>& kills);

// One kill as a line: the killer, the worker's side, the time and both places.
std::string worker_kill_text(const WorkerKill& kill);

// One match of the trial: a free game of a seed, size and difficulty, or a built-in mission
// (`mission`, an index; its own rivals' difficulties), played for `minutes` of game time.
struct RivalTrialCase {
    std::optional<uint64_t> mission;
    uint32_t seed = 1;
    uint64_t size = 64;
    Opponents opponents = Opponents::Any;
    uint8_t difficulty = 1;
    uint64_t minutes = 40;
};

// What one rival of a trial match did, in game minutes from the start.
struct RivalTrialRow {
    std::string match;             // "free 128 seed 5" or "mission 20 (m26)"
    std::optional<uint64_t> mission;  // the built-in mission's index, when the match is one
    uint64_t w = 0;
    uint64_t h = 0;
    uint8_t difficulty = 0;
    SideIndex side = 0;
    std::optional<SideIndex> aims_at;  // the enemy whose core was nearest at the start (0 the player)
    std::optional<float> attack;       // its flag first on the player's land in an attack
    std::optional<float> on_land;      // its creatures first standing on the player's land
    std::optional<float> fell;         // its core fell
    float played = 0.0f;               // the minutes the match ran (less when the player fell)
    // Its attacks launched on the player: those whose army stood at the player's Core in time,
    // those called off before that, and those neither (a fault), with the slowest arrival.
    uint32_t launched = 0;
    uint32_t arrived = 0;
    uint32_t called_off = 0;
    uint32_t late = 0;
    std::optional<float> slowest;      // minutes from a launch to its army at the Core
    uint32_t wage_walks = 0;           // the most of its creatures seen walking for a wage in an attack
    uint32_t left_march = 0;           // its creatures that left an attack's march for home while sound
    std::optional<uint64_t> creatures_at_15;  // its creatures at 15 game minutes, while it stood
    // A unit of the player's first standing on its land, and the player's workers its units killed
    // before its earliest attack time while none had.
    std::optional<float> entered;
    uint32_t early_kills = 0;
    // Its tiles and room tiles at 10 and 30 game minutes, and the most creatures it had between,
    // while it stood.
    std::optional<uint64_t> tiles_at_10, tiles_at_30, rooms_at_10, rooms_at_30;
    uint64_t most_creatures_10_30 = 0;
    // Its room tiles and creatures at 5 and 20 game minutes, while it stood, and the army of its
    // first attack on the player: the most of its creatures on the march at once while the attack
    // ran, from its launch until it stood at the player's Core or was called off.
    std::optional<uint64_t> rooms_at_5, rooms_at_20, creatures_at_5, creatures_at_20;
    std::optional<uint64_t> first_army;
    std::optional<uint64_t> largest_army;  // of any of its attacks on the player, the same way
    // The player's workers its units and towers killed on the player's own ground before its
    // earliest attack time, whether or not the player had set foot on its land, and those kills.
    uint32_t own_ground_kills = 0;
    std::vector<WorkerKill> own_ground_kill_list;
    // Of the whole match, repeated on each of its rows: the player's workers that died on a
    // rival's land, and the looks at which a creature lay asleep on a march within 8 tiles of an
    // enemy unit.
    uint32_t workers_lost_abroad = 0;
    uint32_t march_sleepers = 0;
    // Of the whole match too: the player's workers alive at 3 game minutes, and every worker of a
    // master killed again by what had killed one of its side from where it stands (repeat_kills).
    std::optional<uint64_t> workers_at_3;
    std::vector<WorkerKill> repeats;
};

// Looks, one at a time, at the creatures of a march (sent by an attack mark or a flag) and counts
// those that leave it for home while they are sound and their mark or flag stands: for a wage, a
// meal, a room's work or a walk to a bed. A creature that drops out wounded, starving or spent,
// that finds no way on, or whose mark or flag is taken up, has left it rightly.
struct MarchLeaving {
    // One look at a creature: `marching` when its job is the march's own (March on the mark, or
    // Rally to the flag), `stands` while the mark or flag does.
    void look(const Game& game, const Ent& e, bool marching, bool stands);
    std::vector<uint32_t> left;  // the creatures that left, each once, in the order they did

  private:
    std::vector<uint32_t> on_march_;
    std::vector<std::pair<uint32_t, JobKind>> last_;
};

// Whether the rival master of `side` has fallen: out of the match, or its Core broken.
bool rival_fallen(const Game& game, SideIndex side);

// The minutes an attack on the player has to bring its army to the player's Core: 8 on maps up
// to 128 tiles, 15 on larger ones.
float rival_trial_arrival_limit(uint64_t map_w);

// What the rows break of the trial's promises, one line each: attacks late at the player's Core,
// creatures that left an attack's march for home while sound, creatures asleep on a march beside
// an enemy, the player's workers killed by a rival's units
// before its hour while the player kept off its land, and, with `all`, the player's workers lost
// on a rival's land (where the case judges them), rivals without creatures at 15 minutes and
// rivals without creatures or without growth (tiles or room tiles) from minute 10 to 30.
// Always too: a worker killed again by a tower that killed one of its side; in free games of 64
// tiles, the player's workers killed on its own ground before the rival's hour; in mission 25
// (index 24), fewer than 3 of the player's workers at 3 minutes; in mission 30 (index 29), a rival
// whose room tiles or creatures did not grow from minute 5 to 20.
std::vector<std::string> rival_trial_faults(const std::vector<RivalTrialRow>& rows, bool all);

// The player's dig orders for the tiles of `path` that can be dug, one tile a step from
// `first_step` on.
std::vector<ScriptedCommand> dig_orders_along(const Game& game, const Path& path, uint64_t first_step);

// The dig orders, one tile a step from `first_step` on, of the way from beside the player's Core
// to the nearest unclaimed portal within 32 tiles of it, when the map holds one: its workers dig
// it and claim the portal, as a player who wants creatures does first.
std::vector<ScriptedCommand> portal_dig_orders(const Game& game, uint64_t first_step);

// What the player of the trial does: the small opening around its Core (lair, farm, a guard
// mark, a worker, a heal) and the way to a portal nearby.
std::vector<ScriptedCommand> rival_trial_opening(const Game& game);

// The free game at 64, 128, 192 and 256 tiles with two seeds each (at 192 and 256 one with the
// Hero Gate and one rival, one with two rivals; below that, rivals only) at each difficulty, the
// missions whose maps set rivals against the player (5, 10, 16, 20, 25 and 30 in play order),
// then the opening's rows: the default free game (64, one rival) with 60 seeds at Medium and 20
// at Easy and at Hard, 128 at Medium with 8, and 256 at Easy with the Hero Gate whose rival once
// stopped growing.
std::vector<RivalTrialCase> rival_trial_cases();

// Plays one case, one step at a time, and notes each rival's first attack on the player, the
// first of its creatures on the player's land and its fall. With `until_landed` the match stops
// once every rival aiming at the player has landed.
std::vector<RivalTrialRow> play_rival_trial(const RivalTrialCase& trial, bool until_landed = false);

// Plays every case, `threads` at a time (at least one), and gives their rows in case order.
std::vector<RivalTrialRow> play_rival_trials(const std::vector<RivalTrialCase>& cases, uint32_t threads);

// The rows as a table of aligned columns, one line a rival, "never" where nothing came.
std::string rival_trial_table(const std::vector<RivalTrialRow>& rows);

}  // namespace bm
