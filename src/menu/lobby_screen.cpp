// lobby_screen: the online lobby drawn from its view of the lobby client.
#include "menu/lobby_screen.h"

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/builtin_missions.h"
#include "gfx/short_text.h"
#include "campaign/carry_over.h"
#include "campaign/coop_fit.h"
#include "gfx/text_widgets.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

namespace colour {
// Gold marks headings and the mission line, grey secondary text and absent seats, light the
// occupied seats and the map size, alert the account message.
constexpr Color gold = unit_color(1.0f, 0.84f, 0.25f);
constexpr Color grey = unit_color(0.6f, 0.56f, 0.5f);
constexpr Color light = unit_color(0.9f, 0.86f, 0.78f);
constexpr Color alert = unit_color(0.95f, 0.4f, 0.35f);
}  // namespace colour

// A chat line takes the colour of its sender's side.
Color chat_colour(std::optional<uint8_t> side) {
    // A line without a side, or with one beyond 4, falls back to the light colour.
    if (!side) return colour::light;
    switch (*side) {
        case 0: return unit_color(1.0f, 0.85f, 0.45f);
        case 1: return unit_color(0.85f, 0.55f, 0.25f);
        case 2: return unit_color(0.35f, 0.95f, 0.4f);
        case 3: return unit_color(0.4f, 0.6f, 1.0f);
        case 4: return unit_color(0.85f, 0.75f, 0.3f);
        default: return colour::light;
    }
}

// Text made up of white space counts as missing, so callers put "?" or a mission key in its place.
bool blank(std::string_view text) { return trim_unicode_space(text).empty(); }

// Side 1 has no translated name here and, like a side above 4, is shown as its number.
std::string side_label(uint8_t side) {
    switch (side) {
        case 0: return tr("net.side0");
        case 2: return tr("net.side2");
        case 3: return tr("net.side3");
        case 4: return tr("net.side4");
        default: return std::to_string(side);
    }
}

// Teams 0, 1 and 2 give A, B and C; 3 and above all give D.
std::string team_letter(uint8_t team) { return team >= 3 ? "D" : std::string(1, static_cast<char>('A' + team)); }

// The index is not checked here: callers compare it with missions.size() first.
std::string builtin_title(const std::vector<BuiltinMission>& missions, uint64_t index) {
    return tr("camp." + missions[index].key + ".title");
}

// Collects the elements in drawing order.
struct Layout {
    // draw_lobby walks this list from front to back, so the order of the calls below is the order
    // of drawing.
    std::vector<LobbyElement> out;
    void text(std::string t, float x, float y, float scale, Color c) {
        out.push_back(LobbyElement{.kind = LobbyElementKind::Text, .text = std::move(t), .x = x, .y = y, .scale = scale,
                                   .colour = c, .item = {}});
    }
    void button(std::string label, float x, float y, float w, float h, MenuItem item) {
        out.push_back(LobbyElement{.kind = LobbyElementKind::Button, .text = std::move(label), .x = x, .y = y, .w = w,
                                   .h = h, .item = item});
    }
    // The index tells the text fields apart when they are drawn: 0 is the join code, 1 the chat
    // line.
    void field(std::string label, uint64_t index, float x, float y, float w) {
        out.push_back(LobbyElement{.kind = LobbyElementKind::Field, .text = std::move(label), .x = x, .y = y, .w = w,
                                   .item = {}, .field = index});
    }
};

// The co-operative mission source as the screen reads it.
struct CoopSource {
    const CampaignDoc* doc = nullptr;  // the editor source's document
    // True when a document is the chosen source and has missions. It does not promise that one of
    // them fits co-operative play; for that, look at whether fitting is empty.
    bool usable = false;
    // Indices into doc->missions, counted from 0; left empty when usable is false.
    std::vector<uint64_t> fitting;
};

