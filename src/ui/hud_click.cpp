// hud_click: click resolution in the HUD's fixed order.
#include "ui/hud_click.h"

#include "model/game.h"
#include "model/thread_state.h"
#include "rules/research.h"
#include "world/masters.h"

#include <algorithm>

namespace bm {

namespace {

// Turns one press into a HudAction by testing recorded rectangles in a fixed order: chat, language
// choice, the end screen, the help, then buttons, goals, minimap and panels. The first match wins,
// and while one of the first four layers is up it takes every press, so nothing beneath it reacts.
// A hit button goes through press_button by its kind number, and tools go on to press_tool.
// Window, palette and scroll changes are made directly in HudState, while the rest is returned for
// the caller to carry out.
HudAction of_kind(HudActionKind kind) {
    HudAction action;
    action.kind = kind;
    return action;
}

// A slot past the table is swallowed before tool_available or tool_at_slot sees it. A successful
// pick closes the palette and starts the flash at `now`.
HudAction press_tool(HudState& hud, const Game& game, uint64_t slot, double now) {
    if (slot >= tool_table_size) return of_kind(HudActionKind::Consumed);
    // The palette greys siege engines without a Forge, but the click lets the build refuse them.
    if (!tool_available(game, slot)) {
        // This returns before the palette is closed, so it stays open while the HUD remembers
        // which slot was refused.
        hud.locked_tool = slot;
        return of_kind(HudActionKind::ToolLocked);
    }
    hud.category_open = false;
    hud.flash = ToolFlash{slot, now};
    HudAction action = of_kind(HudActionKind::SelectTool);
    action.tool = tool_at_slot(slot);
    return action;
}

// The kind decides which field of the button counts: slot is a category for 0 and a tool for 1,
// arg is the tree for 5, and id is an entity for 6, a scroll step for 7 and an amount of gold for
// 10.
HudAction press_button(HudState& hud, const Game& game, const HudButton& button, double now) {
    switch (button.kind) {
        case 0: {
            const uint64_t g = button.slot;
            if (g >= tool_category_count) return of_kind(HudActionKind::Consumed);
            // Categories 0 and 1 open no palette: their button picks the first tool of the
            // category at once.
            if (g <= 1) return press_tool(hud, game, tool_category(g).slots[0], now);
            // Must run before open_category is overwritten, as it compares with the old value.
            // With category 3 open, pressing 3 closes the palette, while pressing 4 keeps it open
            // and switches it.
            hud.category_open = g != hud.open_category || !hud.category_open;
            hud.open_category = g;
            return of_kind(HudActionKind::Consumed);
        }
        case 1: return press_tool(hud, game, button.slot, now);
        case 2:
            hud.category_open = false;
            return of_kind(HudActionKind::OpenMenu);
        case 3:
            hud.category_open = false;
            hud.overview_open = !hud.overview_open;
            // The overview and the talents exclude each other, so opening either one closes the
            // other.
            hud.talents_open = false;
            hud.list_scroll = 0;
            return of_kind(HudActionKind::Consumed);
        case 4:
            hud.category_open = false;
            hud.talents_open = !hud.talents_open;
            hud.overview_open = false;
            return of_kind(HudActionKind::Consumed);
        case 5: {
            HudAction action = of_kind(HudActionKind::LearnTalent);
            action.tree = button.arg;
            return action;
        }
        case 6: {
            for (const Ent& e : game.ents) {
                // The button dates from the previous frame, so its entity may be gone. The loop
                // then finds nothing and the press is consumed without moving the camera.
                if (e.id != static_cast<uint32_t>(button.id)) continue;
                HudAction action = of_kind(HudActionKind::CameraTo);
                action.x = e.draw_x;
                action.y = e.draw_y;
                return action;
            }
            return of_kind(HudActionKind::Consumed);
        }
        case 7: {
            // Added in 64 bits so that a large step can't overflow before the clamp. A scroll of 2
            // with a step of -3 gives -1 and is stored as 0; the length of the list is not
            // considered here.
            const int64_t scrolled = static_cast<int64_t>(hud.list_scroll) + button.id;
            hud.list_scroll = static_cast<int32_t>(std::clamp<int64_t>(scrolled, 0, INT32_MAX));
            return of_kind(HudActionKind::Consumed);
        }
        case 8:
            hud.overview_hall = !hud.overview_hall;
            // Both views use the same list_scroll, so a switch starts at the top.
            hud.list_scroll = 0;
            return of_kind(HudActionKind::Consumed);
        case 9:
            // Only counts up; the wrap to a real ally happens when gold is sent, so the counter
            // stays usable when the number of allies changes.
            hud.gift_target += 1;
            return of_kind(HudActionKind::Consumed);
        case 10: {
            const std::vector<SideIndex> allies = viewer_allies(game);
            // With three allies and a target of 4 this picks index 1. The minimum of 1 avoids a
            // remainder by zero: without allies i is 0, which the next test turns away.
            const uint64_t i = hud.gift_target % std::max<uint64_t>(allies.size(), 1);
            if (i >= allies.size()) return of_kind(HudActionKind::Consumed);
            HudAction action = of_kind(HudActionKind::SendGold);
            action.side = allies[i];
            action.amount = button.id;
            return action;
        }
        default: return of_kind(HudActionKind::Consumed);
    }
}

}  // namespace

// Being on this list is not enough for the research text: locked_tool_message also wants the slot
// unknown and researchable.
bool is_research_message_slot(uint64_t slot) {
    return slot == 5 || (slot >= 10 && slot <= 13) || slot == 15 || slot == 16 || slot == 18 || slot == 19 ||
           (slot >= 21 && slot <= 44) || slot == 47 || slot == 48 || slot == 50;
}

std::string_view locked_tool_message(const Game& game, uint64_t slot) {
    // The size tests come first so that short-circuiting keeps a slot beyond either table from
    // being read; such a slot counts as plainly locked.
    const bool research = slot < game.known.size() && slot < game.researchable.size() && !game.known[slot] &&
                          game.researchable[slot] && is_research_message_slot(slot);
    return research ? "msg.tool_research" : "msg.tool_locked";
}

LockedToolRefusal locked_tool_refusal(const Game& game, uint64_t slot) {
    // Takes the decision from locked_tool_message, so both wordings of a refusal agree on the
    // reason.
    const bool research = locked_tool_message(game, slot) == "msg.tool_research";
    // A slot outside the table is looked up as slot 0, so the name lookup gets an index within the
    // table.
    const MessageArg name = tool_name_ref(slot < tool_table_size ? slot : 0);
    return {research ? "msg.tool_research_named" : "msg.tool_locked_named",
            std::string(name.head) + std::string(name.tail) + std::string(name.own.data(), name.own_size)};
}

// Scales the point's share of the picture to the map: with the picture at x 100 and 200 wide on a
// map 64 wide, x 150 gives 0.25 x 64 = 16. A point on the far edge gives the full 64.
std::pair<float, float> minimap_to_tile(const HudState& hud, double x, double y) {
    const MapSize size = map_size();
    const HudRect& r = hud.minimap_rect;
    const double tx = (x - r.x) / r.w * static_cast<double>(size.w);
    const double ty = (y - r.y) / r.h * static_cast<double>(size.h);
    return {static_cast<float>(tx), static_cast<float>(ty)};
}

HudAction hud_click(HudState& hud, const Game& game, float x, float y, double now) {
    if (hud.chat_open) {
        if (rect_contains(hud.chat_all_rect, x, y)) {
            hud.chat_team = false;
            HudAction action = of_kind(HudActionKind::ChatChannel);
            action.channel = 0;
            return action;
        }
        if (rect_contains(hud.chat_team_rect, x, y)) {
            hud.chat_team = true;
            HudAction action = of_kind(HudActionKind::ChatChannel);
            action.channel = 1;
            return action;
        }
        if (rect_contains(hud.chat_send_rect, x, y)) return of_kind(HudActionKind::ChatSend);
        // An open chat also swallows presses outside its three rectangles, and it stays open.
        return of_kind(HudActionKind::Consumed);
    }
    if (hud.language_select) {
        for (const auto& [rect, step] : hud.language_arrows) {
            if (!rect_contains(rect, x, y)) continue;
            // The next drawing clamps the bottom; the top is held here.
            if (step > 0) ++hud.language_scroll;
            else if (hud.language_scroll > 0) --hud.language_scroll;
            return of_kind(HudActionKind::Consumed);
        }
        for (const auto& [rect, code] : hud.language_buttons) {
            if (!rect_contains(rect, x, y)) continue;
            HudAction action = of_kind(HudActionKind::LanguageChosen);
            action.language = code;
            return action;
        }
        return of_kind(HudActionKind::Consumed);
    }
    if (game.state != 0) {
        for (const auto& [rect, kind] : hud.end_buttons) {
            if (!rect_contains(rect, x, y)) continue;
            if (kind == 0) return of_kind(HudActionKind::NewGame);
            // End button kind 1 is the first choice, and every kind other than 0 and 1 is the
            // second.
            return of_kind(kind == 1 ? HudActionKind::EndChoice1 : HudActionKind::EndChoice2);
        }
        return of_kind(HudActionKind::Consumed);
    }
    // Any point closes the help. The flag itself is left alone here; the caller gets Close to act
    // on.
    if (hud.help_shown) return of_kind(HudActionKind::Close);
    // Where buttons overlap, the one recorded first takes the press.
    for (const HudButton& button : hud.buttons) {
        if (rect_contains(button.rect, x, y)) {
            // A copy: the button's action may change the list's owner.
            const HudButton pressed = button;
            return press_button(hud, game, pressed, now);
        }
    }
    // Reached only when no button was hit, so a press beside the palette closes it, whatever that
    // press then does.
    hud.category_open = false;
    if (game.mission && rect_contains(hud.goals_rect, x, y)) return of_kind(HudActionKind::OpenBriefing);
    if (rect_contains(hud.minimap_rect, x, y)) {
        const auto [tx, ty] = minimap_to_tile(hud, x, y);
        HudAction action = of_kind(HudActionKind::CameraTo);
        action.x = tx;
        action.y = ty;
        return action;
    }
    // Tested after the goals and the minimap, so that a panel behind them doesn't swallow their
    // presses.
    for (const HudRect& panel : hud.panels) {
        if (rect_contains(panel, x, y)) return of_kind(HudActionKind::Consumed);
    }
    // The only path that gives None: no part of the HUD took the press.
    return of_kind(HudActionKind::None);
}

}  // namespace bm
