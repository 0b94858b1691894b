// campaign_editor: the editor's hand-over, frame, test play and closing in the main routine.
#include "shell/campaign_editor.h"

#include <utility>

#include "base/file_dialog.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "campaign/campaign_reading.h"
#include "campaign/campaign_saving.h"
#include "campaign/progress.h"
#include "editor/editor_actions.h"
#include "editor/editor_frame.h"
#include "model/thread_state.h"
#include "shell/kept_campaign.h"
#include "shell/match_start.h"
#include "shell/player_place.h"
#include "shell/toasts.h"
#include "shell/write_failures.h"
#include "ui/hand_cursor.h"

namespace bm {

namespace {

void rebuild_all_chunks(SceneCache& scene) {
    for (ChunkMesh& chunk : scene.chunks) chunk.hash = 0;
}

bool campaign_files_shown(const MenuState& menu) {
    return menu.screen && std::holds_alternative<CampaignFilesScreen>(*menu.screen);
}

// The painted map is the map of this thread while the map mode runs; a document of an older
// form gives its one portal in the list.
void prepare_map_page(EditorState& ed) {
    if (!std::holds_alternative<editor_page::Map>(ed.page) || !ed.map_painter) return;
    Map& map = ed.map_painter->game.map;
    set_map_size(map.w, map.h);
    if (map.portals.empty() && map.portal) {
        map.portals.push_back(*map.portal);
        map.portal.reset();
    }
}

// A picked file read since the last frame for this visit of the editor (`here`); any other read
// was dropped at the frame's start.
void settle_picked_campaign(AppState& state, EditorState& ed, const Asker& here) {
    if (state.campaign_reading.asker != here) return;
    std::optional<CheckedCampaign> read = take_campaign_read(state.campaign_reading);
    if (read && read->read_for == CampaignReadFor::Editor) finish_picked_campaign(ed, std::move(read->read), state.now);
}

// The pick waiting in the dialog's slot when this visit of the editor asked for it; any other
// pick is dropped unseen, since whoever asked for it is no longer where the player is.
std::optional<PickedFile> take_editor_pick(const Asker& here) {
    std::optional<PickedFile> picked = take_picked_read();
    if (!picked || picked->asker != here || picked->kind != FileKind::Campaign) return std::nullopt;
    return picked;
}

// Carries out the action; false when the editor closed. `here` is this visit of the editor.
bool carry_out(AppState& state, EditorState& ed, const EditorAction& action, const Asker& here) {
    const double now = state.now;
    return std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, editor_action::Close>) {
                close_editor(state, ed);
                return false;
            } else if constexpr (std::is_same_v<A, editor_action::TestMission>) {
                start_test_play(state, ed, a.mission, true);
            } else if constexpr (std::is_same_v<A, editor_action::Play>) {
                start_test_play(state, ed, 0, false);
            } else if constexpr (std::is_same_v<A, editor_action::SaveFile>) {
                save_campaign_file(ed, process_writer());
            } else if constexpr (std::is_same_v<A, editor_action::OpenFileDialog>) {
                open_file_dialog(FileKind::Campaign, here);
            } else if constexpr (std::is_same_v<A, editor_action::SaveOnline>) {
                save_campaign_online(ed, state.cloud, now);
            } else if constexpr (std::is_same_v<A, editor_action::RefreshOnline>) {
                refresh_online_lists(state.cloud, state.editor_online);
            } else if constexpr (std::is_same_v<A, editor_action::LoadOwn>) {
                load_own_campaign(state.cloud, state.editor_online, a.id);
            } else if constexpr (std::is_same_v<A, editor_action::LoadPublic>) {
                load_public_campaign(state.cloud, state.editor_online, a.owner, a.id);
            } else if constexpr (std::is_same_v<A, editor_action::Publish>) {
                publish_campaign(ed, state.cloud, a.published, now);
            }
            return true;
        },
        action);
}

}  // namespace

