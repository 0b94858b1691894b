// write_failures: the failed-write toasts of the kept records.
#include "shell/write_failures.h"

#include "base/lang.h"
#include "campaign/progress.h"
#include "menu/settings.h"
#include "profile/profile_store.h"
#include "shell/saved_games.h"
#include "shell/toasts.h"

namespace bm {

std::string_view unkept_record_text_key(std::string_view key) {
    if (key == autosave_key) return "write.autosave";
    if (key == settings_key) return "write.settings";
    if (key == campaign_progress_key) return "write.progress";
    if (key == coop_progress_key) return "write.coop_progress";
    if (key == profile_key) return "write.profile";
    return {};
}

void report_record_writes(AppState& state, KeyValueStore& store) {
    std::string told;
    for (const RecordWrite& write : take_record_writes(store)) {
        const std::string_view text_key = unkept_record_text_key(write.key);
        if (text_key.empty()) continue;
        if (write.status) {
            state.unkept_records.erase(write.key);
            continue;
        }
        if (!state.unkept_records.insert(write.key).second) continue;
        if (!told.empty()) told += '\n';
        told += tr_args(text_key, {write.status.error()});
    }
    if (told.empty()) return;
    show_toast(state, std::move(told));
}

bool is_end_progress_unkept(const AppState& state) {
    return state.game.state == 1 && !state.end_progress_key.empty() &&
           state.unkept_records.contains(state.end_progress_key);
}

}  // namespace bm
