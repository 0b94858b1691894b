// campaign_screen_actions: the campaign files screen's buttons and the campaign files taken in.
#include "shell/campaign_screen_actions.h"

#include "base/file_dialog.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/campaign_doc.h"
#include "campaign/campaign_reading.h"
#include "campaign/campaign_saving.h"
#include "campaign/progress.h"
#include "campaign/validation.h"
#include "shell/kept_campaign.h"
#include "shell/match_start.h"
#include "shell/player_place.h"
#include "shell/toasts.h"

namespace bm {

namespace {

// Both callers ask for this after changing the mission list, so the toast gives the new count.
std::string mission_count_toast(const AppState& state) {
    return tr_args("campaign.missions", {std::to_string(state.menu.campaign.missions.size())});
}

}  // namespace

void show_pending_story(AppState& state) {
    if (!state.pending_story) return;
    // The texts are moved out before the reset empties the pending story, so one story opens the
    // page once and a later call returns at the check above.
    state.menu.story_title = std::move(state.pending_story->title);
    state.menu.story_text = std::move(state.pending_story->story);
    state.pending_story.reset();
    state.menu.screen = StoryPageScreen{};
    state.menu.scroll = 0;
}

void take_campaign_file(AppState& state, TakenFile file) {
    // No asker is passed on its own here, unlike the overload for bare bytes, which has to name
    // the player's place at the time of the call.
    start_campaign_reading(state.campaign_reading, std::move(file), CampaignReadFor::Menu);
}

void take_campaign_file(AppState& state, std::string bytes) {
    start_campaign_reading(state.campaign_reading, std::move(bytes), CampaignReadFor::Menu, asker_here(state));
}

void refuse_campaign_file(AppState& state, std::string_view fault) {
    // The older read goes first; otherwise its result could still replace the menu's campaign
    // after the toast about the refused file.
    drop_campaign_reading(state.campaign_reading);
    show_toast(state.toasts, state.now, tr_args("campaign.invalid", {std::string(fault)}));
}

// The running read and the open request each keep their own asker, so they are checked separately
// and one can be dropped while the other stays.
void drop_campaign_reads_left(AppState& state) {
    const Asker here = asker_here(state);
    if (campaign_reading_for(state.campaign_reading) && state.campaign_reading.asker != here)
        drop_campaign_reading(state.campaign_reading);
    if (state.menu.campaign_file_requested && state.campaign_asker != here) {
        state.menu.campaign_file_requested = false;
        // The asker is emptied together with the flag, so no old place is left behind for a
        // request that no longer exists.
        state.campaign_asker = Asker{};
    }
}

void settle_campaign_reading(AppState& state) {
    // This has to come before the result is taken; otherwise a file asked for from a place the
    // player has left could still be applied.
    drop_campaign_reads_left(state);
    if (campaign_reading_for(state.campaign_reading) != CampaignReadFor::Menu) return;
    std::optional<CheckedCampaign> checked = take_campaign_read(state.campaign_reading);
    // Without a result nothing changes and a later call looks again. With one, the campaign moves
    // on into the load, which carries either a document or only a toast.
    if (checked) take_campaign_load(state, campaign_load_of(std::move(*checked)));
}

void take_campaign_load(AppState& state, CampaignLoad load) {
    if (load.doc) {
        // A campaign file taken in cannot ask twice: while the menu's campaign holds unsaved work
        // (the editor's, or the last game's brought back now), the editor opens over that work,
        // and its Open asks before the file replaces it.
        std::string kept = bring_back_kept_campaign(state, process_store());
        // Bringing back the kept campaign can change the menu's document, so this question is
        // asked only afterwards. On this path the loaded document is given up: its name goes into
        // the notice, and the file has to be opened again.
        if (menu_campaign_unsaved(state)) {
            // The line break is added only when bringing back the kept campaign gave a text of its
            // own, so the notice never starts with an empty line.
            state.editor_notice = kept + (kept.empty() ? "" : "\n") + tr_args("ed.drop_unsaved", {load.doc->name});
            state.menu.screen = CampaignFilesScreen{};
            return;
        }
        // Marked before the move, so the document arrives in the menu without counting as unsaved
        // work, and the next file taken in is not held back by it.
        mark_campaign_clean(*load.doc);
        state.menu.campaign = std::move(*load.doc);
        // The old selection may lie past the end of the new mission list, so it returns to the
        // first mission.
        state.menu.selected_mission = 0;
        state.menu.screen = CampaignFilesScreen{};
    }
    // Reached with and without a document: a refused file skips the block above and shows just its
    // toast.
    show_toast(state.toasts, state.now, std::move(load.toast));
}

void new_menu_campaign(AppState& state) {
    state.menu.campaign = new_campaign_doc();
    add_mission(state.menu.campaign);
    // The mark comes after the first mission is added; the other way round, the untouched new
    // campaign would already differ from its clean state.
    mark_campaign_clean(state.menu.campaign);
    state.menu.selected_mission = 0;
    state.menu.screen = CampaignFilesScreen{};
    show_toast(state.toasts, state.now, tr("campaign.new"));
}

void open_menu_campaign_file(AppState& state) {
    state.menu.campaign_file_requested = true;
    // The same asker is stored here and given to the dialog. drop_campaign_reads_left compares the
    // stored one with the player's place and forgets the request once they differ.
    state.campaign_asker = asker_here(state);
    open_file_dialog(FileKind::Campaign, state.campaign_asker);
    show_toast(state.toasts, state.now, tr("campaign.choose"), ToastKind::Interim);
}

void save_menu_campaign(AppState& state) {
    // The writer's outcome becomes the toast (report_finished_saves).
    queue_campaign_save(process_writer(), state.menu.campaign);
}

void add_menu_mission(AppState& state) {
    add_mission(state.menu.campaign);
    // Taken from the size after the addition, so the selection is the last mission: with three
    // missions in the list it is index 2.
    state.menu.selected_mission = state.menu.campaign.missions.size() - 1;
    state.menu.screen = CampaignFilesScreen{};
    show_toast(state.toasts, state.now, mission_count_toast(state), ToastKind::Interim);
}

void delete_menu_mission(AppState& state, uint64_t index) {
    std::vector<MissionDoc>& missions = state.menu.campaign.missions;
    if (index >= missions.size()) return;
    missions.erase(missions.begin() + static_cast<std::ptrdiff_t>(index));
    // The selection is held inside the shortened list: with five missions and index 4 selected,
    // deleting one gives min(4, 3) = 3. An empty list is handled apart because size() - 1 would
    // wrap around to a huge number.
    state.menu.selected_mission = missions.empty() ? 0 : std::min<uint64_t>(state.menu.selected_mission, missions.size() - 1);
    // An empty played_mission equals no index. When the played mission itself is deleted, its
    // campaign copy, progress and next mission are cleared together, so none of them refers to a
    // mission that is gone.
    if (state.played_mission == index) {
        state.played_campaign.reset();
        state.played_progress.reset();
        state.played_mission.reset();
        state.next_mission.found = false;
    }
    show_toast(state.toasts, state.now, mission_count_toast(state), ToastKind::Interim);
}

void test_menu_mission(AppState& state, uint64_t index) {
    const CampaignDoc& doc = state.menu.campaign;
    if (index >= doc.missions.size()) return;
    // The whole campaign is checked, so a problem in another mission also stops this one from
    // starting.
    const std::vector<std::string> problems = validate_campaign(doc.missions);
    if (!problems.empty()) {
        show_toast(state.toasts, state.now, tr_args("campaign.invalid", {problems_line(problems)}));
        return;
    }
    // The progress is made first because its run seed starts the mission; it is moved into the
    // state only after that seed has been read.
    CampaignProgress progress = new_coop_progress(doc.missions.size());
    start_custom_campaign_mission(state, doc.missions, index, progress.run_seed);
    // The match gets its own clone, so adding or deleting missions in the menu's document does not
    // alter the campaign being played.
    state.played_campaign = clone_campaign_doc(doc);
    state.played_progress = std::move(progress);
    state.played_mission = index;
}

bool carry_out_campaign_action(AppState& state, const MenuAction& action) {
    switch (action.kind) {
        case MenuActionKind::NewCampaign: new_menu_campaign(state); return true;
        case MenuActionKind::OpenCampaign: open_menu_campaign_file(state); return true;
        case MenuActionKind::SaveCampaign: save_menu_campaign(state); return true;
        case MenuActionKind::AddMission: add_menu_mission(state); return true;
        // The selection is passed on unchecked; the deletion and the test both return without
        // effect when it lies outside the list, as it does when the list is empty.
        case MenuActionKind::DeleteMission: delete_menu_mission(state, state.menu.selected_mission); return true;
        case MenuActionKind::TestMission: test_menu_mission(state, state.menu.selected_mission); return true;
        // The name and mission prompts have no text entry here; the document stays as it is.
        case MenuActionKind::CampaignNamePrompt:
        case MenuActionKind::MissionTitlePrompt:
        case MenuActionKind::MissionGoalsPrompt:
        case MenuActionKind::MissionNextPrompt:
        case MenuActionKind::MissionBranchesPrompt:
        // The prompts count as handled, so the caller does not take them for actions of another
        // screen.
        case MenuActionKind::MissionScriptPrompt: return true;
        default: return false;
    }
}

}  // namespace bm
