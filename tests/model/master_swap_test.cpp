// Tests of the master swap: round trips and the order of the waiting list.
#include "model/master_swap.h"

#include "model/thread_state.h"
#include "world/masters.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Checks the swap that puts one master's fields into the game while the others wait as records in
// game.masters. The fixture gives acting side 0 recognisable values and files sides 2 and 3 behind
// it, so a field lost or mixed up shows when whole games are compared. save_master moves the
// acting lists into a record, load_master fills them from one, and switch_master must have the
// effect of both. The acting side is also kept outside the game, read through current_side(), and
// outlives a test's Game object.
Game game_with_masters() {
    Game game;
    game.gold = 777.0f;
    game.hand = {4, 5};
    game.known = {true, false, true};
    game.guard_marks = {12};
    game.room_level = {1, 2};
    game.talents.xp = 42.0f;
    game.incoming.push_back(GoldDeposit{5.0f, 1, TileIndex{3}});
    game.map.core = {20, 21};
    add_master(game, 2, 40, 41);
    add_master(game, 3, 50, 51);
    return game;
}

TEST(SwitchMaster, ToTheActingSideOrAnUnknownSideChangesNothing) {
    Game game = game_with_masters();
    const Game before = game;
    // Side 0 is already acting and side 4 has no record in the list, so neither call has anything
    // to swap.
    switch_master(game, 0);
    switch_master(game, 4);
    EXPECT_EQ(game, before);
}

TEST(SwitchMaster, RoundTripRestoresTheActingMasterAndReordersTheList) {
    Game game = game_with_masters();
    const Game before = game;
    // Side 2 is at index 0 of {2, 3}. Taking it out moves side 3 into index 0 and the saved side 0
    // goes to the end, giving {3, 0}.
    switch_master(game, 2);
    EXPECT_EQ(game.cur_side, 2);
    EXPECT_EQ(game.cur_owner, Side::Rival1);
    EXPECT_EQ(current_side(), 2);
    EXPECT_EQ(game.map.core, (TilePoint{40, 41}));
    EXPECT_EQ(game.gold, 1500.0f);
    EXPECT_TRUE(game.hand.empty());
    EXPECT_EQ(game.known, before.known);  // add_master copied the acting master's tools
    ASSERT_EQ(game.masters.size(), 2u);
    EXPECT_EQ(game.masters[0].side, 3);  // the last record moved into the taken one's place
    EXPECT_EQ(game.masters[1].side, 0);

    // Side 0 is now last in {3, 0}, so no record fills a gap and side 2 is appended, giving {3,
    // 2}. A round trip does not bring back the first order {2, 3}.
    switch_master(game, 0);
    ASSERT_EQ(game.masters.size(), 2u);
    EXPECT_EQ(game.masters[0].side, 3);
    EXPECT_EQ(game.masters[1].side, 2);
    EXPECT_EQ(current_side(), 0);
    // Every acting-master field of side 0 is back.
    Game expected = before;
    // The list's order differs after the round trip, so it is taken from the result and left out
    // of the comparison.
    expected.masters = game.masters;
    EXPECT_EQ(game, expected);
}

// The swap exchanges fields in place; it must leave the game and the list as taking the record
// out, saving the acting master to the end and loading the record would.
TEST(SwitchMaster, EqualsSavingTheActingMasterAndLoadingTheRecord) {
    // Side 2 has a record behind it that must fill its place; side 3 is the last record and leaves
    // no gap.
    for (SideIndex side : {SideIndex{2}, SideIndex{3}}) {
        Game game = game_with_masters();
        game.masters[1].owner = Side::Rival3;
        game.masters[1].flag = TileIndex{9};
        game.masters[1].attack_marks = {7, 8};
        game.masters[1].counts[5] = 11;
        game.masters[1].talents.xp = 3.0f;
        game.masters[0].gear_stock = {1, 2, 3};
        game.masters[0].researchable = {false, true};
        game.springs = 6;
        game.rune_next = 4;

        Game expected = game;
        size_t at = 0;
        while (expected.masters[at].side != side) ++at;
        MasterState taken = std::move(expected.masters[at]);
        // When the taken record is itself the last, the guard skips a move onto itself and
        // pop_back drops the emptied record.
        if (at + 1 != expected.masters.size()) expected.masters[at] = std::move(expected.masters.back());
        expected.masters.pop_back();
        // The save must come before the load, which overwrites the same fields of the game.
        expected.masters.push_back(save_master(expected));
        load_master(expected, std::move(taken));

        switch_master(game, side);
        EXPECT_EQ(game, expected) << "side " << int{side};
        EXPECT_EQ(current_side(), side);
    }
}

TEST(SaveMaster, MovesListsOutAndCopiesRoomLevelsAndGear) {
    Game game = game_with_masters();
    game.gear_stock = {1, 0, 2};
    MasterState rec = save_master(game);
    EXPECT_EQ(rec.hand, (std::vector<uint32_t>{4, 5}));
    EXPECT_TRUE(game.hand.empty());
    EXPECT_TRUE(game.known.empty());
    EXPECT_TRUE(game.incoming.empty());
    EXPECT_TRUE(game.guard_marks.empty());
    EXPECT_EQ(game.room_level, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(game.gear_stock, (std::vector<uint16_t>{1, 0, 2}));
    EXPECT_EQ(rec.owner, Side::Player);
    EXPECT_EQ(rec.core, (TilePoint{20, 21}));
    load_master(game, std::move(rec));
    EXPECT_EQ(game.hand, (std::vector<uint32_t>{4, 5}));
}

// A record with no owner set gets one from its side: 0 gives Player, 4 gives Rival3, 5 and 6 give
// None. An owner that is set wins, as Hero does on side 2.
TEST(LoadMaster, AnAbsentOwnerFollowsTheSide) {
    Game game;
    struct Case {
        SideIndex side;
        Side owner;
    };
    for (Case c : {Case{0, Side::Player}, Case{4, Side::Rival3}, Case{6, Side::None}, Case{5, Side::None}}) {
        MasterState rec;
        rec.side = c.side;
        load_master(game, rec);
        EXPECT_EQ(game.cur_owner, c.owner) << int(c.side);
    }
    MasterState rec;
    rec.side = 2;
    rec.owner = Side::Hero;
    load_master(game, rec);
    EXPECT_EQ(game.cur_owner, Side::Hero);
    // The side kept outside the game would otherwise carry over into the tests that run next in
    // this thread.
    set_current_side(0);
}

TEST(AddMaster, StartingValuesAndTheActingMasterUntouched) {
    Game game = game_with_masters();
    const MasterState& m = game.masters[0];
    EXPECT_EQ(m.side, 2);
    EXPECT_EQ(m.owner, Side::Rival1);
    EXPECT_EQ(m.core, (TilePoint{40, 41}));
    EXPECT_EQ(m.core_hp, 2000.0f);
    EXPECT_EQ(m.gold, 1500.0f);
    EXPECT_EQ(m.mana, 100.0f);
    EXPECT_EQ(m.payday, 150.0f);
    EXPECT_EQ(m.portal_timer, 10.0f);
    EXPECT_EQ(m.wood, 0.0f);
    EXPECT_EQ(game.gold, 777.0f);
    EXPECT_EQ(game.hand, (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(game.known, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace bm
