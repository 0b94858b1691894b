// help_page: the words of the help page, true of the match it opens over: that match's goal, the
// keys bound now, the first steps as they hold in that match, and how the page is left.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "campaign/skirmish.h"

namespace bm {

// How a line of the page is coloured: the goal, the body, the last line.
enum class HelpTone : uint8_t { Goal, Body, Last };

// One entry of the page; an empty text is a blank line.
struct HelpEntry {
    std::string text;
    HelpTone tone = HelpTone::Body;
    bool operator==(const HelpEntry&) const = default;
};

// Where the page is opened: over the tutorial or not, in touch mode or not, and the opponents of
// the free game New game would start now (the page over the title's demo world is that game's).
struct HelpPlace {
    bool tutorial = false;
    bool touch = false;
    SkirmishOpponents next_free_game;
};

// What the help page says over `game`, with the key bindings of the settings' `keys` map:
// - the goal: the tutorial's aim while the tutorial is played, a mission's own goals, or the
//   opponents of a free game as the New game screen names them;
// - the keyboard lines with the keys bound now, or the touch lines in touch mode;
// - the first steps: the imps' line as summoning stands in this match, and the waves' line only
//   where waves come;
// - the last line: a click begins a match that has not run a step yet, else goes back to it.
std::vector<HelpEntry> help_entries(const Game& game, const std::map<std::string, std::string>& keys,
                                    const HelpPlace& place);

}  // namespace bm