// Picks the document and also repairs the selection in the menu, which is why the menu is not
// const. The returned pointer refers into the menu, so the result must not outlive a change to
// coop_doc or campaign.
CoopSource coop_source(MenuState& menu) {
    CoopSource src;
    // The league document is taken when it is asked for and present; otherwise the editor's
    // campaign stands in, so doc is not null after this line.
    src.doc = menu.coop_use_league && menu.coop_doc ? &*menu.coop_doc : &menu.campaign;
    src.usable = menu.coop_from_doc && !src.doc->missions.empty();
    if (!src.usable) return src;
    src.fitting = coop_custom_missions(src.doc->missions);
    // A selected mission that does not fit moves to the first that does: with fitting {1, 4} and a
    // selection of 2 it becomes 1. With none fitting it becomes 0, and readers must test fitting
    // before using it.
    if (std::find(src.fitting.begin(), src.fitting.end(), menu.coop_custom_mission) == src.fitting.end())
        menu.coop_custom_mission = src.fitting.empty() ? 0 : src.fitting.front();
    return src;
}

// Gives no line when the built-in index is out of range. A document without a fitting mission
// still gets a line that says so.
std::optional<std::string> coop_mission_line(const MenuState& menu, const CoopSource& src,
                                             const std::vector<BuiltinMission>& builtin) {
    if (src.usable) {
        const CampaignDoc& doc = *src.doc;
        // The selection was repaired to 0 when nothing fits, and 0 may be a valid index, so the
        // empty list has to be tested as well as the range.
        if (menu.coop_custom_mission >= doc.missions.size() || src.fitting.empty()) return tr("net.coop_editor_none");
        const MissionDoc& m = doc.missions[menu.coop_custom_mission];
        // Mission numbers are shown from 1. A blank campaign name becomes "?", a blank mission
        // title the mission's key.
        return tr_args("net.coop_editor_mission", {blank(doc.name) ? "?" : doc.name,
                                                   std::to_string(menu.coop_custom_mission + 1),
                                                   blank(m.title) ? m.key : m.title});
    }
    if (menu.coop_builtin_mission >= builtin.size()) return std::nullopt;
    return tr_args("net.coop_mission",
                   {std::to_string(menu.coop_builtin_mission + 1), builtin_title(builtin, menu.coop_builtin_mission)});
}

// Chooses the buttons from the state of the match; their place in the list decides their cell in
// the grid. The longest list, outside a room with a campaign to resume, has seven entries.
std::vector<std::pair<std::string, MenuItem>> grid_buttons(const MenuState& menu, const CoopSource& src) {
    const LobbyView& v = menu.lobby_view;
    // A code without seats is enough: lobby_view_of takes over the join code before the room
    // itself is known. lobby_elements uses the same test, and the two must agree, or the
    // co-operative buttons and the mission line would part.
    const bool in_room = v.code.has_value() || !v.seats.empty();
    std::vector<std::pair<std::string, MenuItem>> b;
    const auto add = [&](std::string label, MenuItemTag tag) { b.emplace_back(std::move(label), menu_item(tag)); };
    if (v.playing) {
        add(tr("net.send"), MenuItemTag::SendChat);
        if (v.is_host) {
            // Resuming is offered to the host when the match is paused or a player is missing,
            // aborting throughout the match.
            if (v.paused || v.missing) add(tr("net.resume"), MenuItemTag::ResumeMatch);
            add(tr("net.abort"), MenuItemTag::AbortMatch);
        }
    } else {
        add(tr("net.create"), MenuItemTag::CreateMatch);
        add(tr("net.join"), MenuItemTag::JoinByCode);
        if (!in_room) {
            // The steps through the missions stand beside the mission line, not here.
            if (!(src.usable && src.fitting.empty())) {
                add(tr("net.coop_create"), MenuItemTag::CoopCreate);
                add(tr("net.coop_solo"), MenuItemTag::CoopSolo);
            }
            if (src.usable) {
                // A resume point is looked up for a document source, not for the built-in
                // missions. The label counts from 1, so mission 2 reads as 3.
                if (const std::optional<CoopResumePoint> point = resume_coop_campaign(*src.doc))
                    add(tr_args("net.coop_resume", {std::to_string(point->mission + 1)}), MenuItemTag::CoopResume);
            }
            // The label depends on the source in use: built-in missions give the league label, the
            // league gives the editor label if the editor's campaign has missions, and the
            // remaining cases give the built-in label.
            std::string label = !src.usable ? tr("net.coop_league")
                                : menu.coop_use_league && !menu.campaign.missions.empty() ? tr("net.coop_editor")
                                                                                           : tr("net.coop_builtin");
            add(std::move(label), MenuItemTag::CoopSource);
        }
    }
    if (in_room && !v.playing) {
        add(tr(v.my_ready ? "net.unready" : "net.ready"), MenuItemTag::Ready);
        if (v.is_host) add(tr("net.start"), MenuItemTag::StartMatch);
    }
    if (in_room) add(tr("net.leave"), MenuItemTag::LeaveLobby);
    add(tr("menu.back"), MenuItemTag::Back);
    return b;
}

