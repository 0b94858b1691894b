// kept_campaign: the campaign editor's work that no file holds yet, kept in the store while the
// game runs and when it ends, and brought back by the editor's first opening of the next run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/store.h"
#include "campaign/campaign_doc.h"

namespace bm {

struct AppState;

// Real seconds between two looks at the editor's campaign: at most this much of a maker's work is
// lost when the game is ended by force, with no chance to keep it at its end.
inline constexpr double kept_campaign_period = 1.0;

// The map painter's work folded into a keep: the mission painted and the painter's edits then.
struct PaintedMark {
    size_t mission = 0;
    uint64_t edits = 0;
    bool operator==(const PaintedMark&) const = default;
};

// The store's record of the editor's unsaved campaign as this run knows it.
struct KeptCampaign {
    // The record was looked at (at the editor's first opening, or a campaign file taken in before
    // it): until then it holds the last run's work and is neither read again nor written.
    bool looked = false;
    // The campaign of the newest write handed to the store (none when it keeps nothing), and the
    // painter's work folded into it. The store holds that write until it is on the disk, as every record.
    std::shared_ptr<const CampaignDoc> held;
    std::optional<PaintedMark> painted;
    // How many keeps this run handed to the store (0: none yet); how they went is the store's
    // (record_outcome).
    uint64_t queued = 0;
    // A failure has been told and no write has landed since: it is told once. When a write lands,
    // its notice (`failure_text`) is taken back and "kept now" is shown in its place.
    bool failure_told = false;
    std::string failure_text;
    // When the editor's campaign is looked at next (the clock of the frame).
    double next_look = 0.0;
    // The record did not read and was set aside: the notice that says where stays until closed.
    bool set_aside = false;
};

// Once a run, before the editor first opens: a campaign kept when the last game ended becomes the
// menu's campaign, knowing its files again and with its changes still unsaved, and the notice
// that says so is returned; one that does not read is set aside as the store's unreadable records
// are, and the notice says where. Empty when nothing was kept, and on every later call.
std::string bring_back_kept_campaign(AppState& state, KeyValueStore& store);

// The record follows `doc`: it holds the campaign while it has changes no file holds, and keeps
// nothing once they are saved or dropped. Written when that changes what it holds, through the
// store's writer, which makes the record's text on its own thread; a present record that does not
// read is set aside first. A write that fails the store writes again (write_held_records).
void keep_campaign(AppState& state, KeyValueStore& store, const CampaignDoc& doc);

// A frame of the open editor: a failed keep is told at once, in a notice that stays, and once a
// keep lands again the notice gives way to one that says the work is kept now; the record
// follows the editor's campaign, with the map being painted as "Done" would store it (unless Done
// would refuse it), once a period, and at once when `due` (a save just finished).
void keep_editor_campaign(AppState& state, KeyValueStore& store, bool due);

// A frame without the editor: a keep of the campaign it left that failed is told.
void keep_menu_campaign(AppState& state, KeyValueStore& store);

// The game is ending (its window closed, a termination signal, the display lost): the editor's
// campaign, with the map being painted as "Done" would store it (unless Done would refuse it), or
// after the editor closed the menu's campaign that it left, is kept while it has unsaved changes;
// then every record whose last write failed, this one included, is written again.
void keep_campaign_at_end(AppState& state, KeyValueStore& store);

// Whether the menu's campaign holds work that a campaign taken in would drop: one the editor left
// with unsaved changes.
bool menu_campaign_unsaved(const AppState& state);

}  // namespace bm
