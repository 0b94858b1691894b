// game_advance: the running match or title demo moved on by the frame time, its drawn unit
// positions eased and winter snow added.
#pragma once

#include <chrono>
#include <functional>

#include "base/rng.h"
#include "model/camera.h"
#include "model/game.h"

namespace bm {

// Which way the frame moved the game.
enum class AdvanceKind : uint8_t {
    None,     // a local match under a menu, or the demo with nothing covering it
    Demo,     // the title demo under the menu
    Local,    // a local match: the autosave may follow
    Network,  // network play: the co-op turns follow
};

// What a local match's frame reads to stop its steps once they have taken 60 ms, so that the
// window keeps drawing whatever a step costs. The game reads the steady clock; a test gives one
// that stands still, and every step the frame time counts runs however slow the machine is.
using StepClock = std::function<std::chrono::steady_clock::time_point()>;
std::chrono::steady_clock::time_point steady_step_clock();

// The title demo advances by the plain frame time only under a menu, turns the camera by 0.03
// rad/s and makes no positional sounds; a local match stands still under a menu and otherwise
// runs at max(game_speed, 1), its steps stopped by `clock`; network play always ages its visuals.
AdvanceKind advance_game_by_frame(Game& game, Cam& cam, float dt, bool ui_blocks, float game_speed,
                                  const StepClock& clock = steady_step_clock);

// Drawn positions settle on the units' positions (unscaled dt), jumping when more than two
// tiles away or not yet set.
void ease_drawn_positions(Game& game, float dt);

// In winter, three flakes tried around the view target over tiles open to the sky. `snow` is
// the shell's own generator, never the match's.
void add_snow(Game& game, const Cam& cam, uint8_t season, XorShift32& snow);

}  // namespace bm