// A room "AB12" with a count of 2 and both marks reads "AB12 2 * p".
std::string listing_label(const MatchListing& l) {
    std::string label = l.code + " " + std::to_string(l.count);
    if (l.star_mark) label += " *";
    if (l.p_mark) label += " p";
    return label;
}

std::string listing_description(const MatchListing& l, const std::vector<BuiltinMission>& builtin) {
    // A title sent with the listing goes before the mission index, and the subtitle is added when
    // it is not blank.
    if (l.title) {
        std::string d = blank(*l.title) ? "?" : *l.title;
        if (l.subtitle && !blank(*l.subtitle)) d += ": " + *l.subtitle;
        return d;
    }
    // The index comes from the listing and may lie beyond the missions built in here, so it is
    // checked before builtin_title uses it; out of range gives the general co-operative label.
    if (l.kind == 1) return l.mission < builtin.size() ? builtin_title(builtin, l.mission) : tr("net.coop_create");
    return tr("net.versus");
}

// Draws up to four open matches from the scroll position and moves y below them, so that the
// caller can go on from there. It also sets the scroll page and limits the scroll position kept in
// the menu.
void open_matches(Layout& lay, MenuState& menu, float s, float x, float& y, float inner,
                  const std::vector<BuiltinMission>& builtin) {
    const std::vector<MatchListing>& rooms = menu.lobby_view.rooms;
    if (rooms.empty()) {
        lay.text(tr("net.no_rooms"), x, y, s, colour::grey);
        y += 32.0f * s;
        return;
    }
    lay.text(tr("net.rooms"), x, y, 2.0f * s, colour::gold);
    y += 22.4f * s;
    const uint64_t count = rooms.size();
    menu.scroll_page = 4;
    // With seven rooms the last start is 3, so a scroll of 9 becomes 3. Without the test for more
    // than four, the unsigned subtraction would wrap to a huge limit.
    menu.scroll = std::min<uint64_t>(menu.scroll, count > 4 ? count - 4 : 0);
    if (count >= 5)
        lay.text(std::to_string(menu.scroll + 1) + "-" + std::to_string(menu.scroll + 4) + "/" + std::to_string(count),
                 x + 300.0f * s, y - 22.4f * s, s, colour::grey);
    // A character at this scale is 6 units wide and the description starts at 300. An inner width
    // of 792 at scale 1 leaves (792 - 300) / 6 = 82 cells; a narrow panel still gets 4.
    const size_t cut = static_cast<size_t>(std::max(std::trunc((inner - 300.0f * s) / (6.0f * s)), 4.0f));
    for (uint64_t i = menu.scroll; i < count && i < menu.scroll + 4; ++i) {
        const MatchListing& l = rooms[i];
        // The item carries the index into the whole list, not the row on the screen, so scrolling
        // does not change which room a button joins.
        lay.button(listing_label(l), x, y, 288.0f * s, 32.0f * s, menu_item(MenuItemTag::JoinRoom, 0, i));
        const std::string d = listing_description(l, builtin);
        lay.text(std::string(text_cells_prefix(d, cut)), x + 300.0f * s, y + 12.0f * s, s,
                 l.title ? colour::gold : colour::grey);
        y += 35.2f * s;
    }
}

