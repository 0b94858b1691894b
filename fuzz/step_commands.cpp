// Fuzzes the step driver with raw commands: the input is cut into 28-byte commands (any tag,
// argument, side and words), each is marked as the queue marks it (a tag outside the table leaves
// no marker) and all run through two steps of a small free game, fog pass included.
#include "fuzz/harness.h"

#include "campaign/skirmish.h"
#include "model/command.h"
#include "model/thread_state.h"
#include "rules/commands.h"
#include "rules/hash.h"
#include "rules/step.h"

#include <cstring>
#include <vector>

namespace {

using namespace bm;

const Game& start() {
    static const Game game = [] {
        FreeGameSettings settings;
        settings.map_w = 48;
        settings.map_h = 48;
        Game g = start_skirmish(7, settings).game;
        g.mana = 5000.0f;
        g.gold = 5000.0f;
        return g;
    }();
    return game;
}

int run(const uint8_t* data, size_t size) {
    const Game& base = start();
    set_map_size(base.map.w, base.map.h);
    Game game = base;
    game.fog_timer = 0.0f;  // the fog pass runs in the first step
    game.show_markers = true;
    std::vector<Command> commands;
    for (size_t at = 0; at + sizeof(Command) <= size && commands.size() < 64; at += sizeof(Command)) {
        Command c;
        std::memcpy(&c, data + at, sizeof(Command));
        (void)command_tag_name(c.act.tag);
        const size_t markers = game.debug_markers.size();
        mark_command(game, c.act, c.side);
        if (static_cast<uint8_t>(c.act.tag) >= command_tag_count) fuzz::require(game.debug_markers.size() == markers);
        commands.push_back(c);
    }
    step_simulation(game, commands, 2);
    (void)game_state_hash(game);
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(step_commands, run)
