// Hostile saved games: damaged texts either fail or load into a match that writes back to the same
// text and plays on; the same steps as the fuzz harness, over fixed damage.
#include "save/save_file.h"

#include "base/rng.h"
#include "rules/step.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

Game seed_match() {
    Game g;
    g.map.w = 5;
    g.map.h = 4;
    g.map.t.assign(20, Tile{});
    for (size_t i : {6, 7, 8, 11, 12, 13}) g.map.t[i].k = TileKind::Floor;
    g.map.t[7].o = Side::Player;
    g.map.t[12].k = TileKind::Treasury;
    g.map.t[12].o = Side::Player;
    g.map.core = {1, 1};
    g.map.portals = {{2, 1}};
    g.map.explored.assign(20, true);
    Ent e;
    e.id = 3;
    e.kind = UnitKind::Kobold;
    e.x = 2.5f;
    e.y = 1.5f;
    e.hp = e.max_hp = 40.0f;
    e.job = job_at(JobKind::Dig, 7);
    e.path = {7, 8};
    e.bed = 12;
    g.ents.push_back(e);
    Ent hero = e;
    hero.id = 4;
    hero.kind = UnitKind::Knight;
    hero.hero = true;
    hero.side = 1;
    hero.job = job_on(JobKind::Attack, 3);
    g.ents.push_back(hero);
    g.next_id = 9;
    g.hand = {3};
    Tower t;
    t.id = 5;
    t.tile = 13;
    g.towers.push_back(t);
    Trap p;
    p.id = 6;
    p.tile = 11;
    p.crate_tile = 11;
    g.traps.push_back(p);
    g.torches.push_back(Torch{1, 2, false});
    g.rivals.push_back(Rival{});
    g.rivals[0].side = 2;
    g.masters.push_back(MasterState{});
    g.masters[0].side = 2;
    g.known.assign(52, true);
    g.researchable.assign(52, false);
    g.room_level.assign(14, 1);
    g.gear_stock = {1, 0, 0};
    g.graves.push_back(Grave{12, 1.0f, false});
    g.bridgework.wear.push_back(TileTimer{8, 0.5f});
    return g;
}

// What the fuzz harness does with a text; false when a loaded text does not write back to itself.
bool survives(std::string_view text) {
    SaveRead read = read_save(text);
    if (!read.save) return true;
    // Numbers beyond f32 are written as null by the first write and read back as defaults;
    // from the game's own text on, the bytes must hold.
    SaveRead normal = read_save(write_save(read.save->game));
    if (!normal.save) return false;
    const std::string once = write_save(normal.save->game);
    SaveRead again = read_save(once);
    if (!again.save || write_save(again.save->game) != once) return false;
    step_simulation(read.save->game, {}, 50);
    return true;
}

TEST(HostileSave, DamagedTextsFailOrLoadAndPlay) {
    const std::string good = write_save(seed_match());
    ASSERT_TRUE(read_save(good).save);
    ASSERT_TRUE(survives(good));
    XorShift32 rng{0x1234567u};
    // Numbers that name nothing or overflow tables, put in place of numbers of the text.
    const char* numbers[] = {"0", "1", "4", "19", "20", "21", "255", "256", "65535", "65536", "4294967295",
                             "18446744073709551615", "-1", "1e39", "null", "0.5"};
    int loaded = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string text = good;
        const uint32_t how = rng_below(rng, 3);
        const size_t at = rng_below(rng, static_cast<uint32_t>(text.size()));
        if (how == 0) {
            text[at] = static_cast<char>(rng_next(rng));
        } else if (how == 1) {
            text.erase(at, rng_below(rng, 8) + 1);
        } else {
            // Replace the number that starts at or after `at`.
            size_t start = text.find_first_of("-0123456789", at);
            if (start == std::string::npos) continue;
            size_t end = text.find_first_not_of("-0123456789.e", start);
            text.replace(start, end - start, numbers[rng_below(rng, std::size(numbers))]);
        }
        SCOPED_TRACE(text);
        ASSERT_TRUE(survives(text));
        loaded += read_save(text).save.has_value();
    }
    EXPECT_GT(loaded, 250);  // the damage must reach the check and the steps, not only the parser
}


// A clock or a unit position beyond f32 reads as an infinity; such a match is refused with the
// invalid-savegame message rather than loaded to write nulls into its next autosave.
TEST(HostileSave, AnInfiniteClockOrUnitPositionIsRefused) {
    Game g = seed_match();
    g.time = 61.25f;
    const std::string good = write_save(g);
    ASSERT_TRUE(read_save(good).save);
    for (const std::string_view value : {"\"time\":61.25", "\"x\":2.5", "\"y\":1.5"}) {
        SCOPED_TRACE(value);
        std::string text = good;
        const size_t at = text.find(value);
        ASSERT_NE(at, std::string::npos);
        const size_t colon = value.find(':') + 1;
        text.replace(at + colon, value.size() - colon, "-1e39");
        const SaveRead read = read_save(text);
        EXPECT_FALSE(read.save.has_value());
        EXPECT_EQ(save_fault_key(read.fault), "save.err_invalid");
    }
}

}  // namespace
}  // namespace bm