// A player's name as the lobby shows it: the relay's name for a guest in the player's language.
std::string shown_name(const std::string& name) { return name == lobby_guest_name ? tr("net.guest") : name; }

// Lists up to four seats, each with its marks, its team and the actions open to this player, and
// moves y below them.
void seat_rows(Layout& lay, const LobbyView& v, float s, float x, float& y) {
    lay.text(tr("net.seats"), x, y, 2.0f * s, colour::gold);
    y += 22.4f * s;
    for (size_t i = 0; i < v.seats.size() && i < 4; ++i) {
        const MatchSeat& seat = v.seats[i];
        // side is 0 when no side is held, so have_side must be tested too, or seat 0 would be
        // marked as the player's own.
        const bool own = v.have_side && seat.side == v.side;
        const std::string name = own ? shown_name(seat.name) + " (" + tr("net.you") + ")" : shown_name(seat.name);
        // A present player goes before the AI flag; an empty circle means neither. An AI seat
        // counts as ready below without its ready flag.
        const std::string occupancy = seat.present ? "●" : seat.ai ? "AI" : "○";
        const std::string ready = seat.ready || seat.ai ? "✓" : "—";
        const std::string host = seat.side == 0 ? tr("net.host") : "";
        lay.text(side_label(seat.side) + "  " + name + "  " + occupancy + "  " + ready + "  " + host, x, y, s,
                 seat.present || seat.ai ? colour::light : colour::grey);
        // Teams are shown for room kind 0. Before the match the letter is a button on the player's
        // own seat and, for the host, on seats without a player; elsewhere it is plain text.
        if (v.room_kind == 0) {
            const std::string team = tr_args("net.team", {team_letter(seat.team)});
            if (!v.playing && (own || (v.is_host && !seat.present)))
                lay.button(team, x + 588.0f * s, y, 120.0f * s, 32.0f * s, menu_item(MenuItemTag::SeatTeam, 0, i));
            else
                lay.text(team, x + 600.0f * s, y + 8.0f * s, s, colour::grey);
        }
        // The seat actions need a side already held and a seat without a present player, and they
        // end when play starts.
        if (!v.playing && v.have_side && !seat.present) {
            const std::string take = tr(own ? "net.you" : "net.join");
            const float bw = 144.0f * s, bh = 32.0f * s;
            if (v.is_host && seat.side != 0) {
                if (seat.ai) {
                    lay.button(tr("net.ai_off"), x + 408.0f * s, y, bw, bh, menu_item(MenuItemTag::SeatAi, 0, i));
                } else {
                    // Two buttons of width 144 stand side by side, from 264 to 408 and from 432 to
                    // 576, which keeps them clear of the team button at 588. A single button goes
                    // to 408 and ends at 552.
                    lay.button(take, x + 264.0f * s, y, bw, bh, menu_item(MenuItemTag::SeatSide, 0, i));
                    lay.button(tr("net.ai"), x + 432.0f * s, y, bw, bh, menu_item(MenuItemTag::SeatAi, 0, i));
                }
            } else if (!seat.ai) {
                // A player who is not the host may take an empty seat but gets no button for one
                // the AI holds.
                lay.button(take, x + 408.0f * s, y, bw, bh, menu_item(MenuItemTag::SeatSide, 0, i));
            }
        }
        y += 32.0f * s;
    }
}

