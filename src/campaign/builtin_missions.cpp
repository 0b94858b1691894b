// builtin_missions: the built-in campaign's missions in play order.
#include "campaign/builtin_missions.h"

#include "model/defences.h"

#include <cstdio>
#include <cstdlib>

namespace bm {
namespace {

// Builds the thirty built-in missions from tables written as code. builtin_missions first pushes
// one row for each mission, in play order; the add_ functions then find missions by key through
// mission_of and assign their rivers, forts, rival cores, islands, caves and creatures. The main
// table must be complete before they run, since a key it lacks ends the program. They fill
// different fields, so their order among themselves does not matter. The list is built anew on
// each call and nothing is kept between calls.
constexpr uint64_t top = 0, right = 1, bottom = 2, left = 3;
// FortDesc holds its towers as bytes, so the casts are done once here and the fort tables stay
// free of them.
constexpr uint8_t arrow = static_cast<uint8_t>(TowerKind::Arrow);
constexpr uint8_t cannon = static_cast<uint8_t>(TowerKind::Cannon);
constexpr uint8_t magic = static_cast<uint8_t>(TowerKind::Magic);

// These goals carry no amount, so theirs is 0; the kinds that need a number are made by the
// functions below.
constexpr Goal shards{GoalKind::Shards, 0};
constexpr Goal heart{GoalKind::Heart, 0};
constexpr Goal kill_all{GoalKind::KillAll, 0};
constexpr Goal towers{GoalKind::Towers, 0};
constexpr Goal rivals{GoalKind::Rivals, 0};
constexpr Goal loot(uint32_t n) { return {GoalKind::Loot, n}; }
constexpr Goal survive(uint32_t n) { return {GoalKind::Survive, n}; }
constexpr Goal springs(uint32_t n) { return {GoalKind::Springs, n}; }
constexpr Goal freed(uint32_t n) { return {GoalKind::Freed, n}; }

// The main table's columns; the seed follows from the key.
BuiltinMission row(const char* key, uint64_t w, uint64_t h, float gold, std::vector<Goal> goals, uint64_t portals,
                   uint64_t treasures, bool gate, bool waves, uint32_t wave_limit, float first_wave,
                   bool gate_defenders, float time_limit, float surface) {
    BuiltinMission m;
    m.key = key;
    m.goals = std::move(goals);
    m.width = w;
    m.height = h;
    m.portals = portals;
    m.treasures = treasures;
    // The number after the key's first letter gives the seed: "m05" gives 5 * 101 = 505 and "m21"
    // gives 2121. Moving a row therefore leaves its seed alone, while renaming its key changes it.
    m.seed = static_cast<uint32_t>(std::atoi(key + 1)) * 101u;
    m.gold = gold;
    m.wave_limit = wave_limit;
    m.first_wave = first_wave;
    m.time_limit = time_limit;
    m.surface = surface;
    m.waves = waves;
    m.gate = gate;
    m.gate_defenders = gate_defenders;
    return m;
}

// water and lava differ only in the fourth member, so a river's kind is chosen by the function's
// name and not by one more bool in the table.
RiverDesc water(float position, int32_t width, uint32_t crossings, bool vertical) {
    return {position, width, crossings, false, vertical};
}
RiverDesc lava(float position, int32_t width, uint32_t crossings, bool vertical) {
    return {position, width, crossings, true, vertical};
}
// Names for the last argument of water and lava.
constexpr bool vertical = true, horizontal = false;

// Many neighbouring parameters are of one integer type, so two swapped numbers in a table still
// compile. garrison_level comes before patrols here. The commander is not among the parameters: it
// stays at FortDesc's default unless led_by sets it.
FortDesc fort(float x, float y, uint32_t w, uint32_t h, std::vector<uint64_t> gates, std::vector<uint8_t> kinds,
              uint32_t tower_level, uint32_t garrison, uint32_t garrison_level, uint32_t patrols, uint32_t vaults,
              uint32_t vault_gold, uint8_t shard_count, bool is_heart) {
    FortDesc f;
    f.gates = std::move(gates);
    f.towers = std::move(kinds);
    f.x = x;
    f.y = y;
    f.width = w;
    f.height = h;
    f.tower_level = tower_level;
    f.garrison = garrison;
    f.patrols = patrols;
    f.garrison_level = garrison_level;
    f.vaults = vaults;
    f.vault_gold = vault_gold;
    f.shards = shard_count;
    f.heart = is_heart;
    return f;
}

// Wraps a fort(...) call in the tables: it takes the fort by value, sets its commander and level,
// and returns it, so forts without a commander need no extra arguments.
FortDesc led_by(FortDesc f, UnitKind commander, uint32_t level) {
    f.commander = static_cast<uint8_t>(commander);
    f.commander_level = level;
    return f;
}

// The third member is 2 for every island, so the tables do not give it.
BaseDisc island(float x, float y, int32_t gold, bool lava_ring, bool spring) { return {x, y, 2, gold, lava_ring, spring}; }

// A cave without a creature is marked by no_unit_kind, with level 0.
BaseSquare cave(float x, float y, int32_t gold) { return {no_unit_kind, 0, x, y, gold}; }
// The arguments run place, creature, level, gold, while BaseSquare wants the creature and level
// first. cave(0.5f, 0.22f, UnitKind::Ogre, 6, 800) is a level 6 ogre and 800 gold.
BaseSquare cave(float x, float y, UnitKind creature, int32_t level, int32_t gold) {
    return {static_cast<uint8_t>(creature), level, x, y, gold};
}

// Searches from the front and returns a reference into the list, so a change through it lands in
// the mission itself. The reference holds only while the list does not grow; the add_ functions
// never add missions.
BuiltinMission& mission_of(std::vector<BuiltinMission>& list, const char* key) {
    for (BuiltinMission& m : list)
        if (m.key == key) return m;
    std::abort();  // a key of the tables below that the main table lacks
}

// Each line assigns the mission's whole list, so a second line for the same key would replace the
// first: several rivers go inside one pair of braces, as for m12. The other tables work the same
// way.
void add_rivers(std::vector<BuiltinMission>& list) {
    mission_of(list, "m02").rivers = {water(0.47f, 4, 0, vertical)};
    mission_of(list, "m05").rivers = {water(0.42f, 4, 1, vertical)};
    mission_of(list, "m06").rivers = {water(0.52f, 5, 1, vertical)};
    mission_of(list, "m07").rivers = {lava(0.45f, 4, 0, vertical)};
    mission_of(list, "m23").rivers = {water(0.55f, 4, 1, vertical)};
    mission_of(list, "m09").rivers = {water(0.5f, 4, 2, horizontal)};
    mission_of(list, "m25").rivers = {water(0.62f, 4, 2, horizontal)};
    mission_of(list, "m12").rivers = {water(0.4f, 4, 1, vertical), lava(0.62f, 4, 1, vertical)};
    mission_of(list, "m13").rivers = {water(0.22f, 4, 1, horizontal)};
    mission_of(list, "m26").rivers = {lava(0.62f, 4, 1, vertical)};
    mission_of(list, "m15").rivers = {water(0.42f, 4, 1, vertical)};
    mission_of(list, "m16").rivers = {lava(0.55f, 4, 2, vertical)};
    mission_of(list, "m17").rivers = {water(0.36f, 4, 2, vertical), water(0.56f, 4, 2, vertical),
                                water(0.5f, 4, 2, horizontal)};
    mission_of(list, "m28").rivers = {water(0.6f, 4, 2, vertical)};
    mission_of(list, "m18").rivers = {lava(0.5f, 4, 1, vertical)};
    mission_of(list, "m19").rivers = {water(0.42f, 4, 2, vertical), lava(0.5f, 4, 2, horizontal)};
    mission_of(list, "m29").rivers = {lava(0.62f, 4, 1, vertical)};
    mission_of(list, "m20").rivers = {water(0.6f, 6, 2, vertical)};
    mission_of(list, "m30").rivers = {water(0.3f, 4, 2, vertical)};
}

// The forts must agree with the goals in the main table. A mission has the heart goal exactly when
// one of its forts has the heart flag, and the shards goal exactly when its forts carry shards.
// Change both tables together.
void add_forts(std::vector<BuiltinMission>& list) {
    const std::vector<uint8_t> none;
    // Each letter is one tower, in order: acma is arrow, cannon, magic, arrow. fort takes its list
    // by value, so the move inside it empties only the copy and these lists can be used again.
    const std::vector<uint8_t> ac{arrow, cannon}, acm{arrow, cannon, magic}, acma{arrow, cannon, magic, arrow};
    const std::vector<uint8_t> acmacm{arrow, cannon, magic, arrow, cannon, magic};
    const std::vector<uint8_t> acmacmac{arrow, cannon, magic, arrow, cannon, magic, arrow, cannon};
    // Read in order: 15 by 13, a gate on the left, no towers, tower level 1, a garrison of 4 at
    // level 1, no patrols, 1 vault, vault gold 1200, 1 shard, no heart.
    mission_of(list, "m01").forts = {fort(0.74f, 0.5f, 15, 13, {left}, none, 1, 4, 1, 0, 1, 1200, 1, false)};
    mission_of(list, "m02").forts = {fort(0.82f, 0.5f, 15, 15, {left}, {arrow}, 1, 4, 1, 1, 1, 1500, 1, false)};
    mission_of(list, "m03").forts = {fort(0.74f, 0.5f, 19, 17, {left, top}, {arrow, arrow}, 1, 6, 1, 2, 1, 1500, 0, false)};
    mission_of(list, "m05").forts = {
        fort(0.78f, 0.5f, 21, 21, {left, bottom}, {arrow, arrow, arrow}, 1, 6, 2, 2, 4, 2000, 0, false)};
    mission_of(list, "m22").forts = {fort(0.82f, 0.5f, 17, 17, {left}, {arrow, arrow}, 1, 5, 2, 1, 1, 1200, 1, false)};
    mission_of(list, "m06").forts = {
        fort(0.84f, 0.5f, 21, 19, {left}, {arrow, cannon, arrow, cannon}, 1, 8, 2, 2, 2, 1500, 0, true)};
    mission_of(list, "m07").forts = {fort(0.8f, 0.45f, 19, 19, {left}, ac, 2, 7, 2, 2, 2, 1800, 1, false)};
    mission_of(list, "m08").forts = {fort(0.6f, 0.27f, 17, 15, {left, bottom}, {arrow}, 1, 4, 2, 1, 3, 1500, 0, false),
                               fort(0.78f, 0.72f, 17, 15, {left, top}, ac, 1, 4, 2, 1, 3, 1500, 0, false)};
    mission_of(list, "m09").forts = {fort(0.76f, 0.24f, 19, 17, {left, bottom}, ac, 2, 7, 2, 2, 1, 1500, 1, false),
                               fort(0.76f, 0.76f, 19, 17, {left, top}, ac, 2, 7, 2, 2, 1, 1500, 1, false)};
    mission_of(list, "m24").forts = {fort(0.86f, 0.6f, 15, 15, {left}, ac, 2, 6, 2, 2, 1, 1200, 0, false)};
    mission_of(list, "m11").forts = {fort(0.72f, 0.5f, 25, 25, {left, top, bottom}, {arrow, cannon, magic, arrow, cannon},
                                    2, 8, 3, 4, 2, 2000, 0, false)};
    mission_of(list, "m12").forts = {fort(0.86f, 0.5f, 21, 25, {left}, acma, 2, 10, 3, 2, 2, 2000, 1, true)};
    // In each loot mission, vaults times vault_gold, summed over its forts, exceeds the goal: 4 *
    // 3500 = 14000 here for 13000, and 2 * 3 * 1500 = 9000 in m08 for 8000. Lowering either number
    // can break that.
    mission_of(list, "m13").forts = {fort(0.75f, 0.55f, 27, 23, {left, top}, acmacm, 2, 12, 3, 3, 4, 3500, 0, false)};
    mission_of(list, "m14").forts = {fort(0.7f, 0.5f, 25, 25, {left, right}, acmacmac, 3, 8, 3, 2, 2, 2000, 0, false)};
    mission_of(list, "m15").forts = {fort(0.74f, 0.5f, 21, 21, {left, top, bottom}, acm, 2, 10, 3, 2, 2, 2000, 0, false)};
    mission_of(list, "m16").forts = {fort(0.84f, 0.5f, 23, 23, {left}, acma, 2, 10, 3, 2, 2, 2000, 0, true)};
    mission_of(list, "m27").forts = {fort(0.86f, 0.5f, 17, 17, {left}, acm, 3, 8, 3, 2, 1, 1500, 0, false)};
    mission_of(list, "m17").forts = {fort(0.82f, 0.24f, 19, 17, {left, bottom}, acm, 2, 8, 3, 2, 2, 2000, 1, false),
                               fort(0.82f, 0.76f, 19, 17, {left, top}, acm, 2, 8, 3, 2, 2, 2000, 1, false)};
    mission_of(list, "m18").forts = {
        led_by(fort(0.84f, 0.5f, 25, 25, {left}, acmacm, 3, 14, 4, 3, 3, 2500, 0, true), UnitKind::Paladin, 5)};
    mission_of(list, "m19").forts = {fort(0.62f, 0.22f, 19, 17, {left, bottom}, acm, 3, 8, 4, 2, 1, 2500, 1, false),
                               fort(0.86f, 0.5f, 19, 19, {left}, acma, 3, 10, 4, 2, 1, 2500, 1, false),
                               fort(0.62f, 0.8f, 19, 17, {left, top}, acm, 3, 8, 4, 2, 1, 2500, 1, false)};
    mission_of(list, "m29").forts = {
        fort(0.85f, 0.5f, 21, 21, {left}, {arrow, cannon, magic, magic}, 3, 12, 4, 2, 2, 2500, 1, false)};
    mission_of(list, "m20").forts = {led_by(fort(0.83f, 0.5f, 29, 29, {left},
                                           {arrow, cannon, magic, arrow, cannon, magic, arrow, magic}, 3, 16, 5, 4, 4,
                                           3000, 1, true),
                                      UnitKind::Paladin, 10)};
    mission_of(list, "m30").forts = {
        led_by(fort(0.8f, 0.5f, 27, 25, {left}, acmacmac, 3, 14, 4, 4, 3, 3000, 0, true), UnitKind::Paladin, 10)};
}

// The missions listed here are exactly those with the rivals goal in the main table, so a mission
// given that goal needs a line here too.
void add_rival_cores(std::vector<BuiltinMission>& list) {
    mission_of(list, "m21").rival_cores = {{0.78f, 0.5f, 0, 2}};
    mission_of(list, "m23").rival_cores = {{0.8f, 0.5f, 1, 3}};
    mission_of(list, "m25").rival_cores = {{0.8f, 0.3f, 1, 2}};
    mission_of(list, "m26").rival_cores = {{0.84f, 0.5f, 2, 3}};
    mission_of(list, "m28").rival_cores = {{0.84f, 0.25f, 1, 2}, {0.84f, 0.75f, 1, 3}};
    mission_of(list, "m30").rival_cores = {{0.86f, 0.15f, 2, 2}, {0.86f, 0.85f, 2, 3}};
}

void add_islands_and_caves(std::vector<BuiltinMission>& list) {
    // Both pairs only name bools for island's last two arguments, so each line reads as its ring
    // and whether it has a spring.
    constexpr bool lava_ring = true, water_ring = false, spring = true, dry = false;
    mission_of(list, "m21").base_discs = {island(0.5f, 0.2f, 1200, water_ring, dry)};
    mission_of(list, "m05").base_discs = {island(0.45f, 0.8f, 1500, water_ring, dry)};
    mission_of(list, "m23").base_discs = {island(0.4f, 0.2f, 2000, water_ring, dry)};
    // All three islands have a spring, matching springs(3) in the main table. m27 and m29 likewise
    // have two for springs(2), so dropping a spring from any of these leaves fewer than its goal
    // names.
    mission_of(list, "m24").base_discs = {island(0.42f, 0.25f, 0, water_ring, spring),
                                    island(0.6f, 0.75f, 800, lava_ring, spring),
                                    island(0.74f, 0.35f, 1200, water_ring, spring)};
    mission_of(list, "m26").base_discs = {island(0.45f, 0.78f, 2500, lava_ring, spring)};
    mission_of(list, "m27").base_discs = {island(0.62f, 0.2f, 0, water_ring, spring), island(0.66f, 0.82f, 0, lava_ring, spring)};
    mission_of(list, "m28").base_discs = {island(0.45f, 0.5f, 2000, water_ring, spring)};
    mission_of(list, "m29").base_discs = {island(0.42f, 0.22f, 2500, lava_ring, spring),
                                    island(0.45f, 0.78f, 2500, lava_ring, spring)};
    mission_of(list, "m30").base_discs = {island(0.2f, 0.2f, 3000, water_ring, spring)};

    mission_of(list, "m22").base_squares = {cave(0.5f, 0.22f, UnitKind::Ogre, 6, 800), cave(0.56f, 0.8f, 1500)};
    // Two of the three caves hold a creature, matching freed(2) in the main table; the third has
    // gold alone. m22 pairs one such cave with freed(1) in the same way.
    mission_of(list, "m27").base_squares = {cave(0.42f, 0.2f, UnitKind::Chainbreaker, 4, 1000),
                                      cave(0.45f, 0.82f, UnitKind::Gargoyle, 6, 1000), cave(0.66f, 0.5f, 3000)};
    mission_of(list, "m29").base_squares = {cave(0.5f, 0.5f, UnitKind::Wyrm, 5, 2000)};
}

void add_creatures(std::vector<BuiltinMission>& list) {
    using enum UnitKind;
    // Equal entries are not merged: the two {Kobold, 3} stay two members of the list.
    mission_of(list, "m08").creatures = {{Ogre, 3}, {Kobold, 3}, {Kobold, 3}, {Spider, 2}};
    mission_of(list, "m15").creatures = {{Ogre, 5},   {Ogre, 4},   {Mage, 5},   {Mage, 4},
                                   {Spider, 4}, {Kobold, 4}, {Kobold, 4}, {Mage, 3}};
}

}  // namespace

// Play order is the order of the push_back lines, not of the key numbers: m21 comes between m04
// and m05. To move a mission, move its row; the other tables find it by key wherever it stands.
std::vector<BuiltinMission> builtin_missions() {
    constexpr bool no = false, yes = true;
    std::vector<BuiltinMission> list;
    // One slot for each row below, so the vector does not reallocate while it fills. It is no
    // limit: a further row would only make it grow.
    list.reserve(30);
    list.push_back(row("m01", 64, 64, 2500, {shards}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m02", 72, 64, 2500, {shards}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m03", 80, 72, 3000, {kill_all}, 1, 0, no, no, 0, 300, no, 0, 0));
    // The wave limit repeats the number of the survive goal, 4 here and 6 in m10, so the two are
    // to be changed together.
    list.push_back(row("m04", 80, 72, 3000, {survive(4)}, 2, 1, yes, yes, 4, 270, no, 0, 0));
    list.push_back(row("m21", 80, 80, 3000, {rivals}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m05", 88, 80, 3000, {loot(6000)}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m22", 88, 88, 3000, {freed(1), shards}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m06", 96, 88, 3000, {heart}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m07", 96, 96, 3000, {shards}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m23", 104, 96, 3000, {rivals}, 1, 0, no, no, 0, 300, no, 0, 0));
    // The one row with a time limit other than 0.
    list.push_back(row("m08", 96, 96, 3000, {loot(8000)}, 1, 0, no, no, 0, 300, no, 900, 0));
    list.push_back(row("m09", 112, 96, 3000, {shards}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m10", 104, 96, 4000, {survive(6)}, 2, 1, yes, yes, 6, 240, no, 0, 0));
    list.push_back(row("m24", 112, 104, 3000, {springs(3)}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m11", 112, 104, 3000, {kill_all}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m25", 120, 104, 3000, {rivals}, 1, 0, yes, yes, 0, 330, no, 0, 0));
    list.push_back(row("m12", 120, 112, 3000, {heart, shards}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m13", 120, 112, 3000, {loot(13000)}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m14", 128, 112, 3000, {towers}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m26", 128, 120, 3000, {rivals}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m15", 128, 120, 5000, {kill_all}, 0, 0, no, no, 0, 300, no, 0, 0));
    // Waves without a gate: this row, m20 and m30 have that pairing, and they alone set
    // gate_defenders.
    list.push_back(row("m16", 128, 128, 3000, {heart}, 1, 0, no, yes, 0, 360, yes, 0, 0));
    list.push_back(row("m27", 136, 128, 3000, {freed(2), springs(2)}, 1, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m17", 136, 136, 3000, {shards, loot(6000)}, 2, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m28", 144, 136, 3000, {rivals}, 2, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m18", 144, 144, 3000, {heart}, 2, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m19", 152, 144, 3000, {shards}, 2, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m29", 152, 152, 3000, {shards, springs(2)}, 2, 0, no, no, 0, 300, no, 0, 0));
    list.push_back(row("m20", 160, 160, 5000, {heart, shards}, 3, 0, no, yes, 0, 420, yes, 0, 0));
    // The only row whose surface is not 0.
    list.push_back(row("m30", 176, 176, 6000, {rivals, heart}, 3, 0, no, yes, 0, 420, yes, 0, 0.48f));
    add_rivers(list);
    add_forts(list);
    add_rival_cores(list);
    add_islands_and_caves(list);
    add_creatures(list);
    return list;
}

}  // namespace bm
