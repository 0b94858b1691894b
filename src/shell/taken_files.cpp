// taken_files: picked and dropped files taken in by the frame and read off its thread.
#include "shell/taken_files.h"

#include <any>
#include <optional>
#include <utility>

#include "base/file_dialog.h"
#include "campaign/saved_campaign.h"
#include "campaign/campaign_limits.h"
#include "save/checked_save.h"
#include "save/save_file.h"
#include "save/save_reading.h"
#include "shell/campaign_screen_actions.h"
#include "shell/saved_games.h"

namespace bm {

void take_loaded_file(AppState& state, const FrameInput& input) {
    state.file_text.reset();
    if (std::optional<FileRead> picked = take_picked_read())
        state.file_text = TakenFile{std::move(picked->bytes).value_or(std::string()), std::nullopt, picked->too_large};
    for (const DroppedFile& file : input.dropped) {
        if (!file.path && !file.contents) continue;
        if (file.contents) state.file_text = TakenFile{file.contents, std::nullopt, false};
        else state.file_text = TakenFile{std::nullopt, *file.path, false};
    }
}

void drop_reads_left(AppState& state) {
    drop_campaign_reads_left(state);
    if (save_reading_under_way(state.save_reading) &&
        (state.editor || state.installed_matches != state.save_read_match))
        drop_save_reading(state.save_reading);
}

void settle_save_reading(AppState& state) {
    std::optional<CheckedSave> taken = take_save_read(state.save_reading);
    if (!taken) return;
    using Campaign = std::optional<Result<SavedCampaign>>;
    Campaign* campaign = std::any_cast<Campaign>(&taken->checked);
    install_save(state, std::move(taken->read), campaign ? std::move(*campaign) : Campaign{});
}

void load_file_text(AppState& state) {
    drop_reads_left(state);
    const bool taken = state.file_text.has_value();
    const bool for_campaign = taken && state.menu.campaign_file_requested;
    if (!for_campaign) settle_campaign_reading(state);
    if (!taken || for_campaign) settle_save_reading(state);
    if (!state.file_text) return;
    TakenFile file = std::move(*state.file_text);
    state.file_text.reset();
    if (!for_campaign) {
        // The campaign a save names is read on the save's worker too: a document at the campaign
        // file's limits takes a few frames' time.
        start_save_reading(state.save_reading, std::move(file), [](const SaveRead& read) -> std::any {
            std::optional<Result<SavedCampaign>> campaign;
            if (read.save && read.save->campaign)
                campaign = read_saved_campaign_anywhere(*read.save->campaign, read.save->game);
            return campaign;
        });
        state.save_read_match = state.installed_matches;
        return;
    }
    state.menu.campaign_file_requested = false;
    if (file.too_large)
        refuse_campaign_file(state, campaign_too_large_text());
    else
        take_campaign_file(state, std::move(file));
}

}  // namespace bm
