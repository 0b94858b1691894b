// kept_campaign: the editor's unsaved campaign in the store, and brought back.
#include "shell/kept_campaign.h"

#include <algorithm>
#include <utility>

#include "base/data_folder.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "campaign/campaign_saving.h"
#include "campaign/kept_campaign.h"
#include "editor/campaign_bounds.h"
#include "editor/map_palette.h"
#include "model/thread_state.h"
#include "shell/app_state.h"
#include "shell/toasts.h"

namespace bm {

namespace {

std::shared_ptr<const CampaignDoc> held_copy(const CampaignDoc& doc) {
    auto copy = std::make_shared<CampaignDoc>(doc);
    copy->files = CampaignFiles{};
    return copy;
}

bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The map being painted and not yet stored by "Done": the painter and its mission.
struct PaintedWork {
    const MapPainter* painter = nullptr;
    size_t mission = 0;
};

std::optional<PaintedWork> painted_work(const EditorState& ed) {
    const auto* map_page = std::get_if<editor_page::Map>(&ed.page);
    if (!map_page || !ed.map_painter || ed.map_painter->edits == 0 || map_page->mission >= ed.doc.missions.size())
        return std::nullopt;
    return PaintedWork{&*ed.map_painter, map_page->mission};
}

// The painter's work as "Done" would store it, when the campaign can hold it so: a map Done would
// refuse is left out of the keep, which then holds the campaign as it stands, since a record
// beyond a limit would not read back.
std::optional<PaintedWork> keepable_painted_work(EditorState& ed) {
    const std::optional<PaintedWork> work = painted_work(ed);
    if (!work) return work;
    MissionDoc finished = ed.doc.missions[work->mission];
    MapPainter painter;
    painter.game = work->painter->game;
    const ScopedMapSize size(painter.game.map.w, painter.game.map.h);
    finish_map(painter, finished);
    if (limit_beyond_with(ed, work->mission, finished)) return std::nullopt;
    return work;
}

// The record's text, made on the writer's thread: the campaign, with the painted map stored into
// its mission as "Done" stores it.
std::function<std::string()> record_maker(std::shared_ptr<const CampaignDoc> doc, CampaignFilesKnown files,
                                          std::shared_ptr<Game> painted, size_t mission) {
    // Made again for each write of it again: the painted map is copied, never taken.
    return [doc = std::move(doc), files = std::move(files), painted = std::move(painted), mission] {
        if (!painted) return kept_campaign_text(*doc, files);
        CampaignDoc finished = *doc;
        MapPainter painter;
        painter.game = *painted;
        const ScopedMapSize size(painter.game.map.w, painter.game.map.h);
        finish_map(painter, finished.missions[mission]);
        return kept_campaign_text(finished, files);
    };
}

// Hands the record's next text to the store, which holds it until a write of it is on the disk.
void queue_keep(KeptCampaign& kept, KeyValueStore& store, std::function<std::string()> make) {
    ++kept.queued;
    store_replace_made(store, kept_campaign_key, std::move(make), kept_campaign_reads);
}

// `doc` is the campaign to keep, or none for a record that is to keep nothing.
void keep(AppState& state, KeyValueStore& store, const CampaignDoc* doc, std::optional<PaintedWork> painted) {
    KeptCampaign& kept = state.kept_campaign;
    if (!kept.looked) return;
    std::optional<PaintedMark> mark;
    if (painted) mark = PaintedMark{painted->mission, painted->painter->edits};
    const bool unsaved = doc && (mark || has_unsaved_changes(*doc));
    const bool same = unsaved ? kept.held && kept.painted == mark && *kept.held == *doc : !kept.held;
    if (same) return;
    if (!unsaved) {
        kept.held.reset();
        kept.painted.reset();
        queue_keep(kept, store, [] { return std::string(); });
        return;
    }
    std::shared_ptr<const CampaignDoc> copy = held_copy(*doc);
    std::shared_ptr<Game> game = painted ? std::make_shared<Game>(painted->painter->game) : nullptr;
    queue_keep(kept, store,
               record_maker(copy, known_campaign_files(*doc), std::move(game), painted ? painted->mission : 0));
    kept.held = std::move(copy);
    kept.painted = mark;
}

// A failed keep is told once, until a write of it is on the disk: in the game's one queue of notices, shown
// in the editor and over the menus alike, as a notice that stays, and on the terminal only in the
// player's words.
void tell_failed_keep(AppState& state, KeyValueStore& store) {
    KeptCampaign& kept = state.kept_campaign;
    if (kept.queued == 0) return;
    const RecordOutcome told = record_outcome(store, kept_campaign_key);
    if (!told.unkept()) {
        // The failure told is over: its notice gives way to the word that the work is kept now.
        if (kept.failure_told) {
            take_back_toast(state.toasts, state.now, kept.failure_text);
            show_toast(state.toasts, state.now, tr_args("write.editor_campaign_kept", {store_folder().string()}));
        }
        kept.failure_told = false;
        kept.failure_text.clear();
        return;
    }
    if (kept.failure_told) return;
    kept.failure_told = true;
    kept.failure_text = tr_args("write.editor_campaign", {reason_text(told.reason), store_folder().string()});
    show_toast(state.toasts, state.now, kept.failure_text, ToastKind::FailedWrite);
}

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
    keep(state, store, &doc, std::nullopt);
}

void keep_editor_campaign(AppState& state, KeyValueStore& store, bool due) {
    if (!state.editor) return;
    tell_failed_keep(state, store);
    KeptCampaign& kept = state.kept_campaign;
    if (!due && state.now < kept.next_look) return;
    kept.next_look = state.now + kept_campaign_period;
    EditorState& ed = *state.editor;
    keep(state, store, &ed.doc, keepable_painted_work(ed));
}

void keep_menu_campaign(AppState& state, KeyValueStore& store) {
    if (state.editor) return;
    tell_failed_keep(state, store);
}

void keep_campaign_at_end(AppState& state, KeyValueStore& store) {
    if (state.editor) {
        EditorState& ed = *state.editor;
        keep(state, store, &ed.doc, keepable_painted_work(ed));
    } else if (menu_campaign_unsaved(state)) {
        keep(state, store, &state.menu.campaign, std::nullopt);
    } else if (state.kept_campaign.queued > 0) {
        keep(state, store, nullptr, std::nullopt);
    }
    write_held_records(store);
}

bool menu_campaign_unsaved(const AppState& state) {
    // A campaign without missions is the one made at start-up, before anything was made of it.
    return !state.menu.campaign.missions.empty() && has_unsaved_changes(state.menu.campaign);
}

}  // namespace bm
