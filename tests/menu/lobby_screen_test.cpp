// The lobby screen: its view of the lobby client, and what it shows for each state of it.
#include "menu/lobby_screen.h"

#include "base/lang.h"
#include "base/utf8.h"
#include "campaign/builtin_missions.h"
#include "gfx/recording_gfx.h"
#include "../ui/hud_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bm {
namespace {

// Keeps the order of the elements, so a test can check a line by its position as well as by its
// presence. Button and field texts are left out.
std::vector<std::string> texts(const std::vector<LobbyElement>& elements) {
    std::vector<std::string> out;
    for (const LobbyElement& e : elements)
        if (e.kind == LobbyElementKind::Text) out.push_back(e.text);
    return out;
}

// The order is kept here too, and tests that compare the whole list therefore also fail on an
// extra, missing or moved button.
std::vector<std::string> buttons(const std::vector<LobbyElement>& elements) {
    std::vector<std::string> out;
    for (const LobbyElement& e : elements)
        if (e.kind == LobbyElementKind::Button) out.push_back(e.text);
    return out;
}

bool has(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Position 0 limits the backward search to the start of each string, so this matches beginnings
// only, not text further in.
bool has_prefix(const std::vector<std::string>& list, const std::string& prefix) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}

// The menu is passed as non-const because laying out the elements also corrects it: a scroll or
// co-op mission index that is out of range is written back. Several tests read those fields after
// this call.
std::vector<LobbyElement> draw(MenuState& menu) { return lobby_elements(menu, 1.0f, 1280.0f, 720.0f); }

// The view is made once, from the client as it is now. Set up the client before calling this;
// later adjustments go straight into menu.lobby_view.
MenuState menu_with(const LobbyClient& lobby) {
    MenuState menu = new_menu_state();
    menu.screen = LobbyScreen{true};
    menu.lobby_view = lobby_view_of(lobby);
    return menu;
}

// Without the connected flag the view stays in phase 0 whatever else the client holds, so tests of
// the lobby and room states start from this.
LobbyClient connected_lobby() {
    LobbyClient lobby;
    lobby.connected = true;
    return lobby;
}

// The count of 2 appears in the button label after the code, so listing "CODE00" is looked up as
// "CODE00 2".
MatchListing listing(std::string code) {
    MatchListing l;
    l.code = std::move(code);
    l.count = 2;
    return l;
}

// Phases are 0 offline, 1 lobby, 2 room, 3 playing and 4 closed. The connection is decided first,
// then the room, and only without a room do an error or a status count.
TEST(LobbyScreen, ThePhaseOfTheClient) {
    MatchRoom room;
    room.code = "ABCDEF";
    struct Case {
        const char* name;
        bool connected;
        std::optional<MatchRoom> room;
        std::optional<std::string> error;
        std::optional<std::string> status;
        uint8_t phase;
    };
    MatchRoom playing = room;
    playing.playing = true;
    // The first row has a room and is still offline, and the "room" row has both an error and a
    // status and is still a room. The status "offline", which a reset leaves behind, does not mean
    // closed, while "kicked" does.
    const Case cases[] = {
        {"offline", false, room, std::nullopt, std::nullopt, 0},
        {"lobby", true, std::nullopt, std::nullopt, std::nullopt, 1},
        {"lobby after a reset", true, std::nullopt, std::nullopt, "offline", 1},
        {"closed by a status", true, std::nullopt, std::nullopt, "kicked", 4},
        {"closed by an error", true, std::nullopt, "match code needs 6 characters", std::nullopt, 4},
        {"room", true, room, "ignored", "ignored", 2},
        {"playing", true, playing, std::nullopt, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LobbyClient lobby;
        lobby.connected = c.connected;
        lobby.room = c.room;
        lobby.error = c.error;
        lobby.status = c.status;
        EXPECT_EQ(lobby_view_of(lobby).phase, c.phase);
    }
}

TEST(LobbyScreen, TheViewCopiesTheRoomAndFindsTheHost) {
    LobbyClient lobby = connected_lobby();
    // Without a room the view falls back to the requested code and room kind 2. Being on side 0 is
    // not enough to be the host while there are no seats to look at.
    lobby.join_code = "QWERTY";
    lobby.my_side = 0;
    LobbyView v = lobby_view_of(lobby);
    EXPECT_EQ(v.code, "QWERTY");
    EXPECT_EQ(v.room_kind, 2u);
    EXPECT_FALSE(v.is_host);

    MatchRoom room;
    room.code = "ROOM42";
    room.kind = 0;
    room.turn = 17;
    // The values after the name are present, ready, AI, side and team. Ann is listed first but is
    // absent, so taking the first seat as the host would be wrong; Bo is present on side 0, which
    // is the client's side.
    room.seats = {MatchSeat{"Ann", false, true, false, 2, 1}, MatchSeat{"Bo", true, true, false, 0, 0}};
    lobby.room = room;
    v = lobby_view_of(lobby);
    EXPECT_EQ(v.code, "ROOM42");
    EXPECT_TRUE(v.is_host);
    EXPECT_TRUE(v.my_ready);
    EXPECT_EQ(v.turn, 17u);
    lobby.room->code.clear();  // a room without a code shows the code asked for
    // Now neither seat is present. Ann's seat on side 2 still has its ready mark, yet my_ready
    // must be false, so the mark counts only for a present player.
    lobby.room->seats[1].present = false;
    lobby.my_side = 2;
    v = lobby_view_of(lobby);
    EXPECT_EQ(v.code, "QWERTY");
    EXPECT_FALSE(v.is_host);
    EXPECT_FALSE(v.my_ready);
}

// In a room the name line names the turn and what the match waits for.
TEST(LobbyScreen, TheNameLineNamesTheTurnInARoom) {
    LobbyClient lobby;
    lobby_reset(lobby);
    MenuState menu = menu_with(lobby);
    // The client is offline and has no room. Setting the code in the view is enough to bring the
    // turn into the name line.
    menu.lobby_view.code = "ABCD";
    menu.lobby_view.turn = 17;
    menu.lobby_view.paused = true;
    EXPECT_TRUE(has(texts(draw(menu)), "Guest · " + tr_args("net.turn", {"17"}) + " · " + tr("net.paused")));
    menu.lobby_view.paused = false;
    // The match is on the whole string, so this also shows that no separator is left at the end
    // once the pause text is gone.
    EXPECT_TRUE(has(texts(draw(menu)), "Guest · " + tr_args("net.turn", {"17"})));
}

TEST(LobbyScreen, OfflineItShowsTheOfflineState) {
    LobbyClient lobby;
    lobby_reset(lobby);
    MenuState menu = menu_with(lobby);
    // The account message gets the same words as the offline status, so the checks below go by
    // position; a search by text could not tell the two lines apart.
    menu.account_message = tr("net.status_offline");
    const std::vector<LobbyElement> e = draw(menu);
    const std::vector<std::string> t = texts(e);
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[0], tr("net.status_offline"));
    EXPECT_EQ(t[1], "Guest");  // no turn without a room, no separator with nothing after it
    EXPECT_EQ(t[2], tr("net.status_offline"));
    // The stored mission index starts at 0 and the shown number at 1. The title is looked up under
    // a key built from the mission's own key.
    const uint64_t chosen = menu.coop_builtin_mission;
    EXPECT_TRUE(has(t, tr_args("net.coop_mission", {std::to_string(chosen + 1),
                                                    tr("camp." + builtin_missions()[chosen].key + ".title")})));
    EXPECT_TRUE(has(t, tr("net.no_rooms")));
    EXPECT_FALSE(has(t, tr("net.seats")));
    // The mission's arrows beside its line, then the map size's beside its own.
    EXPECT_EQ(buttons(e), (std::vector<std::string>{"<", ">", "<", ">", tr("net.create"), tr("net.join"),
                                                      tr("net.coop_create"), tr("net.coop_solo"),
                                                      tr("net.coop_league"), tr("menu.back")}));
    const size_t fields = static_cast<size_t>(std::count_if(
        e.begin(), e.end(), [](const LobbyElement& x) { return x.kind == LobbyElementKind::Field; }));
    EXPECT_EQ(fields, 2u);

    // And it draws, recording one hit per button and field.
    RecordingGfx gfx;
    const BitmapFont font = hud_test::full_font();
    MenuUi ui{gfx, font, 1.0f, 1280.0f, 720.0f, Vec2{0.0f, 0.0f}, 0.0};
    // Clearing first makes the count below belong to this draw alone: ten buttons and two fields
    // give twelve hits.
    menu.hits.clear();
    draw_lobby(menu, ui);
    EXPECT_EQ(menu.hits.size(), 12u);
}

TEST(LobbyScreen, OpenMatchesAPageAtATime) {
    struct Case {
        size_t listings;
        uint64_t scroll;
        uint64_t clamped;
        const char* page;  // empty: no page line
    };
    // A page holds four listings, so the largest scroll is the count minus four. With 6 listings a
    // scroll of 5 is cut to 2 and shows "3-6/6"; with 4 or fewer the scroll goes to 0 and there is
    // no page line.
    for (const Case c : {Case{0, 0, 0, ""}, Case{4, 3, 0, ""}, Case{5, 0, 0, "1-4/5"}, Case{6, 5, 2, "3-6/6"}}) {
        SCOPED_TRACE(c.listings);
        LobbyClient lobby = connected_lobby();
        for (size_t i = 0; i < c.listings; ++i) lobby.rooms.push_back(listing("CODE0" + std::to_string(i)));
        MenuState menu = menu_with(lobby);
        menu.scroll = c.scroll;
        const std::vector<LobbyElement> e = draw(menu);
        EXPECT_EQ(menu.scroll, c.clamped);
        const std::vector<std::string> t = texts(e);
        EXPECT_EQ(has(t, tr("net.no_rooms")), c.listings == 0);
        // The two prefixes match the page lines of this table, which begin at listing 1 or 3. A
        // new case that starts elsewhere needs its prefix added here.
        EXPECT_EQ(has_prefix(t, "1-") || has_prefix(t, "3-"), *c.page != 0);
        if (*c.page) {
            EXPECT_TRUE(has(t, c.page));
        }
        const std::vector<std::string> b = buttons(e);
        for (size_t i = 0; i < c.listings; ++i) {
            // The visible range includes its start and excludes its end. For 6 listings at scroll
            // 2 it is indices 2 to 5, so the first two buttons must be missing.
            const bool shown = i >= c.clamped && i < c.clamped + 4;
            EXPECT_EQ(has(b, "CODE0" + std::to_string(i) + " 2"), shown) << i;
        }
    }
}

TEST(LobbyScreen, ListingLabelsAndDescriptions) {
    LobbyClient lobby = connected_lobby();
    MatchListing blank = listing("AAAAAA");
    // A title of spaces counts as no title and is shown as "?", with the subtitle after the colon.
    // The two marks add " *" and " p" to the button, in that order.
    blank.title = "  ";
    blank.subtitle = "Second";
    blank.star_mark = true;
    blank.p_mark = true;
    MatchListing past = listing("BBBBBB");
    past.kind = 1;
    // Mission 30 gets the general co-op text, while mission 0 below gets its own title. An index
    // from a listing must therefore not be used to look up a built-in mission unchecked.
    past.mission = 30;
    MatchListing first = listing("CCCCCC");
    first.kind = 1;
    first.mission = 0;
    MatchListing versus = listing("DDDDDD");
    versus.kind = 0;
    lobby.rooms = {blank, past, first, versus};
    MenuState menu = menu_with(lobby);
    const std::vector<LobbyElement> e = draw(menu);
    const std::vector<std::string> t = texts(e);
    EXPECT_TRUE(has(buttons(e), "AAAAAA 2 * p"));
    EXPECT_TRUE(has(t, "?: Second"));
    EXPECT_TRUE(has(t, tr("net.coop_create")));
    EXPECT_TRUE(has(t, tr("camp." + builtin_missions()[0].key + ".title")));
    EXPECT_TRUE(has(t, tr("net.versus")));
    // The buttons join by their index in the list.
    for (const LobbyElement& x : e) {
        if (x.text == "BBBBBB 2") {
            EXPECT_EQ(x.item.index, 1u);
        }
    }
}

TEST(LobbyScreen, MatchSizeNamesThePlayers) {
    // The size 81 is not one of the round sizes, yet it already gives three players as 96 does, so
    // a size just above 80 moves up instead of staying at two.
    for (const auto& [size, players] : {std::pair{80, "2"}, std::pair{96, "3"}, std::pair{128, "4"}, std::pair{81, "3"}}) {
        MenuState menu = menu_with(LobbyClient{});
        menu.match_size = static_cast<uint64_t>(size);
        const std::string m = std::to_string(size);
        const std::vector<LobbyElement> e = draw(menu);
        EXPECT_TRUE(has(texts(e), tr_args("net.map_size", {m, m, players}))) << size;
        // The ">" never sits on the label.
        const auto label = std::find_if(e.begin(), e.end(), [](const LobbyElement& x) { return x.text.rfind("Map", 0) == 0; });
        const auto next = std::find_if(e.begin(), e.end(), [](const LobbyElement& x) { return x.text == ">"; });
        ASSERT_NE(label, e.end());
        ASSERT_NE(next, e.end());
        // The label's width is reckoned as 12 units for each character. Characters are counted as
        // code points, because counting bytes would make a label with non-ASCII letters seem wider
        // than it is.
        EXPECT_GE(next->x, label->x + static_cast<float>(code_point_count(label->text)) * 12.0f);
    }
}

TEST(LobbyScreen, AnEditorCampaignWithoutACoopMission) {
    MenuState menu = menu_with(LobbyClient{});
    MissionDoc small;
    small.key = "s1";
    // This size is what keeps the mission out of co-op: the larger copy made further down has the
    // same goals and is accepted at 96 by 96.
    small.size = {64, 64};
    small.goals = {"Heart"};
    menu.campaign.name = "Tiny";
    menu.campaign.missions = {small, small};
    menu.coop_from_doc = true;
    menu.coop_use_league = false;
    // Index 1 exists in the document but does not fit, and neither does index 0. Drawing must
    // write the choice back as 0 and show the "none" text.
    menu.coop_custom_mission = 1;
    const std::vector<LobbyElement> e = draw(menu);
    EXPECT_EQ(menu.coop_custom_mission, 0u);
    EXPECT_TRUE(has(texts(e), tr("net.coop_editor_none")));
    const std::vector<std::string> b = buttons(e);
    // With no fitting mission the mission arrows and the co-op start buttons disappear; the one
    // pair of arrows left belongs to the map size. The source button names the source that comes
    // next, here the built-in missions.
    EXPECT_EQ(b, (std::vector<std::string>{"<", ">", tr("net.create"), tr("net.join"), tr("net.coop_builtin"),
                                           tr("menu.back")}));

    // A fitting mission is named with the document.
    MissionDoc big = small;
    big.key = "b2";
    big.size = {96, 96};
    menu.campaign.missions.push_back(big);
    const std::vector<std::string> t = texts(draw(menu));
    // Index 2 is now the only mission that fits, so drawing moves the choice there from 0. The
    // line shows it as 3, counting from one.
    EXPECT_EQ(menu.coop_custom_mission, 2u);
    EXPECT_TRUE(has(t, tr_args("net.coop_editor_mission", {"Tiny", "3", "b2"})));
}

TEST(LobbyScreen, SeatsWithTeamsSidesAndButtons) {
    LobbyClient lobby = connected_lobby();
    // The client's side matches the first seat, which is present, so this client sees the room as
    // its host and gets the host's buttons.
    lobby.my_side = 0;
    MatchRoom room;
    room.code = "ROOM42";
    room.kind = 0;
    room.seats = {MatchSeat{"Host", true, true, false, 0, 0}, MatchSeat{"", false, false, true, 2, 5},
                  MatchSeat{"Odd", false, false, false, 6, 2}};
    lobby.room = room;
    MenuState menu = menu_with(lobby);
    const std::vector<LobbyElement> e = draw(menu);
    const std::vector<std::string> t = texts(e);
    EXPECT_EQ(t[0], tr_args("net.status_lobby_room", {"ROOM42"}));
    EXPECT_TRUE(has(t, tr("net.side0") + "  Host (" + tr("net.you") + ")  ●  ✓  " + tr("net.host")));
    // The empty name leaves the two pairs of spaces next to each other, and the missing host mark
    // leaves two spaces at the end. The seat is not marked ready, but an AI seat shows the tick
    // anyway.
    EXPECT_TRUE(has(t, tr("net.side2") + "    AI  ✓  "));
    // Side 6 has no name text, so its bare number stands in. The open circle means absent and the
    // dash means not ready.
    EXPECT_TRUE(has(t, "6  Odd  ○  —  "));
    const std::vector<std::string> b = buttons(e);
    // Host's own team, and the teams of the empty seats; seat 2 of team 5 shows D.
    EXPECT_TRUE(has(b, tr_args("net.team", {"A"})));
    // Team letters start with A for 0. Team 5 lies past the last letter and is held at 3, which is
    // D; wrapping round would have given B.
    EXPECT_TRUE(has(b, tr_args("net.team", {"D"})));
    EXPECT_TRUE(has(b, tr_args("net.team", {"C"})));
    // The AI button names what a click will do: the seat that has an AI offers to switch it off,
    // and the empty seat offers to add one.
    EXPECT_TRUE(has(b, tr("net.ai_off")));
    EXPECT_TRUE(has(b, tr("net.ai")));
    EXPECT_TRUE(has(b, tr("menu.back")));
    EXPECT_TRUE(has(b, tr("net.start")));
    // The client's own seat is ready, so the button offers to take that back.
    EXPECT_TRUE(has(b, tr("net.unready")));
    EXPECT_TRUE(has(b, tr("net.leave")));
    EXPECT_FALSE(has(b, tr("net.coop_create")));
}

TEST(LobbyScreen, TheThreeNewestChatLinesNewestFirst) {
    LobbyClient lobby = connected_lobby();
    MatchRoom room;
    room.code = "ROOM42";
    lobby.room = room;
    for (int i = 1; i <= 5; ++i) lobby.chat.push_back(LobbyChatLine{"p" + std::to_string(i), 2, "line " + std::to_string(i)});
    MenuState menu = menu_with(lobby);
    const std::vector<std::string> t = texts(draw(menu));
    const auto head = std::find(t.begin(), t.end(), tr("net.chat"));
    ASSERT_NE(head, t.end());
    // Everything after the chat heading is compared, so the chat lines must also be the last texts
    // on the screen.
    EXPECT_EQ(std::vector<std::string>(head + 1, t.end()),
              (std::vector<std::string>{"p5: line 5", "p4: line 4", "p3: line 3"}));
}

TEST(LobbyScreen, AClosedLobbyWithoutAStatusShowsAQuestionMark) {
    LobbyClient lobby = connected_lobby();
    // An error alone is enough to close the lobby, but the closing line takes its reason from the
    // status. The status is empty here, so the line shows "?" and not the error text.
    lobby.error = "match code needs 6 characters";
    MenuState menu = menu_with(lobby);
    EXPECT_EQ(texts(draw(menu))[0], tr_args("net.status_closed", {"?"}));
}

}  // namespace
}  // namespace bm
