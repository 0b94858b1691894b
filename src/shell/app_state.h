// app_state: the main routine's one record, alive from the entry to the end of the program.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "audio/engine.h"
#include "audio/speech.h"
#include "base/asker.h"
#include "base/read_worker.h"
#include "base/rng.h"
#include "campaign/campaign_reading.h"
#include "campaign/match_setup.h"
#include "campaign/mission_entry.h"
#include "editor/editor_actions.h"
#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/geometry.h"
#include "gfx/materials.h"
#include "gfx/mesh.h"
#include "gfx/pixel_presentation.h"
#include "menu/cloud_client.h"
#include "menu/lobby_client.h"
#include "menu/menu_draw.h"
#include "menu/menu_state.h"
#include "menu/online_items.h"
#include "menu/toast_queue.h"
#include "model/camera.h"
#include "model/game.h"
#include "model/profile.h"
#include "model/settings.h"
#include "profile/profile_store.h"
#include "save/save_reading.h"
#include "scene/scene_cache.h"
#include "shell/audio_output.h"
#include "shell/camera_control.h"
#include "shell/frame_timing.h"
#include "shell/game_advance.h"
#include "shell/kept_campaign.h"
#include "shell/mark_reach_watch.h"
#include "shell/match_sounds.h"
#include "shell/music_choice.h"
#include "ui/hud_state.h"
#include "ui/touch.h"

namespace bm {

// Where the main routine stands between two frames. Values 1 and 2 are never entered.
enum class ResumePoint : uint8_t {
    StartUp = 0,           // never resumed: the next call runs the start-up, then the first frame
    AfterEditorFrame = 3,  // waiting after a campaign-editor frame
    AfterKeyCapture = 4,   // waiting after a key-capture frame
    AfterFrame = 5,        // waiting after a normal frame
};

// A timed notice of the interface: a message key, its arguments and when it was posted.
struct Notice {
    std::string key;
    std::vector<std::string> args;
    double time = 0.0;
};

// The write of an ended match's win to its progress record, followed from the frame that settled
// the win until every write queued by then has finished.
struct EndProgressWrite {
    bool known = false;   // every write queued by the win's frame has finished
    bool failed = false;  // the last outcome of the record since the win was a failure
};

// What the window layer lends the main routine beyond drawing and input.
struct PlatformHooks {
    // Opens the default sound device and starts its output thread; none when it failed (the
    // window layer has then printed the one no-sound line).
    std::function<std::optional<AudioOutput>()> start_audio_output;
    // The clock that stops a frame's steps of a local match in time.
    StepClock step_clock = steady_step_clock;
};

// The pending rectangle of a drag tool: the tile where the drag began.
struct DragRect {
    bool set = false;
    int32_t x = 0;
    int32_t y = 0;
};

// The touch interface's long press: the interface point and when it was set; dropped 6 s later.
struct HoldInfo {
    bool set = false;
    Vec2 point;
    double time = 0.0;
};

// A finger scrolling a list: the list it began on, its last y and the distance (interface
// pixels) not yet spent on rows.
enum class ScrolledList : uint8_t { LanguageGrid, Menu, HudList, BestiaryPage, HelpPage };
struct ScrollDrag {
    bool active = false;
    ScrolledList list = ScrolledList::Menu;
    float last_y = 0.0f;
    float unspent = 0.0f;
};

// What follows a won mission of the played campaign; not found: the campaign is complete.
struct NextMission {
    bool found = false;
    uint64_t index = 0;
    bool operator==(const NextMission&) const = default;
};

// Where the player is, as player_place.h tells it: the kind of place, the menu screen shown and
// the match it is shown over (a count of `installed_matches`).
struct PlayerPlace {
    AskPlace kind = AskPlace::Nowhere;
    std::optional<MenuScreen> screen;
    uint64_t match = 0;
    bool operator==(const PlayerPlace&) const = default;
};

struct AppState {
    ResumePoint resume_point = ResumePoint::StartUp;
    bool waiting = false;  // set when a frame ended at a wait point, cleared when the next one runs
    PlatformHooks hooks;

    double now = 0.0;   // the window layer's clock, read once at the start of each frame
    float dt = 0.0f;    // this frame's time, seconds, at most 0.1
    // What is drawn over the match moves by this clock: it stops while the match is held.
    ViewClock view_clock;

    std::optional<AudioOutput> audio_output;
    AudioState audio;  // the engine exists only while a sound output runs
    BlipQueue blips;

    // Where the player was when last looked at, and the visits of places counted so far: every
    // answer that comes back after a wait carries the visit that asked for it (player_place.h).
    PlayerPlace place;
    uint64_t place_visits = 0;
    // The file picked or dropped this frame (its bytes, or the path its reader takes them from),
    // with who asked for it, taken and consumed within one frame.
    std::optional<TakenFile> file_text;
    // The campaign file the campaign screen or the editor took in, read off this thread; its
    // result is applied in the first frame after it is ready, while its asker is still there.
    CampaignReading campaign_reading;
    // Who asked for the campaign file the menu waits for (`menu.campaign_file_requested`): the
    // request is forgotten once the player has left that visit.
    Asker campaign_asker;
    // Any other file taken in, read off this thread as a saved game and installed in the first
    // frame after it is ready, while its asker is still there.
    SaveReading save_reading;
    // Counts the matches installed (a new match, a loaded save, the title's demo world), so that
    // what was asked for before can tell that a match started since.
    uint64_t installed_matches = 0;
    // The game's one queue of notices, over the menus, the match and the editor alike.
    ToastQueue toasts;

    uint32_t new_game_seed = 0;  // seed state of the title demo worlds and free games

    // Asked of the window layer after each frame: touches also act as the mouse.
    bool touches_as_mouse = false;

