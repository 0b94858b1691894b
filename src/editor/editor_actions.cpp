// editor_actions: account outcomes, picked files, the campaign file and the online requests.
#include "editor/editor_actions.h"

#include <utility>

#include "base/capped_read.h"
#include "base/json_writer.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/save_notice.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/campaign_limits.h"
#include "campaign/campaign_saving.h"

namespace bm {

namespace {

// Turns campaign texts from the online service or the file reader into the edited document, and
// the edited document into queued files and upload requests. Both ways in parse first and meet in
// finish_campaign_load, so a text that fails to parse leaves the document as it was. The load
// functions only send a request; a later take_account_outcomes picks up the answer from the
// client. EditorOnline carries what must last in between: the id asked for and a public list still
// to be requested. Requests go out only while the client has none pending.
bool online_with_login(const CloudClient& client) { return cloud_saves_available(client); }

bool idle(const CloudClient& client) { return !client.pending.has_value(); }

}  // namespace

std::string campaign_upload_json(const CampaignDoc& doc) {
    JsonWriter w = json_writer(JsonLayout::Compact);
    json_begin_object(w);
    json_key(w, "format");
    json_write_string(w, doc.format);
    json_key(w, "version");
    json_write_u64(w, doc.version);
    json_key(w, "name");
    json_write_string(w, doc.name);
    json_key(w, "author");
    json_write_string(w, doc.author);
    json_key(w, "missions");
    json_begin_array(w);
    for (const MissionDoc& m : doc.missions) write_mission_doc(w, m);
    json_end_array(w);
    json_key(w, "language");
    json_write_string(w, doc.language);
    json_end_object(w);
    // The text is a member of a local, which a plain return would copy; the move hands over the
    // buffer.
    return std::move(w.out);
}

namespace {

// A campaign text the editor does not open, told in the campaign file's frame: the document stays.
void refuse_campaign(EditorState& ed, const std::string& why, double now) {
    show_toast(*ed.toasts, now, tr_args("campaign.invalid", {why}));
}

}  // namespace

void finish_campaign_load(EditorState& ed, CampaignDoc doc, std::optional<std::string> online_id, double now) {
    // Taken before the document is moved into the editor state below, since the toast at the end
    // still needs the path.
    const std::optional<std::filesystem::path> file = opened_from(doc);
    // Added before the document is marked clean, so the mission put into an empty campaign is
    // covered by that mark.
    if (doc.missions.empty()) add_mission(doc);
    mark_campaign_clean(doc);
    replace_editor_doc(ed, std::move(doc));
    ed.online_id = std::move(online_id);
    ed.page = editor_page::Campaign{};
    ed.map_painter.reset();
    ed.open_dialog = false;
    show_toast(*ed.toasts, now, file ? tr_args("ed.loaded_file", {file->string()}) : tr("ed.loaded"));
}

void take_account_outcomes(EditorState& ed, CloudClient& client, EditorOnline& online, double now) {
    const CloudEvent event = cloud_poll(client);
    if (event.kind == CloudEventKind::Message) show_toast(*ed.toasts, now, tr(event.text));
    // The public list goes out on the first call that finds the client idle. After a refresh that
    // is once the own list's request is no longer pending; clearing the flag keeps it to one
    // request per refresh.
    if (online.public_list_due && idle(client)) {
        cloud_send(client, list_public_campaigns_request());
        online.public_list_due = false;
    }
    // Both lists are rebuilt from the client on every call, so a change made only to the editor's
    // copies lasts until the next call.
    ed.own_campaigns.clear();
    for (const CloudCampaignEntry& row : client.campaigns) ed.own_campaigns.emplace_back(row.id, row.name);
    ed.public_campaigns.clear();
    for (const CloudCampaignEntry& row : client.public_campaigns)
        ed.public_campaigns.push_back(PublicCampaignRow{row.owner, row.id, row.name});
    if (client.received_campaign_info) {
        CloudCampaignEntry saved = std::move(*client.received_campaign_info);
        // Moving out of an optional leaves it engaged; without the reset the same save would be
        // told again on the next call.
        client.received_campaign_info.reset();
        ed.online_id = std::move(saved.id);
        ed.published = saved.published;
        show_toast(*ed.toasts, now, tr("ed.saved_server"));
    }
    if (client.received_campaign) {
        const std::string text = std::move(*client.received_campaign);
        // Reset before parsing, so a refused text is also used up and is not refused again on
        // every call.
        client.received_campaign.reset();
        Result<CampaignDoc> doc = read_campaign_file(text);
        if (!doc) {
            refuse_campaign(ed, doc.error(), now);
            return;
        }
        // Empty after a public load, which leaves the document without an online id. The explicit
        // reset is needed because a moved-from optional still counts as set.
        std::optional<std::string> id = std::move(online.pending_own_id);
        online.pending_own_id.reset();
        // The flag comes from the client's own list, matched by id; a public campaign, or an own
        // one not in that list, counts as unpublished.
        ed.published = false;
        if (id) {
            for (const CloudCampaignEntry& row : client.campaigns) {
                if (row.id == *id) {
                    ed.published = row.published;
                    break;
                }
            }
        }
        finish_campaign_load(ed, std::move(*doc), std::move(id), now);
    }
}

void take_picked_campaign(EditorState& ed, CampaignReading& reading, std::optional<PickedFile> picked, Asker asker,
                          double now) {
    if (!picked) return;
    if (picked->read.too_large) {
        // Both refusals also drop the reading in progress, so an earlier pick cannot arrive after
        // the player was told the newer one failed.
        drop_campaign_reading(reading);
        refuse_campaign(ed, campaign_too_large_text(), now);
        return;
    }
    if (picked->read.unreadable) {
        drop_campaign_reading(reading);
        refuse_campaign(ed, unreadable_text(*picked->read.unreadable), now);
        return;
    }
    TakenFile file{std::move(picked->read.bytes).value_or(std::string()), std::move(picked->path)};
    file.kind = FileKind::Campaign;
    file.asker = asker;
    start_campaign_reading(reading, std::move(file), CampaignReadFor::Editor);
}

void finish_picked_campaign(EditorState& ed, CampaignFileRead read, double now) {
    Result<CampaignDoc> doc = campaign_read_result(std::move(read));
    if (!doc) {
        refuse_campaign(ed, doc.error(), now);
        return;
    }
    // A campaign from a file has no online id, so publish_campaign asks for an online save first.
    finish_campaign_load(ed, std::move(*doc), std::nullopt, now);
}

void save_campaign_file(EditorState& ed, SaveWriter& writer) { queue_campaign_save(writer, ed.doc); }

bool tell_finished_saves(EditorState& ed, SaveWriter& writer, double now) {
    const std::vector<FinishedWrite> finished = take_finished_writes(writer);
    for (const FinishedWrite& done : finished)
        show_toast(*ed.toasts, now, saved_file_notice(done.notice_key, done.path, done.status, done.left),
                   saved_file_kind(done.status, done.left));
    return !finished.empty();
}

ServiceRequest save_online_request(const EditorState& ed) {
    return save_campaign_request(ed.online_id, ed.doc.name, campaign_upload_json(ed.doc));
}

ServiceRequest publish_request(std::string_view online_id, bool published) {
    ServiceRequest request = publish_campaign_request(online_id);
    // Replaces whatever body the request was built with: the same request publishes or withdraws,
    // depending on this flag alone.
    request.body = published ? "{\"published\":true}" : "{\"published\":false}";
    return request;
}

void save_campaign_online(EditorState& ed, CloudClient& client, double now) {
    if (!online_with_login(client)) {
        show_toast(*ed.toasts, now, tr("ed.no_server"));
        return;
    }
    ServiceRequest request = save_online_request(ed);
    // A busy client drops this save with a toast; nothing is queued, so the player has to ask
    // again.
    if (!idle(client)) {
        show_toast(*ed.toasts, now, tr("ed.busy"));
        return;
    }
    cloud_send(client, std::move(request));
}

void refresh_online_lists(CloudClient& client, EditorOnline& online) {
    if (!online_with_login(client)) return;
    // A busy client skips the own list, while the public list is marked due either way and waits
    // for take_account_outcomes.
    if (idle(client)) cloud_send(client, list_campaigns_request());
    online.public_list_due = true;
}

void load_own_campaign(CloudClient& client, EditorOnline& online, const std::string& id) {
    if (!idle(client)) return;
    cloud_send(client, load_campaign_request(id));
    // Recorded only once the request is sent: a click ignored while the client is busy must not
    // attach its id to a text already on its way.
    online.pending_own_id = id;
}

void load_public_campaign(CloudClient& client, EditorOnline& online, const std::string& owner, const std::string& id) {
    if (!idle(client)) return;
    cloud_send(client, load_public_campaign_request(owner, id));
    // Forgets an own id left from an earlier load, which would otherwise be given to this public
    // campaign when its text arrives.
    online.pending_own_id.reset();
}

void publish_campaign(EditorState& ed, CloudClient& client, bool published, double now) {
    if (!ed.online_id) {
        show_toast(*ed.toasts, now, tr("ed.save_first"));
        return;
    }
    if (!idle(client)) return;
    // ed.published is not touched here; it changes when take_account_outcomes receives the
    // campaign's info.
    cloud_send(client, publish_request(*ed.online_id, published));
}

}  // namespace bm
