// mission_end: what the end of a mission means for the campaign being played, settled once per
// match (progress, the next mission, carry-over), and the end screen's "continue" and "back".
#pragma once

#include "base/store.h"
#include "campaign/carry.h"
#include "model/game.h"
#include "shell/app_state.h"

#include <vector>

namespace bm {

// Once per match, at the frame step after the match sounds, by the first case that applies: a
// co-op campaign run, a co-op team set-up (nothing), a played campaign file (in memory only), a
// built-in mission (a win is stored under `bm.campaign30`).
void settle_mission_end(AppState& state, KeyValueStore& store);

// The end screen's buttons, carried out as the settled end decided.
void continue_after_end(AppState& state);
void back_after_end(AppState& state);

// What the end screen offers, read from the co-op session as "continue" and "back" will act on
// it: the local role (2 outside a co-op run, 1 the host, 0 a guest), whether the run goes on to
// a next mission, and whether the host already asked the lobby for it.
struct CoopEndView {
    uint8_t role = 2;
    bool has_next = false;
    bool next_requested = false;
    bool operator==(const CoopEndView&) const = default;
};
CoopEndView coop_end_view(const AppState& state);

// Where the end of a mission leads, and what it says of it: on in a campaign whose creatures come
// along, on in one whose missions each start afresh or its last mission won, the tutorial's own
// end, back to the chooser for a mission whose campaign is not known, or a single mission's test
// play back to the editor.
EndCourse end_course(const AppState& state);

// The end view written into the HUD state, from which the end screen chooses its texts and
// buttons: the co-op role and run, the course, and whether a win's progress was not kept.
void note_end_view(AppState& state);

// The carries of a won co-op mission, one per master side in ascending order: the five strongest
// free creatures, a fifth of the gold (never negative), the runes and empty talents.
std::vector<SideCarry> coop_side_carries(const Game& game);

// Leaving a co-op session for the lobby (with the offline toast when no lobby connection opens)
// or for the title; both put a new demo world behind the menu.
void leave_to_lobby(AppState& state);
void leave_to_title(AppState& state);

}  // namespace bm
