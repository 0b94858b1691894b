// file_dialog: the desktop's file-open dialog on a thread of its own, and the slot its pick waits in.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/store.h"

namespace bm {

// Set while a dialog thread exists; the slot holds the text of the last picked file until taken.
struct FileDialog {
    std::atomic<bool> busy = false;
    std::mutex lock;
    std::optional<std::string> picked;
    bool picked_too_large = false;  // the pick was left unread for its size; `picked` is empty
};

FileDialog& process_file_dialog();

// What the dialog is opened for: its title and the filter offered first follow it.
enum class FileKind : uint8_t { SavedGame, Campaign };

// The dialog program and its arguments, opened in `start_folder`: zenity's file selection in the
// current language, titled for `kind`, with a filter for its files first and one for all files.
std::vector<std::string> file_dialog_command(const std::string& start_folder, FileKind kind);

// Returns at once. Unless a dialog is already open, starts a detached thread "file dialog" that
// makes sure the saves folder exists, runs `command` (program first, started directly with this
// argument vector and no shell) and, when it prints a path, puts the file's bytes into the slot:
// as they are (text or not), or empty when the file cannot be read or is larger than
// max_read_bytes (then marked too large). A missing program or a cancel put nothing there.
void open_file_dialog(FileDialog& dialog, std::vector<std::string> command);
// zenity on the process's dialog for `kind`, starting in the saves folder.
void open_file_dialog(FileKind kind);

// Moves the waiting file out of the slot, its bytes always present (empty when unreadable) and
// too_large as the pick was marked; none when nothing waits.
std::optional<FileRead> take_picked_read(FileDialog& dialog);
std::optional<FileRead> take_picked_read();
// The bytes of take_picked_read.
std::optional<std::string> take_picked_file(FileDialog& dialog);
std::optional<std::string> take_picked_file();

}  // namespace bm