    // Set when the start-up failed: the window layer closes and the entry prints it.
    std::string stop_message;

    // The user's settings and the interface cells with the low-resolution picture.
    Settings settings;
    InterfaceCells ui;
    // Raised at start-up when no language was ever chosen: the language chooser comes first.
    bool first_run = false;

    // Graphics assets made once at start-up and kept for the whole run (nearest filtered).
    // The world texture atlas: chunk meshes and the interface's tool icons.
    TextureId world_atlas;
    TextureId sprite_atlas;
    // The glyph atlas with its ink tables, and the strip of the five hand cursors.
    BitmapFont font;
    TextureId cursor_strip;
    // The lit, glow and opaque shader materials.
    Materials materials;
    // The 28 achievement badges, 256 x 128.
    TextureId badge_atlas;

    // The player's lifetime record and its bookkeeping, for the whole run.
    Profile profile;
    ProfileTracker profile_tracker;
    // What the profile sees of the account client, mirrored from `cloud` each frame.
    ProfileAccountLink profile_account;

    // Where the menus stand: the screen shown over the match or the title, or none.
    MenuState menu;
    // The account screens' and the saves screen's clickable rectangles and pending confirmation.
    OnlineMenu online_menu;
    // The account, cloud-save and campaign service client; set at start-up.
    CloudClient cloud;
    bool login_seen = false;  // a login succeeded; the profile upkeep fetches the profile

    // The 3D view's lasting state: the kept chunk meshes, its materials and its options from the
    // settings. Made at start-up right after the materials.
    SceneCache scene;
    // The player's dig marks no imp can reach, looked for once a second and told once.
    MarkReachWatch mark_reach;

    // ---- The running match and its view, the frame's pointer and timing, the match flags ----
    // The match being played, or the title-screen demo world while no match runs.
    Game game;
    // The lobby client and the relay connection state (positive while a relay connection is
    // open; this build has no transport and only ever stores 0).
    LobbyClient lobby;
    int32_t relay_state = 0;
    // The orbit camera and the eased point the view is drawn at and the sounds are heard from.
    Cam cam;
    CamAnchor cam_follow;
    CamPointer cam_pointer;
    // The touch recogniser, the touch-seen flag of automatic touch mode and the frame's events.
    TouchGestures touch;
    bool touch_active = false;
    std::vector<PointerEvent> pointer_events;
    FrameTimes frame_times;
    // Real seconds since the last 15 s and 120 s autosaves; the title menu offers Continue once
    // the long one has written.
    float autosave_timer = 0.0f;
    float autosave_long_timer = 0.0f;
    // Until the menu records hold them: whether a menu screen is shown, and whether it keeps the
    // match's overlays; the notices of the match.
    bool menu_open = false;
    bool menu_keeps_overlay = false;
    std::vector<Notice> notices;
    // Copied from the settings into every match: hints and the debug command markers.
    bool hints = true;
    bool debug_command_markers = false;
    bool test_play = false;  // a campaign editor's mission runs as the match
    bool single_mission = false;  // the test play is of one mission: its end panel returns to the editor
    bool coop_match = false;
    bool coop_team_setup = false;
    bool coop_campaign_run = false;
    bool coop_local_start = false;
    bool tutorial_run = false;
    bool mission_end_done = false;
    // The store keys of the kept records whose last write failed, each with the line its toast
    // told (empty for a record told on the terminal alone); each was told once.
    std::map<std::string, std::string, std::less<>> unkept_records;
    // When the records still owed to the disk are written again next (the clock of the frame).
    double next_record_look = 0.0;
    // The progress record the ended match's win was written to, for its end screen, and how
    // that win's own write went.
    std::string end_progress_key;
    EndProgressWrite end_progress_write;
    CoopRun coop_run;  // meaningful while `coop_campaign_run` is set
    // A mission's story page some start asked to show; the next frame moves it into the menu.
    std::optional<StoryPage> pending_story;
    // Snow falls from this presentation generator, never from the match's.
    XorShift32 snow_rng;

    // ---- The player's hands on the match: the HUD, the pending drag and the touch records ----
    // The HUD's lasting record: the current tool, help, language grid, chat line and message feed.
    HudState hud;
    DragRect drag;
    HoldInfo hold;
    bool world_touch = false;       // the current touch began on the world
    bool settings_changed = false;  // a hotkey or click changed the settings in this frame
    bool briefing_voiced = false;   // the menu showed the briefing in the previous frame
    bool wheel_taken = false;       // a list scrolled by this frame's wheel; the camera leaves it
    ScrollDrag scroll_drag;
    bool touch_scrolled = false;    // the current touch scrolled a list: its lifting is no press

    // ---- Sound pacing and music, made at start-up and kept for the whole run, across matches ----
    // The last play time of each sound id and the ambient timers.
    SoundPacing sound_pacing;
    // The music kind chosen last, each kind's rotation counter and the title-music flag.
    MusicChoice music;

    // ---- The campaign being played ----
    // A campaign file, the tutorial or a test play being played: its copy, its progress (kept in
    // memory only), the mission the match plays and what follows a win.
    std::optional<CampaignDoc> played_campaign;
    std::optional<CampaignProgress> played_progress;
    std::optional<uint64_t> played_mission;
    NextMission next_mission;
    // The match was loaded from a save that does not say its campaign, and its mission is not the
    // built-in one of its index: its end is recorded nowhere. A new match clears it.
    bool unknown_campaign = false;

    // ---- The campaign editor: present while it is open; its online requests outlive it ----
    std::optional<EditorState> editor;
    EditorOnline editor_online;
    // The editor's unsaved campaign in the store, and a notice for the editor's next opening.
    KeptCampaign kept_campaign;
    std::string editor_notice;
};

}  // namespace bm
