// file_dialog: the file-open dialog thread and the slot its pick waits in.
#include "base/file_dialog.h"

#include <pthread.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/dialog_guard.h"
#include "base/lang.h"
#include "base/store.h"

namespace bm {

namespace {

// zenity splits a filter at its bar: a name keeps none, and no blanks at its ends.
std::string filter_name(std::string name) {
    std::erase(name, '|');
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return "*";
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// The pick goes to the asker that opened the dialog; an earlier pick nobody took is dropped.
void put_pick(FileDialog& dialog, FileRead read, std::optional<std::filesystem::path> path) {
    std::lock_guard<std::mutex> guard(dialog.lock);
    if (!read.bytes) read.bytes.emplace();
    dialog.picked = PickedFile{std::move(read), dialog.open_kind, dialog.open_asker, std::move(path)};
}

// The player is told why the dialog did not open, unless the game is ending.
void put_failure(FileDialog& dialog, std::string reason, bool without_proc = false) {
    std::lock_guard<std::mutex> guard(dialog.lock);
    if (dialog.ended) return;
    dialog.failure = std::move(reason);
    dialog.failure_without_proc = without_proc;
    dialog.failure_asker = dialog.open_asker;
}

// take_dialog_failure under the dialog's lock.
std::optional<std::string> take_failure(FileDialog& dialog) {
    std::optional<std::string> failure = std::move(dialog.failure);
    dialog.failure.reset();
    if (failure && dialog.failure_without_proc) failure = tr("file.no_proc");
    dialog.failure_without_proc = false;
    return failure;
}

// A dialog thread has ended (or never started).
void note_thread_ended(FileDialog& dialog) {
    {
        std::lock_guard<std::mutex> guard(dialog.lock);
        --dialog.threads;
    }
    dialog.thread_ended.notify_all();
}

void dialog_thread(FileDialog& dialog, std::vector<std::string> command) {
    pthread_setname_np(pthread_self(), "file dialog");
    std::error_code ec;
    std::filesystem::create_directories(data_dir() / "saves", ec);
    GuardedRun run = run_guarded_program(command, dialog.lock, dialog.guard, dialog.ended);
    // The bytes go as they are, text or not; a file that cannot be read, or is too large to be,
    // goes as nothing (marked when too large). Either way the loader refuses it with its message.
    if (run.printed) put_pick(dialog, read_file_capped(*run.printed), *run.printed);
    if (run.failure) put_failure(dialog, std::move(*run.failure), run.without_proc);
    // Before the dialog is free: whoever waits for `busy` may let the dialog go right after.
    note_thread_ended(dialog);
    dialog.busy.store(false);
}

}  // namespace

FileDialog& process_file_dialog() {
    static FileDialog& dialog = *new FileDialog;
    return dialog;
}

void end_file_dialog(FileDialog& dialog) {
    std::lock_guard<std::mutex> guard(dialog.lock);
    dialog.ended = true;
    end_guard(dialog.guard);
}

void wait_for_dialog_end(FileDialog& dialog, std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> guard(dialog.lock);
    dialog.thread_ended.wait_for(guard, bound, [&] { return dialog.threads == 0; });
}

std::vector<std::string> file_dialog_command(const std::string& start_folder, FileKind kind) {
    // zenity opens inside a folder when the file name ends with a slash.
    std::string folder = start_folder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    const bool saves = kind == FileKind::SavedGame;
    return {"zenity",
            "--file-selection",
            "--filename=" + folder,
            "--title=" + tr(saves ? "save.choose" : "campaign.choose"),
            "--file-filter=" + filter_name(tr(saves ? "file.saves" : "campaign.title")) +
                (saves ? " | *.bmsave" : " | *.bmcamp"),
            "--file-filter=" + filter_name(tr("file.all")) + " | *"};
}

void open_file_dialog(FileDialog& dialog, std::vector<std::string> command, FileKind kind, Asker asker) {
    if (dialog.busy.exchange(true)) return;
    {
        std::lock_guard<std::mutex> guard(dialog.lock);
        dialog.open_kind = kind;
        dialog.open_asker = asker;
        if (dialog.held) return;
        if (dialog.ended) {
            dialog.busy.store(false);
            return;
        }
    }
    if (dialog.start_check && !dialog.start_check(command)) {
        dialog.busy.store(false);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(dialog.lock);
        ++dialog.threads;
    }
    try {
        std::thread(dialog_thread, std::ref(dialog), std::move(command)).detach();
    } catch (const std::system_error& e) {
        put_failure(dialog, e.code().message());
        note_thread_ended(dialog);
        dialog.busy.store(false);
    }
}

void open_file_dialog(FileKind kind, Asker asker) {
    std::error_code ec;
    std::filesystem::path saves = std::filesystem::absolute(data_dir() / "saves", ec);
    if (ec) saves = data_dir() / "saves";
    // Built here: only the thread that draws translates.
    open_file_dialog(process_file_dialog(), file_dialog_command(saves.string(), kind), kind, asker);
}

void pick_in_held_dialog(FileDialog& dialog, FileRead read, std::optional<std::filesystem::path> path) {
    if (!dialog.busy.load()) {
        std::lock_guard<std::mutex> guard(dialog.lock);
        dialog.open_asker = Asker{};
    }
    put_pick(dialog, std::move(read), std::move(path));
    dialog.busy.store(false);
}

void fail_in_held_dialog(FileDialog& dialog, std::string reason, bool without_proc) {
    if (!dialog.busy.load()) {
        std::lock_guard<std::mutex> guard(dialog.lock);
        dialog.open_asker = Asker{};
    }
    put_failure(dialog, std::move(reason), without_proc);
    dialog.busy.store(false);
}

std::optional<std::string> take_dialog_failure(FileDialog& dialog) {
    std::lock_guard<std::mutex> guard(dialog.lock);
    return take_failure(dialog);
}

std::optional<std::string> take_dialog_failure(const Asker& here) {
    FileDialog& dialog = process_file_dialog();
    std::lock_guard<std::mutex> guard(dialog.lock);
    std::optional<std::string> failure = take_failure(dialog);
    if (dialog.failure_asker != here) failure.reset();
    return failure;
}

std::optional<PickedFile> take_picked_read(FileDialog& dialog) {
    std::lock_guard<std::mutex> guard(dialog.lock);
    std::optional<PickedFile> picked = std::move(dialog.picked);
    dialog.picked.reset();
    return picked;
}

std::optional<PickedFile> take_picked_read() { return take_picked_read(process_file_dialog()); }

std::optional<std::string> take_picked_file(FileDialog& dialog) {
    std::optional<PickedFile> picked = take_picked_read(dialog);
    if (!picked) return std::nullopt;
    return std::move(picked->read.bytes);
}

}  // namespace bm
