// injected_input: SDL events pushed into the window's queue by the window checks, and the
// pictures they keep when asked to.
#pragma once

#include <SDL.h>

#include "gfx/image.h"
#include "shell/app_state.h"

namespace bm {

void push_motion(float x, float y);
// A left-button press or release at (x, y).
void push_button(Uint32 type, float x, float y);
// The pointer moves to (x, y), then the left button goes down and up there.
void push_click(float x, float y);
void push_key_event(SDL_Keycode sym, Uint32 type, Uint16 mod = 0);
// The key goes down and up.
void push_key(SDL_Keycode sym);
void push_text(const char* text);
// What the window manager's close gives: the window's close, then the quit.
void push_window_close();
// A click at the middle of where the last frame drew the menu item of that kind; false when it
// drew none.
bool push_menu_click(const AppState& state, MenuItemTag tag);

// The process's one window. The frame's thread holds no GL context, so SDL names no current GL
// window there; SDL numbers windows from 1.
SDL_Window* only_window();

// A fresh data folder for one window check, named in BRYNDLEMARCH_DATA so that the user's
// profile stays out of it, and removed with everything in it when the check ends.
class CheckDataFolder {
public:
    // A player's folder in which English was chosen; `fresh`: nothing in it, as on the first run.
    explicit CheckDataFolder(const char* name, bool fresh = false);
    ~CheckDataFolder();
    CheckDataFolder(const CheckDataFolder&) = delete;
    CheckDataFolder& operator=(const CheckDataFolder&) = delete;
    // Null when the folder could not be made.
    const char* path() const { return made_ ? pattern_ : nullptr; }

private:
    char pattern_[96] = {};
    bool made_ = false;
};

// Writes the picture as <dir>/<name>.png when the environment variable `env` names a folder.
void keep_in(const char* env, const Image& shown, const char* name);

}  // namespace bm
