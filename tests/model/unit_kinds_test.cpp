// Tests of the unit kind table: damage by level and gear, room indices, jobs.
#include "model/unit_kinds.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Checks the fixed tables and small lookups for unit kinds, tiles and jobs. Damage is a kind's
// base value raised by level and then by gear, and kinds and jobs must survive the trip from value
// to name and back. A job's target counts in a comparison only where its kind has one. The loops
// walk the kinds by number from 0 to the count, so a new job kind changes one of the totals
// checked after them.
TEST(UnitDamage, ByLevelAndGear) {
    struct Case {
        UnitKind kind;
        uint32_t level;
        uint8_t gear;
        float damage;
    };
    // The level factor is 1 + 0.12 x (level - 1), and gear 1, 2 or 3 multiplies by 1.1, 1.22 or
    // 1.38. For the Knight at level 5 with gear 2 that is 1.48 x 11 x 1.22.
    const Case cases[] = {
        {UnitKind::Knight, 1, 0, 11.0f},
        {UnitKind::Knight, 5, 2, (1.0f + 0.12f * 4.0f) * 11.0f * 1.22f},  // 19.8616
        {UnitKind::Knight, 5, 7, (1.0f + 0.12f * 4.0f) * 11.0f * 1.38f},  // gear above 3 counts as 3
        {UnitKind::Catapult, 1, 1, 40.0f * 1.1f},
        {UnitKind::Trader, 1, 0, 1.0f},
    };
    for (const Case& c : cases) {
        Ent e;
        e.kind = c.kind;
        e.level = c.level;
        e.gear = c.gear;
        // The comparison is exact, so the order of the factors in the table matters: regrouping
        // float products can change the last bit.
        EXPECT_EQ(unit_damage(e), c.damage) << unit_kind_name(c.kind) << " " << c.level << " " << int(c.gear);
    }
    Ent knight;
    knight.kind = UnitKind::Knight;
    knight.level = 5;
    knight.gear = 2;
    EXPECT_NEAR(unit_damage(knight), 19.8616f, 1e-4f);
}

TEST(UnitKindTable, NameKeysAndFlyers) {
    EXPECT_EQ(unit_kind_info(UnitKind::BattleMage).name, "unit.battlemage");
    EXPECT_EQ(unit_kind_info(UnitKind::CaveBear).name, "unit.cavebear");
    EXPECT_EQ(unit_kind_info(UnitKind::Inquisitor).bounty, 250u);
    int flyers = 0;
    for (int k = 0; k < unit_kind_count; ++k) {
        const UnitKind kind = static_cast<UnitKind>(k);
        flyers += is_flyer(kind) ? 1 : 0;
        EXPECT_EQ(unit_kind_from_name(unit_kind_name(kind)), kind);
    }
    EXPECT_EQ(flyers, 5);
    // A name in the wrong case gives no value instead of falling back to some kind.
    EXPECT_FALSE(unit_kind_from_name("worker").has_value());
}

TEST(RoomOfTile, RoomsAndNonRooms) {
    EXPECT_EQ(room_of_tile(TileKind::Treasury), (RoomOfTile{true, 0}));
    EXPECT_EQ(room_of_tile(TileKind::Aerie), (RoomOfTile{true, 7}));
    EXPECT_EQ(room_of_tile(TileKind::Altar), (RoomOfTile{true, 13}));
    // A tile that is no room has index 0, the same as the Treasury, so the flag must be looked at
    // before the index is used.
    for (TileKind k : {TileKind::Core, TileKind::Portal, TileKind::Door, TileKind::Drawbridge, TileKind::Rock}) {
        EXPECT_EQ(room_of_tile(k), (RoomOfTile{false, 0})) << tile_kind_name(k);
    }
}

TEST(Jobs, EqualityTextAndTargets) {
    EXPECT_EQ(job_text(job_at(JobKind::Dig, 517)), "Dig(517)");
    EXPECT_EQ(job_text(job_of(JobKind::Rally)), "Rally");
    EXPECT_EQ(job_text(job_on(JobKind::Attack, 12)), "Attack(12)");
    EXPECT_EQ(job_at(JobKind::Dig, 5), job_at(JobKind::Dig, 5));
    EXPECT_NE(job_at(JobKind::Dig, 5), job_at(JobKind::Dig, 6));
    EXPECT_NE(job_at(JobKind::Dig, 5), job_at(JobKind::Claim, 5));
    // A target left in a job without one does not make two such jobs differ.
    EXPECT_EQ((Job{JobKind::Deliver, 3}), job_of(JobKind::Deliver));
    EXPECT_EQ(job_tile(job_at(JobKind::March, 9)), 9u);
    // Brawl's target is an id, so asking for its tile gives nothing, although the job does hold
    // the number 9.
    EXPECT_FALSE(job_tile(job_on(JobKind::Brawl, 9)).has_value());
    EXPECT_EQ(job_id(job_on(JobKind::Install, 4)), 4u);

    int none = 0, tile = 0, id = 0;
    for (int k = 0; k < job_kind_count; ++k) {
        const JobKind kind = static_cast<JobKind>(k);
        EXPECT_EQ(job_kind_from_name(job_kind_name(kind)), kind);
        switch (job_target_kind(kind)) {
            case JobTarget::Nothing: ++none; break;
            case JobTarget::Tile: ++tile; break;
            case JobTarget::Id: ++id; break;
        }
    }
    // The three groups add up to 34 job kinds. Moving a kind to another group changes how its
    // target is read, and shows here.
    EXPECT_EQ(none, 8);
    EXPECT_EQ(tile, 19);
    EXPECT_EQ(id, 7);
}

TEST(Jobs, TormentTargetsInUnitOrder) {
    std::vector<Ent> units(4);
    units[0].job = job_on(JobKind::Torment, 9);
    units[1].job = job_on(JobKind::Attack, 3);
    units[3].job = job_on(JobKind::Torment, 2);
    // Unit 1 has a target but another job, and unit 2 has its default job, so both are skipped.
    // The ids keep the order of the units and are not sorted.
    EXPECT_EQ(torment_targets(units), (std::vector<uint32_t>{9, 2}));
}

}  // namespace
}  // namespace bm
