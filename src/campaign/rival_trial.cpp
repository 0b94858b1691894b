// rival_trial: the rival masters' first attacks on a player who plays only its opening, in
// headless matches of free games and campaign missions, and the table they are printed in.
#include "campaign/rival_trial.h"

#include "campaign/builtin_missions.h"
#include "model/master_swap.h"
#include "rules/creature_traits.h"
#include "rules/flag.h"
#include "rules/rival_ai.h"
#include "rules/tile_changes.h"
#include "rules/towers.h"
#include "world/paths.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <tuple>

namespace bm {
namespace {

// A game second is 50 steps, so a minute is 60 * 50 = 3000. Match lengths and the minutes in the
// rows both go through this number.
constexpr uint64_t steps_per_minute = 3000;
// How often the trial looks: every game second.
constexpr uint64_t look_every = 50;

float minutes_of(uint64_t steps) { return static_cast<float>(steps) / static_cast<float>(steps_per_minute); }

// Missions are counted from 0 in the trial and from 1 in the name, so index 4 prints as "mission
// 5". The key is looked up with the index held to the last built-in mission, which needs a list
// that is not empty.
std::string case_name(const RivalTrialCase& trial, uint32_t seed) {
    if (trial.mission) {
        const std::vector<BuiltinMission> missions = builtin_missions();
        const uint64_t i = std::min<uint64_t>(*trial.mission, missions.size() - 1);
        return "mission " + std::to_string(*trial.mission + 1) + " (" + missions[i].key + ")";
    }
    return "free " + std::to_string(trial.size) + " seed " + std::to_string(seed);
}

// The enemy core nearest a rival's core centre at the start, by steps along the axes, the
// lowest side on ties: the target its attacks and tunnels take.
std::optional<SideIndex> nearest_enemy(const Game& game, const Rival& rival) {
    // A core is stored by its corner tile, and one tile further on both axes is its middle one.
    const int64_t cx = rival.core.x + 1, cy = rival.core.y + 1;
    std::optional<SideIndex> best;
    int64_t best_d = 0;
    const auto consider = [&](SideIndex side, TilePoint core) {
        const int64_t d = std::abs(core.x - cx) + std::abs(core.y - cy);
        // The side is compared on equal distance, so the answer does not hang on the order of the
        // rival list.
        if (!best || d < best_d || (d == best_d && side < *best)) {
            best = side;
            best_d = d;
        }
    };
    // The player's core is put in first and without a condition, so the result holds a side even
    // when no other rival lives.
    consider(0, game.map.core);
    for (const Rival& other : game.rivals)
        if (other.side != rival.side && other.alive) consider(other.side, other.core);
    return best;
}

// The attacking state alone does not say whom the attack is for, so the owner of the flag's tile
// decides. Once that tile passes from the player to another owner, the attack stops counting as
// one on the player, even if the rival goes on with it.
bool attacks_the_player(const Game& game, const Rival& rival) {
    if (!rival.attacking) return false;
    const MasterState* master = waiting_master(game, rival.side);
    return master && master->flag && *master->flag < game.map.t.size() &&
           game.map.t[*master->flag].o == Side::Player;
}

// An empty minute reads "never"; callers that want "-" for it must test the value before they
// call.
std::string cell(const std::optional<float>& minute) {
    if (!minute) return "never";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(*minute));
    return buf;
}

const char* difficulty_name(uint8_t d) { return d == 0 ? "Easy" : d == 1 ? "Medium" : "Hard"; }

// This one test stands behind the creature counts, the army sizes and the arrival check, so a
// change here shifts them together.
bool is_creature(const Ent& e) {
    return e.alive && !e.hero && !e.chained && e.kind != UnitKind::Worker && e.kind != UnitKind::Trader;
}

// An attack on the player from its launch until its army stands at the Core, it is called off,
// or its time has run out.
struct AttackWatch {
    // Falls at the first verdict (arrived, called off or late), so an attack is counted under one
    // of them at most.
    bool marching = false;  // launched, not yet judged
    // Holds the state of the last look; a new attack is seen by this being false while the flag is
    // on the player's land now.
    bool running = false;   // the rival's flag still on the player's land
    float launched_at = 0.0f;
    // All the rival's living creatures at the look that found the launch, not just those that
    // march.
    uint64_t launched_with = 0;
};

// Where an attack's army counts as arrived: within 6 tiles of the Core's centre.
constexpr float at_core_sq = 36.0f;
// Of the creatures an attack was launched with, a third standing at the Core is its army there,
// while at least half of them still live.
bool army_at_core(uint64_t near, uint64_t alive, uint64_t launched_with) {
    // Multiplying keeps the fractions exact in whole numbers. Launched with 10, an army needs 4
    // near (4 * 3 = 12, while 3 * 3 = 9 falls short) and 5 alive. The test for near above 0
    // matters when the rival launched with no creatures, where the other two would hold with
    // nobody there.
    return near * 3 >= launched_with && near > 0 && alive * 2 >= launched_with;
}

// The player's workers at the last look, by id, and where they stood.
struct WorkerSeen {
    // The place is kept because a dead worker may have left the unit list by the next look.
    uint32_t id = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// A fallen rival still in the list counts too: its ground is told by the owner of the tile, not by
// whether the rival lives.
bool rival_land(const Game& game, float x, float y) {
    const TileIndex t = tile_at(x, y);
    if (t >= game.map.t.size()) return false;
    const Side owner = game.map.t[t].o;
    return std::any_of(game.rivals.begin(), game.rivals.end(),
                       [&](const Rival& r) { return owner_of_side(r.side) == owner; });
}

// How far from its Core a player goes for a portal in its opening.
constexpr int32_t portal_reach = 32;

// The rival whose own ground the tile is, by its place in the rival list.
std::optional<size_t> rival_owning(const Game& game, float x, float y) {
    // Unowned and off-map ground is turned away before the search. The index returned also fits
    // the trial's rows, which are built in the order of the rival list.
    const TileIndex t = tile_at(x, y);
    if (t >= game.map.t.size() || game.map.t[t].o == Side::None) return std::nullopt;
    for (size_t i = 0; i < game.rivals.size(); ++i)
        if (owner_of_side(game.rivals[i].side) == game.map.t[t].o) return i;
    return std::nullopt;
}

// The player's workers a rival's unit was attacking at a look, with the rival's place in the list:
// dead units leave the unit list, and with them what struck them.
struct Hunted {
    uint32_t worker = 0;
    size_t rival = 0;
};

// Whatever a rival's unit attacks is noted, worker or not; the lookup by worker id in hunter_of
// picks out the ones that matter.
void note_hunted(const Game& game, std::vector<Hunted>& hunted) {
    hunted.clear();
    for (const Ent& e : game.ents) {
        if (!e.alive || e.hero || e.job.kind != JobKind::Attack) continue;
        for (size_t i = 0; i < game.rivals.size(); ++i)
            if (game.rivals[i].side == e.side) hunted.push_back({static_cast<uint32_t>(e.job.target), i});
    }
}

// The earlier look is searched first, since the attacker may have turned to something else once
// the worker was dead. With several attackers the first one in the list gets the kill.
std::optional<size_t> hunter_of(uint32_t worker, const std::vector<Hunted>& before, const std::vector<Hunted>& now) {
    for (const std::vector<Hunted>* list : {&before, &now})
        for (const Hunted& h : *list)
            if (h.worker == worker) return h.rival;
    return std::nullopt;
}

// A rival's tiles, room tiles and creatures at a look.
struct RivalSize {
    uint64_t tiles = 0;
    uint64_t rooms = 0;
    uint64_t creatures = 0;
};

// Goes over the whole map and unit list on each call. Without a master record the rooms stay 0,
// while tiles and creatures are still counted.
RivalSize rival_size(const Game& game, const Rival& rival) {
    RivalSize size;
    const Side owner = owner_of_side(rival.side);
    for (const Tile& t : game.map.t)
        if (t.o == owner) ++size.tiles;
    if (const MasterState* master = waiting_master(game, rival.side))
        for (uint64_t n : master->counts) size.rooms += n;
    for (const Ent& e : game.ents)
        if (is_creature(e) && e.side == rival.side) ++size.creatures;
    return size;
}

// Jobs that take a creature to the work of its home: a wage, a meal or a room.
bool home_work(JobKind job) {
    // Sleep is not among these, as a creature may lie down where it stands during a march.
    // MarchLeaving::look counts sleep as going home just when there is still a path to walk.
    switch (job) {
        case JobKind::FetchWage:
        case JobKind::Eat:
        case JobKind::Train:
        case JobKind::Study:
        case JobKind::Pray:
        case JobKind::Forge:
        case JobKind::Spar:
        case JobKind::Guard:
        case JobKind::Torment:
        case JobKind::HealCore: return true;
        default: return false;
    }
}

bool is_march_job(JobKind job) { return job == JobKind::March || job == JobKind::Rally; }

// Watches every step for the workers of the masters that die, and names what killed each: a tower
// that shot at it that step, else a unit that struck it (or struck beside it) that step, else a
// unit that was attacking it. Deaths nothing struck (lava, water, a trap) are not kills.
class KillWatch {
  public:
    // Compares the game with the state kept from the call before, so it must be called once before
    // the first step, to have something to compare with, and then after each step. With a gap of
    // several steps, a reload could begin and run down unseen.
    void look(const Game& game);
    // Grows in order of time and is not cleared, so a caller can keep an index to the first kill
    // it has not yet judged.
    std::vector<WorkerKill> kills;

