// job_search: the neighbour tests, the help and delivery searches, leaving, torches and claim rewards.
#include "world/job_search.h"

#include "model/units.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::blank_game;
using test::tile;

// Checks how workers and creatures choose work on a small map, and how claimed tiles pay out. The
// tests write tiles, plans, towers and units straight into a Game, call a search, then compare the
// tile index, path or job it gives. The neighbour tests look around a single tile, while the path
// searches end on a tile from which the matching neighbour test succeeds. Reservation keys in r
// link the two: 0 is free, and a worker's own key does not shut it out. Indices are y * 32 + x, so
// they fit just maps 32 tiles wide.
constexpr TileIndex at(int32_t x, int32_t y) { return static_cast<TileIndex>(y) * 32 + static_cast<TileIndex>(x); }

Game small() {
    Game g = blank_game(32, 32, TileKind::Floor);
    g.map.core = {3, 3};
    return g;
}

// Sets the dig mark, the side that made it and the reservation key. Owner, gold and f stay as they
// were, so a test that depends on them must set them itself.
void mark(Game& g, int32_t x, int32_t y, TileKind k, uint32_t r, SideIndex side = 0) {
    Tile& t = tile(g, x, y);
    t.k = k;
    t.m = true;
    t.mb = side;
    t.r = r;
}

TEST(JobTests, MarkedDigTileNear) {
    Game g = small();
    mark(g, 10, 9, TileKind::Earth, 0);   // north, free
    mark(g, 11, 10, TileKind::Gold, 7);   // east, reserved by the asking worker (key 7)
    mark(g, 10, 11, TileKind::Earth, 9);  // south, reserved by another
    // Key 7 may use both the free north tile and its own east one, and east is expected. Key 5 is
    // shut out of east by r 7 and of south by r 9, which leaves north.
    EXPECT_EQ(marked_dig_tile_near(g.map.t, at(10, 10), 7, 0), at(11, 10));
    EXPECT_EQ(marked_dig_tile_near(g.map.t, at(10, 10), 5, 0), at(10, 9));
    EXPECT_EQ(marked_dig_tile_near(g.map.t, at(10, 10), 5, 2), std::nullopt);  // marks of another side
    tile(g, 10, 9).r = 3;
    EXPECT_EQ(marked_dig_tile_near(g.map.t, at(10, 10), 5, 0), std::nullopt);

    mark(g, 20, 19, TileKind::Mushroom, 0);
    // The mark and the free reservation are the same in both calls, so f alone decides: a Mushroom
    // at 0.5 is refused and one at 0 is offered.
    tile(g, 20, 19).f = 0.5f;
    EXPECT_EQ(marked_dig_tile_near(g.map.t, at(20, 20), 1, 0), std::nullopt);
    tile(g, 20, 19).f = 0.0f;
    EXPECT_EQ(marked_dig_tile_near(g.map.t, at(20, 20), 1, 0), at(20, 19));
    mark(g, 21, 20, TileKind::Floor, 0);  // not diggable
    tile(g, 20, 19).m = false;
    EXPECT_EQ(marked_dig_tile_near(g.map.t, at(20, 20), 1, 0), std::nullopt);
}

