// Tests of the feedback queues: bounds, eviction, the viewer rule and hint throttling.
#include "model/feedback.h"

#include "world/masters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bm {
namespace {

// Drives the feedback functions on a Game built by hand and reads back its log, sounds, hint
// times, particles, marks and effects. Tests that need a second side start from game_with_rival,
// which adds a master for side 2; switch_master then picks who acts, with side 0 as the viewer.
// Time passes when a test writes game.time. Random values are checked against a copy of fx_rng,
// which must be drawn from in the same order as the tested call does.
Game game_with_rival() {
    Game game;
    add_master(game, 2, 10, 10);
    return game;
}

TEST(PostMessage, KeepsTheNewestFifty) {
    Game game;
    // The 51st post pushes out message 1, so the log runs from 2 to 51.
    for (int i = 1; i <= 51; ++i) post_message(game, "msg.n", {std::to_string(i)});
    ASSERT_EQ(game.log.size(), 50u);
    EXPECT_EQ(game.log.front().args, (std::vector<std::string>{"2"}));
    EXPECT_EQ(game.log.back().args, (std::vector<std::string>{"51"}));
}

TEST(PostMessage, ReusedRecordsCarryNothingOverAndKeepTheirRoom) {
    Game game;
    const std::string long_text(100, 'x');
    // The first records get long text and then five arguments, more than the later messages have,
    // so anything left behind after recycling would show up in the comparisons below.
    post_message(game, "msg.a.rather.long.message.key", {long_text, MessageArg{"@", "unit.chainbreaker"}, "3"});
    post_message(game, "msg.b", {"1", "2", "3", "4", "5"});
    recycle_log(game);
    EXPECT_TRUE(game.log.empty());
    // The records come back in any order: each must hold exactly what was posted into it.
    post_message(game, "msg.c", {"x"});
    post_message(game, "msg.d");
    // A two-part MessageArg is stored joined: "@boss." and "king" read back as "@boss.king".
    post_message(game, "msg.e", {long_text, long_text, MessageArg{"@boss.", "king"}});
    ASSERT_EQ(game.log.size(), 3u);
    EXPECT_EQ(game.log[0], (LogMessage{"msg.c", {"x"}}));
    EXPECT_EQ(game.log[1], (LogMessage{"msg.d", {}}));
    EXPECT_EQ(game.log[2], (LogMessage{"msg.e", {long_text, long_text, "@boss.king"}}));
    // A full log writes the next message over its oldest record, with nothing left of it.
    for (int i = 0; i < 60; ++i) post_message(game, "msg.n", {std::to_string(i), std::to_string(i)});
    // Posts 0 to 59 leave 10 to 59 in the log; this one takes the place of 10, so 11 becomes the
    // oldest.
    post_message(game, "msg.last");
    ASSERT_EQ(game.log.size(), 50u);
    EXPECT_EQ(game.log.front(), (LogMessage{"msg.n", {"11", "11"}}));
    EXPECT_EQ(game.log.back(), (LogMessage{"msg.last", {}}));
}

TEST(PostMessage, OnlyWhileTheViewerActs) {
    Game game = game_with_rival();
    switch_master(game, 2);
    // What is posted while side 2 acts is dropped, not held back: after the switch to side 0 the
    // log has msg.mine alone.
    post_message(game, "msg.rival");
    queue_sound(game, 3);
    EXPECT_TRUE(game.log.empty());
    EXPECT_TRUE(game.sounds.empty());
    switch_master(game, 0);
    post_message(game, "msg.mine");
    ASSERT_EQ(game.log.size(), 1u);
    EXPECT_EQ(game.log[0].key, "msg.mine");
}

TEST(ShowHint, ThrottledPerSlotByGameTime) {
    Game game;
    struct Step {
        float time;
        const char* key;
        bool shown;
    };
    const Step steps[] = {
        {10.0f, "hint.order_attack", true},   // clocks start at -1000: shows at once
        {20.0f, "hint.marks_full", false},    // same slot throttles
        {40.0f, "hint.order_attack", false},  // exactly 30 s later is refused
        {40.02f, "hint.order_attack", true},
        {50.0f, "hint.hungry", true},         // another slot is free
    };
    size_t expected = 0;
    // A refused hint must not move the slot's clock. The one at 20 leaves it at 10, so 40 is
    // exactly 30 s later and 40.02 is the first step past the limit.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.time);
        game.time = s.time;
        // Wrapping the key in a string_view compares the text; two plain char pointers would
        // compare addresses.
        const uint8_t slot = std::string_view(s.key) == "hint.hungry" ? hint_slot::hungry : hint_slot::orders;
        show_hint(game, slot, s.key);
        expected += s.shown ? 1 : 0;
        ASSERT_EQ(game.log.size(), expected);
        if (s.shown) {
            ASSERT_FALSE(game.log.empty());
            EXPECT_EQ(game.log.back().key, s.key);
        }
    }
    // The hint at 50 wrote to its own slot, so this one still has the time of its last shown hint.
    EXPECT_EQ(game.hint_times[hint_slot::orders], 40.02f);
}