void chat_lines(Layout& lay, const LobbyView& v, float s, float x, float y) {
    lay.text(tr("net.chat"), x, y, s, colour::grey);
    const size_t n = v.chat.size();
    for (size_t k = 0; k < 3 && k < n; ++k) {
        // Counts back from the end, so the newest line stands directly under the heading and older
        // ones below it: with five lines, 4, 3 and 2 are shown.
        const LobbyChatLine& line = v.chat[n - 1 - k];
        lay.text(shown_name(line.from) + ": " + line.text, x, y + 9.6f * s * static_cast<float>(k + 1), s, chat_colour(line.side));
    }
}

}  // namespace

// Gives 0 for disconnected, 1 for the open lobby, 2 for a room, 3 for a match in play and 4 for
// closed. The order of the tests matters: a room hides an error, and a lost connection hides both.
// lobby_elements picks its status line by these numbers.
uint8_t lobby_phase(const LobbyClient& lobby) {
    if (!lobby.connected) return 0;
    if (lobby.room) return lobby.room->playing ? 3 : 2;
    if (lobby.error) return 4;
    return !lobby.status || *lobby.status == "offline" ? 1 : 4;
}

// Copies what the screen needs, so the view holds no references into the client and does not
// follow it; it has to be made again after the client changes.
LobbyView lobby_view_of(const LobbyClient& lobby) {
    LobbyView v;
    v.name = lobby.name;
    if (lobby.room) {
        const MatchRoom& room = *lobby.room;
        v.room_label = room.label;
        v.room_label2 = room.label2;
        v.seats = room.seats;
        v.turn = room.turn;
        v.room_kind = room.kind;
        v.playing = room.playing;
        v.paused = room.paused;
        v.missing = room.missing;
    }
    v.rooms = clone_lobby_entries(lobby.rooms);
    v.chat = lobby.chat;
    // The room's own code wins when it is not empty; until then the join code stands in.
    v.code = lobby.room && !lobby.room->code.empty() ? std::optional<std::string>(lobby.room->code) : lobby.join_code;
    v.error = lobby.error;
    v.status = lobby.status;
    v.have_side = lobby.my_side.has_value();
    v.side = lobby.my_side.value_or(0);
    v.connected = lobby.connected;
    for (const MatchSeat& seat : v.seats) {
        // Readiness is read from the seat with this player's side. Without a side or a matching
        // seat, my_ready keeps its default.
        if (lobby.my_side && seat.side == *lobby.my_side) {
            v.my_ready = seat.ready;
            break;
        }
    }
    const auto host_seat = std::find_if(v.seats.begin(), v.seats.end(), [](const MatchSeat& s) { return s.side == 0; });
    // An empty my_side does not compare equal to 0, so a player without a side is not the host.
    // Seat 0 must also be in the list and have its player present.
    v.is_host = lobby.my_side == 0 && host_seat != v.seats.end() && host_seat->present;
    v.phase = lobby_phase(lobby);
    return v;
}

// Sizes the panel in cells of 12 by 16 units, at most 72 by 38, with at least two cells left over
// in each direction, and places its corner on the cell grid.
LobbyPanel lobby_panel(float s, float w, float h) {
    const float cw = 12.0f * s, ch = 16.0f * s;
    LobbyPanel p;
    p.cols = std::min(static_cast<int32_t>(std::trunc(w / cw)) - 2, 72);
    p.rows = std::min(static_cast<int32_t>(std::trunc(h / ch)) - 2, 38);
    // Flooring in whole cells keeps the corner on the grid: at scale 1 and width 1280, (1280 -
    // 864) / 2 = 208 is 17.3 cells, so x0 is 204. The lower bound of 0 keeps the corner from going
    // negative.
    p.x0 = std::max(0.0f, std::floor((w - cw * static_cast<float>(p.cols)) / 2.0f / cw)) * cw;
    p.y0 = std::max(0.0f, std::floor((h - ch * static_cast<float>(p.rows)) / 2.0f / ch)) * ch;
    return p;
}

