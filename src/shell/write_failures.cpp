// write_failures: the failed-write toasts of the kept records, and the outcome of a win's write.
#include "shell/write_failures.h"

#include <cstdio>

#include "base/data_folder.h"
#include "base/json_fault.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/set_aside.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "campaign/kept_campaign.h"
#include "campaign/progress.h"
#include "menu/settings.h"
#include "profile/profile_store.h"
#include "shell/saved_games.h"
#include "shell/toasts.h"

namespace bm {

namespace {

// Whether every write the store has queued so far has finished and been noted.
bool store_writes_done(KeyValueStore& store) { return store.writer == nullptr || is_writer_idle(*store.writer); }

// A win's write is the last write of its record queued in the frame that settled the win (the
// writes of one file run in order, and a waiting one is only ever replaced by a newer one). So
// once all writes queued since have finished, the last outcome of that record seen since the win
// is this win's own, and an earlier write still running when the win came says nothing about it.
// From then on, a write of the record can only be this win's written again: the end screen follows
// it until one is on the disk.
void follow_end_progress_write(AppState& state, const std::vector<RecordWrite>& writes, bool all_done) {
    EndProgressWrite& end = state.end_progress_write;
    if (state.game.state != 1 || state.end_progress_key.empty()) {
        end = EndProgressWrite{};
        return;
    }
    for (const RecordWrite& write : writes)
        if (write.key == state.end_progress_key) end.failed = !write.status;
    end.known = end.known || all_done;
}

// The words that the player's settings or profile were set aside, with where the file went; none
// for a record that no notice of the game names.
std::string_view set_aside_record_text_key(const std::filesystem::path& file) {
    if (file == store_file(settings_key)) return "store.settings_aside";
    if (file == store_file(profile_key)) return "store.profile_aside";
    return {};
}

// The files the store renamed aside, told on the terminal in the player's words; the settings and
// the profile, which their readers replace by new ones without a word, are told in the game too,
// with the place their text went wrong, until the player closes the notice. Nothing is told while
// the language is still to be chosen: a settings file that did not read brings up the language
// grid, and its notice then follows in the language chosen.
void tell_set_aside_files(AppState& state) {
    if (state.hud.language_select) return;
    for (const SetAsideFile& aside : take_set_aside_files()) {
        const std::string line = tr_args(aside.too_large ? "store.kept_too_large" : "store.kept_unreadable",
                                         {aside.file.string(), aside.kept.string()});
        std::fprintf(stderr, "BryndleMarch: %s\n", line.c_str());
        const std::string_view key = set_aside_record_text_key(aside.file);
        if (key.empty()) continue;
        std::string notice = tr_args(key, {aside.kept.string()});
        if (aside.fault) notice += " " + json_fault_text(*aside.fault, "file.not_json");
        show_toast(state.toasts, state.now, std::move(notice), ToastKind::Left);
    }
}

// The record and the reason; an autosave with every place to keep its damaged file taken says
// where they are, for the player to make room.
std::string unkept_record_text(const RecordWrite& write, std::string_view text_key) {
    if (write.key == autosave_key && write.status.error() == no_place_to_keep)
        return tr_args("write.autosave_kept_full", {store_folder().string(), std::to_string(max_kept_unreadable)});
    return tr_args(text_key, {reason_text(write.status.error())});
}

// `text` without its lines equal to `line`.
std::string without_line(std::string_view text, std::string_view line) {
    std::string kept;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        if (piece != line) {
            if (!kept.empty()) kept += '\n';
            kept += piece;
        }
        start = end + 1;
    }
    return kept;
}

// A record's failure that has since landed no longer holds: its line goes from the failed-write
// toasts, and a toast left with no line goes with it. Gives whether the player was shown it (it
// stands, or stood and was closed): then the landing is answered, as one never shown is not.
bool take_back_failure_line(ToastQueue& queue, double now, std::string_view line) {
    bool waited = false;
    for (WaitingToast& t : queue.waiting) {
        if (t.kind != ToastKind::FailedWrite) continue;
        std::string kept = without_line(t.text, line);
        waited = waited || kept != t.text;
        t.text = std::move(kept);
    }
    std::erase_if(queue.waiting, [](const WaitingToast& t) { return t.kind == ToastKind::FailedWrite && t.text.empty(); });
    if (waited) return false;
    if (queue.text && queue.kind == ToastKind::FailedWrite) {
        std::string kept = without_line(*queue.text, line);
        if (kept.empty()) close_toast(queue, now);
        else queue.text = std::move(kept);
    }
    return true;
}

// The words that a record whose failure was told is on the disk now.
std::string_view stored_record_text_key(std::string_view key) {
    if (key == autosave_key) return "write.autosave_stored";
    if (key == settings_key) return "write.settings_stored";
    if (key == campaign_progress_key) return "write.progress_stored";
    if (key == coop_progress_key) return "write.coop_progress_stored";
    if (key == profile_key) return "write.profile_stored";
    return {};
}

}  // namespace

