// opening_match: the default free game of 64 tiles against rivals, as the New game screen makes it
// from a seed, with the rival trial's player playing its opening.
#pragma once

#include "campaign/rival_trial.h"

#include <cstdint>

namespace bm::test {

inline HeadlessMatch free_64_opening(uint32_t seed, uint8_t difficulty) {
    HeadlessMatchSetup setup;
    setup.seed = seed_with_opponents(seed, Opponents::Rivals);
    setup.opponents = Opponents::Rivals;
    setup.settings.map_w = setup.settings.map_h = 64;
    setup.settings.difficulty = difficulty;
    HeadlessMatch match = start_headless_match(setup);
    match.script = rival_trial_opening(match.game);
    return match;
}

}  // namespace bm::test
