// editor_actions: what the editor's caller does around a frame: the account client's outcomes, a
// campaign file picked in the file dialog, saving the campaign file, the online requests and the
// compact upload form of a campaign.
#pragma once

#include <optional>
#include <string>

#include "base/file_dialog.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/campaign_doc.h"
#include "campaign/campaign_limits.h"
#include "campaign/campaign_reading.h"
#include "editor/editor_state.h"
#include "menu/cloud_client.h"

namespace bm {

// Kept by the shell beyond the editor's life: the public-list request waiting for an idle client,
// and the id of the own online campaign whose text was asked for last.
struct EditorOnline {
    bool public_list_due = false;
    std::optional<std::string> pending_own_id;
};

// The campaign as one line of JSON in the file's field order; non-finite numbers as null.
std::string campaign_upload_json(const CampaignDoc& doc);

// The account client's part of the frame: its outcome (only message keys become the toast), the
// deferred public list, the two lists copied, a saved campaign's id and flag, a loaded text.
void take_account_outcomes(EditorState& ed, CloudClient& client, EditorOnline& online, double now);

// A file picked in the file dialog goes to the reader's thread for `asker`, replacing a file still
// read; one left unread for its size is refused as too large at once, one that could not be read
// with why ("campaign.invalid" frames both). Its path goes with it: the campaign read from it is
// saved to that file.
void take_picked_campaign(EditorState& ed, CampaignReading& reading, std::optional<PickedFile> picked, Asker asker,
                          double now);

// A picked file once read by read_campaign_bytes: its document in place of the edited one, or
// the read's message in the player's language, framed by "campaign.invalid", as the toast and
// the document kept.
void finish_picked_campaign(EditorState& ed, CampaignFileRead read, double now);

// A loaded document in place of the edited one: one mission when it has none, the campaign page,
// no map painting, the dialog closed, "ed.loaded_file" with the file it was read from (with its
// folder), or "ed.loaded" for one that came from no file.
void finish_campaign_load(EditorState& ed, CampaignDoc doc, std::optional<std::string> online_id, double now);

// Queues the campaign's file in the saves folder on the writer (queue_campaign_save); its outcome
// comes later, through tell_finished_saves.
void save_campaign_file(EditorState& ed, SaveWriter& writer);
// Once an editor frame: each file the writer finished, the campaign's or an exported game's,
// becomes the toast "campaign.saved" (or "save.saved") with its path, or "save.failed" with its
// name and the reason, followed by the file it left as it was and why. A notice of a failed write
// or of a file left on the way stays until the player closes it. True when one was told.
bool tell_finished_saves(EditorState& ed, SaveWriter& writer, double now);

// The requests of the online actions, as the service would receive them.
ServiceRequest save_online_request(const EditorState& ed);
ServiceRequest publish_request(std::string_view online_id, bool published);

// The online actions; each refuses or waits as the client's state requires.
void save_campaign_online(EditorState& ed, CloudClient& client, double now);
void refresh_online_lists(CloudClient& client, EditorOnline& online);
void load_own_campaign(CloudClient& client, EditorOnline& online, const std::string& id);
void load_public_campaign(CloudClient& client, EditorOnline& online, const std::string& owner, const std::string& id);
void publish_campaign(EditorState& ed, CloudClient& client, bool published, double now);

}  // namespace bm
