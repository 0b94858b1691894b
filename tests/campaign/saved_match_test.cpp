// Saved matches: a long headless match written, read back and written again gives the same text,
// and a match loaded from its save goes on exactly as the one that was saved.
#include "campaign/headless_match.h"
#include "campaign/rival_trial.h"

#include "model/units.h"
#include "rules/hash.h"
#include "save/save_file.h"
#include "script_mission_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bm {
namespace {

constexpr uint64_t steps_per_minute = 3000;

struct SavedMatchCase {
    const char* name;
    uint32_t seed;
    uint64_t w, h;
    Opponents opponents;
    uint64_t minutes_before;  // played before the save
};

void PrintTo(const SavedMatchCase& c, std::ostream* os) { *os << c.name; }

HeadlessMatch played(const SavedMatchCase& c) {
    HeadlessMatchSetup setup;
    setup.seed = c.seed;
    setup.settings.map_w = c.w;
    setup.settings.map_h = c.h;
    setup.opponents = c.opponents;
    setup.claim_first_portal = true;
    HeadlessMatch m = start_headless_match(setup);
    m.script = opening_script(m.game);
    if (c.opponents == Opponents::Gate) m.game.wave_timer = 40.0f;  // early waves: fights, prisoners
    run_headless_steps(m, c.minutes_before * steps_per_minute);
    if (c.opponents == Opponents::Gate) {
        // Records the opening does not reach yet, so that the save and the steps after it hold them.
        Game& g = m.game;
        const TilePoint core = g.map.core;
        const TileIndex beside = static_cast<TileIndex>(core.y + 1) * g.map.w + static_cast<TileIndex>(core.x + 4);
        g.hall.push_back(Fallen{UnitKind::Kobold, 77, 3, 2, 6, 100.5f, 0});
        g.memorials.push_back(Memorial{beside, UnitKind::Kobold, 77, 3});
        Trap spikes;
        spikes.id = g.next_id++;
        spikes.tile = beside;
        spikes.crate_tile = beside;
        g.traps.push_back(spikes);
        g.graves.push_back(Grave{beside, 10.0f, false});
        g.reveals.push_back(Reveal{5.5f, 6.5f, 12.0f});
        g.bridgework.wear.push_back(TileTimer{beside, 0.25f});
        g.happenings = Events{30.0f};
    }
    return m;
}

// The match as the loader leaves it, with the player's switches as the shell sets them.
HeadlessMatch loaded_copy(const HeadlessMatch& m, const std::string& text) {
    SaveRead read = read_save(text);
    EXPECT_TRUE(read.save) << read.detail;
    HeadlessMatch copy = m;
    if (!read.save) return copy;
    copy.game = std::move(read.save->game);
    copy.game.hints_on = m.game.hints_on;
    copy.game.show_markers = m.game.show_markers;
    return copy;
}

// The four values a read does not keep and later steps read.
void restore_unsaved(Game& loaded, const Game& saved) {
    loaded.tick = saved.tick;
    loaded.fog_timer = saved.fog_timer;
    loaded.forge_work = saved.forge_work;
    loaded.incoming = saved.incoming;
}

class SavedMatch : public testing::TestWithParam<SavedMatchCase> {};

TEST_P(SavedMatch, WrittenReadAndWrittenAgainIsTheSameText) {
    HeadlessMatch m = played(GetParam());
    // The save holds what the case is about: waiting masters, or waves and their prisoners.
    if (GetParam().opponents == Opponents::Rivals) {
        EXPECT_FALSE(m.game.masters.empty());
    } else {
        EXPECT_GT(m.game.wave, 1u);
        EXPECT_TRUE(std::any_of(m.game.ents.begin(), m.game.ents.end(), [](const Ent& e) { return e.captive != 0 || e.chained; }));
    }
    std::string text = write_save(m.game);
    SaveRead read = read_save(text);
    ASSERT_TRUE(read.save) << read.detail;
    EXPECT_EQ(write_save(read.save->game), text);
    // A float written as null would not come back as it was: members are null only where a
    // value is absent.
    for (size_t at = text.find(":null"); at != std::string::npos; at = text.find(":null", at + 1)) {
        size_t key_start = text.rfind('"', text.rfind('"', at - 1) - 1);
        std::string key = text.substr(key_start + 1, at - key_start - 2);
        SCOPED_TRACE(key);
        EXPECT_TRUE(key == "bed" || key == "waypoint" || key == "home" || key == "target" || key == "flag" ||
                    key == "mission" || key == "script" || key == "objective" || key == "altar_last" ||
                    key == "here" || key == "happenings" || key == "focus" || key == "owner");
    }
}

TEST_P(SavedMatch, ContinuesWithTheSameTextWhenTheUnsavedValuesAreRestored) {
    HeadlessMatch a = played(GetParam());
    HeadlessMatch b = loaded_copy(a, write_save(a.game));
    restore_unsaved(b.game, a.game);
    for (int minute = 1; minute <= 10; ++minute) {
        run_headless_steps(a, steps_per_minute);
        run_headless_steps(b, steps_per_minute);
        SCOPED_TRACE(minute);
        ASSERT_EQ(write_save(b.game), write_save(a.game));
        ASSERT_EQ(game_state_hash(b.game), game_state_hash(a.game));
    }
}

// On to a step on the script's beat with no forge work or gold on its way.
void to_a_quiet_step(HeadlessMatch& a) {
    for (int n = 0; n < 500 && (a.game.tick % 5 != 0 || a.game.forge_work != 0.0f || !a.game.incoming.empty()); ++n)
        run_headless_steps(a, 1);
}

// The match and its loaded copy played on side by side for ten minutes: the same hash each minute.
void play_on_side_by_side(HeadlessMatch& a, HeadlessMatch& b, uint64_t saved_tick) {
    for (int minute = 1; minute <= 10; ++minute) {
        run_headless_steps(a, steps_per_minute);
        run_headless_steps(b, steps_per_minute);
        SCOPED_TRACE(minute);
        // The loaded match counts its ticks from the load.
        Game probe = b.game;
        probe.tick += saved_tick;
        ASSERT_EQ(game_state_hash(probe), game_state_hash(a.game));
    }
}

TEST_P(SavedMatch, ContinuesWithTheSameHashFromAQuietStep) {
    HeadlessMatch a = played(GetParam());
    to_a_quiet_step(a);
    ASSERT_EQ(a.game.tick % 5, 0u);
    const uint64_t saved_tick = a.game.tick;
    HeadlessMatch b = loaded_copy(a, write_save(a.game));
    play_on_side_by_side(a, b, saved_tick);
}

// A free game whose mission script is under way: threads waiting inside a loop, triggers fired,
// spawned units named.
HeadlessMatch script_played() {
    HeadlessMatch m = test::raid_match(11);
    run_headless_steps(m, 2001);  // 40 s and a step: off the script's beat
    return m;
}

TEST(SavedScriptMatch, WrittenReadAndWrittenAgainIsTheSameText) {
    HeadlessMatch m = script_played();
    ASSERT_TRUE(m.game.script);
    EXPECT_FALSE(m.game.script->threads.empty());
    EXPECT_FALSE(m.game.script->names.empty());
    EXPECT_EQ(m.game.state, 0);
    const std::string text = write_save(m.game);
    SaveRead read = read_save(text);
    ASSERT_TRUE(read.save) << read.detail;
    ASSERT_TRUE(read.save->game.script);
    EXPECT_EQ(read.save->game.script->threads, m.game.script->threads);
    EXPECT_EQ(write_save(read.save->game), text);
}

TEST(SavedScriptMatch, ContinuesWithTheSameTextWhenTheUnsavedValuesAreRestored) {
    HeadlessMatch a = script_played();
    HeadlessMatch b = loaded_copy(a, write_save(a.game));
    restore_unsaved(b.game, a.game);
    for (int minute = 1; minute <= 3; ++minute) {
        run_headless_steps(a, steps_per_minute);
        run_headless_steps(b, steps_per_minute);
        SCOPED_TRACE(minute);
        ASSERT_EQ(write_save(b.game), write_save(a.game));
        ASSERT_EQ(game_state_hash(b.game), game_state_hash(a.game));
    }
    EXPECT_EQ(a.game.state, 1);  // the script won after the load as before it
}

// The plague spreads by the match's own generator: a game saved while it spreads among the heroes
// and loaded again (the visual generator starts afresh) goes on as the one that was never saved.
TEST(SavedPlagueMatch, ContinuesWithTheSameHashWhileThePlagueSpreads) {
    HeadlessMatch a = played(SavedMatchCase{"gate", 31, 64, 64, Opponents::Gate, 2});
    // A band of knights at the gate, every other one sick.
    std::vector<uint32_t> sick;
    const float gx = static_cast<float>(a.game.map.gate.x) + 0.5f;
    const float gy = static_cast<float>(a.game.map.gate.y) + 0.5f;
    for (int k = 0; k < 6; ++k) {
        const uint32_t id = spawn_unit(a.game, UnitKind::Knight, true, 2, gx + 0.3f * static_cast<float>(k % 3),
                                       gy + 0.3f * static_cast<float>(k / 3));
        if (k % 2 != 0) continue;
        a.game.ents[*unit_index(a.game, id)].plague = 12.0f;
        sick.push_back(id);
    }
    for (int n = 0; n < 500 && (a.game.tick % 5 != 0 || a.game.forge_work != 0.0f || !a.game.incoming.empty()); ++n)
        run_headless_steps(a, 1);
    const uint64_t saved_tick = a.game.tick;
    HeadlessMatch b = loaded_copy(a, write_save(a.game));
    size_t caught = 0;
    for (int second = 1; second <= 60; ++second) {
        run_headless_steps(a, 50);
        run_headless_steps(b, 50);
        for (const Ent& e : a.game.ents)
            if (e.hero && e.plague > 0.0f && std::find(sick.begin(), sick.end(), e.id) == sick.end()) {
                sick.push_back(e.id);
                ++caught;
            }
        SCOPED_TRACE(second);
        Game probe = b.game;
        probe.tick += saved_tick;
        ASSERT_EQ(game_state_hash(probe), game_state_hash(a.game));
    }
    EXPECT_GT(caught, 0u);  // the plague did spread
}

// A rival that fell is out of the match for good; no file keeps the list of sides out of it, so a
// load rebuilds it from the match itself. A match saved after one of its two rivals fell (in play,
// to the other rival) goes on as the one never saved: the fallen side counts for nothing again.
TEST(SavedRivalMatch, AMatchSavedAfterARivalFellGoesOnAsTheMatchNeverSaved) {
    HeadlessMatchSetup setup;
    setup.seed = 7;
    setup.settings.map_w = 256;
    setup.settings.map_h = 256;
    setup.opponents = Opponents::Rivals;
    HeadlessMatch a = start_headless_match(setup);
    a.script = opening_script(a.game);
    ASSERT_EQ(a.game.rivals.size(), 2u);
    const auto fallen = [&] {
        return std::count_if(a.game.rivals.begin(), a.game.rivals.end(), [](const Rival& r) { return !r.alive; });
    };
    for (uint64_t t = 0; t < 40 * steps_per_minute && fallen() == 0 && a.game.state == 0; t += 500)
        run_headless_steps(a, 500);
    ASSERT_EQ(fallen(), 1) << "no rival fell in 40 minutes";
    ASSERT_EQ(a.game.state, 0);
    ASSERT_EQ(a.game.out_sides.size(), 1u);
    to_a_quiet_step(a);
    const uint64_t saved_tick = a.game.tick;
    HeadlessMatch b = loaded_copy(a, write_save(a.game));
    EXPECT_EQ(b.game.out_sides, a.game.out_sides);
    play_on_side_by_side(a, b, saved_tick);
}

// A match saved once something has killed a worker of the player's keeps the reach its workers are
// no more sent into: read back it holds the same memory, and it goes on as the match never saved.
// (In the opening no tower shoots the player's imps now; here a unit kills one.)
TEST(SavedTowerDeathMatch, TheReachOfWhatKilledAWorkerIsKeptThroughTheSave) {
    HeadlessMatchSetup setup;
    setup.seed = seed_with_opponents(4, Opponents::Rivals);
    setup.opponents = Opponents::Rivals;
    setup.settings.map_w = setup.settings.map_h = 64;
    setup.settings.difficulty = 2;
    HeadlessMatch a = start_headless_match(setup);
    a.script = rival_trial_opening(a.game);
    for (uint64_t t = 0; t < 10 * steps_per_minute && a.game.tower_deaths.empty(); t += 50) run_headless_steps(a, 50);
    ASSERT_FALSE(a.game.tower_deaths.empty()) << "nothing killed a worker in ten minutes";
    to_a_quiet_step(a);
    const uint64_t saved_tick = a.game.tick;
    const std::string text = write_save(a.game);
    HeadlessMatch b = loaded_copy(a, text);
    EXPECT_EQ(b.game.tower_deaths, a.game.tower_deaths);
    EXPECT_EQ(write_save(b.game), text);
    play_on_side_by_side(a, b, saved_tick);
    EXPECT_EQ(b.game.tower_deaths, a.game.tower_deaths);
}

INSTANTIATE_TEST_SUITE_P(Matches, SavedMatch,
                         testing::Values(SavedMatchCase{"gate", 31, 64, 64, Opponents::Gate, 8},
                                         SavedMatchCase{"rivals", 3, 72, 64, Opponents::Rivals, 4}),
                         [](const testing::TestParamInfo<SavedMatchCase>& info) { return info.param.name; });

}  // namespace
}  // namespace bm
