// The co-op league: its table, branches, scripts, entry zones and the whole built document.
#include "campaign/coop_league.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/lang.h"
#include "campaign/builtin_missions.h"
#include "campaign/carry_over.h"
#include "campaign/custom_mission.h"
#include "campaign/doc_building.h"
#include "campaign/headless_match.h"
#include "campaign/mission_entry.h"
#include "campaign/skirmish.h"
#include "campaign/validation.h"
#include "save/game_json.h"
#include "model/thread_state.h"
#include "rules/hash.h"

namespace bm {
namespace {

// Gives the first trigger of that name, or null. The pointer leads into the mission, so the
// mission must be kept in a variable for as long as the trigger is read.
const TriggerDoc* find_trigger(const MissionDoc& m, const std::string& name) {
    for (const TriggerDoc& t : m.scripts.triggers)
        if (t.name == name) return &t;
    return nullptr;
}

// Names come in document order with repeats kept, so comparing the list checks the order and the
// count as well.
std::vector<std::string> trigger_names(const MissionDoc& m) {
    std::vector<std::string> out;
    for (const TriggerDoc& t : m.scripts.triggers) out.push_back(t.name);
    return out;
}

// A wrong index or a block of another kind throws, which fails the test instead of reading
// something else. The reference points into the trigger.
const block::Spawn& spawn_in(const TriggerDoc& t, size_t i) { return std::get<block::Spawn>(t.script.at(i).b); }

std::string zone_of(const block::Spawn& s) { return std::get<place::Zone>(s.place.p).zone; }
// Works for a plain number only; a value of any other kind throws.
double num_of(const Val& v) { return std::get<val::Num>(v.v).n; }

// Missions 1 to 20 form a chain by key, and a branch jumps over one link: from 4 to c06 and from
// 15 to c17.
TEST(LeagueMission, KeysChainAndOnlyTwoMissionsBranch) {
    select_language("en");
    for (uint32_t n = 1; n <= league_mission_count; ++n) {
        SCOPED_TRACE(n);
        const MissionDoc m = league_mission(n);
        char key[8];
        std::snprintf(key, sizeof key, "c%02u", n);
        EXPECT_EQ(m.key, key);
        EXPECT_EQ(m.seed, 9100 + n);
        EXPECT_EQ(m.portals, 2u);
        EXPECT_EQ(m.gen.rivals, 0);
        EXPECT_EQ(m.gen.surface, n == 20);
        // The missions lie on a grid of five columns, and the integer division picks the row.
        // Mission 7 has column 6 % 5 = 1 and row 6 / 5 = 1, so it stands at (260, 180).
        EXPECT_EQ(m.pos, (std::pair<float, float>{220.0f * ((n - 1) % 5) + 40.0f, 140.0f * ((n - 1) / 5) + 40.0f}));
        if (n < 20) {
            char next[8];
            std::snprintf(next, sizeof next, "c%02u", n + 1);
            EXPECT_EQ(m.next, std::optional<std::string>{next});
        } else {
            EXPECT_FALSE(m.next);
        }
        if (n == 4 || n == 15) {
            // The size has to be asserted before branches[0] is read.
            ASSERT_EQ(m.branches.size(), 1u);
            EXPECT_EQ(m.branches[0].id, "detour");
            EXPECT_EQ(m.branches[0].priority, std::optional<uint32_t>{1});
            EXPECT_EQ(m.branches[0].goal, n == 4 ? "Loot(2000)" : "Loot(5000)");
            EXPECT_EQ(m.branches[0].next, n == 4 ? "c06" : "c17");
        } else {
            EXPECT_TRUE(m.branches.empty());
        }
        // Missions 9 and 19 have no goals and need another way to win, which the boss test below
        // checks.
        EXPECT_EQ(m.goals.empty(), n == 9 || n == 19);
    }
}

// The waves flag alone tells whether waves come: mission 12 has them with a limit of 0, and
// missions without them still hold a first_wave of 300.
TEST(LeagueMission, WavesOnlyWhereTheTableHasThem) {
    struct Row {
        uint32_t n;
        bool waves;
        float first;
        uint32_t limit;
    };
    for (const Row& r : {Row{1, false, 300, 0}, Row{3, true, 240, 3}, Row{11, true, 240, 5}, Row{12, true, 300, 0},
                         Row{13, false, 300, 0}, Row{20, false, 300, 0}}) {
        const MissionDoc m = league_mission(r.n);
        EXPECT_EQ(m.waves, r.waves) << r.n;
        EXPECT_EQ(m.first_wave, r.first) << r.n;
        EXPECT_EQ(m.wave_limit, r.limit) << r.n;
    }
}

TEST(LeagueMission, StoriesBreakLinesAndTitlesKeepThem) {
    select_language("en");
    const MissionDoc m = league_mission(1);
    // A story must hold real line feeds and no backslash followed by n, while the title has to
    // equal the translated text unchanged.
    EXPECT_NE(m.story.find('\n'), std::string::npos);
    EXPECT_EQ(m.story.find("\\n"), std::string::npos);
    EXPECT_EQ(m.title, tr("coop.m01.title"));
}

TEST(LeagueMission, TheLastMissionsTriggersInOrder) {
    select_language("en");
    const MissionDoc m = league_mission(20);
    // The whole list is compared, so adding, renaming or moving a trigger of this mission means
    // changing it here too.
    EXPECT_EQ(trigger_names(m), (std::vector<std::string>{"story1", "story2", "raid1", "raid2", "thieves", "inquisitor",
                                                          "storm", "boss"}));
    const TriggerDoc& thieves = *find_trigger(m, "thieves");
    // Index 1 is the first spawn in these scripts; the block at index 0 is not a part of the
    // check.
    EXPECT_EQ(num_of(spawn_in(thieves, 1).level), 7.0);
    EXPECT_EQ(zone_of(spawn_in(thieves, 1)), "north");
    const TriggerDoc& inquisitor = *find_trigger(m, "inquisitor");
    EXPECT_EQ(spawn_in(inquisitor, 1).kind, "Inquisitor");
    EXPECT_EQ(spawn_in(inquisitor, 2).kind, "Monk");
    EXPECT_EQ(num_of(spawn_in(inquisitor, 2).count), 2.0);
    EXPECT_EQ(num_of(spawn_in(inquisitor, 1).level), 7.0);
    EXPECT_EQ(zone_of(spawn_in(inquisitor, 1)), "south");
    const TriggerDoc& raid = *find_trigger(m, "raid1");
    // The raid may fire again, unlike the thieves, whose trigger is marked once.
    EXPECT_FALSE(raid.once);
    EXPECT_EQ(std::get<trigger::Timer>(raid.kind.t), (trigger::Timer{90, true}));
    // The boss stands in the east from the start; its fall only marks the variable.
    ASSERT_EQ(m.scripts.start.size(), 3u);
    const auto& boss = std::get<block::Spawn>(m.scripts.start[2].b);
    EXPECT_EQ(boss.name, "mossgrim");
    EXPECT_EQ(zone_of(boss), "east");
    const TriggerDoc& fall = *find_trigger(m, "boss");
    // The name given in the start block is what links the boss to this trigger; renaming one
    // without the other would leave its fall unnoticed.
    EXPECT_EQ(std::get<trigger::UnitDies>(fall.kind.t), (trigger::UnitDies{1, "", "mossgrim"}));
    // This mission has goals of its own, so the same place in the script holds SetVar here and Win
    // in missions 9 and 19.
    EXPECT_EQ(std::get<block::SetVar>(fall.script[1].b).name, "boss");
}

TEST(LeagueMission, ThievesAndInquisitorsByMission) {
    struct Row {
        uint32_t n;
        double thief_level;
        const char* thief_zone;
        double inq_level;  // 0: none
        const char* inq_zone;
    };
    // Thieves climb from level 3 in mission 7 to level 7 in mission 19. Where an inquisitor comes
    // too, it has the thieves' level but enters through a different zone.
    for (const Row& r : {Row{6, 0, "", 0, ""}, Row{7, 3, "east", 0, ""}, Row{11, 4, "north", 0, ""},
                         Row{15, 5, "south", 5, "east"}, Row{17, 6, "north", 6, "south"}, Row{19, 7, "east", 7, "north"}}) {
        SCOPED_TRACE(r.n);
        const MissionDoc m = league_mission(r.n);
        const TriggerDoc* thieves = find_trigger(m, "thieves");
        // Presence is checked both ways: a level of 0 demands that the trigger is absent. The
        // assertion also makes the null test below agree with the row.
        ASSERT_EQ(thieves != nullptr, r.thief_level > 0);
        if (thieves) {
            EXPECT_EQ(std::get<trigger::Timer>(thieves->kind.t), (trigger::Timer{420, false}));
            EXPECT_TRUE(thieves->once);
            EXPECT_EQ(num_of(spawn_in(*thieves, 1).level), r.thief_level);
            EXPECT_EQ(zone_of(spawn_in(*thieves, 1)), r.thief_zone);
        }
        const TriggerDoc* inq = find_trigger(m, "inquisitor");
        ASSERT_EQ(inq != nullptr, r.inq_level > 0);
        if (inq) {
            EXPECT_EQ(num_of(spawn_in(*inq, 1).level), r.inq_level);
            EXPECT_EQ(zone_of(spawn_in(*inq, 1)), r.inq_zone);
        }
    }
}

TEST(LeagueMission, BossMissionsWithoutGoalsWinByTheBoss) {
    // Without goals, the fall of the named boss has to win the mission by itself, so the block
    // after the first must be Win.
    for (uint32_t n : {9u, 19u}) {
        const MissionDoc m = league_mission(n);
        const TriggerDoc& fall = *find_trigger(m, "boss");
        EXPECT_TRUE(std::holds_alternative<block::Win>(fall.script.at(1).b)) << n;
        EXPECT_EQ(std::get<trigger::UnitDies>(fall.kind.t).name, n == 9 ? "ambassador" : "marshal");
    }
    // Mission 8 has no boss trigger. The mission is a temporary here, which is fine because the
    // pointer is compared and not followed.
    EXPECT_EQ(find_trigger(league_mission(8), "boss"), nullptr);
}

TEST(LeagueEntryZones, SquaresOfHeroFloorClampedToTheMap) {
    FreeGameSettings settings;
    settings.map_w = 80;
    settings.map_h = 80;
    SkirmishStart s = start_skirmish(9101, settings);
    Game& g = s.game;
    // A Core tile inside a zone keeps its kind.
    const uint64_t kept = 40 * 80 + 68;
    // The tile index 40 * 80 + 68 is the centre of the east zone, (68, 40), so the carving is
    // bound to meet this Core.
    g.map.t[kept].k = TileKind::Core;
    g.map.t[kept].o = Side::Player;
    // The copy is taken after the Core is planted and before the carving, so it shows what each
    // tile was when the zones were cut.
    const std::vector<Tile> before = g.map.t;
    const std::vector<ZoneDoc> zones = carve_entry_zones(g);
    ASSERT_EQ(zones.size(), 3u);
    struct Want {
        const char* name;
        MapPoint from, to;
    };
    // Both corners belong to the zone, so 66 to 70 by 38 to 42 is a square of five by five tiles.
    const Want want[] = {{"east", {66, 38}, {70, 42}}, {"north", {54, 10}, {58, 14}}, {"south", {54, 65}, {58, 69}}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(zones[i].name, want[i].name);
        EXPECT_EQ(zones[i].shape, "rect");
        EXPECT_EQ(zones[i].from, want[i].from);
        EXPECT_EQ(zones[i].to, want[i].to);
        // A rect is given by its two corners; the fields that serve other shapes must stay unset.
        EXPECT_FALSE(zones[i].at || zones[i].radius || zones[i].tiles || zones[i].width);
        for (int y = static_cast<int>(want[i].from.y); y <= static_cast<int>(want[i].to.y); ++y)
            for (int x = static_cast<int>(want[i].from.x); x <= static_cast<int>(want[i].to.x); ++x) {
                // This i is the tile's index, row by row, and hides the zone index of the outer
                // loop, so want[i] must not be used from here on.
                const uint64_t i = static_cast<uint64_t>(y) * 80 + static_cast<uint64_t>(x);
                const Tile& t = g.map.t[i];
                const TileKind was = before[i].k;
                // The kind before carving decides: these four landmarks must stay equal in the
                // whole tile, not just in kind, and all other tiles become hero floor.
                if (was == TileKind::Core || was == TileKind::Portal || was == TileKind::Gate || was == TileKind::Tower) {
                    EXPECT_EQ(t, before[i]) << x << "," << y;
                    continue;
                }
                EXPECT_EQ(t.k, TileKind::Floor) << x << "," << y;
                EXPECT_EQ(t.o, Side::Hero) << x << "," << y;
            }
    }
    EXPECT_EQ(g.map.t[kept].k, TileKind::Core);
    EXPECT_EQ(g.map.t[kept].o, Side::Player);
}

}  // namespace
}  // namespace bm

