// player_input: the player's keys, pointer and touches turned into tools, switches and queued
// commands for the running match: the Escape chain, the chat line, the hotkeys, the clicks and
// the touches on the world.
#include "shell/player_input.h"

#include <algorithm>

#include "base/numeric.h"
#include "base/utf8.h"
#include "model/feedback.h"
#include "model/thread_state.h"
#include "rules/commands.h"
#include "scene/picking.h"
#include "shell/camera_control.h"
#include "shell/frame_timing.h"
#include "menu/briefing_screen.h"
#include "menu/lobby_client.h"
#include "menu/menu_navigation.h"
#include "shell/match_start.h"
#include "shell/online_screens.h"
#include "shell/mission_end.h"
#include "shell/menu_actions.h"
#include "shell/settings_change.h"
#include "ui/end_screen.h"
#include "ui/key_bindings.h"

namespace bm {

namespace {

// Turns one frame's keys, pointer and touch events into changes of the HUD, menu and settings, and
// into orders for the match. An InputFrame snapshot says what covers the world, and the hotkey and
// click handlers consult it before acting. Orders go through give_order, which queues a command
// instead of applying it here. Drag tools span several frames: a press stores the first corner in
// state.drag and the release completes the rectangle in pick_tile. Changed settings only raise a
// flag, which settle_player_input acts on once.
constexpr size_t chat_limit = 80;
constexpr uint32_t rune_tower_slot = 20;

// These tools work on a rectangle: a press sets state.drag and the release gives the order. A tool
// listed here also needs a case in pick_tile, or its release would do nothing.
bool is_drag_tool(ToolTag tag) {
    switch (tag) {
        case ToolTag::Dig:
        case ToolTag::Room:
        case ToolTag::Sell:
        case ToolTag::Bridge:
        case ToolTag::Steel:
        case ToolTag::Drawbridge:
        case ToolTag::Wall: return true;
        default: return false;
    }
}

bool match_over(const Game& game) { return game.state != 0; }

// The point on the floor under a window position, in map units. Unlike pointed_tile it applies no
// map bounds, so callers that need a tile index must check the range themselves.
Vec2 floor_point(const AppState& state, const InputFrame& frame, Vec2 window) {
    return floor_point_under(state.cam, state.cam_follow, frame.screen, window);
}

uint16_t key_of(const Settings& settings, const KeyAction& action) { return key_for_action(settings.keys, action); }

// An action without a binding yields no_key, which must not be looked up as if it were a real key.
bool pressed(const FrameInput& input, uint16_t key) { return key != no_key && is_key_pressed(input, key); }

// The screens whose text fields take the keyboard.
bool text_field_shown(const MenuState& menu) {
    if (!menu.screen) return false;
    if (std::holds_alternative<LoginScreen>(*menu.screen) || std::holds_alternative<AccountScreen>(*menu.screen) ||
        std::holds_alternative<LobbyScreen>(*menu.screen))
        return true;
    // The saves screen has a name to type only in save mode; while loading, the keyboard stays
    // free for the sound keys.
    const SavesScreen* saves = std::get_if<SavesScreen>(&*menu.screen);
    return saves && saves->save_mode;
}

// Characters below 32 and from 127 to 159 never reach a text line.
bool typed_char_kept(char32_t c) { return c >= 32 && !(c >= 127 && c <= 159); }

// Removes one whole UTF-8 character, not one byte. Continuation bytes have the form 10xxxxxx, so
// they are popped until another kind of byte has gone: for the bytes C3 A9 it pops A9, goes on,
// pops C3 and stops. Empty text is left alone.
void remove_last_char(std::string& text) {
    while (!text.empty()) {
        const unsigned char byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80) break;  // the lead byte ends one sequence
    }
}

// Writes the code point as UTF-8 in one to four bytes, with six bits in each byte after the first.
// U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, giving C3, and 0xE9 & 0x3F is 0x29, giving A9. U+20AC
// takes the third branch and becomes E2 82 AC.
void append_char(std::string& text, char32_t c) {
    const uint32_t cp = static_cast<uint32_t>(c);
    if (cp < 0x80) {
        text += static_cast<char>(cp);
    } else if (cp < 0x800) {
        text += static_cast<char>(0xC0 | (cp >> 6));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        text += static_cast<char>(0xE0 | (cp >> 12));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (cp >> 18));
        text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A line with text goes to the lobby on the chosen channel; the line empties and closes either way.
void send_chat_line(AppState& state) {
    HudState& hud = state.hud;
    // An empty line sends nothing, so pressing Enter twice just opens and closes the chat. The
    // text is cut to the limit in characters, not bytes, on a copy.
    if (!hud.chat_input.empty()) {
        std::string text = hud.chat_input;
        while (char_count(text) > chat_limit) remove_last_char(text);
        lobby_send_chat(state.lobby, text, hud.chat_team ? ChatChannel::Team : ChatChannel::All);
    }
    hud.chat_input.clear();
    hud.chat_open = false;
}

// The chat line closes without sending while a menu or an overlay is shown.
void close_chat_line(HudState& hud) {
    hud.chat_input.clear();
    hud.chat_open = false;
}

// Either of the two rune counters being nonzero is enough; without them, a rune tower that is not
// marked hero must already stand.
bool rune_tower_allowed(const Game& game) {
    if (game.rune_free + game.rune_final != 0) return true;
    return std::any_of(game.towers.begin(), game.towers.end(),
                       [](const Tower& t) { return t.kind == TowerKind::Rune && !t.hero; });
}

// An order the pause drops says so in the feed, once a pause: the player clicked and nothing
// happened. The key that carries on is named, as the pause box names it.
void give_order(AppState& state, const CommandAct& act) {
    Game& game = state.game;
    // The command is queued before the pause is looked at, so the message below only informs and
    // never decides whether the order is passed on.
    queue_command(game, act);
    // Nothing is said when the match is over or is a demo. The told flag limits the message to
    // once per pause, and the pause key in handle_hotkeys clears it again.
    if (!game.paused || match_over(game) || game.demo || state.hud.pause_refusal_told) return;
    state.hud.pause_refusal_told = true;
    const std::string key = command_key(state.settings.keys, KeyCommand::Pause);
    post_message(game, "msg.paused_refused", {MessageArg(key)});
}

// Said in the feed, away from the tool: the refusal names it.
void slot_refused(Game& game, uint64_t slot) {
    const LockedToolRefusal refusal = locked_tool_refusal(game, slot);
    post_message(game, refusal.key, {MessageArg(refusal.name_ref)});
    queue_sound(game, 28);
}

// The hand on a unit: a slap with shift, else a pick-up; neutral creatures are not the hand's.
bool hand_on_unit(AppState& state, const InputFrame& frame, bool shift, Vec2 window) {
    Game& game = state.game;
    const UnitPick pick = pick_unit_at(game.ents, game.ents.size(), state.cam, state.cam_follow, frame.screen,
                                       window.x, window.y);
    // pick.index may be used only after this test.
    if (!pick.found) return false;
    const Ent& unit = game.ents[pick.index];
    if (!unit.hero && unit.side == neutral_side) return true;
    if (shift) {
        // The slap also records a flash with its kind, 1 for an ordinary unit and 2 for a hero,
        // and the moment on the view's clock.
        give_order(state, act_with_unit(CommandTag::Slap, unit.id));
        state.hud.slap_flash =
            SlapFlash{static_cast<uint8_t>(1 + (unit.hero ? 1 : 0)), moving_view_time(state.view_clock, state.now)};
    } else {
        give_order(state, act_with_unit(CommandTag::Pickup, unit.id));
    }
    return true;
}

// The goals panel opens what the pause menu's Goals opens, for the match being played.
// The goals panel's briefing lies over the match: its Back returns to the match, not the menu.
void open_goals(AppState& state) {
    refresh_menu_from_match(state);
    open_goals_briefing(state.menu, GoalsFrom::Match);
}

// The end screen's New Game, by its button or by the raw key N: a free game in place of the
// ended match, with no allies.
void start_new_game_from_end(AppState& state) {
    start_free_game(state);
    state.game.all_allied = false;
}

// Whether the end screen offers New Game, as it would be drawn now.
bool end_offers_new_game(AppState& state) {
    note_end_view(state);
    return end_screen_offers_new_game(state.game, state.hud);
}

}  // namespace

// Builds the frame's view of the input. The pointer is kept twice: in window units for picking in
// the world, and multiplied by the interface factor for the HUD and menus. With a factor of 0.5,
// window x 400 is interface x 200.
InputFrame input_frame(const AppState& state, const FrameInput& input, Vec2 pointer) {
    InputFrame frame;
    frame.screen = ScreenMetrics{input.screen_size.x, input.screen_size.y, input.dpi_scale};
    frame.pointer = pointer;
    const float factor = interface_factor(state.ui);
    frame.ui_point = Vec2{pointer.x * factor, pointer.y * factor};
    frame.touch = state.ui.touch_mode;
    frame.shift = is_key_down(input, key_left_shift) || is_key_down(input, key_right_shift);
    refresh_input_frame(state, frame);
    return frame;
}

// Recomputes only what depends on the HUD and menu state; pointer, screen, touch and shift stay as
// they were. Call it again when a handler has opened or closed something and later handlers must
// see that, because the flags are copies and do not follow the state.
void refresh_input_frame(const AppState& state, InputFrame& frame) {
    frame.overlay = state.hud.language_select || state.hud.help_shown;
    frame.menu_shown = state.menu.screen.has_value();
    frame.ui_blocks = state.hud.chat_open || frame.overlay || frame.menu_shown;
    frame.over_hud = frame.overlay;
    for (const HudRect& r : state.hud.panels)
        frame.over_hud = frame.over_hud || rect_contains(r, frame.ui_point.x, frame.ui_point.y);
}

// Dig, Hand and Steel cast a ray against the map's tiles; the other tools take the tile at the
// floor point under the pointer. Callers must test found before using x and y, since a position
// off the map comes back with found false.
PointedTile pointed_tile(const Game& game, const Tool& tool, const Cam& cam, const CamAnchor& follow,
                         const ScreenMetrics& screen, Vec2 window) {
    const MapSize size = map_size();
    PointedTile tile;
    if (tool.tag == ToolTag::Dig || tool.tag == ToolTag::Hand || tool.tag == ToolTag::Steel) {
        // The tile array must cover the whole map before the ray may read it; otherwise the
        // default tile is returned.
        if (game.map.t.size() < size.w * size.h) return tile;
        const TileHit hit = ray_to_tile(cam, follow, game.map, screen, window.x, window.y);
        tile = PointedTile{hit.found != 0, hit.column, hit.row};
    } else {
        const Vec2 p = floor_point_under(cam, follow, screen, window);
        tile = PointedTile{true, floor_i32(p.x), floor_i32(p.y)};
    }
    // Columns run from 0 to size.w - 1 and rows from 0 to size.h - 1: on a map 85 wide, column 84
    // is kept while -1 and 85 are refused.
    tile.found = tile.found && tile.x >= 0 && tile.y >= 0 && static_cast<uint64_t>(tile.x) < size.w &&
                 static_cast<uint64_t>(tile.y) < size.h;
    return tile;
}

// One press undoes one layer, and the order of the tests is the order in which layers are closed:
// chat line, help, menu, palette, dragged rectangle. With nothing open it brings up the pause
// menu. While the language choice is shown, Escape is used up without effect, so neither the help
// nor the menu beneath reacts.
void handle_escape(AppState& state) {
    HudState& hud = state.hud;
    if (hud.chat_open) {
        close_chat_line(hud);
    } else if (hud.language_select) {
    } else if (hud.help_shown) {
        hud.help_shown = false;
    } else if (state.menu.screen) {
        menu_back(state.menu);
    } else if (hud.category_open) {
        // The palette is the innermost thing open over the match: it closes before the menu opens.
        hud.category_open = false;
    } else if (state.drag.set) {
        state.drag = {};
    } else {
        state.menu.screen = PauseScreen{};
    }
}

// Within one frame, typed characters go in first, then Backspace, then Enter, so letters arriving
// together with Enter are still part of the line sent. Characters past the limit are dropped.
void handle_chat_line(AppState& state, const FrameInput& input, const InputFrame& frame) {
    HudState& hud = state.hud;
    if (!hud.chat_open) return;
    if (frame.overlay || frame.menu_shown) {
        close_chat_line(hud);
        return;
    }
    for (char32_t c : input.typed)
        if (typed_char_kept(c) && char_count(hud.chat_input) < chat_limit) append_char(hud.chat_input, c);
    if (is_key_pressed(input, key_backspace)) remove_last_char(hud.chat_input);
    if (is_key_pressed(input, key_enter) || is_key_pressed(input, key_kp_enter)) send_chat_line(state);
}

// Must run after handle_chat_line when both get the same input. In the other order, the Enter that
// opens the line here would at once send it empty and close it again. The frame should also
// predate the chat handling: its ui_blocks then still holds, and the Enter that sent a line does
// not reopen it.
void handle_hotkeys(AppState& state, const FrameInput& input, const InputFrame& frame) {
    Game& game = state.game;
    Settings& settings = state.settings;
    if (!frame.ui_blocks) {
        // The chat line opens only in a co-operative match or when session_mode is not 2;
        // otherwise Enter does nothing here.
        const bool networked = state.coop_match || game.session_mode != 2;
        if (!match_over(game) && networked && (is_key_pressed(input, key_enter) || is_key_pressed(input, key_kp_enter))) {
            state.hud.chat_open = true;
            state.hud.chat_input.clear();
        }
        // Under an end screen only its own keys act: no tool is chosen and no help is opened
        // behind it, and nothing is posted.
        const bool ended = match_over(game);
        // Each slot's key is tested, so when two tool keys go down in one frame the higher
        // available slot wins. A refused slot leaves the current tool as it was.
        for (uint32_t slot = 0; slot < tool_table_size && !ended; ++slot) {
            if (!pressed(input, key_of(settings, tool_action(slot)))) continue;
            if (!tool_available(game, slot) || (slot == rune_tower_slot && !rune_tower_allowed(game))) {
                slot_refused(game, slot);
                continue;
            }
            state.hud.current_tool = tool_at_slot(slot);
            // A rectangle begun with the previous tool must not be completed with the new one.
            state.drag = {};
        }
        if (pressed(input, key_of(settings, command_action(KeyCommand::Help))) && !ended) state.hud.help_shown = true;
        if (pressed(input, key_of(settings, command_action(KeyCommand::Pause))) && !ended) {
            game.paused = !game.paused;
            // A new pause says again why the orders given in it are dropped.
            state.hud.pause_refusal_told = false;
        }
        // Not tied to ended: outlines can still be switched under an end screen, unlike help and
        // pause.
        if (pressed(input, key_of(settings, command_action(KeyCommand::Outlines)))) {
            settings.outlines = !settings.outlines;
            state.settings_changed = true;
        }
        if (is_key_pressed(input, 'N') && ended && end_offers_new_game(state)) start_new_game_from_end(state);
    }
    // The sound keys sit outside the ui_blocks test, so they also work while a menu is shown. They
    // are held back under an overlay and on screens with text fields, where the same keys may be
    // typing.
    if (!frame.overlay && !text_field_shown(state.menu)) {
        if (pressed(input, key_of(settings, command_action(KeyCommand::Mute)))) {
            settings.muted = !settings.muted;
            state.settings_changed = true;
        }
        if (pressed(input, key_of(settings, command_action(KeyCommand::VolumeUp))) || is_key_pressed(input, key_kp_add)) {
            // Steps of 0.1 held between 0 and 1: from 0.95 the next step up gives 1.0, not 1.05.
            // The keypad's plus and minus work whatever the bindings are.
            settings.volume = std::min(settings.volume + 0.1f, 1.0f);
            state.settings_changed = true;
        }
        if (pressed(input, key_of(settings, command_action(KeyCommand::VolumeDown))) ||
            is_key_pressed(input, key_kp_subtract)) {
            settings.volume = std::max(settings.volume - 0.1f, 0.0f);
            state.settings_changed = true;
        }
    }
}

// action is what hud_click made of a press. Kind None means that no HUD item took it, so the press
// belongs to the world.
void carry_out_hud_action(AppState& state, const HudAction& action, const InputFrame& frame, bool touch) {
    Game& game = state.game;
    switch (action.kind) {
        case HudActionKind::None:
            // A mouse press acts on the world at once. A finger's press only starts the rectangle
            // of a drag tool; for the other tools it may still become a pan or a long press, so
            // handle_clicks waits for the tap.
            if (!touch) {
                pick_build_target(state, frame, frame.shift, frame.pointer);
            } else if (is_drag_tool(state.hud.current_tool.tag) && !match_over(game)) {
                const PointedTile tile =
                    pointed_tile(game, state.hud.current_tool, state.cam, state.cam_follow, frame.screen, frame.pointer);
                if (tile.found) state.drag = DragRect{true, tile.x, tile.y};
            }
            break;
        case HudActionKind::SelectTool:
            state.hud.current_tool = action.tool;
            if (game.cur_side == game.viewer_side) queue_sound(game, 27);
            break;
        case HudActionKind::ToolLocked:
            slot_refused(game, state.hud.locked_tool.value_or(0));
            break;
        case HudActionKind::CameraTo:
            state.cam.tx = action.x;
            state.cam.tz = action.y;
            // Marks the press as a minimap drag in cam_pointer, besides moving the camera target
            // to the chosen spot.
            state.cam_pointer.minimap_drag = true;
            break;
        case HudActionKind::OpenMenu: state.menu.screen = PauseScreen{}; break;
        case HudActionKind::Close: state.hud.help_shown = false; break;
        case HudActionKind::LanguageChosen:
            state.settings.language = action.language;
            state.hud.language_select = false;
            state.settings_changed = true;
            break;
        case HudActionKind::ChatChannel: state.hud.chat_team = action.channel == 1; break;
        case HudActionKind::ChatSend: send_chat_line(state); break;
        case HudActionKind::SendGold:
            // -1 is "all": every bit set, as the command reads it.
            give_order(state, act_send_gold(action.side, static_cast<uint32_t>(action.amount)));
            break;
        case HudActionKind::LearnTalent: give_order(state, act_plain(CommandTag::Talent, action.tree)); break;
        case HudActionKind::NewGame: start_new_game_from_end(state); break;
        case HudActionKind::EndChoice1: continue_after_end(state); break;
        case HudActionKind::EndChoice2: back_after_end(state); break;
        case HudActionKind::OpenBriefing: open_goals(state); break;
        case HudActionKind::Consumed: break;
    }
}

// Uses the tool at a window position, in three stages: tools that aim at a point or unit act and
// return first, then a missing tile ends the call, then drag tools set their first corner and the
// remaining tools order on the tile. shift matters only to the hand, where it turns a pick-up into
// a slap.
void pick_build_target(AppState& state, const InputFrame& frame, bool shift, Vec2 window) {
    Game& game = state.game;
    if (match_over(game)) return;
    const Tool tool = state.hud.current_tool;
    const PointedTile tile = pointed_tile(game, tool, state.cam, state.cam_follow, frame.screen, window);
    const Vec2 p = floor_point(state, frame, window);
    const MapPoint point{p.x, p.y};
    const TilePoint at{tile.x, tile.y};
    switch (tool.tag) {
        case ToolTag::Lightning: give_order(state, act_with_point(CommandTag::Lightning, point)); return;
        case ToolTag::Heal: give_order(state, act_with_point(CommandTag::Heal, point)); return;
        case ToolTag::Summon: give_order(state, act_with_point(CommandTag::Summon, point)); return;
        case ToolTag::Spell: give_order(state, act_with_point(CommandTag::Cast, point, tool.arg)); return;
        case ToolTag::Hand: {
            // Units come before tiles, so a unit standing on a memorial is picked up and the
            // overview stays closed.
            if (hand_on_unit(state, frame, shift, window)) return;
            if (!tile.found) return;
            const MapSize size = map_size();
            const int32_t fx = floor_i32(p.x);
            const int32_t fz = floor_i32(p.y);
            // This check is separate from tile.found, which for the hand comes from the ray. The
            // floor point can lie on another tile, and it is the one used for the index below.
            if (fx < 0 || fz < 0 || static_cast<uint64_t>(fx) >= size.w || static_cast<uint64_t>(fz) >= size.h) return;
            // Tiles are numbered row by row: on a map 85 wide, column 4 of row 3 is 3 * 85 + 4 =
            // 259.
            const TileIndex under = static_cast<TileIndex>(fz) * size.w + static_cast<TileIndex>(fx);
            const bool memorial = std::any_of(game.memorials.begin(), game.memorials.end(),
                                              [&](const Memorial& m) { return m.tile == under; });
            if (memorial) {
                // The creature overview on its fallen tab, from the top.
                state.hud.overview_open = true;
                state.hud.overview_hall = true;
                state.hud.list_scroll = 0;
            }
            return;
        }
        case ToolTag::Order:
            // Argument 0 orders an attack, on the unit under the pointer if there is one and
            // otherwise with the point alone. Other arguments order a guard, which needs a tile on
            // the map.
            if (tool.arg == 0) {
                const UnitPick pick = pick_unit_at(game.ents, game.ents.size(), state.cam, state.cam_follow,
                                                   frame.screen, window.x, window.y);
                std::optional<uint32_t> unit;
                if (pick.found) unit = game.ents[pick.index].id;
                give_order(state, act_attack(point, unit));
                return;
            }
            if (tile.found) give_order(state, act_with_tile(CommandTag::Guard, at));
            return;
        default: break;
    }
    if (!tile.found) return;
    if (is_drag_tool(tool.tag)) {
        state.drag = DragRect{true, tile.x, tile.y};
        return;
    }
    switch (tool.tag) {
        case ToolTag::Flag: give_order(state, act_with_tile(CommandTag::Flag, at)); break;
        case ToolTag::Tower: give_order(state, act_with_tile(CommandTag::Tower, at, tool.arg)); break;
        case ToolTag::Siege: give_order(state, act_with_tile(CommandTag::Siege, at, tool.arg)); break;
        case ToolTag::Forge: give_order(state, act_with_tile(CommandTag::Trap, at, tool.arg)); break;
        default: break;
    }
}

// Completes a drag: the rectangle runs from the stored corner to the tile under the release. The
// corners are passed in the order drawn, so a drag from (8, 5) to (3, 2) gives 8, 5, 3, 2. A
// release off the map gives no order. Call it only while state.drag.set holds and clear the drag
// afterwards, which this function leaves to its caller.
void pick_tile(AppState& state, const InputFrame& frame, Vec2 window) {
    Game& game = state.game;
    const Tool tool = state.hud.current_tool;
    const PointedTile tile = pointed_tile(game, tool, state.cam, state.cam_follow, frame.screen, window);
    if (!tile.found) return;
    const TileRect rect{state.drag.x, state.drag.y, tile.x, tile.y};
    switch (tool.tag) {
        case ToolTag::Dig: give_order(state, act_with_rect(CommandTag::Dig, rect)); break;
        case ToolTag::Room:
            // The room number is held to 255 before it is narrowed to a byte; a plain cast would
            // turn 300 into 44.
            give_order(state, act_with_rect(CommandTag::Room, rect, static_cast<uint8_t>(std::min<uint64_t>(tool.room, 255))));
            break;
        case ToolTag::Sell: give_order(state, act_with_rect(CommandTag::Sell, rect)); break;
        case ToolTag::Bridge: give_order(state, act_with_rect(CommandTag::Bridge, rect)); break;
        case ToolTag::Steel: give_order(state, act_with_rect(CommandTag::Steel, rect)); break;
        case ToolTag::Drawbridge: give_order(state, act_with_rect(CommandTag::Drawbridge, rect)); break;
        case ToolTag::Wall: give_order(state, act_with_rect(CommandTag::Wall, rect)); break;
        default: break;
    }
}

// Works in a fixed order: the press goes to overlay, menu or HUD, then touch events act on the
// world, then a released left button ends a drag, and last comes the right click. The frame's
// flags are not refreshed in between, so they describe the state before the press.
void handle_clicks(AppState& state, const FrameInput& input, const InputFrame& frame, bool right_click) {
    const bool touch = state.ui.touch_mode;
    const float factor = interface_factor(state.ui);
    // Pointer events carry interface units, the inverse of what input_frame computes: with a
    // factor of 0.5, an event at 200 lies at window 400. A factor of 0 or less leaves the values
    // unscaled and avoids the division.
    const auto to_window = [&](const PointerEvent& e) {
        return factor > 0.0f ? Vec2{e.v[0] / factor, e.v[1] / factor} : Vec2{e.v[0], e.v[1]};
    };

    // What counts as a press this frame.
    bool press = false;
    if (!touch) {
        press = input.left.pressed;
    } else {
        // The help closes on a finger's release, not its touch: a finger drawn over it scrolls it.
        const bool help = frame.overlay && state.hud.help_shown;
        // All events of the frame fold into one press at most. A finger going down counts unless
        // the help is shown; a finger going up counts only over a menu or overlay, and not after
        // it has scrolled.
        for (const PointerEvent& e : state.pointer_events)
            press = press || (e.kind == PointerKind::Down && !help) ||
                    (e.kind == PointerKind::Up && (frame.menu_shown || frame.overlay) && !state.touch_scrolled);
        if (press) {
            // Remembers whether the touch began on the open world. Long press, drag and release
            // below come in later events and act only if it did. A new press also ends the hold of
            // the previous one.
            state.world_touch = !(frame.over_hud || frame.ui_blocks);
            state.hold = {};
        }
    }
    if (press) {
        const Vec2 ui = frame.ui_point;
        // The HUD's flash of a chosen tool is timed on the view's clock, which the HUD draws by.
        const double view_now = moving_view_time(state.view_clock, state.now);
        if (frame.overlay) {
            const HudAction action = hud_click(state.hud, state.game, ui.x, ui.y, view_now);
            // Of the actions that hud_click can return, only these two are carried out under an
            // overlay, so nothing behind it is triggered.
            if (action.kind == HudActionKind::Close) state.hud.help_shown = false;
            if (action.kind == HudActionKind::LanguageChosen) carry_out_hud_action(state, action, frame, touch);
        } else if (frame.menu_shown && click_online_screen(state, ui)) {
        } else if (frame.menu_shown) {
            // Reached only when click_online_screen returned false; for its own screens that call
            // has already carried out the click while being tested.
            click_menu(state, ui);
        } else {
            carry_out_hud_action(state, hud_click(state.hud, state.game, ui.x, ui.y, view_now), frame, touch);
        }
    }

    // Touch events on the world.
    if (touch) {
        for (const PointerEvent& e : state.pointer_events) {
            // The finger's pan ends with the finger, or when a second one joins.
            if (e.kind == PointerKind::Up || e.kind == PointerKind::PinchStart) state.cam_pointer.touch_pan = false;
            if (frame.ui_blocks) break;
            const Vec2 window = to_window(e);
            switch (e.kind) {
                case PointerKind::Tap:
                case PointerKind::DoubleTap: {
                    // Panels are compared in interface units, as the events carry them, while the
                    // picking below takes the window position.
                    const bool on_hud = std::any_of(state.hud.panels.begin(), state.hud.panels.end(),
                                                    [&](const HudRect& r) { return rect_contains(r, e.v[0], e.v[1]); });
                    // Drag tools are left out because the finger's press already set their
                    // rectangle and Up completes it. A double tap is passed on as shift, so with
                    // the hand it slaps instead of picking up.
                    if (!on_hud && !is_drag_tool(state.hud.current_tool.tag))
                        pick_build_target(state, frame, e.kind == PointerKind::DoubleTap, window);
                    break;
                }
                case PointerKind::LongPress:
                    if (!state.world_touch) break;
                    // A long press gives up the rectangle, so the release that follows orders
                    // nothing. It then drops what the hand holds or, with another tool or an empty
                    // hand, starts a hold at this spot in interface units.
                    state.drag = {};
                    if (state.hud.current_tool.tag == ToolTag::Hand && !state.game.hand.empty()) {
                        const Vec2 p = floor_point(state, frame, window);
                        give_order(state, act_with_point(CommandTag::Drop, MapPoint{p.x, p.y}));
                    } else {
                        state.hold = HoldInfo{true, Vec2{e.v[0], e.v[1]}, state.now};
                    }
                    break;
                case PointerKind::DragStart:
                    // With a rectangle begun, the moving finger stretches it; otherwise it pans
                    // the camera, and touch_last gives the pan its starting point.
                    if (!state.world_touch || state.drag.set) break;
                    state.cam_pointer.touch_pan = true;
                    state.cam_pointer.touch_last = window;
                    state.cam_pointer.touch_last_set = true;
                    break;
                case PointerKind::Up:
                    if (state.drag.set && state.world_touch) pick_tile(state, frame, window);
                    state.drag = {};
                    break;
                // A second finger cancels the rectangle, so lifting the fingers after a pinch
                // gives no order.
                case PointerKind::PinchStart: state.drag = {}; break;
                default: break;
            }
        }
    }

    // The left button let go ends a drag.
    if (!touch && input.left.released) {
        const bool was_set = state.drag.set;
        // A release under a menu, overlay or open chat line gives no order, but the drag is
        // cleared either way and cannot carry on once the cover closes.
        if (was_set && !frame.ui_blocks) pick_tile(state, frame, frame.pointer);
        state.drag = {};
    }

    // A right click drops what the hand holds, or takes a mark away.
    if (right_click && !frame.over_hud && !frame.ui_blocks && !match_over(state.game)) {
        const Vec2 p = floor_point(state, frame, frame.pointer);
        const MapPoint point{p.x, p.y};
        const ToolTag tag = state.hud.current_tool.tag;
        // While a rectangle is being dragged, the right click only cancels it; the hand's contents
        // and the marks are left alone.
        if (state.drag.set) {
            state.drag = {};
        } else if (!state.game.hand.empty()) {
            give_order(state, act_with_point(CommandTag::Drop, point));
        } else if (tag == ToolTag::Flag || tag == ToolTag::Order) {
            give_order(state, act_with_point(CommandTag::Unmark, point));
        } else {
            give_order(state, act_with_point(CommandTag::Drop, point));
        }
    }
}

// The hold is cleared once more than 6.0 has passed on state.now since it began. Setting changes
// are gathered in one flag, so several of them before this call lead to a single settings_changed.
void settle_player_input(AppState& state) {
    if (state.hold.set && state.now - state.hold.time > 6.0) state.hold = {};
    if (state.settings_changed) {
        settings_changed(state);
        state.settings_changed = false;
    }
}

}  // namespace bm
