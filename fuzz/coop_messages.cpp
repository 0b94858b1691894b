// Fuzzes the reader of what another player's machine sends: whatever arrives, a message it keeps
// names only seats, and the commands of a "cmds" text it keeps write and read back the same.
#include "fuzz/harness.h"

#include "shell/coop_messages.h"

#include <string_view>

namespace {

using namespace bm;

int run(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (Result<PeerMessage> m = read_peer_message(text); m) {
        fuzz::require(size <= peer_message_limit);
        if (const PeerTurn* turn = std::get_if<PeerTurn>(&m->body))
            for (SideIndex side : turn->participants) fuzz::require(is_seat_side(side));
    }
    if (Result<ReadCommands> cmds = read_cmds_message(text, 2); cmds) {
        for (const Command& c : cmds->commands) fuzz::require(c.side == 2);
        const Result<ReadCommands> again = read_cmds_message(write_cmds_message(cmds->commands), 2);
        fuzz::require(again && again->commands == cmds->commands && again->dropped == 0);
    }
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(coop_messages, run)
