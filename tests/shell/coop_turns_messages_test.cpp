// The co-op turn messages: exact texts, every act written and read back, and what a received
// text may not carry.
#include "shell/coop_messages.h"
#include "shell/coop_turns.h"

#include <gtest/gtest.h>

#include <string>

namespace bm {
namespace {

// Pins the JSON wire texts of co-op commands, turns and sums from both directions. The writers'
// output is compared with literal strings, then a list covering the acts is written and read back,
// first through the command reader and then through lobby_receive, which files turns in peer_turns
// and sums in peer_checks. The refusal table wraps hand-written command texts in a turn and checks
// whether one command or the whole message is lost. Tests that receive use new LobbyClient
// objects, so no received message carries over between them.
Command cmd(CommandAct act, int32_t seq = 0, SideIndex side = 0) { return Command{act, seq, side}; }

// Keys stand in alphabetical order at every level, not in field order: the rectangle {4, 5, 6, 7}
// is x0, y0, x1, y1 but prints as x0 4, x1 6, y0 5, y1 7. The comparison is on whole strings, so a
// change in spacing, key order or number format fails here.
TEST(CoopTurnsMessages, TheWrittenExamples) {
    EXPECT_EQ(json_value_text(command_value(cmd(act_with_rect(CommandTag::Dig, {4, 5, 6, 7}), 3, 0))),
              R"({"act":{"Dig":{"x0":4,"x1":6,"y0":5,"y1":7}},"seq":3,"side":0})");
    EXPECT_EQ(json_value_text(command_value(cmd(act_attack({2.5f, 3.0f}, std::nullopt)))),
              R"({"act":{"Attack":{"ent":null,"x":2.5,"y":3.0}},"seq":0,"side":0})");
    // A float is widened to double before printing, so 0.1f appears as 0.10000000149011612, and a
    // whole value keeps its ".0". A negative seq is legal.
    EXPECT_EQ(write_cmds_message({cmd(act_plain(CommandTag::CancelOrders), -7, 2),
                                  cmd(act_with_point(CommandTag::Heal, {0.1f, -1.0f}), 8, 2)}),
              R"({"cmds":[{"act":"CancelOrders","seq":-7,"side":2},)"
              R"({"act":{"Heal":{"x":0.10000000149011612,"y":-1.0}},"seq":8,"side":2}],"t":"cmds"})");
    // The tower's argument 3 travels as the name "Rune", while the room's argument 13 stays a
    // number and its rectangle is nested under "r".
    EXPECT_EQ(write_cmds_message({cmd(act_with_rect(CommandTag::Room, {1, 2, 3, 4}, 13), 1, 0),
                                  cmd(act_with_tile(CommandTag::Tower, {9, 8}, 3), 2, 0),
                                  cmd(act_send_gold(4, 250), 3, 0)}),
              R"({"cmds":[{"act":{"Room":{"r":{"x0":1,"x1":3,"y0":2,"y1":4},"room":13}},"seq":1,"side":0},)"
              R"({"act":{"Tower":{"kind":"Rune","x":9,"y":8}},"seq":2,"side":0},)"
              R"({"act":{"SendGold":{"amount":250,"to":4}},"seq":3,"side":0}],"t":"cmds"})");
    // The sum is the largest 64-bit unsigned value, which a detour through a signed integer or a
    // double would not preserve.
    EXPECT_EQ(write_sum_message(10, 18446744073709551615ull), R"({"sum":18446744073709551615,"t":"sum","turn":10})");
}

// One of each act, with values at the edges of their fields.
std::vector<Command> every_act(SideIndex side) {
    // The lowest int32 is written as a subtraction because 2147483648 does not fit an int. The
    // corners are also out of order, with y0 at the maximum and y1 at 0, so the round trip fails
    // if the codec sorts or clamps them.
    const TileRect r{-2147483647 - 1, 2147483647, -1, 0};
    // Attack appears twice, with and without a target unit, since the absent one is written as
    // null. The second Attack and the Talent carry the lowest and highest seq, and unit and gold
    // values reach 4294967295, beyond the signed range.
    return {
        cmd(act_with_rect(CommandTag::Dig, r), 0, side),
        cmd(act_with_rect(CommandTag::Room, {1, 2, 3, 4}, 13), 1, side),
        cmd(act_with_rect(CommandTag::Sell, {5, 6, 7, 8}), 2, side),
        cmd(act_with_rect(CommandTag::Bridge, {1, 1, 2, 2}), 3, side),
        cmd(act_with_rect(CommandTag::Steel, {3, 3, 3, 3}), 4, side),
        cmd(act_with_tile(CommandTag::Siege, {10, -11}, 1), 5, side),
        cmd(act_with_rect(CommandTag::Wall, {0, 0, 9, 0}), 6, side),
        cmd(act_with_rect(CommandTag::Drawbridge, {4, 4, 4, 6}), 7, side),
        cmd(act_with_tile(CommandTag::Tower, {12, 13}, 2), 8, side),
        cmd(act_with_tile(CommandTag::Trap, {14, 15}, 9), 9, side),
        cmd(act_with_point(CommandTag::Cast, {30.25f, 1e-7f}, 8), 10, side),
        cmd(act_with_point(CommandTag::Lightning, {0.1f, 0.2f}), 11, side),
        cmd(act_with_point(CommandTag::Heal, {-3.5f, 2.0f}), 12, side),
        cmd(act_with_point(CommandTag::Summon, {16777216.0f, 3.3f}), 13, side),
        cmd(act_with_tile(CommandTag::Flag, {20, 21}), 14, side),
        cmd(act_with_unit(CommandTag::Pickup, 4294967295u), 15, side),
        cmd(act_with_point(CommandTag::Drop, {7.75f, 8.125f}), 16, side),
        cmd(act_with_unit(CommandTag::Slap, 77), 17, side),
        cmd(act_attack({2.5f, 3.0f}, 4000000000u), 18, side),
        cmd(act_attack({1.0f, 1.0f}, std::nullopt), -2147483647 - 1, side),
        cmd(act_with_tile(CommandTag::Guard, {-5, 6}), 19, side),
        cmd(act_plain(CommandTag::CancelOrders), 20, side),
        cmd(act_with_point(CommandTag::Unmark, {9.5f, 9.5f}), 21, side),
        cmd(act_send_gold(3, 4294967295u), 22, side),
        cmd(act_plain(CommandTag::Talent, 3), 2147483647, side),
    };
}

TEST(CoopTurnsMessages, EveryActWrittenAndReadBackEqual) {
    const std::vector<Command> sent = every_act(2);
    // The seat passed to the reader matches the side inside the commands, so none may be counted
    // as dropped.
    Result<ReadCommands> back = read_cmds_message(write_cmds_message(sent), 2);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->dropped, 0u);
    EXPECT_EQ(back->commands, sent);