TEST(JobTests, WallPlansReinforcementTowersAndPrisoners) {
    Game g = small();
    g.wall_plans = {{at(10, 9), 2}, {at(11, 10), 0}, {at(10, 11), 0}};
    // A plan carries a tile and a side, but its reservation sits in the tile's r. Key 4 therefore
    // loses the east plan to key 9 and gets the south one.
    tile(g, 11, 10).r = 9;
    EXPECT_EQ(adjacent_wall_plan(g, at(10, 10), 4), at(10, 11));  // the north plan is another side's
    EXPECT_EQ(adjacent_wall_plan(g, at(10, 10), 9), at(11, 10));

    tile(g, 15, 14).k = TileKind::Earth;
    tile(g, 16, 15).k = TileKind::Earth;
    tile(g, 15, 14).rf = true;
    EXPECT_EQ(reinforceable_wall_near(g, at(15, 15), 1), std::nullopt);  // not the acting side's ground
    tile(g, 15, 15).o = Side::Player;
    EXPECT_EQ(reinforceable_wall_near(g, at(15, 15), 1), at(16, 15));
    tile(g, 16, 15).r = 2;
    EXPECT_EQ(reinforceable_wall_near(g, at(15, 15), 1), std::nullopt);

    // Repair starts below full hit points less one. A refusal at 419 and a call at 418 put the
    // full value above 419 and at most 420. The hero tower at (5, 6) also touches (6, 6) and has
    // 10 hit points, yet it is passed over.
    g.towers = {{.id = 8, .kind = TowerKind::Arrow, .tile = at(5, 5), .level = 2, .hp = 419.0f},
                {.id = 9, .kind = TowerKind::Arrow, .tile = at(5, 6), .level = 2, .hp = 10.0f, .hero = true}};
    tile(g, 5, 5).o = Side::Player;
    EXPECT_EQ(tower_needs_repair(g, at(6, 6)), std::nullopt);
    g.towers[0].hp = 418.0f;
    EXPECT_EQ(tower_needs_repair(g, at(6, 6)), 8u);
    EXPECT_EQ(tower_needs_repair(g, at(7, 5)), std::nullopt);
    // A tower on another side's ground is that side's to mend.
    tile(g, 5, 5).o = Side::Rival1;
    EXPECT_EQ(tower_needs_repair(g, at(6, 6)), std::nullopt);
    g.towers.clear();

    // The Knight stands on tile (20, 20). With captive 1 and no carrier it is found from the
    // diagonal tile (21, 21), but not from (22, 21), two columns away.
    spawn_unit(g, UnitKind::Knight, true, 1, 20.5f, 20.5f);
    g.ents[0].captive = 2;
    g.ents[0].carrier = 1;
    EXPECT_EQ(prisoner_near(g.ents, at(21, 21)), std::nullopt);
    g.ents[0].captive = 1;
    g.ents[0].carrier = 0;
    EXPECT_EQ(prisoner_near(g.ents, at(21, 21)), g.ents[0].id);
    EXPECT_EQ(prisoner_near(g.ents, at(22, 21)), std::nullopt);
}

TEST(JobTests, SearchesEndBesideTheWork) {
    Game g = small();
    // The Earth column runs from row 1 to row 30 and cuts the open ground in two, so whatever is
    // searched for from (5, 10) must be reached from the west side.
    for (int32_t y = 1; y < 31; ++y) tile(g, 12, y).k = TileKind::Earth;
    mark(g, 12, 20, TileKind::Earth, 0);
    tile(g, 11, 20).o = Side::Player;
    const TileIndex start = at(5, 10);
    const auto dig = path_to_dig_job(g.map.t, start, 3, 0);
    ASSERT_TRUE(dig.has_value());
    EXPECT_EQ(dig->back(), at(11, 20));
    // The path stops on walkable ground, and the neighbour test run from that last tile finds the
    // marked wall. If the two disagreed, the end of the path would offer no work.
    EXPECT_EQ(marked_dig_tile_near(g.map.t, dig->back(), 3, 0), at(12, 20));
    EXPECT_FALSE(path_to_dig_job(g.map.t, start, 3, 2).has_value());

    // Reinforcing needs the acting side's ground beside an unmarked wall: (11, 20) faces only the
    // marked tile, (11, 21) the plain wall.
    EXPECT_FALSE(path_to_reinforce_spot(g, start, 3).has_value());
    tile(g, 11, 21).o = Side::Player;
    const auto reinforce = path_to_reinforce_spot(g, start, 3);
    ASSERT_TRUE(reinforce.has_value());
    EXPECT_EQ(reinforce->back(), at(11, 21));
    EXPECT_EQ(reinforceable_wall_near(g, reinforce->back(), 3), at(12, 21));

    g.wall_plans = {{at(20, 10), 0}};
    const auto plan = path_to_wall_plan(g, start, 3);
    ASSERT_FALSE(plan.has_value());  // the plan lies beyond the earth wall
    g.wall_plans = {{at(8, 10), 0}};
    EXPECT_EQ(path_to_wall_plan(g, start, 3)->back(), at(7, 10));
    // A plan of another side, or one another worker reserved, is no plan to search for.
    EXPECT_TRUE(any_wall_plan_open(g, 3));
    tile(g, 8, 10).r = 9;
    EXPECT_FALSE(any_wall_plan_open(g, 3));
    EXPECT_FALSE(path_to_wall_plan(g, start, 3).has_value());
    EXPECT_TRUE(any_wall_plan_open(g, 9));
    // Frees the tile before the plan changes sides; otherwise key 9's reservation alone would
    // explain the two refusals that follow.
    tile(g, 8, 10).r = 0;
    g.wall_plans = {{at(8, 10), 2}};
    EXPECT_FALSE(any_wall_plan_open(g, 3));
    EXPECT_FALSE(path_to_wall_plan(g, start, 3).has_value());

    // Only the acting side's tower below its full hit points less one calls for repair.
    tile(g, 5, 14).o = Side::Player;
    g.towers = {Tower{.id = 5, .kind = TowerKind::Magic, .tile = at(5, 14), .level = 1, .hp = 100000.0f}};
    EXPECT_FALSE(any_tower_needs_repair(g));
    EXPECT_FALSE(path_to_damaged_tower(g, start).has_value());
    g.towers = {Tower{.id = 6, .kind = TowerKind::Magic, .tile = at(5, 14), .level = 1, .hp = 100.0f, .hero = true}};
    EXPECT_FALSE(any_tower_needs_repair(g));
    EXPECT_FALSE(path_to_damaged_tower(g, start).has_value());

    g.towers = {Tower{.id = 4, .kind = TowerKind::Magic, .tile = at(5, 14), .level = 1, .hp = 100.0f}};
    EXPECT_TRUE(any_tower_needs_repair(g));
    EXPECT_EQ(path_to_damaged_tower(g, start)->back(), at(5, 13));
    tile(g, 5, 14).o = Side::Rival2;
    EXPECT_FALSE(any_tower_needs_repair(g));
    EXPECT_FALSE(path_to_damaged_tower(g, start).has_value());
}