// Builds the whole screen as a list, top to bottom, with y as the running position that each block
// moves on. The menu is not const because coop_source may change the selected mission and
// open_matches the scroll position.
std::vector<LobbyElement> lobby_elements(MenuState& menu, float s, float w, float h) {
    const LobbyView& v = menu.lobby_view;
    const LobbyPanel panel = lobby_panel(s, w, h);
    const float x = panel.x0 + 36.0f * s;
    // Three cells are left free on each side: 72 columns give 66 cells, or 792 units at scale 1.
    const float inner = static_cast<float>(panel.cols - 6) * 12.0f * s;
    const bool in_room = v.code.has_value() || !v.seats.empty();
    const std::vector<BuiltinMission> builtin = builtin_missions();
    const CoopSource src = coop_source(menu);
    Layout lay;

    const std::string code = v.code.value_or("");
    std::string status;
    switch (v.phase) {
        case 0: status = tr("net.status_offline"); break;
        case 1: status = tr("net.status_lobby"); break;
        case 2: status = tr_args("net.status_lobby_room", {code}); break;
        case 3: status = tr_args("net.status_playing", {code}); break;
        default: status = tr_args("net.status_closed", {v.status.value_or("?")}); break;
    }
    lay.text(status, x, panel.y0 + 25.6f * s, 2.0f * s, colour::gold);
    const std::string state = v.paused ? tr("net.paused") : v.missing ? tr("net.missing") : "";
    // The name, then in a room its turn, named as such, then whether the match waits: no figure
    // without its word, no separator with nothing after it.
    std::string name_line = shown_name(v.name);
    if (in_room || v.playing) name_line += " · " + tr_args("net.turn", {std::to_string(v.turn)});
    if (!state.empty()) name_line += " · " + state;
    lay.text(name_line, x, panel.y0 + 48.0f * s, s, colour::grey);
    float y = panel.y0 + 72.0f * s;

    // The line of the last outcome keeps its room when it comes or goes, so that nothing below
    // moves under the pointer.
    if (menu.account_message) {
        // An account message takes the place of the lobby's status rather than standing beside it.
        lay.text(*menu.account_message, x, y, s, colour::alert);
    } else if (v.status) {
        if (!v.status->empty()) lay.text(*v.status, x, y, s, colour::grey);
    }
    y += 25.6f * s;

    if (!v.playing && !in_room) {
        // The mission line between the arrows that step it, in a room of three small lines
        // whatever the mission's title, so that the buttons below stay where they are.
        const bool steps = !(src.usable && src.fitting.empty());
        const float arrow_w = 48.0f * s, row_h = 32.0f * s, line_h = 10.8f * s;
        const float tx = steps ? x + arrow_w + 12.0f * s : x;
        // Both arrows and their gaps of 12 come off the text width: 792 leaves 672, which is 112
        // characters of 6 units.
        const float room = steps ? inner - 2.0f * (arrow_w + 12.0f * s) : inner;
        if (const std::optional<std::string> line = coop_mission_line(menu, src, builtin)) {
            const size_t width = static_cast<size_t>(std::max(std::trunc(room / (6.0f * s)), 1.0f));
            std::vector<std::string> parts = wrap_text(*line, width);
            if (parts.size() > 3) {
                std::string rest = parts[2];
                // Lines from the third on are joined again before shortening, so the third line is
                // filled from all the remaining text and not just from its own part.
                for (size_t i = 3; i < parts.size(); ++i) rest += " " + parts[i];
                parts.resize(3);
                parts[2] = shorten_text(rest + " \u2026", width);
            }
            const float top = y + std::max((row_h - line_h * static_cast<float>(parts.size())) / 2.0f, 0.0f);
            for (size_t i = 0; i < parts.size(); ++i)
                lay.text(parts[i], tx, top + line_h * static_cast<float>(i), s, colour::gold);
        }
        if (steps) {
            lay.button("<", x, y, arrow_w, row_h, menu_item(MenuItemTag::CoopMissionPrev));
            lay.button(">", x + inner - arrow_w, y, arrow_w, row_h, menu_item(MenuItemTag::CoopMissionNext));
        }
        y += 38.4f * s;
        const uint64_t m = menu.match_size;
        // The player count follows the map size: 80 gives 2, 81 to 96 give 3, and 97 upwards give
        // 4.
        const uint64_t players = m < 81 ? 2 : m < 97 ? 3 : 4;
        std::string size = tr_args("net.map_size", {std::to_string(m), std::to_string(m), std::to_string(players)});
        // A label longer than the room left for it pushes ">" on rather than running under it.
        const float label_end = 60.0f * s + static_cast<float>(text_cells(size)) * 12.0f * s + 12.0f * s;
        lay.button("<", x, y, 48.0f * s, 32.0f * s, menu_item(MenuItemTag::MatchSizeStep, -1));
        lay.text(std::move(size), x + 60.0f * s, y + 8.0f * s, 2.0f * s, colour::light);
        lay.button(">", x + std::max(360.0f * s, label_end), y, 48.0f * s, 32.0f * s,
                   menu_item(MenuItemTag::MatchSizeStep, 1));
        y += 38.4f * s;
    }

    lay.field(tr("net.join_hint"), 0, x, y, inner);
    lay.field(tr("net.chat"), 1, x, y + 38.4f * s, inner);
    y += 76.8f * s;

    const auto buttons = grid_buttons(menu, src);
    const size_t shown = std::min<size_t>(buttons.size(), 9);
    // Three columns with two gaps of 12: 792 gives 256 for each. Below an inner width of 528 the
    // minimum of 168 holds, and the columns then reach past that width.
    const float bw = std::max((inner - 24.0f * s) / 3.0f, 168.0f * s);
    for (size_t i = 0; i < shown; ++i) {
        lay.button(buttons[i].first, x + static_cast<float>(i % 3) * (bw + 12.0f * s),
                   y + static_cast<float>(i / 3) * 38.4f * s, bw, 32.0f * s, buttons[i].second);
    }
    // Adding 2 rounds the rows up: seven buttons take (7 + 2) / 3 = 3 rows.
    y += static_cast<float>((shown + 2) / 3) * 38.4f * s;

    // Both lists appear in a room before play starts, the open matches first. Each moves y, so the
    // seats and then the chat follow below.
    if (!v.playing) open_matches(lay, menu, s, x, y, inner, builtin);
    if (in_room) seat_rows(lay, v, s, x, y);
    // The chat stands five rows above the panel's lower edge, unless the lists above reach further
    // down; then it follows them.
    if (!v.chat.empty()) chat_lines(lay, v, s, x, std::max(y, panel.y0 + static_cast<float>(panel.rows - 5) * 16.0f * s));
    // A member of a local object is not moved on return by itself, so without std::move the whole
    // list would be copied.
    return std::move(lay.out);
}

void draw_lobby(MenuState& menu, const MenuUi& ui) {
    const LobbyPanel panel = lobby_panel(ui.s, ui.w, ui.h);
    menu_panel(ui, panel.cols, panel.rows, panel.x0, panel.y0, tr("net.title"));
    // The elements are built with the same scale and size as the panel above; both go through
    // lobby_panel, which keeps the contents inside the frame's position.
    for (const LobbyElement& e : lobby_elements(menu, ui.s, ui.w, ui.h)) {
        switch (e.kind) {
            case LobbyElementKind::Text: menu_text(ui, e.text, e.x, e.y, e.scale, e.colour); break;
            case LobbyElementKind::Button: menu_button(menu, ui, e.x, e.y, e.w, e.h, e.text, e.item); break;
            case LobbyElementKind::Field: text_input_field(menu, ui, e.text, e.field, false, e.x, e.y, e.w); break;
        }
    }
}

}  // namespace bm