void hand_over_to_editor(AppState& state) {
    if (!campaign_files_shown(state.menu)) return;
    if (state.test_play) {
        reset_session_view(state);
        return;
    }
    if (state.editor) return;
    // The first opening of a run brings back what the last one left unsaved.
    std::string notice = bring_back_kept_campaign(state, process_store());
    if (!state.editor_notice.empty()) notice += (notice.empty() ? "" : "\n") + state.editor_notice;
    state.editor_notice.clear();
    // The campaign no one has made anything of yet (made at start-up, before a language was
    // chosen) is made again, named in the player's language.
    const bool fresh = state.menu.campaign.missions.empty();
    if (fresh) state.menu.campaign = new_campaign_doc();
    const bool clean = fresh || !has_unsaved_changes(state.menu.campaign);
    state.editor = open_editor_state(state.menu.campaign);
    // What the opening fills in (a first mission, the language) is no change of the maker's.
    if (clean) mark_campaign_clean(state.editor->doc);
    // What only said where the menus stood (a file to choose) is out of date in the editor.
    clear_toasts(state.toasts, state.now, ToastsCleared::Interim);
    // A notice that names a record set aside stays until the maker closes it.
    if (!notice.empty())
        show_toast(state.toasts, state.now, std::move(notice),
                   state.kept_campaign.set_aside ? ToastKind::Left : ToastKind::Notice);
    state.menu.screen = TitleScreen{};
}

bool editor_frame_due(const AppState& state) { return state.editor.has_value() && !state.test_play; }

void campaign_editor_frame(AppState& state, Gfx& gfx, const FrameInput& input) {
    if (!state.editor) return;
    // Looked at while the state still holds the editor, which is taken out of it below.
    const Asker here = asker_here(state);
    EditorState ed = std::move(*state.editor);
    state.editor.reset();
    // Lent anew each frame: the editor speaks into the app's one queue of notices.
    ed.toasts = &state.toasts;
    report_record_writes(state, process_store());
    take_account_outcomes(ed, state.cloud, state.editor_online, state.now);
    const bool saved = tell_finished_saves(ed, process_writer(), state.now);
    if (std::optional<std::string> failure = take_dialog_failure(here))
        show_toast(state.toasts, state.now, tr_args("file.dialog_failed", {reason_text(*failure)}));
    // The editor takes no dropped file: the maker is told so, and where campaign files open.
    if (!input.dropped.empty()) show_toast(state.toasts, state.now, tr("ed.drop_ignored"));
    std::optional<PickedFile> picked = take_editor_pick(here);
    // A newer pick replaces a finished read not yet applied; a pick is never applied in the frame
    // that takes it.
    if (!picked) settle_picked_campaign(state, ed, here);
    take_picked_campaign(ed, state.campaign_reading, std::move(picked), here, state.now);
    prepare_map_page(ed);
    EditorView view{&state.ui, &state.scene, SceneTextures{state.sprite_atlas, state.world_atlas}};
    const EditorAction action = editor_frame(gfx, ed, state.font, view, input, state.dt, state.now);
    begin_pixel_target(gfx, state.ui);
    draw_hand_cursor(gfx, state.hud, CursorTextures{state.sprite_atlas, state.cursor_strip, state.world_atlas},
                     state.font, state.game, state.ui, true, state.now);
    const bool open = carry_out(state, ed, action, here);
    // Whatever the editor built or painted, the running match's map is this thread's map again.
    set_map_size(state.game.map.w, state.game.map.h);
    if (!open) return;
    state.editor = std::move(ed);
    // A finished save may have made the campaign the one its file holds: the kept copy goes.
    keep_editor_campaign(state, process_store(), saved);
}

void reset_session_view(AppState& state) {
    state.test_play = false;
    state.single_mission = false;
    state.menu.editor_test_play = false;
    state.menu.screen = TitleScreen{};
    state.played_campaign.reset();
    state.played_progress.reset();
    state.played_mission.reset();
    rebuild_all_chunks(state.scene);
}

void start_test_play(AppState& state, const EditorState& ed, size_t mission, bool single) {
    if (mission >= ed.doc.missions.size()) return;
    CampaignProgress progress = new_coop_progress(ed.doc.missions.size());
    start_custom_campaign_mission(state, ed.doc.missions, mission, progress.run_seed);
    state.next_mission = NextMission{};
    state.played_campaign = clone_campaign_doc(ed.doc);
    state.played_progress = std::move(progress);
    state.played_mission = mission;
    state.test_play = true;
    state.single_mission = single;
    state.menu.editor_test_play = true;
    state.menu.screen.reset();
    state.menu_open = false;
    state.menu_keeps_overlay = false;
    rebuild_all_chunks(state.scene);
}

void close_editor(AppState& state, EditorState& ed) {
    // The menu keeps the campaign, and the store keeps what of it is unsaved.
    keep_campaign(state, process_store(), ed.doc);
    // The question of a button armed in the editor goes with it; every notice stays in the queue.
    take_back_question(ed, state.now);
    state.menu.campaign = clone_campaign_doc(ed.doc);
    install_demo_world(state);
    rebuild_all_chunks(state.scene);
    state.menu.screen = TitleScreen{};
}

}  // namespace bm
