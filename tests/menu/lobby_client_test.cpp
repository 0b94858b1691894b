// Tests for the lobby client's messages, its return to offline and the relay address.
#include "menu/lobby_client.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Every check of message text needs a connected client, because the send functions queue nothing
// while connected is false. The other fields keep their defaults, so a test sets only what it is
// about.
LobbyClient connected_lobby() {
    LobbyClient lobby;
    lobby.connected = true;
    return lobby;
}

// Only mission 1 gets a size here, and its sides differ. A create message for index 1 must
// therefore say map_w 96 and map_h 72, which would expose a swapped width and height.
CampaignDoc two_mission_doc() {
    CampaignDoc doc;
    doc.name = "Run";
    doc.author = "me";
    doc.missions.resize(2);
    doc.missions[1].size = {96, 72};
    return doc;
}

TEST(LobbyClient, StartsOfflineAsGuest) {
    const LobbyClient lobby;
    EXPECT_EQ(lobby.name, "Guest");
    EXPECT_FALSE(lobby.connected);
    EXPECT_FALSE(lobby.status);
    EXPECT_TRUE(lobby.outbox.empty());
}

TEST(LobbyClient, CreateTextHasSortedKeysAndANullMission) {
    LobbyClient lobby = connected_lobby();
    // The old error, status, chat line and seen count are put in first, so that the checks below
    // show that a connected create clears them.
    lobby.error = "old";
    lobby.status = "x";
    lobby.chat.push_back({"a", 0, "hi"});
    lobby.chat_seen = 1;
    lobby_send_create(lobby, {0, 2}, 64, 64, 1, std::nullopt, std::nullopt);
    ASSERT_EQ(lobby.outbox.size(), 1u);
    // The whole text is compared, so key order matters. The first empty optional is written out as
    // a null mission, while the second leaves no key at all.
    EXPECT_EQ(lobby.outbox.back(), R"({"difficulty":1,"map_h":64,"map_w":64,"mission":null,"side":[0,2],"t":"create"})");
    EXPECT_FALSE(lobby.error);
    EXPECT_FALSE(lobby.status);
    EXPECT_TRUE(lobby.chat.empty());
    EXPECT_EQ(lobby.chat_seen, 0u);
}

TEST(LobbyClient, NothingIsQueuedOrChangedWhileOffline) {
    LobbyClient lobby;
    // A connected create clears the error, so its survival here shows that the connection is
    // tested before any field is touched.
    lobby.error = "kept";
    lobby_send_create(lobby, {0, 2}, 64, 64, 1, 3, json_object());
    lobby_send_next(lobby, 1, 2, {});
    lobby_send_chat(lobby, "hello", ChatChannel::All);
    lobby_send_leave(lobby);
    lobby_start_campaign(lobby, two_mission_doc(), 1, 1, std::nullopt);
    EXPECT_TRUE(lobby.outbox.empty());
    EXPECT_EQ(lobby.error, "kept");
}

TEST(LobbyClient, NextLeaveAndChatTexts) {
    LobbyClient lobby = connected_lobby();
    lobby_send_next(lobby, 4, 77, {});
    lobby_send_leave(lobby);
    // The text ends with a space and the three UTF-8 bytes of U+2003, an em space. Trimming has to
    // know Unicode blanks as well as ASCII ones, and must leave the space between the words alone.
    lobby_send_chat(lobby, "  hi there \xE2\x80\x83", ChatChannel::Team);
    lobby_send_chat(lobby, "yo", ChatChannel::All);
    ASSERT_EQ(lobby.outbox.size(), 4u);
    EXPECT_EQ(lobby.outbox[0], R"({"carry":[],"mission":4,"seed":77,"t":"next"})");
    EXPECT_EQ(lobby.outbox[1], R"({"t":"leave"})");
    EXPECT_EQ(lobby.outbox[2], R"({"channel":"team","t":"chat","text":"hi there"})");
    EXPECT_EQ(lobby.outbox[3], R"({"channel":"all","t":"chat","text":"yo"})");
}

TEST(LobbyClient, ChatIsCutToEightyCharactersAndBlanksAreNotSent) {
    struct Case {
        std::string text;
        std::string sent;  // empty: nothing queued
    };
    std::string eighty_wide;
    // Each of these characters takes two bytes, so the string is 160 bytes long. A limit counted
    // in bytes would keep only 40 of them, and the last two cases would fail.
    for (int i = 0; i < 80; ++i) eighty_wide += "\xC3\xA9";
    const Case cases[] = {
        {std::string(100, 'a'), std::string(80, 'a')},
        {"   \t ", ""},
        {eighty_wide, eighty_wide},
        {eighty_wide + "x", eighty_wide},
    };
    for (const Case& c : cases) {
        LobbyClient lobby = connected_lobby();
        lobby_send_chat(lobby, c.text, ChatChannel::All);
        if (c.sent.empty()) {
            EXPECT_TRUE(lobby.outbox.empty());
            continue;
        }
        ASSERT_EQ(lobby.outbox.size(), 1u);
        // The expected text is pasted between the quotes without escaping. That works because no
        // case contains a quote, backslash or control character in its sent text, and because
        // accented letters go out as plain UTF-8.
        EXPECT_EQ(lobby.outbox[0], R"({"channel":"all","t":"chat","text":")" + c.sent + R"("})");
    }
}