namespace bm {
namespace {

// Built once: twenty generated maps.
const CampaignDoc& league() {
    // A static local is built at the first call and lives until the program ends, so the reference
    // stays valid and the tests share one build whichever runs first.
    static const CampaignDoc doc = [] {
        // The language must be set before the build, because the document takes its texts from the
        // selected one.
        select_language("en");
        return coop_campaign();
    }();
    return doc;
}

TEST(CoopCampaign, TwentyValidMissionsOnFixedMapsAllFitForCoopPlay) {
    // A size of 50 by 60 is unlike the league's maps, such as 88 by 80 for c04, so a size left
    // over from the build would show.
    set_map_size(50, 60);
    const CampaignDoc& doc = league();
    // Built first here or before: either way the map size is ours again after a build.
    const CampaignDoc again = coop_campaign();
    EXPECT_EQ(map_size().w, 50u);
    EXPECT_EQ(map_size().h, 60u);
    // Two builds in one process must give equal documents, whatever map size was set before.
    EXPECT_EQ(again, doc);
    EXPECT_EQ(doc.name, "League against the Lightwatch");
    EXPECT_EQ(doc.author, "BryndleMarch");
    EXPECT_EQ(doc.language, "en");
    ASSERT_EQ(doc.missions.size(), 20u);
    EXPECT_EQ(validate_campaign(doc.missions), std::vector<std::string>{});
    std::vector<uint64_t> all(20);
    for (uint64_t i = 0; i < 20; ++i) all[i] = i;
    // Fitting missions are reported by index from 0, so the whole league is 0 to 19.
    EXPECT_EQ(coop_custom_missions(doc.missions), all);
    for (const MissionDoc& m : doc.missions) {
        EXPECT_EQ(m.map.kind, MapKind::Fixed) << m.key;
        EXPECT_FALSE(m.map.game.empty()) << m.key;
        EXPECT_EQ(m.zones.size(), 3u) << m.key;
    }
}

TEST(CoopCampaign, TheStoredMapHoldsTheZonesAndBases) {
    const CampaignDoc& doc = league();
    // c04: two islands with springs at (44, 16) and (44, 64) on its 88 x 80 map.
    Result<Game> c04 = game_from_json(doc.missions[3].map.game);
    ASSERT_TRUE(c04) << c04.error();
    EXPECT_EQ(c04->map.w, 88u);
    EXPECT_EQ(c04->map.t[16 * 88 + 44].k, TileKind::ManaSpring);
    EXPECT_EQ(c04->map.t[64 * 88 + 44].k, TileKind::ManaSpring);
    EXPECT_EQ(c04->map.t[64 * 88 + 43].k, TileKind::Treasury);
    EXPECT_EQ(c04->map.t[64 * 88 + 43].g, 375);
    // The east zone of c01 is hero floor but for the landmarks.
    Result<Game> c01 = game_from_json(doc.missions[0].map.game);
    ASSERT_TRUE(c01);
    // The same centre, (68, 40), as in the carving test. A landmark may have kept its place there,
    // so the floor is checked only when none did.
    const Tile& centre = c01->map.t[40 * 80 + 68];
    if (centre.k != TileKind::Core && centre.k != TileKind::Portal && centre.k != TileKind::Gate &&
        centre.k != TileKind::Tower) {
        EXPECT_EQ(centre.k, TileKind::Floor);
        EXPECT_EQ(centre.o, Side::Hero);
    }
    // c15: a chained Chainbreaker in its cave.
    Result<Game> c15 = game_from_json(doc.missions[14].map.game);
    ASSERT_TRUE(c15);
    EXPECT_TRUE(std::any_of(c15->ents.begin(), c15->ents.end(),
                            [](const Ent& e) { return e.kind == UnitKind::Chainbreaker && e.chained; }));
    // The stored match has no script of its own: the mission brings it.
    EXPECT_FALSE(c01->script);
}


// c01 starts without heroes, so its KillAll is dropped; its raid's thread wins it once the raid
// has come and no hero of it is left free.
TEST(CoopCampaign, TheFirstMissionIsWonByKillingItsRaid) {
    HeadlessMatchSetup setup;
    setup.campaign = league();
    setup.mission = 0;
    // This is the mission's own seed, 9100 + 1.
    setup.seed = 9101;
    HeadlessMatch m = start_headless_match(setup);
    ASSERT_TRUE(m.game.mission.has_value());
    EXPECT_TRUE(m.game.mission->goals.empty());
    // The game is captured by reference, so each call counts afresh. Captive heroes are left out,
    // since the win depends on those still free.
    const auto free_heroes = [&] {
        return std::count_if(m.game.ents.begin(), m.game.ents.end(),
                             [](const Ent& e) { return e.alive && e.hero && e.captive == 0; });
    };
    EXPECT_EQ(free_heroes(), 0);
    // After 50 * 149 = 7450 steps the raid is still to come, and 100 more steps bring it in. The
    // gap proves that having no heroes is not a win by itself.
    run_headless_steps(m, 50 * 149);  // no hero, yet nothing won before the raid
    EXPECT_EQ(m.game.state, 0);
    run_headless_steps(m, 50 * 2);
    EXPECT_EQ(free_heroes(), 3);
    // With the raid present and its heroes alive, 250 more steps must not win the mission either.
    run_headless_steps(m, 50 * 5);
    EXPECT_EQ(m.game.state, 0);
    // At least one free hero must remain, or the win below would not come from killing them.
    ASSERT_GT(free_heroes(), 0);
    // Zero hit points stand in for a fight; the steps that follow let the game remove the dead and
    // let the script notice.
    for (Ent& e : m.game.ents)
        if (e.alive && e.hero) e.hp = 0.0f;
    run_headless_steps(m, 50 * 3);
    EXPECT_EQ(free_heroes(), 0);
    EXPECT_EQ(m.game.state, 1);
}

// FNV-1a of a text.
uint64_t text_print(const std::string& text) {
    // The byte is mixed in before the multiplication, and the product wraps at 64 bits by design.
    // The cast to uint8_t keeps a negative char from spreading its sign bits over the hash. An
    // empty text gives the starting value.
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : text) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
    return h;
}

// Every mission starts as it always did: the 30 built-in ones and the league's (started as a
// co-op session does), and the league's documents but c01's script are the same to the byte.
TEST(CoopCampaign, EveryMissionStartsAsItAlwaysDid) {
    // The prints are in mission order from index 0. A change that alters a starting state, even on
    // purpose, shows here, and the table has to follow it.
    const uint64_t builtin[30] = {
        0x9126f2c6204261eaull, 0xad2e8b940b15eabfull, 0x6a768f13affe011cull,
        0x9493d20c31acd92eull, 0x18d6ce9f021740d2ull, 0xa7cc8ca7d47e9425ull,
        0xee1c726f2660f2f3ull, 0xbdd808591cb18e51ull, 0x66a5f7358a5b1426ull,
        0x30cad76a17c079ecull, 0xce0bbe7d2236d06eull, 0xc2cdcd0c16ae6350ull,
        0x8fa2d52a98915ea0ull, 0x0e116d0c99fd1432ull, 0xdb4af47b177a2b03ull,
        0x91ccbec32a27d672ull, 0xb15f5fd1be509db9ull, 0xfa6771125dd77f7full,
        0xeda4c3f41552ef38ull, 0x61c8a53347b30524ull, 0xc1c2399f09071f66ull,
        0x417b1a078786bca2ull, 0xafb4fd66f0e298c4ull, 0x2e3d140aa41dedd4ull,
        0xb10ae1bed24ab935ull, 0xaff05791fd719462ull, 0x9ba7d63c4df01e55ull,
        0x6707a3bde7478012ull, 0x400e15bd6b002f1dull, 0x1d154de165c4c0b9ull,
    };
    // These cover the started games and league_doc the documents, so a mismatch in one table alone
    // tells whether the start or the document moved.
    const uint64_t league_start[20] = {
        0x2e649d90daf95438ull, 0x8d95aeaaed8dd685ull, 0xea5b727813802d38ull,
        0xe283ef569d02c74eull, 0xb8511becaa79a18eull, 0xaac53cd7c43609aeull,
        0x14aae182d900e531ull, 0x3324e1e3be64ae47ull, 0x38bbf895a571cbabull,
        0x2f2bdf1fca3d0397ull, 0x3d2843b213ccc877ull, 0x3d1098437529d839ull,
        0x6969bfa23c406dc7ull, 0xde9b077eb0df676dull, 0x96b00b2a2bcf8113ull,
        0x015c801cb768f718ull, 0x9f974e3ca9d9b34bull, 0xb83d59ac59568cf2ull,
        0x97d70586005b972full, 0x8d6ef2a1727bb167ull,
    };
    // The first print covers c01's stored map text alone, the others the whole mission as JSON, so
    // they are not made alike.
    const uint64_t league_doc[20] = {
        0xf66aa6ab814eebdcull, 0x6ef782fa60037e1bull, 0x37b5e8780fae2999ull,
        0xf800061fc738a913ull, 0xdb67f8439ff8ae1cull, 0xbad87bde3673891eull,
        0xb8bd993b818817c8ull, 0xa7860991eda382a1ull, 0xf7910813b5db4e13ull,
        0xacf0a825fe0b2a5cull, 0x5c34b508db634c22ull, 0x0840ec093075b600ull,
        0x09b3428b60142360ull, 0x1eea3ad21479c85bull, 0xb663155058aab3e2ull,
        0x449988c6d3f1ba40ull, 0xd1703af56647bc56ull, 0xf25f21923e959ba8ull,
        0xe85ffd51af20cc27ull, 0xd5f4da6bf677c237ull,
    };
    const KeptMapSize kept;
    for (uint64_t i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(game_state_hash(enter_campaign_mission(i, {}).game), builtin[i]);
    }
    const CampaignDoc& doc = league();
    for (uint64_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(doc.missions[i].key);
        const MissionDoc& mission = doc.missions[i];
        // The mission's own seed is passed, since another seed could start a different game and
        // miss the print.
        EXPECT_EQ(game_state_hash(start_custom_mission(mission, i, mission.seed, true)), league_start[i]);
        // The script of c01 is left out of the comparison, so just its map is checked and the full
        // document is skipped.
        if (i == 0) {
            EXPECT_EQ(text_print(mission.map.game), league_doc[0]);
            continue;
        }
        // A new writer for each mission keeps earlier output out of the text that is hashed.
        JsonWriter w = json_writer();
        write_mission_doc(w, mission);
        EXPECT_EQ(text_print(w.out), league_doc[i]);
    }
}

}  // namespace
}  // namespace bm