TEST(ShowHint, HintsOffOrAnotherSideLeavesTheClockAlone) {
    Game game = game_with_rival();
    game.time = 100.0f;
    game.hints_on = false;
    show_hint(game, 3, "hint.treasury_full");
    // The clock keeps its starting value, so a hint nobody saw does not use up the slot's 30 s.
    EXPECT_EQ(game.hint_times[3], -1000.0f);
    game.hints_on = true;
    switch_master(game, 2);
    show_hint(game, 3, "hint.treasury_full");
    EXPECT_EQ(game.hint_times[3], -1000.0f);
    EXPECT_TRUE(game.log.empty());
}

TEST(QueueSound, SixtyFifthSoundIsLost) {
    Game game;
    // Sounds 0 to 64 are queued. Unlike the log, a full sound queue refuses the newcomer, so the
    // last one kept is 63.
    for (int i = 0; i < 65; ++i) queue_sound_at(game, static_cast<uint8_t>(i), 1.0f, 2.0f);
    ASSERT_EQ(game.sounds.size(), 64u);
    EXPECT_EQ(game.sounds.back().sound, 63);
    EXPECT_EQ(game.sounds[0].at, (MapPoint{1.0f, 2.0f}));
}

TEST(NotifyViewer, ReachesTheViewerWhileARivalActs) {
    Game game = game_with_rival();
    switch_master(game, 2);
    // The gold is set while side 2 acts, so a call that left another master in place would show
    // here as well as in cur_side.
    const float rival_gold = game.gold = 321.0f;
    notify_viewer(game, "msg.x", {"a"}, 7);
    EXPECT_EQ(game.cur_side, 2);
    EXPECT_EQ(game.gold, rival_gold);
    ASSERT_EQ(game.log.size(), 1u);
    ASSERT_EQ(game.sounds.size(), 1u);
    EXPECT_FALSE(game.sounds[0].at.has_value());
    // With no_sound the message goes out alone: the log grows to 2 and the sounds stay at 1.
    notify_viewer(game, "msg.y", {}, no_sound);
    EXPECT_EQ(game.log.size(), 2u);
    EXPECT_EQ(game.sounds.size(), 1u);
}

// What is meant for a side reaches the viewer whoever acts, and telling it swaps no master in:
// the waiting masters keep their order, which the match's own turns then walk.
TEST(NotifyViewer, MessagesForASideReachOnlyTheViewerAndLeaveTheMastersInOrder) {
    Game game = game_with_rival();
    add_master(game, 3, 20, 20);
    switch_master(game, 2);
    // game.masters has the masters who are not acting: with sides 0, 2 and 3 in play and 2 acting,
    // 0 and 3 wait there.
    std::vector<SideIndex> order;
    for (const MasterState& m : game.masters) order.push_back(m.side);
    ASSERT_EQ(order.size(), 2u);

    // Of these five calls, the message for side 3 and the sound for side 2 are dropped, although
    // side 2 is acting. That leaves two messages and two sounds, with the viewer's own second in
    // each list.
    notify_viewer(game, "msg.x", {}, 7);
    post_message_for_side(game, 0, "msg.mine", {"a"});
    post_message_for_side(game, 3, "msg.theirs", {"b"});
    queue_sound_for_side(game, 0, 9, MapPoint{1.0f, 2.0f});
    queue_sound_for_side(game, 2, 10, std::nullopt);

    EXPECT_EQ(game.cur_side, 2);
    std::vector<SideIndex> after;
    for (const MasterState& m : game.masters) after.push_back(m.side);
    EXPECT_EQ(after, order);
    ASSERT_EQ(game.log.size(), 2u);
    EXPECT_EQ(game.log[1].key, "msg.mine");
    EXPECT_EQ(game.log[1].args, std::vector<std::string>{"a"});
    ASSERT_EQ(game.sounds.size(), 2u);
    EXPECT_EQ(game.sounds[1], (SoundCue{MapPoint{1.0f, 2.0f}, 9}));
}

