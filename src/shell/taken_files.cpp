// taken_files: picked and dropped files taken in by the frame and read off its thread.
#include "shell/taken_files.h"

#include <any>
#include <optional>
#include <utility>

#include "base/capped_read.h"
#include "base/file_dialog.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "campaign/campaign_limits.h"
#include "campaign/saved_campaign.h"
#include "save/checked_save.h"
#include "save/save_file.h"
#include "save/save_reading.h"
#include "shell/campaign_screen_actions.h"
#include "shell/player_place.h"
#include "shell/saved_games.h"
#include "shell/toasts.h"

namespace bm {

void take_loaded_file(AppState& state, const FrameInput& input) {
    state.file_text.reset();
    const Asker here = asker_here(state);
    // Told only where the dialog was opened, as its pick is: its guard may take a while to fail.
    if (std::optional<std::string> failure = take_dialog_failure(here))
        show_toast(state.toasts, state.now, tr_args("file.dialog_failed", {reason_text(*failure)}));
    // A pick whoever asked for it has left is dropped unseen.
    if (std::optional<PickedFile> picked = take_picked_read(); picked && picked->asker == here) {
        FileRead& read = picked->read;
        state.file_text = TakenFile{std::move(read.bytes).value_or(std::string()), std::move(picked->path),
                                    read.too_large, picked->kind, here, std::move(read.unreadable)};
    }
    // A drop is asked for where the player drops it: as a campaign where the menu waits for one.
    const FileKind dropped_kind = state.menu.campaign_file_requested ? FileKind::Campaign : FileKind::SavedGame;
    for (const DroppedFile& file : input.dropped) {
        if (!file.path && !file.contents) continue;
        if (file.contents) state.file_text = TakenFile{file.contents, std::nullopt, false, dropped_kind, here};
        else state.file_text = TakenFile{std::nullopt, *file.path, false, dropped_kind, here};
    }
}

void drop_reads_left(AppState& state) {
    drop_campaign_reads_left(state);
    if (save_reading_under_way(state.save_reading) && !is_asker_here(state, state.save_reading.asker))
        drop_save_reading(state.save_reading);
}

void settle_save_reading(AppState& state) {
    drop_reads_left(state);
    const SaveSource source = state.save_reading.source;
    std::optional<CheckedSave> taken = take_save_read(state.save_reading);
    if (!taken) return;
    using Campaign = std::optional<Result<SavedCampaign>>;
    Campaign* campaign = std::any_cast<Campaign>(&taken->checked);
    const bool installed = install_save(state, std::move(taken->read), campaign ? std::move(*campaign) : Campaign{});
    if (!installed && source == SaveSource::Autosave) set_autosave_aside(state, process_store());
}

void load_file_text(AppState& state) {
    drop_reads_left(state);
    const bool taken = state.file_text.has_value();
    const bool for_campaign = taken && state.file_text->kind == FileKind::Campaign;
    if (!for_campaign) settle_campaign_reading(state);
    if (!taken || for_campaign) settle_save_reading(state);
    if (!state.file_text) return;
    TakenFile file = std::move(*state.file_text);
    state.file_text.reset();
    // A file that could not be read is told as such, never as a broken one.
    if (file.unreadable && !for_campaign) {
        show_toast(state.toasts, state.now, unreadable_text(*file.unreadable));
        return;
    }
    if (!for_campaign) {
        start_reading_save(state, std::move(file), SaveSource::TakenFile);
        return;
    }
    state.menu.campaign_file_requested = false;
    if (file.unreadable)
        refuse_campaign_file(state, unreadable_text(*file.unreadable));
    else if (file.too_large)
        refuse_campaign_file(state, campaign_too_large_text());
    else
        take_campaign_file(state, std::move(file));
}

}  // namespace bm
