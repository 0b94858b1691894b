// cloud_saves: the cloud saves and their file fallbacks.
#include "shell/cloud_saves.h"

#include "base/file_dialog.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "save/save_file.h"
#include "shell/player_place.h"
#include "shell/saved_games.h"
#include "shell/toasts.h"

namespace bm {

namespace {

// Selection and scroll are cleared so that nothing from an earlier visit points into the list
// requested here.
void open_saves_screen(AppState& state, SavesScreen screen) {
    MenuState& menu = state.menu;
    menu.screen = screen;
    state.online_menu.selected.reset();
    menu.scroll = 0;
    cloud_list_saves(state.cloud);
}

}  // namespace

void open_load_game(AppState& state) {
    if (!cloud_saves_available(state.cloud)) return import_save_file(state);
    // Read before open_saves_screen replaces the screen, since afterwards the title could no
    // longer be recognised. With no screen set this is false.
    const bool from_title = state.menu.screen && std::holds_alternative<TitleScreen>(*state.menu.screen);
    state.menu.save_name.clear();
    open_saves_screen(state, SavesScreen{false, from_title});
}

void open_save_game(AppState& state) {
    if (!cloud_saves_available(state.cloud)) return export_running_game(state);
    // The name is only a proposal built from the current wave; the save itself is written later,
    // by upload_running_game.
    state.menu.save_name = default_save_name(state.game.wave);
    open_saves_screen(state, SavesScreen{true, false});
}

void export_running_game(AppState& state) {
    // The text is made now; the disk is the writer's, and its result becomes the toast
    // (report_finished_saves).
    queue_save_write(process_writer(), export_file_name(), write_match_save(state));
}

void import_save_file(AppState& state) {
    // The dialog carries the player's present place, so the picked file can be matched with the
    // visit that asked for it.
    open_file_dialog(FileKind::SavedGame, asker_here(state));
    show_toast(state.toasts, state.now, tr("save.choose"), ToastKind::Interim);
}

void upload_running_game(AppState& state, const std::optional<std::string>& id, std::string_view name) {
    // The match is written at the moment of this call. The waiting toast appears only if the
    // request was taken; otherwise this function shows nothing.
    if (cloud_upload_save(state.cloud, id, name, write_match_save(state)))
        show_toast(state.toasts, state.now, tr("saves.wait"), ToastKind::Interim);
}

void fetch_cloud_save(AppState& state, std::string_view id) {
    if (cloud_fetch_save(state.cloud, id)) show_toast(state.toasts, state.now, tr("saves.wait"), ToastKind::Interim);
}

}  // namespace bm
