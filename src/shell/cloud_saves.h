// cloud_saves: loading and saving the running match through the account service when it can
// be used, else through files: the saves screen's opening, its requests and the file fallbacks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/app_state.h"

namespace bm {

// Load: the saves screen in load mode with the list requested, when the service is online and
// a login is stored; else the file dialog with the toast "save.choose".
void open_load_game(AppState& state);
// Save: the saves screen in save mode named after the match's wave, under the same condition;
// else the match is exported to a file at once.
void open_save_game(AppState& state);

// The running match written into the saves folder, the toast naming the file.
void export_running_game(AppState& state);
// The file dialog opens; the picked file arrives as a saved game.
void import_save_file(AppState& state);

// The running match uploaded as a new save (no id) or over save `id`; "saves.wait" when taken.
void upload_running_game(AppState& state, const std::optional<std::string>& id, std::string_view name);
// A listed save fetched; "saves.wait" when taken.
void fetch_cloud_save(AppState& state, std::string_view id);

}  // namespace bm
