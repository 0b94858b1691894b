// The game-state hash and the camp strength of the demo director.
#include "rules/hash.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "model/master_swap.h"
#include "rules_fixture.h"
#include "world/masters.h"

namespace bm {
namespace {

using test::Match;

// Builds the same small match each time, lets the caller change it and returns the game_state_hash
// of the result. Comparing this with the hash of an unchanged match shows which values the hash
// covers and which it leaves out. Further tests switch the acting master, which must not show in
// the hash, and check camp_strength and the JSON text of a tile rectangle.
uint64_t hash_after(const std::function<void(Game&)>& change) {
    Match m(4, 4);
    m.add_unit(UnitKind::Kobold, 1.5f, 1.5f);
    Rival rival;
    rival.side = 2;
    rival.core = TilePoint{1, 1};
    m.game.rivals.push_back(rival);
    change(m.game);
    return game_state_hash(m.game);
}

TEST(GameStateHash, CoveredValuesChangeIt) {
    const uint64_t base = hash_after([](Game&) {});
    struct Case {
        const char* what;
        std::function<void(Game&)> change;
    };
    // Some changes are easily lost: a bed at tile 0, a waypoint at 0, 0 and an out_sides list
    // holding only side 0 must each differ from having none.
    for (const Case& c : std::vector<Case>{
             {"tick", [](Game& g) { g.tick = 1; }},
             {"rng", [](Game& g) { g.rng.state ^= 1; }},
             {"gold", [](Game& g) { g.gold += 1; }},
             {"tile gold", [](Game& g) { g.map.t[3].g = 1; }},
             {"tile growth", [](Game& g) { g.map.t[3].f = 0.5f; }},
             {"unit job", [](Game& g) { g.ents[0].job = job_at(JobKind::Dig, 3); }},
             {"unit path length", [](Game& g) { g.ents[0].path = {1}; }},
             {"bed at tile 0", [](Game& g) { g.ents[0].bed = TileIndex{0}; }},
             {"waypoint", [](Game& g) { g.ents[0].waypoint = TilePoint{0, 0}; }},
             {"rival radius", [](Game& g) { g.rivals[0].radius = -1; }},
             {"out side 0", [](Game& g) { g.out_sides = {0}; }},
             {"participant", [](Game& g) { g.participants = {2}; }},
             {"ended", [](Game& g) { g.state = 2; }},
             {"a grave", [](Game& g) { g.graves.push_back(Grave{}); }},
         })
        EXPECT_NE(hash_after(c.change), base) << c.what;
}

TEST(GameStateHash, UncoveredValuesLeaveItAlone) {
    const uint64_t base = hash_after([](Game&) {});
    struct Case {
        const char* what;
        std::function<void(Game&)> change;
    };
    // A value that joins the hash has to move from this table to the one above. The fog case fills
    // 16 entries, one for each tile of the 4 by 4 map.
    for (const Case& c : std::vector<Case>{
             {"dig mark side", [](Game& g) { g.map.t[2].mb = 3; }},
             {"unit name", [](Game& g) { g.ents[0].name = 77; }},
             {"unit kills", [](Game& g) { g.ents[0].kills = 4; }},
             {"unit dir", [](Game& g) { g.ents[0].dir = 1.0f; }},
             {"unit gear", [](Game& g) { g.ents[0].gear = 2; }},
             {"rival think", [](Game& g) { g.rivals[0].think_t = 9; }},
             {"messages", [](Game& g) { g.log.push_back(LogMessage{"msg.x", {}}); }},
             {"particles", [](Game& g) { g.particles.push_back(Particle{}); }},
             {"fog", [](Game& g) { g.map.explored.assign(16, true); }},
         })
        EXPECT_EQ(hash_after(c.change), base) << c.what;
}

TEST(GameStateHash, DoesNotDependOnWhichMasterActs) {
    Match m(8, 8);
    add_master(m.game, 3, 5, 5);
    add_master(m.game, 2, 1, 1);
    m.game.gold = 777;
    m.add_unit(UnitKind::Ogre, 2, 2, 2);
    uint64_t h0 = game_state_hash(m.game);
    switch_master(m.game, 2);
    // The acting master's gold lies in Game itself, so after the switch this line changes side 2's
    // gold and not the 777 of side 0.
    m.game.gold = 10;
    uint64_t h_before_change_back = game_state_hash(m.game);
    m.game.gold = 1500;  // side 2's own gold, as add_master left it
    EXPECT_EQ(game_state_hash(m.game), h0);
    EXPECT_NE(h_before_change_back, h0);
    switch_master(m.game, 3);
    // Going by way of side 3 back to side 0 shows that the switches themselves leave no trace in
    // the hash.
    switch_master(m.game, 0);
    EXPECT_EQ(game_state_hash(m.game), h0);
}

TEST(CampStrength, CountsFreeUnitsOfTheCampByTheKindTable) {
    std::vector<Ent> units;
    EXPECT_EQ(camp_strength(units, false).count, 0u);
    EXPECT_EQ(camp_strength(units, false).strength, 0.0f);
    Ent worker;
    worker.kind = UnitKind::Worker;
    worker.max_hp = 1;  // its own hit points play no part
    units.push_back(worker);
    Ent prisoner;
    prisoner.kind = UnitKind::Knight;
    prisoner.hero = true;
    prisoner.captive = 1;
    units.push_back(prisoner);
    Ent dead = worker;
    dead.alive = false;
    units.push_back(dead);
    // Neither the prisoner nor the dead copy counts, so one worker remains, worth sqrt(135), about
    // 11.62, although its own max_hp is 1.
    CampStrength s = camp_strength(units, false);
    EXPECT_EQ(s.count, 1u);
    EXPECT_NEAR(s.strength, std::sqrt(135.0f), 1e-4);
    EXPECT_EQ(camp_strength(units, true).count, 0u);
}

TEST(WriteRectValue, FourIntegerCorners) {
    // The keys come out sorted by name, so x1 stands before y0 although the braces give y0 second.
    // 2147483647 is the largest 32-bit signed integer and has to appear digit for digit.
    EXPECT_EQ(json_value_text(write_rect_value(TileRect{-3, 4, 2147483647, 0})),
              R"({"x0":-3,"x1":2147483647,"y0":4,"y1":0})");
}

}  // namespace
}  // namespace bm
