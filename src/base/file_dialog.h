// file_dialog: the desktop's file-open dialog on a thread of its own, and the slot its pick waits in.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/asker.h"
#include "base/capped_read.h"
#include "base/store.h"

namespace bm {

// A picked file waiting in the slot: its bytes as read_file_capped gave them (always present,
// empty when unreadable or too large), what the dialog was opened for, who opened it, and the
// file's path as the dialog gave it.
struct PickedFile {
    FileRead read;
    FileKind kind = FileKind::SavedGame;
    Asker asker;
    std::optional<std::filesystem::path> path;
};

// Asked on the thread that opens a dialog, before its program is started: false starts none (as
// a missing program would).
using ProgramStartCheck = bool (*)(const std::vector<std::string>& command);

// Set while a dialog is open; the slot holds the last picked file until taken.
struct FileDialog {
    std::atomic<bool> busy = false;
    std::mutex lock;
    std::optional<PickedFile> picked;
    // Under `lock`: what the dialog open now is for and who opened it.
    FileKind open_kind = FileKind::SavedGame;
    Asker open_asker;
    // Tests: an open runs no program and counts as open until the test picks in its stead
    // (pick_in_held_dialog).
    bool held = false;
    // Under `lock`: the guard of the dialog open now (0: none), a child of the dialog's thread
    // that stays unreaped while it is named here, so that the id is never another process's; and
    // whether the game has ended its dialogs (end_file_dialog), after which no program starts.
    pid_t guard = 0;
    bool ended = false;
    // Tests: set, so that a test that would start a program fails instead.
    ProgramStartCheck start_check = nullptr;
    // Under `lock`: why the last dialog could not open (its program or its guard could not start,
    // or no thread for it), in the system's words, until the frame takes it to tell the player;
    // or that it could not because /proc is missing, told in the player's language.
    // Like a pick, it goes only to whoever opened that dialog: starting one may take a while.
    std::optional<std::string> failure;
    bool failure_without_proc = false;
    Asker failure_asker;
    // Under `lock`: the dialog threads not yet ended, and the word that one has.
    int threads = 0;
    std::condition_variable thread_ended;
};

// The process's dialog; never destroyed, since a dialog thread may still be finishing as the
// process exits.
FileDialog& process_file_dialog();

// The game is ending: the dialog program running now is ended with everything it started, and none
// starts from now on. Returns at once; the dialog's guard does the ending.
void end_file_dialog(FileDialog& dialog);

// How long an ending game waits, at most, for the word of a dialog's guard.
inline constexpr std::chrono::milliseconds dialog_end_bound{400};
// After end_file_dialog: waits until the dialog's thread has had its guard's last word and ended,
// for at most `bound`, so that what the guard could not end is named (dialog_guard.h) before the
// process exits. Returns at once when no dialog thread runs.
void wait_for_dialog_end(FileDialog& dialog, std::chrono::milliseconds bound = dialog_end_bound);

// The dialog program and its arguments, opened in `start_folder`: zenity's file selection in the
// current language, titled for `kind`, with a filter for its files first and one for all files.
std::vector<std::string> file_dialog_command(const std::string& start_folder, FileKind kind);

// Returns at once. Unless a dialog is already open (then the request is dropped, and the open
// one keeps its asker), starts a detached thread "file dialog" that makes sure the saves folder
// exists, runs `command` (program first, found on PATH and started directly with this argument
// vector and no shell) and, when it prints a path, puts the file into the slot for `asker`: its
// bytes as they are (text or not), or empty when the file cannot be read or is larger than
// max_read_bytes (then marked too large). A cancel puts nothing there, and neither does a program
// ended by end_file_dialog. A dialog that cannot open (no program of that name, a thread, guard
// or program that cannot start) leaves its reason in `failure` instead, unless the game has ended
// its dialogs; the dialog is free again either way.
//
// The program runs in a process group of its own under its guard (dialog_guard.h), which ends
// everything the program started when the program ends, when the game ends the dialog and when the
// game dies without ending it.
void open_file_dialog(FileDialog& dialog, std::vector<std::string> command, FileKind kind = FileKind::SavedGame,
                      Asker asker = {});
// zenity on the process's dialog for `kind`, starting in the saves folder.
void open_file_dialog(FileKind kind, Asker asker);

// Tests: the held dialog's pick, for the asker that opened it (nobody's when none is open); the
// dialog is closed by it.
void pick_in_held_dialog(FileDialog& dialog, FileRead read, std::optional<std::filesystem::path> path = std::nullopt);

// Tests: the held dialog could not start, for `reason` (without_proc: /proc is missing), as a
// started one tells it; the dialog is free again.
void fail_in_held_dialog(FileDialog& dialog, std::string reason, bool without_proc = false);

// Moves the reason the last dialog could not open out of the dialog; none when it opened. Call on
// the thread that draws: a /proc that is missing is told as "file.no_proc" says.
std::optional<std::string> take_dialog_failure(FileDialog& dialog);
// The same on the process's dialog, for `here`: the failure of a dialog anyone else opened is
// dropped unseen, since whoever asked for it is no longer where the player is.
std::optional<std::string> take_dialog_failure(const Asker& here);

// Moves the waiting file out of the slot; none when nothing waits.
std::optional<PickedFile> take_picked_read(FileDialog& dialog);
std::optional<PickedFile> take_picked_read();
// The bytes of take_picked_read.
std::optional<std::string> take_picked_file(FileDialog& dialog);

}  // namespace bm
