// kept_campaign: the editor's unsaved campaign in the store, and brought back.
#include "shell/kept_campaign.h"

#include <utility>

#include "base/lang.h"
#include "campaign/campaign_saving.h"
#include "campaign/kept_campaign.h"
#include "editor/map_palette.h"
#include "model/thread_state.h"
#include "shell/app_state.h"

namespace bm {

namespace {

std::shared_ptr<const CampaignDoc> held_copy(const CampaignDoc& doc) {
    auto copy = std::make_shared<CampaignDoc>(doc);
    copy->files = CampaignFiles{};
    return copy;
}

bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

std::string bring_back_kept_campaign(AppState& state, KeyValueStore& store) {
    KeptCampaign& kept = state.kept_campaign;
    if (kept.looked) return {};
    kept.looked = true;
    // A record too large to read is set aside here, unread.
    if (!store_has(store, kept_campaign_key)) return {};
    const std::optional<std::string> bytes = store_get_bytes(store, kept_campaign_key);
    if (!bytes || blank(*bytes)) return {};
    Result<CampaignDoc> doc = is_valid_utf8(*bytes) ? read_kept_campaign(*bytes) : Result<CampaignDoc>(Error{""});
    if (!doc) {
        store_set_aside(store, kept_campaign_key);
        kept.set_aside = true;
        return tr_args("ed.kept_unreadable", {store_folder().string()});
    }
    if (doc->missions.empty()) add_mission(*doc);
    kept.held = held_copy(*doc);
    std::string notice = tr_args("ed.kept_back", {doc->name});
    state.menu.campaign = std::move(*doc);
    return notice;
}

void keep_campaign(AppState& state, KeyValueStore& store, const CampaignDoc& doc) {
    KeptCampaign& kept = state.kept_campaign;
    if (!kept.looked) return;
    if (!has_unsaved_changes(doc)) {
        if (!kept.held) return;
        store_replace(store, kept_campaign_key, std::string(), kept_campaign_reads);
        kept.held.reset();
        return;
    }
    if (kept.held && *kept.held == doc) return;
    store_replace(store, kept_campaign_key, kept_campaign_text(doc), kept_campaign_reads);
    kept.held = held_copy(doc);
}

void keep_editor_campaign(AppState& state, KeyValueStore& store, bool due) {
    if (!state.editor) return;
    KeptCampaign& kept = state.kept_campaign;
    if (!due && state.now < kept.next_look) return;
    kept.next_look = state.now + kept_campaign_period;
    keep_campaign(state, store, state.editor->doc);
}

void keep_campaign_at_end(AppState& state, KeyValueStore& store) {
    if (!state.editor) {
        if (menu_campaign_unsaved(state)) keep_campaign(state, store, state.menu.campaign);
        return;
    }
    const EditorState& ed = *state.editor;
    const auto* map_page = std::get_if<editor_page::Map>(&ed.page);
    // A map painted and not yet stored by "Done" is stored in a copy, as "Done" would.
    if (map_page && ed.map_painter && !ed.map_painter->undo.empty() && map_page->mission < ed.doc.missions.size()) {
        CampaignDoc doc = ed.doc;
        MapPainter painter;
        painter.game = ed.map_painter->game;
        const ScopedMapSize size(painter.game.map.w, painter.game.map.h);
        finish_map(painter, doc.missions[map_page->mission]);
        keep_campaign(state, store, doc);
        return;
    }
    keep_campaign(state, store, ed.doc);
}

bool menu_campaign_unsaved(const AppState& state) {
    // A campaign without missions is the one made at start-up, before anything was made of it.
    return !state.menu.campaign.missions.empty() && has_unsaved_changes(state.menu.campaign);
}

}  // namespace bm