TEST(LobbyClient, CampaignCreateCarriesTheDocumentAndTheRunAfterReadBack) {
    LobbyClient lobby = connected_lobby();
    // With two missions the valid indices are 0 and 1, so 2 must queue nothing even though the
    // client is connected.
    lobby_start_campaign(lobby, two_mission_doc(), 2, 1, std::nullopt);  // index equal to the count
    EXPECT_TRUE(lobby.outbox.empty());
    // The pair holds the seed of the run and its carried sides: 9 becomes "seed":9 and the empty
    // vector becomes "carry":[].
    lobby_start_campaign(lobby, two_mission_doc(), 1, 2, std::make_pair(9u, std::vector<SideCarry>{}));
    ASSERT_EQ(lobby.outbox.size(), 1u);
    const std::string& text = lobby.outbox[0];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The missions inside the document are not compared.
    EXPECT_EQ(text.rfind(R"({"carry":[],"difficulty":2,"doc":{"author":"me","format":"bryndlemarch.campaign",)", 0), 0u)
        << text;
    // The caller passes neither a map size nor a side list. The size comes from mission 1 of the
    // document, and the four sides are filled in by the function.
    EXPECT_NE(text.find(R"("name":"Run","version":2},"map_h":72,"map_w":96,"mission":1,"seed":9,"side":[0,2,3,4],"t":"create"})"),
              std::string::npos)
        << text;
}

TEST(LobbyClient, ResetGoesOfflineAndKeepsWhatItShould) {
    LobbyClient lobby = connected_lobby();
    // The fields get values that differ from their defaults before the reset. Otherwise a field
    // that was cleared could not be told from one that was left alone.
    lobby.outbox.push_back("q");
    lobby.rooms.push_back(MatchListing{.code = "ABCDEF"});
    lobby.chat.push_back({"a", std::nullopt, "t"});
    lobby.error = "e";
    lobby.chat_seen = 1;
    lobby.ping_counter = 5;
    lobby.room = MatchRoom{};
    lobby.join_code = "X";
    lobby.my_side = 2;
    lobby.start_order = MatchSetup{};
    lobby.campaign = CampaignDoc{};
    lobby.peer_turns.push_back({});
    lobby.peer_checks.push_back({1, 2});
    lobby.ping_ms = 30;
    lobby.pending_ping = std::make_pair(uint64_t{5}, 1.0);
    lobby.next_ping_at = 8.0;
    lobby_reset(lobby);
    EXPECT_FALSE(lobby.connected);
    EXPECT_FALSE(lobby.room || lobby.join_code || lobby.my_side || lobby.start_order || lobby.campaign ||
                 lobby.pending_ping);
    EXPECT_TRUE(lobby.peer_turns.empty());
    EXPECT_EQ(lobby.status, "offline");
    EXPECT_EQ(lobby.ping_ms, 0u);
    EXPECT_EQ(lobby.next_ping_at, 0.0);
    // From here on the checks cover what outlives a reset: queued messages, listings, chat and its
    // seen count, peer checks, the error, the ping counter and the name.
    EXPECT_EQ(lobby.outbox.size(), 1u);
    EXPECT_EQ(lobby.rooms.size(), 1u);
    EXPECT_EQ(lobby.chat.size(), 1u);
    EXPECT_EQ(lobby.peer_checks.size(), 1u);
    EXPECT_EQ(lobby.error, "e");
    EXPECT_EQ(lobby.chat_seen, 1u);
    EXPECT_EQ(lobby.ping_counter, 5u);
    EXPECT_EQ(lobby.name, "Guest");
}

TEST(PercentEncode, EscapesTheTildeUnlikeTheServicePaths) {
    // A space becomes %20, not a plus sign. Letters beyond ASCII are escaped byte by byte, so the
    // two-byte character below gives two escapes.
    EXPECT_EQ(percent_encode("a b~"), "a%20b%7E");
    EXPECT_EQ(percent_encode("Guest"), "Guest");
    EXPECT_EQ(percent_encode("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(percent_encode("-._"), "-._");
}

TEST(RelayAddress, NameAndTokenOnlyWhenThereIsOne) {
    // An empty token drops the whole parameter instead of sending "token=" with no value. Both
    // values pass through the same escaping, so "t~1" becomes "t%7E1".
    EXPECT_EQ(relay_address("Guest", ""), "/api/netplay/ws?name=Guest");
    EXPECT_EQ(relay_address("ann b", ""), "/api/netplay/ws?name=ann%20b");
    EXPECT_EQ(relay_address("ann", "t~1"), "/api/netplay/ws?name=ann&token=t%7E1");
}

TEST(LobbyEntries, CloneCopiesEveryField) {
    // The two entries differ in each field: the optionals are filled in one and empty in the
    // other, and the two flags are reversed. A field that is dropped or swapped in copying makes
    // the comparison fail.
    const std::vector<MatchListing> rooms = {
        MatchListing{1, 4, "ABC123", "i", std::string("t"), std::string("s"), 3, true, false},
        MatchListing{0, 0, "XYZ999", "", std::nullopt, std::nullopt, 1, false, true},
    };
    EXPECT_EQ(clone_lobby_entries(rooms), rooms);
}

}  // namespace
}  // namespace bm