TEST(JobTests, HelpersCountUpToFour) {
    Game g = small();
    for (int i = 0; i < 6; ++i) {
        spawn_unit(g, UnitKind::Worker, false, 1, 10.5f, 10.5f + 0.1f * i);
        g.ents.back().job = job_at(JobKind::Help, at(11, 10));
    }
    // A worker that still has a path is on its way and does not help yet. The limit of four hides
    // this in the next two checks; it shows further down, where this worker is left out of the
    // count of 2.
    g.ents[5].path = {at(10, 9)};
    EXPECT_EQ(helper_bonus(g.ents, at(11, 10), 0).count, 4u);
    // Each counted helper adds a quarter: 1 + 4 * 0.25 = 2.0 here, 1 + 2 * 0.25 = 1.5 below, and
    // 1.0 with no helper.
    EXPECT_EQ(helper_bonus(g.ents, at(11, 10), 0).factor, 2.0f);
    g.ents[0].alive = false;
    g.ents[1].alive = false;
    // Two are dead, the third is now out of reach and the sixth still has its path, which leaves
    // the fourth and fifth, about 1.04 and 1.08 from the centre.
    g.ents[2].x = 13.2f;  // 1.7 from the tile's centre
    const HelperBonus b = helper_bonus(g.ents, at(11, 10), 0);
    EXPECT_EQ(b.count, 2u);
    EXPECT_EQ(b.factor, 1.5f);
}

// Helpers of one side speed only that side's work: two of the player's and three of a rival's
// stand at the same tile.
TEST(JobTests, HelperBonusCountsOneSidesHelpersOnly) {
    Game g = small();
    for (const SideIndex side : {0, 2, 0, 2, 2}) {
        spawn_unit(g, UnitKind::Worker, false, 1, 10.5f, 10.5f);
        g.ents.back().side = side;
        g.ents.back().job = job_at(JobKind::Help, at(11, 10));
    }
    EXPECT_EQ(helper_bonus(g.ents, at(11, 10), 0).count, 2u);
    EXPECT_EQ(helper_bonus(g.ents, at(11, 10), 2).count, 3u);
    EXPECT_EQ(helper_bonus(g.ents, at(11, 10), 3).count, 0u);
    EXPECT_EQ(helper_bonus(g.ents, at(11, 10), 3).factor, 1.0f);
}

