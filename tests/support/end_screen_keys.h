// end_screen_keys: every key a player might try on an end screen, pressed there through the real
// frame: each tool key bound now, the help key and N.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/support/frame_window.h"
#include "ui/key_bindings.h"
#include "ui/tools.h"

namespace bm::test {

// What an end screen shows the player and holds behind it, to be the same after keys that
// must do nothing there.
struct EndScreenLook {
    size_t feed = 0;
    uint8_t state = 0;
    uint64_t installed = 0;
    Tool tool;
    bool help = false;
    bool operator==(const EndScreenLook&) const = default;
};

// Read out in a failure: the tool by its slot and name, not the record's bytes.
inline void PrintTo(const EndScreenLook& look, std::ostream* os) {
    *os << "{feed lines " << look.feed << ", match state " << int(look.state) << ", matches installed "
        << look.installed << ", tool slot " << tool_slot(look.tool) << " (" << tool_info(look.tool).name << "), help "
        << (look.help ? "shown" : "hidden") << "}";
}

inline EndScreenLook end_screen_look(const FrameWindow& w) {
    return EndScreenLook{w.state.hud.feed.size(), w.state.game.state, w.state.installed_matches,
                         w.state.hud.current_tool, w.state.hud.help_shown};
}

// Every tool key bound now and the help key pressed on the end screen, a frame each: the feed
// gains nothing, no tool is chosen and no help opens behind the screen.
inline void press_tool_keys_on_end_screen(FrameWindow& w) {
    ASSERT_NE(w.state.game.state, 0);
    const EndScreenLook before = end_screen_look(w);
    std::vector<uint16_t> keys;
    for (uint32_t slot = 0; slot < 52; ++slot) {
        const uint16_t key = key_for_action(w.state.settings.keys, tool_action(slot));
        if (key != no_key && key != 'N') keys.push_back(key);
    }
    ASSERT_FALSE(keys.empty());
    keys.push_back(key_for_action(w.state.settings.keys, command_action(KeyCommand::Help)));
    for (uint16_t key : keys) {
        w.key(static_cast<KeyCode>(key));
        EXPECT_EQ(end_screen_look(w), before) << "after the key " << key_name(key);
    }
}

// N pressed on an end screen that offers no new game: nothing changes, not even the feed.
inline void press_n_on_end_screen_without_new_game(FrameWindow& w) {
    const EndScreenLook before = end_screen_look(w);
    w.key('N');
    w.step();
    EXPECT_EQ(end_screen_look(w), before);
}

}  // namespace bm::test