// An alarm sounds for the viewer whoever acts and with hints off, once in 30 s of its slot.
TEST(RaiseAlarm, ReachesTheViewerWithHintsOffAtMostOnceInThirtySeconds) {
    Game game = game_with_rival();
    game.hints_on = false;
    switch_master(game, 2);
    struct Row {
        float time;
        bool sounds;
    };
    // The alarm at 10 refuses 40, exactly 30 s later, and the one at 40.02 refuses 41. Both lists
    // are cleared for each row, so the sizes count that row alone.
    for (const Row row : {Row{10.0f, true}, Row{40.0f, false}, Row{40.02f, true}, Row{41.0f, false}}) {
        SCOPED_TRACE(row.time);
        game.time = row.time;
        game.log.clear();
        game.sounds.clear();
        raise_alarm(game, hint_slot::core_attacked, "hint.core_attacked", 15);
        EXPECT_EQ(game.log.size(), row.sounds ? 1u : 0u);
        EXPECT_EQ(game.sounds.size(), row.sounds ? 1u : 0u);
    }
    // An ordinary hint of the slot is throttled by the alarm's timer: the two share it.
    switch_master(game, 0);
    game.hints_on = true;
    game.log.clear();
    // The time is still 41 from the last row, less than a second after the alarm at 40.02.
    show_hint(game, hint_slot::core_attacked, "hint.core_attacked");
    EXPECT_TRUE(game.log.empty());
}

TEST(PostMessageToSide, NetworkSeatsLocalPlayAndSidesWithoutMaster) {
    {
        SCOPED_TRACE("a network game shows another seat's wave under the network key");
        Game game = game_with_rival();
        game.session_mode = 0;
        // The network key gets one argument more than the caller passed: the seat, "@net.side2"
        // for side 2, is added at the end.
        post_message_to_side(game, "msg.wave", "msg.wave_on_master", {"@dir.n"}, 2, 16);
        ASSERT_EQ(game.log.size(), 1u);
        EXPECT_EQ(game.log[0].key, "msg.wave_on_master");
        EXPECT_EQ(game.log[0].args, (std::vector<std::string>{"@dir.n", "@net.side2"}));
        EXPECT_EQ(game.sounds.size(), 1u);
    }
    {
        SCOPED_TRACE("in local play a rival's message vanishes");
        Game game = game_with_rival();
        post_message_to_side(game, "msg.wave", "msg.wave_on_master", {}, 2, 16);
        EXPECT_TRUE(game.log.empty());
        EXPECT_TRUE(game.sounds.empty());
        // Side 0 still acts and side 2 still waits, so the call leaves no switch of masters
        // behind.
        EXPECT_EQ(game.cur_side, 0);
        EXPECT_EQ(game.masters[0].side, 2);
    }
    {
        SCOPED_TRACE("a side without a master: as for the acting side");
        Game game;
        // Side 4 has no master here, so the plain key is used, and with side 0 acting the viewer
        // gets both message and sound.
        post_message_to_side(game, "msg.wave", "msg.wave_on_master", {}, 4, 15);
        ASSERT_EQ(game.log.size(), 1u);
        EXPECT_EQ(game.log[0].key, "msg.wave");
        EXPECT_EQ(game.sounds.size(), 1u);
    }
}

TEST(SpawnParticles, DrawsFiveNumbersPerParticleEvenWhenFull) {
    Game game;
    // At 900 particles the list takes no more, yet 3 particles of 5 draws each must still move
    // fx_rng on by 15. Otherwise later random effects would depend on how full the list was.
    game.particles.resize(900);
    XorShift32 mirror = game.fx_rng;
    for (int i = 0; i < 15; ++i) rng_next(mirror);
    spawn_particles(game, 2, {1, 1, 0}, 3, {1, 2, 3, 4}, 1, 1, 1, 1);
    EXPECT_EQ(game.particles.size(), 900u);
    EXPECT_EQ(game.fx_rng, mirror);
    EXPECT_EQ(game.rng, XorShift32{});  // the simulation generator is never touched
}