TEST(JobTests, HelpSpotAndHelpJobs) {
    Game g = small();
    tile(g, 12, 10).k = TileKind::Earth;
    const std::vector<TileIndex> targets = {at(12, 10), at(20, 20)};
    EXPECT_EQ(help_spot(targets, g.map.t, at(11, 10)), at(12, 10));
    EXPECT_EQ(help_spot(targets, g.map.t, at(12, 10)), std::nullopt);  // a wall cannot be stood on
    EXPECT_EQ(help_spot(targets, g.map.t, at(20, 20)), at(20, 20));
    // (11, 11) touches (12, 10) at a corner alone, so a help spot must share an edge with its
    // target, unlike the tower and prisoner tests.
    EXPECT_EQ(help_spot(targets, g.map.t, at(11, 11)), std::nullopt);

    // A digger at work on (12, 10) and a free worker further west.
    spawn_unit(g, UnitKind::Worker, false, 1, 11.5f, 10.5f);
    g.ents.back().job = job_at(JobKind::Dig, at(12, 10));
    // The helper is a local copy that is not in g.ents, so the digger stays the one worker there
    // to be helped. The copy starts with the digger's Dig job, which has to be reset.
    Ent helper = g.ents.back();
    helper.x = 5.5f;
    helper.job = job_none();
    ASSERT_TRUE(find_help_job(g, helper));
    EXPECT_EQ(helper.job, job_at(JobKind::Help, at(12, 10)));
    EXPECT_EQ(helper.think, 1.5f);
    ASSERT_FALSE(helper.path.empty());
    EXPECT_EQ(helper.path.back(), at(11, 10));

    // Four helpers, the most that a bonus counts, now stand 1.41 tiles from the centre of (12,
    // 10). A further worker is turned away, and the failed search leaves its job at none.
    for (int i = 0; i < 4; ++i) {
        spawn_unit(g, UnitKind::Worker, false, 1, 11.5f, 11.5f);
        g.ents.back().job = job_at(JobKind::Help, at(12, 10));
    }
    Ent late = helper;
    late.job = job_none();
    late.path.clear();
    EXPECT_FALSE(find_help_job(g, late));
    EXPECT_EQ(late.job, job_none());

    // Another side's idle worker finds no help job at the player's digging.
    Ent stranger = helper;
    stranger.side = 2;
    stranger.job = job_none();
    stranger.path.clear();
    // Takes the four helpers off the job but leaves the digger at index 0, so there is room again
    // and just the stranger's side can keep it out.
    for (size_t i = 1; i < g.ents.size(); ++i) g.ents[i].job = job_none();
    EXPECT_FALSE(find_help_job(g, stranger));
    EXPECT_EQ(stranger.job, job_none());
}

TEST(JobTests, DeliveryGoesToTheTreasuryOrThePlayersCore) {
    Game g = small();
    for (int32_t y = 3; y <= 5; ++y)
        for (int32_t x = 3; x <= 5; ++x) {
            tile(g, x, y).k = TileKind::Core;
            tile(g, x, y).o = Side::Player;
        }
    spawn_unit(g, UnitKind::Worker, false, 1, 15.5f, 4.5f);
    Ent w = g.ents.back();
    ASSERT_TRUE(path_to_treasury(g, w));
    EXPECT_EQ(w.job, job_of(JobKind::Deliver));
    // Core tiles are not entered: coming from the east, the path ends at (6, 4), next to the
    // Core's edge column 5. A path to a Treasury ends on the room tile itself.
    EXPECT_EQ(w.path.back(), at(6, 4));

    tile(g, 20, 4).k = TileKind::Treasury;
    tile(g, 20, 4).o = Side::Player;
    g.counts[0] = 1;
    Ent v = g.ents.back();
    ASSERT_TRUE(path_to_treasury(g, v));
    EXPECT_EQ(v.path.back(), at(20, 4));
    // A side with a Treasury that cannot be reached does not fall back on the Core.
    for (int32_t y = 3; y <= 5; ++y)
        for (int32_t x = 19; x <= 21; ++x)
            if (x != 20 || y != 4) tile(g, x, y).k = TileKind::Rock;
    Ent u = g.ents.back();
    EXPECT_FALSE(path_to_treasury(g, u));
    EXPECT_EQ(u.job, job_none());
}