    // Through the relay's turn: the batches in order, the participants kept.
    LobbyClient lobby;
    // Seat 2's batch is deliberately placed before seat 0's. The flattened command list must
    // follow batch order, so sorting by seat would fail the comparison below.
    lobby_receive(lobby, write_turn_message(41, {0, 2}, {{2, sent}, {0, every_act(0)}}));
    ASSERT_EQ(lobby.peer_turns.size(), 1u);
    std::vector<Command> both = sent;
    for (const Command& c : every_act(0)) both.push_back(c);
    EXPECT_EQ(lobby.peer_turns[0], (PeerTurn{41, {0, 2}, both}));
}

// A "turn" holding one batch of seat 0 around the given command element text.
std::string turn_with(const std::string& element, const std::string& participants = "[0,2]") {
    // The element text goes into the array unchanged, so a caller can pass several commands joined
    // by commas, or a malformed one.
    return R"({"batches":[{"cmds":[)" + element + R"(],"seat":0}],"participants":)" + participants +
           R"(,"t":"turn","turn":1})";
}

// Most refusal cases append a bad command after this one. Its survival shows that only the bad
// neighbour was removed.
const std::string good = R"({"act":{"Dig":{"x0":1,"x1":2,"y0":1,"y1":2}},"seq":1,"side":0})";

TEST(CoopTurnsMessages, DecodeRefusals) {
    const PeerTurn kept{1, {0, 2}, {cmd(act_with_rect(CommandTag::Dig, {1, 1, 2, 2}), 1, 0)}};
    struct Case {
        const char* name;
        std::string text;
        std::optional<PeerTurn> result;  // none: the whole message is dropped
    };
    // Two outcomes are told apart. A value that can be read but is not allowed, such as room 14 or
    // the trap name "Pit", costs only its own command. An unknown act, a wrong type or a number
    // too wide for its field, such as side 256, costs the whole message. Participants are filtered
    // too: [1,0,7,2] becomes {0, 2}. The oversized case is valid JSON padded with spaces, so its
    // length is the only reason to refuse it.
    const std::vector<Case> cases = {
        {"plain", turn_with(good), kept},
        {"forged side", turn_with(good + R"(,{"act":"CancelOrders","seq":2,"side":2})"), kept},
        {"room 14", turn_with(good + R"(,{"act":{"Room":{"r":{"x0":1,"x1":2,"y0":1,"y1":2},"room":14}},"seq":2,"side":0})"),
         kept},
        {"trap kind 10", turn_with(good + R"(,{"act":{"Trap":{"kind":10,"x":1,"y":1}},"seq":2,"side":0})"), kept},
        {"trap kind unknown", turn_with(good + R"(,{"act":{"Trap":{"kind":"Pit","x":1,"y":1}},"seq":2,"side":0})"),
         kept},
        {"spell unknown", turn_with(good + R"(,{"act":{"Cast":{"spell":"Meteor","x":1.0,"y":1.0}},"seq":2,"side":0})"),
         kept},
        {"siege kind 2", turn_with(good + R"(,{"act":{"Siege":{"which":2,"x":1,"y":1}},"seq":2,"side":0})"), kept},
        {"talent branch 4", turn_with(good + R"(,{"act":{"Talent":{"branch":4}},"seq":2,"side":0})"), kept},
        {"gold to the heroes", turn_with(good + R"(,{"act":{"SendGold":{"amount":5,"to":1}},"seq":2,"side":0})"), kept},
        {"participant 1 and 7", turn_with(good, "[1,0,7,2]"), kept},
        {"unknown act", turn_with(R"({"act":{"Teleport":{"x":1,"y":1}},"seq":2,"side":0})"), std::nullopt},
        {"unknown tag", R"({"t":"teleport","turn":1})", std::nullopt},
        {"room outside a byte", turn_with(R"({"act":{"Room":{"r":{"x0":1,"x1":2,"y0":1,"y1":2},"room":"x"}},"seq":2,"side":0})"),
         std::nullopt},
        {"coordinate outside 32 bits", turn_with(R"({"act":{"Flag":{"x":2147483648,"y":1}},"seq":2,"side":0})"),
         std::nullopt},
        {"side outside a byte", turn_with(R"({"act":"CancelOrders","seq":2,"side":256})"), std::nullopt},
        {"not json", "{\"t\":\"turn\"", std::nullopt},
        {"not an object", "[1,2]", std::nullopt},
        {"oversized", turn_with(good) + std::string(peer_message_limit, ' '), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LobbyClient lobby;
        lobby_receive(lobby, c.text);
        EXPECT_TRUE(lobby.peer_checks.empty());
        // The continue is needed because the comparison below dereferences the optional, which is
        // empty for a dropped message.
        if (!c.result) {
            EXPECT_TRUE(lobby.peer_turns.empty());
            continue;
        }
        // Stops the test before the index below could read an empty list. The cases after a
        // failing one are then not run.
        ASSERT_EQ(lobby.peer_turns.size(), 1u);
        EXPECT_EQ(lobby.peer_turns[0], *c.result);
    }
}

TEST(CoopTurnsMessages, SumsArriveInOrderAndBadOnesAreDropped) {
    LobbyClient lobby;
    lobby_receive(lobby, write_sum_message(20, 5));
    // A negative sum does not fit the unsigned 64-bit field, and in the next message turn
    // 4294967296 is one more than a 32-bit turn can hold. Both are dropped without disturbing the
    // sums around them.
    lobby_receive(lobby, R"({"sum":-1,"t":"sum","turn":30})");
    lobby_receive(lobby, R"({"sum":7,"t":"sum","turn":4294967296})");
    // An extra "seat" key does not spoil a sum. Turn 10 arrives after turn 20 and stays second, so
    // the list keeps arrival order and is not sorted by turn.
    lobby_receive(lobby, R"({"seat":2,"sum":9,"t":"sum","turn":10})");
    EXPECT_EQ(lobby.peer_checks, (std::vector<std::pair<uint32_t, uint64_t>>{{20, 5}, {10, 9}}));
}

}  // namespace
}  // namespace bm
