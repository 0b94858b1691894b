// sleeper_save: a saved free game in which one of the player's creatures has lain down to sleep,
// made by playing the match as a player would, for the checks of what is drawn over it.
#pragma once

#include <string>

#include "campaign/creature_opening.h"
#include "campaign/headless_match.h"
#include "model/game.h"
#include "rules/wages.h"
#include "save/save_file.h"
#include "scene/unit_figures.h"

namespace bm::test {

inline bool has_sleeping_creature(const Game& game) {
    for (const Ent& e : game.ents)
        if (e.alive && is_own_creature(game, e) && !unit_awake(e)) return true;
    return false;
}

// A 64 x 64 free game played without a window by the creature opening (a lair and a farm by the
// Core, a way dug to the portal) until one of the player's creatures sleeps, or twenty minutes
// have passed, and written as the game writes a save. Made once per process: the steps take a
// while.
inline const std::string& sleeper_save() {
    static const std::string text = [] {
        HeadlessMatchSetup setup;
        setup.seed = 31;
        setup.settings.map_w = 64;
        setup.settings.map_h = 64;
        setup.settings.events = false;
        HeadlessMatch match = start_headless_match(setup);
        match.script = creature_opening_script(match.game);
        // Looked at every game second.
        for (int second = 0; second < 1200 && !has_sleeping_creature(match.game); ++second)
            run_headless_steps(match, 50);
        return write_save(match.game);
    }();
    return text;
}

}  // namespace bm::test