TEST(JobTests, ASideWithoutTreasuryDeliversBesideItsOwnCore) {
    Game g = small();
    for (int32_t y = 3; y <= 5; ++y)
        for (int32_t x = 3; x <= 5; ++x) {
            tile(g, x, y).k = TileKind::Core;
            tile(g, x, y).o = Side::Player;
            tile(g, x + 20, y).k = TileKind::Core;
            tile(g, x + 20, y).o = Side::Rival1;
        }
    // The acting side is set through cur_side and cur_owner before the search. The worker stands
    // two tiles from the Player's delivery spot at (6, 4) and fourteen from (22, 4), so picking
    // the nearest Core would fail the test.
    g.cur_side = 2;
    g.cur_owner = Side::Rival1;
    spawn_unit(g, UnitKind::Worker, false, 1, 8.5f, 4.5f);
    Ent w = g.ents.back();
    ASSERT_TRUE(path_to_treasury(g, w));
    EXPECT_EQ(w.path.back(), at(22, 4));
}

TEST(JobTests, RoomsAndLeaving) {
    Game g = small();
    tile(g, 20, 20).k = TileKind::Farm;
    tile(g, 20, 20).o = Side::Player;
    tile(g, 20, 20).f = 0.5f;
    tile(g, 25, 20).k = TileKind::Farm;
    tile(g, 25, 20).o = Side::Player;
    tile(g, 25, 20).f = 1.0f;
    spawn_unit(g, UnitKind::Ogre, false, 1, 18.5f, 20.5f);
    const Ent ogre = g.ents.back();
    EXPECT_EQ(path_to_room(g, ogre, TileKind::Farm, 0, false)->back(), at(20, 20));
    EXPECT_EQ(path_to_room(g, ogre, TileKind::Farm, 0, true)->back(), at(25, 20));
    // With the full Farm reserved by key 77, key 0 gets no path at all rather than the nearer Farm
    // at 0.5, while key 77 still reaches its own tile.
    tile(g, 25, 20).r = 77;
    EXPECT_FALSE(path_to_room(g, ogre, TileKind::Farm, 0, true).has_value());
    EXPECT_TRUE(path_to_room(g, ogre, TileKind::Farm, 77, true).has_value());

    // Every portal walled off: the creature leaves at once and frees its bed.
    tile(g, 28, 28).k = TileKind::Portal;
    for (int32_t y = 27; y <= 29; ++y)
        for (int32_t x = 27; x <= 29; ++x)
            if (x != 28 || y != 28) tile(g, x, y).k = TileKind::Rock;
    Ent leaving = ogre;
    tile(g, 9, 9).k = TileKind::Lair;
    // Beds and reservations store the unit's id plus one, which keeps 0 free to mean unused.
    // Leaving must clear both, or the tiles would stay bound to a creature that is gone.
    tile(g, 9, 9).b = leaving.id + 1;
    tile(g, 25, 20).r = leaving.id + 1;
    path_to_target(g, leaving);
    EXPECT_FALSE(leaving.alive);
    EXPECT_EQ(leaving.job, job_of(JobKind::Leave));
    EXPECT_EQ(tile(g, 9, 9).b, 0u);
    EXPECT_EQ(tile(g, 25, 20).r, 0u);

    tile(g, 28, 27).k = TileKind::Floor;
    Ent staying = ogre;
    path_to_target(g, staying);
    EXPECT_TRUE(staying.alive);
    EXPECT_EQ(staying.path.back(), at(28, 28));
}

TEST(JobTests, WanderingFlyersDrawFromTheGameGenerator) {
    Game g = small();
    spawn_unit(g, UnitKind::Bat, false, 1, 15.5f, 15.5f);
    Ent bat = g.ents.back();
    const XorShift32 before = g.rng;
    random_tile_near(g, bat);
    EXPECT_EQ(bat.job, job_of(JobKind::Wander));
    EXPECT_GE(bat.timer, 2.0f);
    EXPECT_LT(bat.timer, 5.0f);
    EXPECT_NE(g.rng.state, before.state);
    ASSERT_FALSE(bat.path.empty());
    EXPECT_LE(bat.path.size(), 40u);
    // The first try's two draws pick the spot.
    XorShift32 r = before;
    // The bat is on tile 15 and 29 values reach 14 tiles each way: a draw of 0 gives 1, a draw of
    // 28 gives 29. x is drawn before y, and this replay has to keep that order.
    const int32_t x = 15 - 14 + static_cast<int32_t>(rng_below(r, 29));
    const int32_t y = 15 - 14 + static_cast<int32_t>(rng_below(r, 29));
    if (x >= 1 && x <= 30 && y >= 1 && y <= 30) { EXPECT_EQ(bat.path.back(), at(x, y)); }
}

