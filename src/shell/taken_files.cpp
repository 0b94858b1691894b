// taken_files: picked and dropped files taken in by the frame and read off its thread.
#include "shell/taken_files.h"

#include <utility>

#include "base/file_dialog.h"
#include "campaign/campaign_limits.h"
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

void settle_save_reading(AppState& state) {
    if (std::optional<SaveRead> read = take_save_read(state.save_reading)) install_save(state, std::move(*read));
}

void load_file_text(AppState& state) {
    drop_campaign_reads_left(state);
    const bool taken = state.file_text.has_value();
    const bool for_campaign = taken && state.menu.campaign_file_requested;
    if (!for_campaign) settle_campaign_reading(state);
    if (!taken || for_campaign) settle_save_reading(state);
    if (!state.file_text) return;
    TakenFile file = std::move(*state.file_text);
    state.file_text.reset();
    if (!for_campaign) {
        start_save_reading(state.save_reading, std::move(file));
        return;
    }
    state.menu.campaign_file_requested = false;
    if (file.too_large)
        refuse_campaign_file(state, campaign_too_large_text());
    else
        take_campaign_file(state, std::move(file));
}

}  // namespace bm