  private:
    // A copy of what the search for a killer needs, taken while the unit lived, because a dead
    // unit can no longer be asked.
    struct UnitSeen {
        uint32_t id = 0;
        SideIndex side = 0;
        bool worker = false;
        float x = 0.0f;
        float y = 0.0f;
        // The cooldown at this look; a higher one at the next look means the unit struck in
        // between.
        float cd = 0.0f;
        bool attacking = false;
        uint32_t target = 0;
    };
    struct TowerSeen {
        uint32_t id = 0;
        float cd = 0.0f;
    };
    // Reads both the lists of the last look and those of this one, so it has to run before look
    // swaps them.
    std::optional<WorkerKill> killer_of(const Game& game, const UnitSeen& worker) const;
    // The last look and the present one. The unit lists are sorted by id for the binary searches,
    // and swapping them keeps their storage for the next step.
    std::vector<UnitSeen> units_, units_now_;
    std::vector<TowerSeen> towers_, towers_now_;
};

// Workers of a side that is neither the player nor a listed rival are not watched.
bool master_side(const Game& game, SideIndex side) {
    return side == player_side ||
           std::any_of(game.rivals.begin(), game.rivals.end(), [&](const Rival& r) { return r.side == side; });
}

void KillWatch::look(const Game& game) {
    units_now_.clear();
    for (const Ent& e : game.ents) {
        // The dead are left out here, so a worker missing from the new list is one that died or is
        // gone from the game.
        if (!e.alive) continue;
        const bool worker = !e.hero && e.kind == UnitKind::Worker && master_side(game, e.side);
        units_now_.push_back({e.id, effective_side(e), worker, e.x, e.y, e.cd, e.job.kind == JobKind::Attack,
                              static_cast<uint32_t>(e.job.target)});
    }
    towers_now_.clear();
    for (const Tower& t : game.towers) towers_now_.push_back({t.id, t.cd});
    const auto by_id = [](const UnitSeen& a, const UnitSeen& b) { return a.id < b.id; };
    std::sort(units_now_.begin(), units_now_.end(), by_id);
    // On the first call the old list is empty, and no kill can be found.
    for (const UnitSeen& before : units_) {
        if (!before.worker) continue;
        const auto now = std::lower_bound(units_now_.begin(), units_now_.end(), before, by_id);
        if (now != units_now_.end() && now->id == before.id) continue;
        // A death with no killer found is dropped here and appears in no list.
        if (std::optional<WorkerKill> kill = killer_of(game, before)) kills.push_back(*kill);
    }
    // Comes after the search for killers: what was seen now becomes the state before the next
    // step.
    std::swap(units_, units_now_);
    std::swap(towers_, towers_now_);
}

// Tries the towers first and returns at the first that fits; the units are weighed only when no
// tower does. The worker's place is the one from the look before its death.
std::optional<WorkerKill> KillWatch::killer_of(const Game& game, const UnitSeen& worker) const {
    WorkerKill kill;
    kill.time = game.time;
    kill.side = worker.side;
    kill.x = worker.x;
    kill.y = worker.y;
    const TileIndex at = tile_at(worker.x, worker.y);
    kill.own_ground = at < game.map.t.size() && game.map.t[at].o == owner_of_side(worker.side);
    // A tower that fired this step (its reload began again) with its aim on the worker.
    for (const Tower& t : game.towers) {
        const auto before =
            std::find_if(towers_.begin(), towers_.end(), [&](const TowerSeen& s) { return s.id == t.id; });
        // A tower missing from the last look has no earlier reload to compare with and is passed
        // over. A reload that did not rise means no shot this step, and a tower of the worker's
        // own side is not considered.
        if (before == towers_.end() || !(t.cd > before->cd) || tower_side(game, t) == worker.side) continue;
        const MapPoint c = tile_center(t.tile);
        const float dx = worker.x - c.x, dy = worker.y - c.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The worker's place is one step old, and a tile of slack is added to the range.
        if (d > tower_range(t) + 1.0f) continue;
        // The distance of the worker from the line of the tower's aim. At 5 tiles, an aim 0.1
        // radians off passes at about 0.5 tiles and counts; one 0.3 radians off passes at about
        // 1.5 and does not.
        const float across = std::abs(std::sin(std::atan2(dy, dx) - t.aim)) * d;
        // Negative when the tower aims away from the worker. The distance across cannot tell this,
        // for it is near 0 straight behind the tower as well.
        const float along = std::cos(std::atan2(dy, dx) - t.aim);
        if (across > 1.0f || along < 0.0f) continue;
        kill.tower = true;
        kill.killer = t.id;
        kill.killer_side = tower_side(game, t);
        kill.killer_x = c.x;
        kill.killer_y = c.y;
        return kill;
    }
    // A unit of another side: one that struck this step (its cooldown began again) while attacking
    // the worker, then one that struck within 3 tiles of it, then one still attacking it.
    const auto struck = [&](const UnitSeen& u) {
        // The unit comes from the old list and is looked up in the new one. A unit that died in
        // the same step is not found there, so it does not count as having struck.
        const auto now = std::lower_bound(units_now_.begin(), units_now_.end(), u,
                                          [](const UnitSeen& a, const UnitSeen& b) { return a.id < b.id; });
        return now != units_now_.end() && now->id == u.id && now->cd > u.cd;
    };
    const UnitSeen* best = nullptr;
    // Rank 3 means no tie to the death. Starting from it keeps such units out, since a unit has to
    // beat it to be taken.
    int best_rank = 3;
    float best_d = 0.0f;
    for (const UnitSeen& u : units_) {
        if (u.side == worker.side) continue;
        const bool on_it = u.attacking && u.target == worker.id;
        const float d = dist_sq(u.x, u.y, worker.x, worker.y);
        const bool hit = struck(u);
        // For example, a unit that struck 2 tiles from the worker gets rank 1 and is taken before
        // one a tile away that was attacking the worker but has not struck, which gets rank 2. The
        // 9 is 3 tiles squared.
        const int rank = on_it && hit ? 0 : hit && d < 9.0f ? 1 : on_it ? 2 : 3;
        // Distance settles only ties within a rank.
        if (rank < best_rank || (rank == best_rank && rank < 3 && d < best_d)) {
            best = &u;
            best_rank = rank;
            best_d = d;
        }
    }
    if (!best) return std::nullopt;
    // The place from the last look is set first and stays if the killer itself died in this step.
    kill.killer = best->id;
    kill.killer_side = best->side;
    kill.killer_x = best->x;
    kill.killer_y = best->y;
    // Where it stood when the worker fell, if it still stands.
    for (const Ent& e : game.ents)
        if (e.id == best->id && e.alive) {
            kill.killer_x = e.x;
            kill.killer_y = e.y;
            // Marks a killer on its way through. repeat_kills does not hold a later death against
            // the workers when the first killer was passing.
            kill.passing = e.hero || on_the_attack(game, e);
        }
    return kill;
}

// Fractions of a second are cut off, not rounded: 754.9 seconds become 12:34.
std::string minute_text(float seconds) {
    const auto s = static_cast<uint64_t>(seconds);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%" PRIu64 ":%02" PRIu64, s / 60, s % 60);
    return buf;
}

}  // namespace

// Each kill is held against all those before it, so the list must be in order of time. A kill is
// added once however many earlier ones it matches, and the first kill by a killer is not a repeat.
std::vector<WorkerKill> repeat_kills(const std::vector<WorkerKill>& kills) {
    std::vector<WorkerKill> repeats;
    for (size_t k = 0; k < kills.size(); ++k) {
        const WorkerKill& now = kills[k];
        const auto before = kills.begin() + static_cast<std::ptrdiff_t>(k);
        const bool again = std::any_of(kills.begin(), before, [&](const WorkerKill& first) {
            // The kind is compared along with the id, so a tower and a unit that bear the same
            // number are not taken for one killer. The victim's side must match too: what one side
            // has suffered is no warning to another.
            if (first.tower != now.tower || first.killer != now.killer || first.side != now.side) return false;
            // What passes on its way is not kept out of: only a killer that holds its place is.
            if (first.passing) return false;
            // Deaths closer together than this belong to one volley and do not make a repeat.
            if (now.time - first.time < volley_seconds) return false;
            // A unit that has moved far enough since the first kill is a new danger in a new
            // place. A tower needs no such test.
            return now.tower || dist_sq(first.killer_x, first.killer_y, now.killer_x, now.killer_y) <
                                    killer_moved_tiles * killer_moved_tiles;
        });
        if (again) repeats.push_back(now);
    }
    return repeats;
}

std::string worker_kill_text(const WorkerKill& kill) {
    char buf[200];
    // The text from minute_text is a temporary that lives until this call ends, so its pointer may
    // be used here but must not be kept.
    std::snprintf(buf, sizeof buf, "%s %u of side %u at (%.1f, %.1f) killed a worker of side %u at (%.1f, %.1f)%s at %s",
                  kill.tower ? "tower" : "unit", static_cast<unsigned>(kill.killer), static_cast<unsigned>(kill.killer_side),
                  static_cast<double>(kill.killer_x), static_cast<double>(kill.killer_y), static_cast<unsigned>(kill.side),
                  static_cast<double>(kill.x), static_cast<double>(kill.y), kill.own_ground ? " on its own ground" : "",
                  minute_text(kill.time).c_str());
    return buf;
}

// A side counts as fallen by either sign: it is listed among the sides that are out, or its rival
// entry is no longer alive. A side found in neither place has not fallen.
bool rival_fallen(const Game& game, SideIndex side) {
    if (std::find(game.out_sides.begin(), game.out_sides.end(), side) != game.out_sides.end()) return true;
    return std::any_of(game.rivals.begin(), game.rivals.end(), [&](const Rival& r) { return r.side == side && !r.alive; });
}

// Called at each look for each creature of one rival. It remembers the creature's last job and
// whether it is on a march, and adds it to left when it turns to home without a reason to. The
// marching argument puts it on the march; stands says whether the attack still goes on.
void MarchLeaving::look(const Game& game, const Ent& e, bool marching, bool stands) {
    auto seen = std::find_if(last_.begin(), last_.end(), [&](const auto& l) { return l.first == e.id; });
    if (seen == last_.end()) {
        last_.push_back({e.id, e.job.kind});
        // Adding to the list may move its storage, so the iterator is taken anew. A creature seen
        // for the first time has its present job as its last one, and shows no change.
        seen = last_.end() - 1;
    }
    const JobKind before = seen->second;
    // Stored before any return below, so the last job stays right even over looks at which no
    // attack stands.
    seen->second = e.job.kind;
    const auto on = std::find(on_march_.begin(), on_march_.end(), e.id);
    const bool was_on = on != on_march_.end();
    // When the attack is over, going home is no fault, so the creature comes off the march
    // uncounted.
    if (!stands || !e.alive) {
        if (was_on) on_march_.erase(on);
        return;
    }
    // Off the march since the last look with little more than the wounds that send a creature
    // home: a healer may have mended it between its drop and the look.
    const bool dropped_wounded = (is_march_job(before) || before == JobKind::Attack || before == JobKind::AttackTower) &&
                                 !is_march_job(e.job.kind) && e.hp < 0.6f * e.max_hp;
    // A marcher that falls straight to wandering has lost its way, which excuses it.
    const bool lost_way = is_march_job(before) && e.job.kind == JobKind::Wander;
    // Spent near home it goes to its bed as any other; off its own ground it lies down on the way.
    const TileIndex at = tile_at(e.x, e.y);
    const bool own_ground = at < game.map.t.size() && game.map.t[at].o == owner_of_side(e.side);
    // Of 100 health, less than 30 excuses a creature whatever it did before; less than 60 excuses
    // it only just after it left a march or an attack. Low energy counts only on its own ground.
    const bool unsound = e.hp < 0.3f * e.max_hp || e.hunger > 2.2f || (e.energy < 0.1f && own_ground);
    const bool out = unsound || e.job.kind == JobKind::Rest || e.job.kind == JobKind::Leave || lost_way || dropped_wounded;
    // It must be taken off the march here, or a healed creature going to work later would be
    // counted as having left.
    if (out) {
        if (was_on) on_march_.erase(on);
        return;
    }
    if (marching) {
        if (!was_on) on_march_.push_back(e.id);
        return;
    }
    // Sleep with a path left is a walk to a bed; sleep without one is lying down on the spot.
    const bool goes_home = home_work(e.job.kind) || (e.job.kind == JobKind::Sleep && !e.path.empty());
    // With any other job, such as a fight, the creature stays on the march list, so that a later
    // turn for home is still caught.
    if (!was_on || !goes_home) return;
    on_march_.erase(on);
    // A creature is counted once in a match, even if it marches again and leaves again.
    if (std::find(left.begin(), left.end(), e.id) == left.end()) left.push_back(e.id);
}

// Gives one order for each diggable tile, one step apart. Open tiles take no step: a path of five
// tiles with three to dig, from step 2, gives orders at steps 2, 3 and 4. The tiles are judged as
// they are when this is called.
std::vector<ScriptedCommand> dig_orders_along(const Game& game, const Path& path, uint64_t first_step) {
    std::vector<ScriptedCommand> orders;
    for (const TileIndex i : path) {
        if (!is_diggable(game.map.t[i])) continue;
        const TilePoint p = tile_xy(i);
        orders.push_back({first_step + orders.size(), act_with_rect(CommandTag::Dig, TileRect{p.x, p.y, p.x, p.y})});
    }
    return orders;
}

std::vector<ScriptedCommand> portal_dig_orders(const Game& game, uint64_t first_step) {
    const int32_t cx = game.map.core.x + 1, cy = game.map.core.y + 1;
    // With no start tile, no portal on the map or no way found, the result is empty and the
    // opening goes on without this tunnel.
    const std::optional<TilePoint> start = rival_start_tile(game, cx, cy);
    if (!start || game.map.portals.empty()) return {};
    // A portal that some side already owns is not a goal.
    const auto free_portal = [&](TileIndex i) { return game.map.t[i].k == TileKind::Portal && game.map.t[i].o == Side::None; };
    Path path;
    // Tiles are numbered row by row, so the index is y times the width plus x.
    const TileIndex from = static_cast<TileIndex>(start->y) * game.map.w + static_cast<TileIndex>(start->x);
    if (!rival_dig_search_into(path, game, from, TilePoint{cx, cy}, portal_reach, goal_test(free_portal))) return {};
    return dig_orders_along(game, path, first_step);
}

// Must be given the match's own game before its first step, as both parts are planned on its map.
std::vector<ScriptedCommand> rival_trial_opening(const Game& game) {
    std::vector<ScriptedCommand> script = opening_script(game);
    const std::vector<ScriptedCommand> dig = portal_dig_orders(game, 2);
    script.insert(script.end(), dig.begin(), dig.end());
    // Both lists are merged by step. The sort is stable, so where both have an order for one step,
    // the one from the opening script comes first.
    std::stable_sort(script.begin(), script.end(),
                     [](const ScriptedCommand& a, const ScriptedCommand& b) { return a.step < b.step; });
    return script;
}

// Four sizes with two seeds and three levels give 24 free games, and six missions follow. Then
// come the shorter opening games, less those already in the list.
std::vector<RivalTrialCase> rival_trial_cases() {
    std::vector<RivalTrialCase> cases;
    const uint32_t rivals_first = seed_with_opponents(1, Opponents::Rivals);
    const uint32_t rivals_second = seed_with_opponents(rivals_first + 2, Opponents::Rivals);
    const uint32_t gate_first = seed_with_opponents(1, Opponents::Gate);
    for (const uint64_t size : {64u, 128u, 192u, 256u}) {
        const uint64_t minutes = size >= 256 ? 50 : 40;
        const bool large = size > 128;
        // Maps wider than 128 get one seed with a gate and one with rivals; smaller ones get two
        // with rivals.
        const uint32_t seeds[2] = {large ? gate_first : rivals_first, large ? rivals_first : rivals_second};
        for (const uint32_t seed : seeds)
            for (uint8_t d = 0; d <= 2; ++d) cases.push_back({std::nullopt, seed, size, Opponents::Any, d, minutes});
    }
    // These count from 0: 4 is the fifth mission and 29 the thirtieth.
    for (const uint64_t mission : {4u, 9u, 15u, 19u, 24u, 29u}) cases.push_back({mission, 0, 0, Opponents::Any, 0, 40});
    // The opening: past every rival's hour and the half hour in which it must still be growing. A
    // free game already in the list, played longer, is not played again.
    constexpr uint64_t opening_minutes = 30;
    // The length is left out of the comparison, so a listed game of 40 minutes stands in for the
    // 30 asked here. The same check drops a game when two starting numbers lead to one seed.
    const auto add = [&](uint32_t seed, uint64_t size, uint8_t d) {
        const bool listed = std::any_of(cases.begin(), cases.end(), [&](const RivalTrialCase& c) {
            return !c.mission && c.seed == seed && c.size == size && c.difficulty == d;
        });
        if (!listed) cases.push_back({std::nullopt, seed, size, Opponents::Any, d, opening_minutes});
    };
    // The middle level gets 60 starting numbers, the other two 20 each.
    for (const uint8_t d : {uint8_t{0}, uint8_t{1}, uint8_t{2}})
        for (uint32_t s = 1; s <= (d == 1 ? 60u : 20u); ++s) add(seed_with_opponents(s, Opponents::Rivals), 64, d);
    for (uint32_t s = 1; s <= 8; ++s) add(seed_with_opponents(s, Opponents::Rivals), 128, 1);
    add(seed_with_opponents(5150, Opponents::Gate), 256, 0);
    return cases;
}

// Plays one match and fills one row for each rival. It steps the game for a second, then looks at
// it and updates the rows, until the time is up, the game is decided or, with until_landed, there
// is nothing left to wait for.
std::vector<RivalTrialRow> play_rival_trial(const RivalTrialCase& trial, bool until_landed) {
    HeadlessMatchSetup setup;
    setup.seed = trial.seed;
    setup.mission = trial.mission;
    setup.settings.map_w = setup.settings.map_h = trial.size;
    setup.settings.difficulty = trial.difficulty;
    setup.opponents = trial.opponents;
    HeadlessMatch match = start_headless_match(setup);
    // The opening is planned on the started match, because it needs the map the seed or mission
    // has made.
    match.script = rival_trial_opening(match.game);

    std::vector<RivalTrialRow> rows;
    // The rows follow the order of the rival list, and watches and marches below use the same
    // index. Code that reorders one must reorder all of them.
    for (const Rival& r : match.game.rivals) {
        RivalTrialRow row;
        row.match = case_name(trial, match.seed);
        row.w = match.game.map.w;
        row.h = match.game.map.h;
        row.difficulty = r.difficulty;
        row.side = r.side;
        // Taken at the start and not changed when cores fall later.
        row.aims_at = nearest_enemy(match.game, r);
        row.mission = trial.mission;
        rows.push_back(row);
    }
    const uint64_t steps = trial.minutes * steps_per_minute;
    const float limit = rival_trial_arrival_limit(match.game.map.w);
    std::vector<AttackWatch> watches(rows.size());
    std::vector<MarchLeaving> marches(rows.size());
    std::vector<WorkerSeen> workers, workers_now;
    std::vector<Hunted> hunted, hunted_now;
    uint32_t workers_lost = 0, sleepers = 0;
    KillWatch kill_watch;
    // Gives the watch its first state, so that a death in the very first step is seen.
    kill_watch.look(match.game);
    size_t kills_judged = 0;
    std::optional<uint64_t> workers_at_3;
    while (match.step < steps && match.game.state == 0) {
        for (uint64_t n = 0; n < look_every && match.game.state == 0; ++n) {
            // One step at a time, because the watch reads shots and blows from cooldowns that
            // change between two steps.
            run_headless_steps(match, 1);
            kill_watch.look(match.game);
        }
        const Game& game = match.game;
        const float now = minutes_of(match.step);
        // The player's workers killed on its own ground by a rival before that rival's hour.
        for (; kills_judged < kill_watch.kills.size(); ++kills_judged) {
            const WorkerKill& kill = kill_watch.kills[kills_judged];
            // The index moves past a kill whether it counts or not, so each one is judged once.
            if (kill.side != player_side || !kill.own_ground) continue;
            for (size_t i = 0; i < rows.size() && i < game.rivals.size(); ++i) {
                if (game.rivals[i].side != kill.killer_side) continue;
                // The tier's earliest attack time is in the same game time as the kill; from that
                // moment on, a kill is part of a rightful attack.
                if (kill.time >= rival_tier(game.rivals[i].difficulty).attack_earliest) continue;
                ++rows[i].own_ground_kills;
                rows[i].own_ground_kill_list.push_back(kill);
            }
        }
        // Taken at the first look from minute 3 on; a match that ends sooner leaves it empty.
        if (!workers_at_3 && now >= 3.0f) workers_at_3 = match_totals(game).workers;
        // The core's corner plus 1.5 is the middle of its middle tile: a corner at 10 gives 11.5.
        const float core_x = static_cast<float>(game.map.core.x) + 1.5f;
        const float core_y = static_cast<float>(game.map.core.y) + 1.5f;
        for (size_t i = 0; i < rows.size() && i < game.rivals.size(); ++i) {
            const Rival& r = game.rivals[i];
            RivalTrialRow& row = rows[i];
            if (!r.alive && !row.fell) row.fell = now;
            const bool on_player = r.alive && attacks_the_player(game, r);
            if (!row.attack && on_player) row.attack = now;
            uint64_t alive = 0, near = 0;
            uint32_t wage_walks = 0;
            const MasterState* master = waiting_master(game, r.side);
            // Its attack stands while the Core beside its flag does: then the march is over.
            const bool march_stands = r.alive && r.attacking && master && master->flag &&
                                      enemy_core_near(game, r.side, tile_center(*master->flag));
            for (const Ent& e : game.ents) {
                if (!is_creature(e) || e.side != r.side) continue;
                // Only Rally puts a creature on the march here, though the check of its last job
                // accepts March as well.
                marches[i].look(game, e, e.job.kind == JobKind::Rally, march_stands);
                ++alive;
                if (dist_sq(e.x, e.y, core_x, core_y) <= at_core_sq) ++near;
                if (e.job.kind == JobKind::FetchWage) ++wage_walks;
            }
            // The most creatures fetching wages at one look during an attack, not a sum over
            // looks.
            if (on_player) row.wage_walks = std::max(row.wage_walks, wage_walks);
            if (!row.creatures_at_15 && r.alive && now >= 15.0f) row.creatures_at_15 = alive;
            for (const auto& [minute, rooms, creatures] : {std::tuple{5.0f, &row.rooms_at_5, &row.creatures_at_5},
                                                            std::tuple{20.0f, &row.rooms_at_20, &row.creatures_at_20}}) {
                // Rooms and creatures are filled together, so testing one is enough. A rival that
                // falls before the minute leaves both empty, which rival_trial_faults reports for
                // one mission.
                if (*rooms || !r.alive || now < minute) continue;
                const RivalSize size = rival_size(game, r);
                *rooms = size.rooms;
                *creatures = size.creatures;
            }
            AttackWatch& w = watches[i];
            // A launch is the change from not on the player to on the player. An attack that stops
            // and starts again is counted as two.
            if (!w.running && on_player) {
                w = AttackWatch{true, true, now, alive};
                ++row.launched;
            }
            // The army of an attack: the most of its creatures on the march at once while it runs.
            if (w.marching && on_player) {
                uint64_t marching = 0;
                for (const Ent& e : game.ents)
                    if (is_creature(e) && e.side == r.side && is_march_job(e.job.kind)) ++marching;
                // Limited to the first launch, while the largest army is taken over all of them.
                if (row.launched == 1) row.first_army = std::max(row.first_army.value_or(0), marching);
                row.largest_army = std::max(row.largest_army.value_or(0), marching);
            }
            // Arrival is tested before the other two, so an army that stands at the Core in the
            // look its flag goes is counted as arrived. An attack still open at the end of the
            // match gets no verdict, and the three counts can add up to less than those launched.
            if (w.marching && army_at_core(near, alive, w.launched_with)) {
                w.marching = false;
                ++row.arrived;
                row.slowest = std::max(row.slowest.value_or(0.0f), now - w.launched_at);
            } else if (w.marching && !on_player) {
                w.marching = false;
                ++row.called_off;
            } else if (w.marching && now - w.launched_at > limit) {
                // The attack may go on after this, but reaching the Core later no longer counts as
                // an arrival.
                w.marching = false;
                ++row.late;
            }
            // Set last, because the launch test above needs the value from the look before.
            w.running = on_player;
        }
        for (size_t i = 0; i < rows.size() && i < game.rivals.size(); ++i) {
            const Rival& r = game.rivals[i];
            RivalTrialRow& row = rows[i];
            if (!r.alive || now < 10.0f || now > 30.0f) continue;
            const RivalSize size = rival_size(game, r);
            if (!row.tiles_at_10) {
                row.tiles_at_10 = size.tiles;
                row.rooms_at_10 = size.rooms;
            }
            // With the bound above, this holds only at minute 30 exactly. Looks fall on multiples
            // of 50 steps, and 90000 / 3000 is 30 without rounding; other look intervals must keep
            // hitting that step. A rival fallen by then leaves the values empty.
            if (now >= 30.0f) {
                row.tiles_at_30 = size.tiles;
                row.rooms_at_30 = size.rooms;
            }
            row.most_creatures_10_30 = std::max(row.most_creatures_10_30, size.creatures);
        }
        // A unit of the player's on a rival's land.
        for (const Ent& e : game.ents) {
            if (!e.alive || e.hero || e.side != player_side) continue;
            // Done before the dead workers are judged, so a worker on a rival's land at this very
            // look already marks that land as entered.
            if (const std::optional<size_t> i = rival_owning(game, e.x, e.y); i && *i < rows.size() && !rows[*i].entered)
                rows[*i].entered = now;
        }
        // The player's workers that were alive at the last look and are no more.
        note_hunted(game, hunted_now);
        workers_now.clear();
        for (const Ent& e : game.ents)
            if (e.alive && !e.hero && e.side == player_side && e.kind == UnitKind::Worker)
                workers_now.push_back({e.id, e.x, e.y});
        // This is the list of the last look, empty the first time round.
        for (const WorkerSeen& seen : workers) {
            const auto still = std::find_if(workers_now.begin(), workers_now.end(),
                                            [&](const WorkerSeen& w) { return w.id == seen.id; });
            if (still != workers_now.end()) continue;
            const auto body = std::find_if(game.ents.begin(), game.ents.end(), [&](const Ent& e) { return e.id == seen.id; });
            // Uses the body's place if it is still in the unit list, else where the worker was
            // last seen.
            const float x = body != game.ents.end() ? body->x : seen.x, y = body != game.ents.end() ? body->y : seen.y;
            if (rival_land(game, x, y)) ++workers_lost;
            const std::optional<size_t> killer = hunter_of(seen.id, hunted, hunted_now);
            // Once the player has set foot on the rival's land, deaths by its units are no longer
            // counted as early kills.
            if (!killer || *killer >= rows.size() || rows[*killer].entered) continue;
            if (game.time < rival_tier(game.rivals[*killer].difficulty).attack_earliest) ++rows[*killer].early_kills;
        }
        // The lists of this look become the ones the next look compares with.
        std::swap(workers, workers_now);
        std::swap(hunted, hunted_now);
        // Creatures asleep on a march with an enemy within 8 tiles.
        for (const Ent& e : game.ents) {
            // An empty path means it has lain down, not that it walks to a bed.
            if (!is_creature(e) || e.job.kind != JobKind::Sleep || !e.path.empty() || !on_the_attack(game, e)) continue;
            // The 64 is 8 tiles squared. It counts looks, not creatures: one that sleeps for ten
            // seconds adds ten.
            if (nearest_hostile(game, effective_side(e), e.x, e.y, 64.0f) != nullptr) ++sleepers;
        }
        for (const Ent& e : game.ents) {
            if (!e.alive || e.hero || e.kind == UnitKind::Worker) continue;
            const TileIndex t = tile_at(e.x, e.y);
            if (t >= game.map.t.size() || game.map.t[t].o != Side::Player) continue;
            for (RivalTrialRow& row : rows)
                if (row.side == e.side && !row.on_land) row.on_land = now;
        }
        // Rows aimed at another rival are not waited for, and a fallen rival will not land any
        // more. If no rival aims at the player, this holds at the first look.
        const bool landed = std::all_of(rows.begin(), rows.end(), [](const RivalTrialRow& row) {
            return row.aims_at != SideIndex{0} || row.on_land || row.fell;
        });
        if (until_landed && landed) break;
    }
    for (size_t i = 0; i < rows.size(); ++i) rows[i].left_march = static_cast<uint32_t>(marches[i].left.size());
    const std::vector<WorkerKill> repeats = repeat_kills(kill_watch.kills);
    // These values belong to the match and are copied alike into each row, so readers must not add
    // them up over the rows.
    for (RivalTrialRow& row : rows) {
        row.played = minutes_of(match.step);
        row.workers_lost_abroad = workers_lost;
        row.march_sleepers = sleepers;
        row.workers_at_3 = workers_at_3;
        row.repeats = repeats;
    }
    return rows;
}

// The rows come back in the order of the cases, whichever match ends first.
std::vector<RivalTrialRow> play_rival_trials(const std::vector<RivalTrialCase>& cases, uint32_t threads) {
    // Sized before the threads start: each match writes to its own slot and the list does not
    // move, so no lock is needed.
    std::vector<std::vector<RivalTrialRow>> played(cases.size());
    std::atomic<size_t> next{0};
    // Each match runs on one thread from start to end: the map size and the acting side are the
    // thread's own.
    const auto work = [&] {
        // The counter hands each index to one thread only. A thread that finishes a short match
        // takes the next one at once.
        for (size_t i = next.fetch_add(1); i < cases.size(); i = next.fetch_add(1)) played[i] = play_rival_trial(cases[i]);
    };
    std::vector<std::thread> pool;
    // The calling thread plays as well, so this starts one thread fewer than asked. Both 0 and 1
    // mean that it plays alone.
    for (uint32_t t = 1; t < std::max<uint32_t>(threads, 1); ++t) pool.emplace_back(work);
    work();
    // All threads must be done before their results are read.
    for (std::thread& t : pool) t.join();
    std::vector<RivalTrialRow> rows;
    for (const std::vector<RivalTrialRow>& match : played) rows.insert(rows.end(), match.begin(), match.end());
    return rows;
}

float rival_trial_arrival_limit(uint64_t map_w) { return map_w > 128 ? 15.0f : 8.0f; }

// Returns one line for each broken rule, and an empty list when all hold. With all set, it also
// judges growth, missing creatures and workers lost abroad.
std::vector<std::string> rival_trial_faults(const std::vector<RivalTrialRow>& rows, bool all) {
    std::vector<std::string> faults;
    std::string last_match;
    for (const RivalTrialRow& row : rows) {
        const std::string who = row.match + ", rival " + std::to_string(row.side) + ": ";
        if (row.late > 0)
            faults.push_back(who + std::to_string(row.late) + " of " + std::to_string(row.launched) +
                             " attacks on the player not at its Core within the time");
        if (row.left_march > 0)
            faults.push_back(who + std::to_string(row.left_march) +
                             " of its creatures left an attack's march for home while sound");
        // An empty value does not equal 0, so a rival that fell or a match that ended before
        // minute 15 is not blamed.
        if (all && row.creatures_at_15 == uint64_t{0}) faults.push_back(who + "no creatures at 15 minutes");
        if (row.early_kills > 0)
            faults.push_back(who + std::to_string(row.early_kills) +
                             " of the player's workers killed by its units before its earliest attack time");
        // The value at minute 30 is there only if the rival lived to that minute, so shorter lives
        // are not judged.
        if (all && row.tiles_at_30 && row.most_creatures_10_30 == 0)
            faults.push_back(who + "no creatures from minute 10 to 30");
        // Growth in either is enough: tiles from 40 to 40 with rooms from 9 to 12 pass.
        if (all && row.tiles_at_30 && *row.tiles_at_30 <= row.tiles_at_10.value_or(0) &&
            row.rooms_at_30.value_or(0) <= row.rooms_at_10.value_or(0))
            faults.push_back(who + "neither its tiles nor its rooms grew from minute 10 to 30");
        // The count and the list are added to together, so a count above 0 means there is a first
        // kill to print.
        if (!row.mission && row.w == 64 && row.own_ground_kills > 0)
            faults.push_back(who + std::to_string(row.own_ground_kills) +
                             " of the player's workers killed on the player's own ground before its earliest attack time "
                             "(at most 0), the first: " + worker_kill_text(row.own_ground_kill_list.front()));
        if (row.mission == uint64_t{29}) {
            // Needs both values; equal numbers count as not grown. When both are missing, the
            // message names minute 5.
            const auto grew = [&](const char* what, const std::optional<uint64_t>& at_5, const std::optional<uint64_t>& at_20) {
                if (!at_5 || !at_20)
                    faults.push_back(who + "no " + what + " at minute " + (at_5 ? "20" : "5") + ": it had fallen (" +
                                     what + " must grow from minute 5 to 20)");
                else if (*at_20 <= *at_5)
                    faults.push_back(who + what + " " + std::to_string(*at_5) + " at minute 5 and " + std::to_string(*at_20) +
                                     " at minute 20 (must grow)");
            };
            grew("room tiles", row.rooms_at_5, row.rooms_at_20);
            grew("creatures", row.creatures_at_5, row.creatures_at_20);
        }
        // What follows is about the match as a whole, and its rows carry the same copies. A row
        // named like the one before it is therefore passed over.
        if (row.match == last_match) continue;
        last_match = row.match;
        // A tower stands where it killed; what the workers keep out of a unit's reach is printed
        // with the table.
        for (const WorkerKill& kill : row.repeats)
            if (kill.tower)
                faults.push_back(row.match + ": a worker killed again by a tower that killed one of its side: " +
                                 worker_kill_text(kill));
        // A missing count is read as 0, so a match that ended before minute 3 is reported too.
        if (row.mission == uint64_t{24} && row.workers_at_3.value_or(0) < 3)
            faults.push_back(row.match + ": the player's workers at 3 minutes " + std::to_string(row.workers_at_3.value_or(0)) +
                             " (at least 3)");
        if (row.march_sleepers > 0)
            faults.push_back(row.match + ": " + std::to_string(row.march_sleepers) +
                             " looks at a creature asleep on a march within 8 tiles of an enemy");
        if (all && row.workers_lost_abroad > 0)
            faults.push_back(row.match + ": " + std::to_string(row.workers_lost_abroad) +
                             " of the player's workers died on a rival's land");
    }
    return faults;
}

// Each line is made in two parts, as is the heading. The widths in the heading's formats and in
// the rows' must be changed together, or the columns drift apart.
std::string rival_trial_table(const std::vector<RivalTrialRow>& rows) {
    std::string out;
    char buf[480];
    std::string line;
    std::snprintf(buf, sizeof buf,
                  "%-20s %-9s %-7s %-6s %-9s %-13s %-9s %-6s %-7s %-21s %-8s %-6s %-13s %-15s %-11s %-10s %-9s %-12s %-13s %-11s %-15s\n",
                  "match", "size", "level", "rival", "aims at", "first attack", "on land", "fell", "played",
                  "attacks/at core/off", "late", "at 15", "workers lost", "march sleepers", "wage walks", "left march", "entered",
                  "early kills", "tiles 10/30", "rooms 10/30", "creatures 10-30");
    line = buf;
    // Drops the line end of the first part so that the second part joins the same line.
    out += line.substr(0, line.size() - 1);
    std::snprintf(buf, sizeof buf, " %-11s %-14s %-15s %-13s %-16s %s\n", "rooms 5/20", "creatures 5/20", "army first/most",
                  "workers at 3", "own-ground kills", "repeat kills");
    out += buf;
    for (const RivalTrialRow& row : rows) {
        const std::string size = std::to_string(row.w) + "x" + std::to_string(row.h);
        const std::string aims = !row.aims_at ? "nobody" : *row.aims_at == 0 ? "player" : "rival " + std::to_string(*row.aims_at);
        // Launched, arrived and called off, then the slowest arrival in minutes, such as "3/2/1
        // (6.4)"; late attacks have their own column.
        const std::string attacks = std::to_string(row.launched) + "/" + std::to_string(row.arrived) + "/" +
                                    std::to_string(row.called_off) + " (" + (row.slowest ? cell(row.slowest) : "-") + ")";
        const std::string at_15 = row.creatures_at_15 ? std::to_string(*row.creatures_at_15) : "-";
        // Prints a pair with "-" for a missing half, so 40 with no later value gives "40/-".
        const auto then = [](const std::optional<uint64_t>& a, const std::optional<uint64_t>& b) {
            return (a ? std::to_string(*a) : "-") + "/" + (b ? std::to_string(*b) : "-");
        };
        const std::string tiles = then(row.tiles_at_10, row.tiles_at_30), rooms = then(row.rooms_at_10, row.rooms_at_30);
        std::snprintf(buf, sizeof buf,
                      "%-20s %-9s %-7s %-6u %-9s %-13s %-9s %-6s %-7.1f %-21s %-8u %-6s %-13u %-15u %-11u %-10u %-9s %-12u %-13s %-11s %-15u\n",
                      row.match.c_str(), size.c_str(), difficulty_name(row.difficulty), static_cast<unsigned>(row.side),
                      aims.c_str(), cell(row.attack).c_str(), cell(row.on_land).c_str(), row.fell ? cell(row.fell).c_str() : "-",
                      static_cast<double>(row.played), attacks.c_str(), static_cast<unsigned>(row.late), at_15.c_str(),
                      static_cast<unsigned>(row.workers_lost_abroad), static_cast<unsigned>(row.march_sleepers),
                      static_cast<unsigned>(row.wage_walks), static_cast<unsigned>(row.left_march), cell(row.entered).c_str(), static_cast<unsigned>(row.early_kills),
                      tiles.c_str(), rooms.c_str(), static_cast<unsigned>(row.most_creatures_10_30));
        line = buf;
        out += line.substr(0, line.size() - 1);
        const std::string army = (row.first_army ? std::to_string(*row.first_army) : "-") + "/" +
                                 (row.largest_army ? std::to_string(*row.largest_army) : "-");
        const std::string workers_at_3 = row.workers_at_3 ? std::to_string(*row.workers_at_3) : "-";
        std::snprintf(buf, sizeof buf, " %-11s %-14s %-15s %-13s %-16u %u\n", then(row.rooms_at_5, row.rooms_at_20).c_str(),
                      then(row.creatures_at_5, row.creatures_at_20).c_str(), army.c_str(), workers_at_3.c_str(),
                      static_cast<unsigned>(row.own_ground_kills), static_cast<unsigned>(row.repeats.size()));
        out += buf;
    }
    // What killed the player's workers early on its own ground, and every repeat kill, once a match.
    std::string last_match;
    for (const RivalTrialRow& row : rows) {
        // Early kills belong to one rival, so they are printed for each row, before the check that
        // passes over rows with the same match name.
        for (const WorkerKill& kill : row.own_ground_kill_list)
            out += "  " + row.match + ", early: " + worker_kill_text(kill) + "\n";
        if (row.match == last_match) continue;
        last_match = row.match;
        for (const WorkerKill& kill : row.repeats)
            out += "  " + row.match + ", again: " + worker_kill_text(kill) + "\n";
    }
    return out;
}

}  // namespace bm