std::string_view unkept_record_text_key(std::string_view key) {
    if (key == autosave_key) return "write.autosave";
    if (key == settings_key) return "write.settings";
    if (key == campaign_progress_key) return "write.progress";
    if (key == coop_progress_key) return "write.coop_progress";
    if (key == profile_key) return "write.profile";
    return {};
}

void report_record_writes(AppState& state, KeyValueStore& store) {
    tell_set_aside_files(state);
    // Asked before the outcomes are taken: a write that finishes in between is then only
    // counted in the next frame, never missed.
    const bool all_done = store_writes_done(store);
    const std::vector<RecordWrite> writes = take_record_writes(store);
    follow_end_progress_write(state, writes, all_done);
    std::string told;
    std::string stored;
    for (const RecordWrite& write : writes) {
        // The editor's kept campaign tells its own failures, in the editor or over the menus.
        if (write.key == kept_campaign_key) continue;
        if (write.status) {
            // Landed: the notice of its failure no longer holds. Unshown, it goes unsaid; shown,
            // it is answered, as the editor's is.
            if (const auto unkept = state.unkept_records.find(write.key); unkept != state.unkept_records.end()) {
                if (!unkept->second.empty() && take_back_failure_line(state.toasts, state.now, unkept->second)) {
                    if (!stored.empty()) stored += '\n';
                    stored += tr(stored_record_text_key(write.key));
                }
                state.unkept_records.erase(unkept);
            }
            continue;
        }
        // Told once, however often it is written again, until a write of it is on the disk.
        const auto [unkept, first] = state.unkept_records.try_emplace(write.key);
        if (!first) continue;
        const std::string_view text_key = unkept_record_text_key(write.key);
        if (text_key.empty()) {
            // A record the player is not told of on screen: told on the terminal alone.
            const std::string line =
                tr_args("save.failed", {store_file(write.key).string(), reason_text(write.status.error())});
            std::fprintf(stderr, "BryndleMarch: %s\n", line.c_str());
            continue;
        }
        unkept->second = unkept_record_text(write, text_key);
        if (!told.empty()) told += '\n';
        told += unkept->second;
    }
    if (!stored.empty()) show_toast(state.toasts, state.now, std::move(stored));
    if (!told.empty()) show_toast(state.toasts, state.now, std::move(told), ToastKind::FailedWrite);
    // What is still owed is written again once a look, never holding the frame.
    if (state.now >= state.next_record_look) {
        state.next_record_look = state.now + record_look_period;
        write_held_records(store);
    }
    state.menu.autosave_unkept = record_outcome(store, autosave_key).unkept();
}

bool is_end_progress_unkept(const AppState& state) {
    const EndProgressWrite& end = state.end_progress_write;
    return state.game.state == 1 && end.known && end.failed;
}

}  // namespace bm
