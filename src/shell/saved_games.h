// saved_games: installing a saved match in the window, and the autosave of a running local match.
#pragma once

#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/saved_campaign.h"
#include "save/save_reading.h"
#include "shell/app_state.h"

#include <string>
#include <string_view>

namespace bm {

struct SaveRead;

inline constexpr std::string_view autosave_key = "bm.autosave";
inline constexpr float autosave_short_period = 15.0f;
inline constexpr float autosave_long_period = 120.0f;

// Makes a read save the running match: its camera (or the start camera), the player's switches,
// a closed menu, the one notice "save.loaded", and the campaign run it was played in (the
// tutorial, a document with its progress, or the built-in campaign). A read that failed, or whose
// campaign does not read, changes nothing but the toast, which tells its fault. True when the
// match was installed.
bool install_save(AppState& state, SaveRead read);
// The same for a save whose campaign was already read off this thread (`campaign`: its outcome,
// none when the save names no campaign).
bool install_save(AppState& state, SaveRead read, std::optional<Result<SavedCampaign>> campaign);
// Reads a saved-game text whole (read_save_bytes) and installs it.
bool load_save(AppState& state, std::string_view text);

// The running match as a saved game, with the campaign its mission is played in (none for a
// free game or a co-op match). What the autosave, leaving to the title and the exports write.
std::string write_match_save(const AppState& state);

// Starts reading a saved game off the frame's thread (start_save_reading) for `file.asker`, with
// the campaign the save names read there too: a document at the campaign file's limits takes a
// few frames' time. settle_save_reading installs it in a later frame.
void start_reading_save(AppState& state, TakenFile file, SaveSource source);

// Continue: the autosave (the text this run stored, else its file) is read and checked off the
// frame's thread as a dropped file is, for the place the player pressed it on, and installed in a
// later frame (settle_save_reading) while the player is still there; the frames go on meanwhile.
// One that is missing or too large to read is refused at once, with the invalid-savegame message
// and set aside as one that does not load is.
void continue_autosave(AppState& state, KeyValueStore& store);

// The autosave Continue could not load: kept aside as it is under "bm.autosave.unreadable", and
// Continue is offered no more.
void set_autosave_aside(AppState& state, KeyValueStore& store);

// Stores a saved-game text as the autosave. One there that Continue would not load is first
// renamed aside to "bm.autosave.unreadable" (".2" and on), as store_replace does, and the player
// is asked nothing; when it cannot be moved, the autosave is not written and the write fails.
void store_autosave(KeyValueStore& store, std::string text);

// Once a frame: each exported save or campaign file the writer finished tells whether it was
// saved and where, in turn after the toasts before it; a failed one is never dropped before its
// time. While the editor runs its frame, the editor tells them (tell_finished_saves).
void report_finished_saves(AppState& state, SaveWriter& writer);

// The autosave of a frame in which a local match advanced: both timers count the frame's real
// time; the 15-second one stores the match under bm.autosave, the 120-second one stores it too
// and lets the menu offer Continue. Never for a match that is won or lost, paused, covered by a
// menu, co-operative, or an editor's test play.
// Whether a menu, an overlay or the chat line stands over the running match this frame.
enum class MatchCovered : uint8_t { No, Yes };

void autosave_step(AppState& state, KeyValueStore& store, MatchCovered covered);

}  // namespace bm
