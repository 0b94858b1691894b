// injected_input: SDL events pushed into the window's queue by the window checks, their data
// folders and the pictures they keep.
#include "injected_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <string>

#include "picture_file.h"

namespace bm {

// Fills SDL events by hand and puts them in SDL's queue, where the window's loop meets them like a
// user's. Each event starts zeroed, so fields not set here are 0, and SDL copies it, so a local
// will do. Clicks and key strokes are built from single events in the order a device sends them.
// CheckDataFolder gives a check its own data folder while the object lives.
void push_motion(float x, float y) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = static_cast<Sint32>(x);
    move.motion.y = static_cast<Sint32>(y);
    SDL_PushEvent(&move);
}

void push_button(Uint32 type, float x, float y) {
    SDL_Event b{};
    b.type = type;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    b.button.x = static_cast<Sint32>(x);
    b.button.y = static_cast<Sint32>(y);
    SDL_PushEvent(&b);
}

void push_click(float x, float y) {
    push_motion(x, y);
    push_button(SDL_MOUSEBUTTONDOWN, x, y);
    push_button(SDL_MOUSEBUTTONUP, x, y);
}

void push_key_event(SDL_Keycode sym, Uint32 type, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void push_key(SDL_Keycode sym) {
    push_key_event(sym, SDL_KEYDOWN);
    push_key_event(sym, SDL_KEYUP);
}

void push_text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The last byte stays zero from the zeroed event, so the text always ends; anything longer
    // than the field is cut.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void push_window_close() {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

bool push_menu_click(const AppState& state, MenuItemTag tag) {
    const float f = interface_factor(state.ui);
    for (const MenuHit& hit : state.menu.hits)
        if (hit.item.tag == tag) {
            // Hits are in scaled interface units, so they are divided back: with f = 2, a hit at x
            // 200 and 100 wide is clicked at 125.
            push_click((hit.x + hit.w / 2) / f, (hit.y + hit.h / 2) / f);
            return true;
        }
    return false;
}

void keep_in(const char* env, const Image& shown, const char* name) {
    const char* dir = std::getenv(env);
    if (dir == nullptr || *dir == '\0') return;
    write_picture_png(shown, std::string(dir) + "/" + name + ".png");
}

SDL_Window* only_window() {
    // SDL numbers windows from 1 and gives each a new number, so a later window is not number 1.
    for (uint32_t id = 1; id <= 16; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id); window != nullptr) return window;
    return nullptr;
}

CheckDataFolder::CheckDataFolder(const char* name, bool fresh) {
    std::snprintf(pattern_, sizeof pattern_, "/tmp/bm_smoke_%s_XXXXXX", name);
    // mkdtemp writes the chosen name over the X's, so pattern_ then holds the folder's path; a
    // name too long for the buffer loses the X's and no folder is made.
    made_ = mkdtemp(pattern_) != nullptr;
    if (!made_) return;
    setenv("BRYNDLEMARCH_DATA", pattern_, 1);
    if (fresh) return;
    const std::filesystem::path store = std::filesystem::path(pattern_) / "store";
    std::error_code ec;
    std::filesystem::create_directories(store, ec);
    std::ofstream(store / "bm.lang", std::ios::binary) << "en";
}

CheckDataFolder::~CheckDataFolder() {
    // Only a folder made here is removed.
    if (!made_) return;
    std::error_code ec;
    std::filesystem::remove_all(pattern_, ec);
}

}  // namespace bm
