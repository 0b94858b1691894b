// coop_messages: the texts of a co-operative match's turns: the "cmds" message of the local
// player's commands, the check sum ("sum"), and the relay's "turn" that hands every seat's
// commands back. One table of acts serves the writer and the reader.
#pragma once

#include "base/json_value.h"
#include "base/result.h"
#include "menu/lobby_client.h"
#include "model/command.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace bm {

// Received texts longer than this are refused unread.
inline constexpr size_t peer_message_limit = 64 * 1024;

// The seats of a match: the only sides a participant or a gold gift may name.
bool is_seat_side(uint64_t side);

// {"act": A, "seq": s, "side": d} of one command, keys in byte order.
JsonValue command_value(const Command& command);

// {"cmds":[...],"t":"cmds"}, the commands in queue order.
std::string write_cmds_message(const std::vector<Command>& commands);
// {"sum":h,"t":"sum","turn":n}.
std::string write_sum_message(uint32_t turn, uint64_t sum);

// The commands one seat sent for a turn.
struct SeatCommands {
    SideIndex seat = 0;
    std::vector<Command> commands;
};
// {"batches":[{"cmds":[...],"seat":s},...],"participants":[...],"t":"turn","turn":n}: the relay's
// turn, each seat's commands in the order the relay took them.
std::string write_turn_message(uint32_t turn, const std::vector<SideIndex>& participants,
                               const std::vector<SeatCommands>& batches);

// What reading a list of command elements kept and dropped.
struct ReadCommands {
    std::vector<Command> commands;
    size_t dropped = 0;  // a forged side or an argument outside its table
};

// The elements of a "cmds" array. A command whose side is not `seat` (when one is given) or
// whose argument names no entry of its table is dropped; a malformed element refuses the whole
// list.
Result<ReadCommands> read_command_list(const JsonValue& list, std::optional<SideIndex> seat);

// A "cmds" text as the relay receives it from `seat`.
Result<ReadCommands> read_cmds_message(std::string_view text, SideIndex seat);

// One received message: a turn, or another player's check sum.
struct PeerCheck {
    uint32_t turn = 0;
    uint64_t sum = 0;
};
struct PeerMessage {
    std::variant<PeerTurn, PeerCheck> body;
    size_t dropped = 0;  // commands and participants left out
};

// Reads a received text: at most 64 KiB, JSON, tagged "turn" or "sum". Participants other than
// the seats are left out, and so are the commands that a batch holds for another side.
Result<PeerMessage> read_peer_message(std::string_view text);

}  // namespace bm