TEST(SpawnParticles, ValuesFromTheFiveDraws) {
    Game game;
    XorShift32 mirror = game.fx_rng;
    spawn_particles(game, 3, {1.0f, 2.0f, 0.5f}, 1, {9, 8, 7, 6}, 2.0f, 3.0f, 4.0f, 0.5f);
    // Declarators in one declaration are evaluated from left to right, so r1 to r5 are the draws
    // in the order spawn_particles makes them: direction, speed, vz, life, size. Swapping two
    // draws there would fail the checks below.
    const float r1 = rng_real(mirror), r2 = rng_real(mirror), r3 = rng_real(mirror), r4 = rng_real(mirror),
                r5 = rng_real(mirror);
    ASSERT_EQ(game.particles.size(), 1u);
    const Particle& p = game.particles[0];
    const float speed = 2.0f * (0.4f + 0.6f * r2);
    EXPECT_FLOAT_EQ(p.vx, std::cos(r1 * 6.2831855f) * speed);
    EXPECT_FLOAT_EQ(p.vz, 3.0f * (0.5f + r3));
    EXPECT_FLOAT_EQ(p.life, 4.0f * (0.6f + 0.6f * r4));
    EXPECT_FLOAT_EQ(p.size, 0.5f * (0.7f + 0.6f * r5));
    EXPECT_EQ(p.kind, 3);
    EXPECT_EQ(p.z, 0.5f);
}

TEST(ParticlePresets, CountsAndTheGroundMarkOfPresetOne) {
    struct Case {
        uint8_t preset;
        size_t particles;
    };
    const Case cases[] = {{1, 47}, {2, 5}, {3, 4}, {4, 18}, {5, 5}, {6, 4}, {7, 18}, {8, 2}};
    for (const Case& c : cases) {
        Game game;
        spawn_particle_preset(game, c.preset, {1, 2, 3, 255}, 5.0f, 5.0f);
        // The cast makes the preset print as a number, since a uint8_t would print as a character.
        EXPECT_EQ(game.particles.size(), c.particles) << int(c.preset);
        EXPECT_EQ(game.ground_marks.size(), c.preset == 1 ? 1u : 0u);
    }
    Game game;
    // With 400 marks the list is full, and a new one pushes out the oldest. The mark at 99 goes,
    // the one at 98 moves to the front and the new one lands at the back.
    game.ground_marks.resize(400);
    game.ground_marks[0].x = 99.0f;
    game.ground_marks[1].x = 98.0f;
    spawn_particle_preset(game, 1, {}, 3.0f, 4.0f);
    ASSERT_EQ(game.ground_marks.size(), 400u);
    EXPECT_EQ(game.ground_marks.front().x, 98.0f);
    EXPECT_EQ(game.ground_marks.back().x, 3.0f);
    EXPECT_EQ(game.ground_marks.back().life, 20.0f);
}

TEST(PushEffect, PresetHeightAndTheBound) {
    Game game;
    // The height is not passed in; it follows from the kind: 0.45 for kind 0 and 0.4 for kind 3.
    push_effect(game, 0, {1, 1, 1, 255}, 1, 2, 3, 4, 0.5f);
    push_effect(game, 3, {1, 1, 1, 255}, 1, 2, 3, 4, 0.5f);
    ASSERT_EQ(game.effects.size(), 2u);
    EXPECT_EQ(game.effects[0].z0, 0.45f);
    EXPECT_EQ(game.effects[1].z0, 0.4f);
    EXPECT_EQ(game.effects[1].kind, 3);
    EXPECT_EQ(game.particles.size(), 4u);
    // A full effects list refuses both new effects, but the particles that come with them are
    // still added, from 4 to 8.
    game.effects.resize(400);
    push_effect(game, 3, {1, 1, 1, 255}, 1, 2, 3, 4, 0.5f);
    push_small_effect(game, 1, 2, 3, 4);
    EXPECT_EQ(game.effects.size(), 400u);
    EXPECT_EQ(game.particles.size(), 8u);  // the preset's particles stay
}

TEST(SpawnSplash, BurstSizeByStrength) {
    struct Case {
        uint8_t liquid;
        float strength;
        size_t particles;
    };
    // Each count is a burst that grows with strength plus a fixed part. Liquid 16 at strength 2
    // bursts 10 x 2 = 20 and adds 1 + 4 + 2 + 1. A NaN strength must land on the lower bound,
    // because converting NaN to an integer is undefined.
    const Case cases[] = {
        {16, 0.3f, 1 + 8 + 4 + 2 + 1},    // 10 x 0.3 = 3, raised to 8
        {16, 2.0f, 1 + 20 + 4 + 2 + 1},
        {15, 0.0f, 10 + 2},               // water: at least 10
        {15, 2.0f, 24 + 2},
        {15, std::nanf(""), 10 + 2},
    };
    for (const Case& c : cases) {
        Game game;
        spawn_splash(game, c.liquid, 1, 1, c.strength, 0, 0);
        EXPECT_EQ(game.particles.size(), c.particles) << int(c.liquid) << " " << c.strength;
    }
}

}  // namespace
}  // namespace bm