TEST(Torches, SpacingAndStandingTorches) {
    Game g = small();
    for (int32_t x = 1; x < 31; ++x) tile(g, x, 5).k = TileKind::Earth;
    for (int32_t x = 1; x < 31; ++x) tile(g, x, 6).o = Side::Player;
    refresh_torches(g);
    std::vector<int32_t> wall_x;
    for (const Torch& t : g.torches) {
        if (t.stand) continue;
        EXPECT_EQ(t.dir, 2u);  // facing south, back toward the floor
        // A torch's wall is a tile index, so the remainder by 32 is its column and the quotient
        // its row. The gap check below takes the columns in list order and needs them to rise from
        // west to east.
        wall_x.push_back(static_cast<int32_t>(t.wall % 32));
        EXPECT_EQ(t.wall / 32, 5u);
    }
    ASSERT_GE(wall_x.size(), 2u);
    for (size_t i = 1; i < wall_x.size(); ++i) EXPECT_GE(wall_x[i] - wall_x[i - 1], 4);

    // A standing torch needs open ground all round; none stands next to the wall row.
    Game open = small();
    tile(open, 15, 15).o = Side::Player;
    place_torches(open, at(15, 15));
    ASSERT_EQ(open.torches.size(), 1u);
    EXPECT_TRUE(open.torches[0].stand);
    tile(open, 17, 15).o = Side::Player;
    place_torches(open, at(17, 15));  // 2 tiles away: too close
    EXPECT_EQ(open.torches.size(), 1u);

    // Torches whose tiles changed are dropped.
    tile(g, wall_x[0], 5).k = TileKind::Floor;
    refresh_torches(g);
    for (const Torch& t : g.torches)
        if (!t.stand) { EXPECT_NE(t.wall, at(wall_x[0], 5)); }
}

TEST(ClaimRewards, VaultShardSpringAndRuneChest) {
    Game g = small();
    tile(g, 10, 10).k = TileKind::Treasury;
    tile(g, 10, 10).g = 640;
    // The 640 is added both to gold, on top of the 1500 the game starts with, and to loot, while
    // the tile keeps its own g of 640.
    claim_special_tile(g, at(10, 10));
    EXPECT_EQ(g.gold, 1500.0f + 640.0f);
    EXPECT_EQ(g.loot, 640.0f);
    EXPECT_EQ(tile(g, 10, 10).g, 640);
    ASSERT_EQ(g.log.size(), 1u);
    EXPECT_EQ(g.log[0].key, "msg.vault_taken");
    EXPECT_EQ(g.log[0].args, (std::vector<std::string>{"640"}));
    ASSERT_EQ(g.sounds.size(), 1u);
    EXPECT_EQ(g.sounds[0].sound, 23);
    ASSERT_EQ(g.effects.size(), 1u);
    EXPECT_EQ(g.effects[0].kind, 5);
    EXPECT_EQ(g.effects[0].life, 1.0f);
    EXPECT_EQ(g.particles.size(), 5u);

    tile(g, 11, 10).k = TileKind::Shard;
    claim_special_tile(g, at(11, 10));
    EXPECT_EQ(g.shards_taken, 1u);
    EXPECT_EQ(g.log.back().key, "msg.shard_taken");
    EXPECT_EQ(g.particles.size(), 5u + 18u);

    tile(g, 12, 10).k = TileKind::RuneChest;
    claim_special_tile(g, at(12, 10));
    EXPECT_EQ(tile(g, 12, 10).k, TileKind::Floor);
    EXPECT_EQ(g.rune_free, 1u);
    EXPECT_EQ(g.log.back().key, "msg.rune_chest");

    tile(g, 13, 10).k = TileKind::ManaSpring;
    claim_special_tile(g, at(13, 10));
    EXPECT_EQ(g.log.back().key, "msg.spring_taken");
    EXPECT_EQ(g.sounds.back().sound, 31);

    // The log length is taken first, so a message from either call would show: one tile is a
    // Treasury with g 0, the other plain Floor.
    const size_t logs = g.log.size();
    tile(g, 14, 10).k = TileKind::Treasury;  // an empty treasury gives nothing
    claim_special_tile(g, at(14, 10));
    claim_special_tile(g, at(15, 10));
    EXPECT_EQ(g.log.size(), logs);
}

}  // namespace
}  // namespace bm
