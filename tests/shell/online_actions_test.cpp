// Tests for the online menu actions and the frame's account step, with a temporary data folder.
#include "shell/online_actions.h"

#include "base/capped_read.h"
#include "base/lang.h"
#include "base/store.h"
#include "campaign/progress.h"
#include "shell/account_step.h"
#include "shell/coop_session.h"
#include "shell/profile_upkeep.h"
#include "tests/support/raised_toast.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace bm {
namespace {

namespace fs = std::filesystem;

// Drives the online menu from an AppState held in memory, whose fields each test sets by hand
// before it reads the outcome. An action given to handle_online_action either starts a request,
// seen in cloud.pending, queues a JSON text in lobby.outbox, or is refused with a message.
// settle_account_outcome then plays the account step: here a pending log-in, list or deletion ends
// in the network error, while handle_cloud_event stands in for a server that answered. The
// environment variable and the process's store outlive a test, so the fixture swaps and clears
// them around each one, and tests in one process must not run side by side.
class OnlineActions : public testing::Test {
protected:
    // Runs after the fixture's members are built, so state_ already exists when the data folder is
    // switched; only what the test does later sees the temporary folder.
    void SetUp() override {
        const char* v = std::getenv("BRYNDLEMARCH_DATA");
        // Copied into a string because the pointer from getenv may no longer be valid once setenv
        // changes the same variable.
        saved_ = v ? std::optional<std::string>(v) : std::nullopt;
        char pattern[] = "/tmp/bm_online_XXXXXX";
        // mkdtemp writes the unique name over the X's in place, so the pattern has to be a
        // writable array and not a string literal.
        root_ = mkdtemp(pattern);
        setenv("BRYNDLEMARCH_DATA", root_.c_str(), 1);
        // The process's store keeps what earlier tests wrote; each test has a data folder of its own.
        std::lock_guard<std::mutex> guard(process_store().lock);
        // The guard above lives to the end of SetUp, so the cache is emptied under the store's
        // lock and the lines after it run with the lock still held.
        process_store().cache.clear();
        select_language("en");
        // A fixed clock: toasts raised by an action carry 12.0 as their time, which the tests
        // compare exactly.
        state_.now = 12.0;
        state_.cloud.pending.reset();
    }
    // A variable that was unset before is unset again and not left as an empty string, since the
    // two differ for getenv.
    void TearDown() override {
        if (saved_)
            setenv("BRYNDLEMARCH_DATA", saved_->c_str(), 1);
        else
            unsetenv("BRYNDLEMARCH_DATA");
        // With an error code given, remove_all reports a failure there and does not throw out of
        // the teardown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path root_;
    // Empty when the variable was not set at all, which TearDown tells apart from a variable set
    // to an empty text.
    std::optional<std::string> saved_;
    AppState state_;
};

// Either field left empty stops the log-in before a request starts. With both filled, the wait
// text stands until the account step settles the request, and the error then replaces it on the
// same line, with the login screen still open so that the player can try again.
TEST_F(OnlineActions, LogInRefusesEmptyFieldsElseWaitsThenShowsTheNetworkError) {
    handle_online_action(online::LogIn{"", "pw"}, state_);
    EXPECT_EQ(state_.menu.account_message, tr("login.err_invalid"));
    EXPECT_FALSE(state_.cloud.pending);
    handle_online_action(online::LogIn{"ann", ""}, state_);
    EXPECT_FALSE(state_.cloud.pending);

    state_.menu.screen = LoginScreen{};
    handle_online_action(online::LogIn{"ann", "hunter22"}, state_);
    EXPECT_EQ(state_.menu.account_message, tr("saves.wait"));
    EXPECT_EQ(state_.cloud.pending, CloudRequest::Login);
    settle_account_outcome(state_);
    EXPECT_EQ(state_.menu.account_message, tr("cloud.err_net"));
    EXPECT_FALSE(state_.toasts.text);
    EXPECT_TRUE(std::holds_alternative<LoginScreen>(*state_.menu.screen));
    EXPECT_FALSE(state_.cloud.session);
}

// One request runs at a time: with the list of saves pending, a log-in neither replaces it nor
// leaves a message.
TEST_F(OnlineActions, LogInWhileBusyShowsNothing) {
    cloud_list_saves(state_.cloud);
    handle_online_action(online::LogIn{"ann", "hunter22"}, state_);
    EXPECT_FALSE(state_.menu.account_message);
    EXPECT_EQ(state_.cloud.pending, CloudRequest::ListSaves);
}

// The local side of a log-out does not depend on the request: when the client is busy no Logout is
// sent and ListSaves stays pending, yet the session, the stored token, the typed fields and the
// screen are cleared just the same.
TEST_F(OnlineActions, LogOutAlwaysClearsTheSessionTheStoreTheFieldsAndTheScreen) {
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy);
        state_.cloud.pending.reset();
        if (busy) cloud_list_saves(state_.cloud);
        state_.cloud.session = Session{"ann", "tok", true};
        store_set(session_key, R"({"name":"ann","token":"tok","admin":true})");
        state_.menu.screen = AccountScreen{};
        state_.menu.fields = {"a", "b", "c", "d"};
        state_.menu.focus = 3;
        state_.menu.account_message = "x";
        handle_online_action(online::LogOut{}, state_);
        EXPECT_EQ(state_.cloud.pending, busy ? CloudRequest::ListSaves : CloudRequest::Logout);
        EXPECT_FALSE(state_.cloud.session);
        // The stored session is overwritten with an empty text. The file stays, and only its owner
        // may read or write it, as it holds a token while someone is logged in.
        const fs::path file = root_ / "store" / "bm.session";
        EXPECT_EQ(read_whole_file(file), std::string());
        // The mask keeps only the read, write and execute bits, and the comparison is exact: one
        // more bit for the group or for others fails it.
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(std::holds_alternative<LoginScreen>(*state_.menu.screen));
        EXPECT_EQ(state_.menu.fields, (std::array<std::string, 4>{}));
        EXPECT_EQ(state_.menu.focus, 0u);
        EXPECT_FALSE(state_.menu.account_message);
        EXPECT_FALSE(state_.toasts.text);
    }
    // The logout ends silently.
    state_.cloud.pending = CloudRequest::Logout;
    // Other requests settled this way leave the network error behind; a log-out must not, as the
    // player is already logged out locally.
    settle_account_outcome(state_);
    EXPECT_FALSE(state_.toasts.text);
    EXPECT_FALSE(state_.menu.account_message);
}

// The least length is four characters. Three accented letters take six bytes, so a byte count
// would let them through; four of them, eight bytes, are accepted just as "abcd" is. The same rule
// holds for a changed password and for a new user's.
TEST_F(OnlineActions, PasswordLengthsCountCharactersNotBytes) {
    struct Case {
        std::string password;
        bool accepted;
    };
    const Case cases[] = {
        {"\xC3\xA9\xC3\xA9\xC3\xA9", false},  // three two-byte letters, six bytes
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", true},
        {"abc", false},
        {"abcd", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        state_.cloud.pending.reset();
        state_.menu.account_message.reset();
        // The empty first value does not stop the change: only the new password's length decides
        // here whether a request starts.
        handle_online_action(online::ChangePassword{"", c.password}, state_);
        EXPECT_EQ(state_.cloud.pending.has_value(), c.accepted);
        EXPECT_EQ(state_.menu.account_message.has_value(), !c.accepted);
        // Without this, the request just started by the password change would still be pending and
        // the check on CreateUser would pass whatever CreateUser did.
        state_.cloud.pending.reset();
        handle_online_action(online::CreateUser{"bob", c.password}, state_);
        EXPECT_EQ(state_.cloud.pending.has_value(), c.accepted);
    }
    // The last case was accepted and left its request pending, which would hide that an empty name
    // starts none.
    state_.cloud.pending.reset();
    handle_online_action(online::CreateUser{"", "abcd"}, state_);
    EXPECT_FALSE(state_.cloud.pending);
    EXPECT_EQ(state_.menu.account_message, tr("login.err_invalid"));
}

// Neither a missing session nor one without the admin flag starts a request; setting the flag on
// the same session is enough to allow it.
TEST_F(OnlineActions, ListUsersOnlyForAnAdmin) {
    handle_online_action(online::ListUsers{}, state_);
    EXPECT_FALSE(state_.cloud.pending);
    state_.cloud.session = Session{"ann", "t", false};
    handle_online_action(online::ListUsers{}, state_);
    EXPECT_FALSE(state_.cloud.pending);
    state_.cloud.session->admin = true;
    handle_online_action(online::ListUsers{}, state_);
    EXPECT_EQ(state_.cloud.pending, CloudRequest::ListUsers);
}

// The open screen at the time of settling picks the place. On the account screen the toast keeps
// its earlier text, and on the title screen the account line stays empty, so a message is never
// told in both.
TEST_F(OnlineActions, AMessageGoesToTheAccountLineOnTheAccountScreenElseToTheToast) {
    state_.menu.screen = AccountScreen{};
    state_.toasts.text = "before";
    cloud_delete_user(state_.cloud, "bob");
    settle_account_outcome(state_);
    EXPECT_EQ(state_.menu.account_message, tr("cloud.err_net"));
    EXPECT_EQ(state_.toasts.text, "before");

    state_.menu.screen = TitleScreen{};
    state_.menu.account_message.reset();
    cloud_list_saves(state_.cloud);
    settle_account_outcome(state_);
    EXPECT_EQ(state_.toasts.text, tr("cloud.err_net"));
    EXPECT_EQ(state_.toasts.time, 12.0);
    EXPECT_FALSE(state_.menu.account_message);
}

// The events are given in one sequence on one state, so later checks build on earlier ones: the
// welcome raised by the log-in is still the toast shown at the end, because the clock does not
// move.
TEST_F(OnlineActions, OutcomesOfAnsweredRequestsChangeTheScreens) {
    state_.cloud.session = Session{"ann", "t", false};
    state_.menu.screen = LoginScreen{};
    state_.menu.account_message = "x";
    handle_cloud_event(state_, CloudEvent{CloudEventKind::LoggedIn, ""});
    EXPECT_TRUE(state_.login_seen);
    EXPECT_TRUE(std::holds_alternative<TitleScreen>(*state_.menu.screen));
    EXPECT_EQ(state_.toasts.text, tr_args("login.welcome", {"ann"}));

    // A log-out answered while the settings are open leaves them open; with no screen open, the
    // login screen comes up.
    state_.menu.screen = SettingsScreen{};
    handle_cloud_event(state_, CloudEvent{CloudEventKind::LoggedOut, ""});
    EXPECT_TRUE(std::holds_alternative<SettingsScreen>(*state_.menu.screen));
    state_.menu.screen.reset();
    handle_cloud_event(state_, CloudEvent{CloudEventKind::LoggedOut, ""});
    EXPECT_TRUE(std::holds_alternative<LoginScreen>(*state_.menu.screen));

    // A changed password clears only the first two fields, where the old and new passwords were
    // typed, and keeps the other two. The change of users below clears all four.
    state_.menu.fields = {"old", "new", "name", "pw"};
    state_.menu.account_message = "x";
    handle_cloud_event(state_, CloudEvent{CloudEventKind::PasswordChanged, ""});
    EXPECT_EQ(state_.menu.fields, (std::array<std::string, 4>{"", "", "name", "pw"}));
    EXPECT_FALSE(state_.menu.account_message);
    // The welcome stands its time; the news of the same moment wait their turn behind it.
    EXPECT_EQ(test::newest_toast(state_.toasts), tr("account.pw_changed"));
    handle_cloud_event(state_, CloudEvent{CloudEventKind::UsersChanged, ""});
    EXPECT_EQ(state_.menu.fields, (std::array<std::string, 4>{}));
    handle_cloud_event(state_, CloudEvent{CloudEventKind::Saved, "slot 1"});
    EXPECT_EQ(test::newest_toast(state_.toasts), tr_args("save.saved", {"slot 1"}));
    handle_cloud_event(state_, CloudEvent{CloudEventKind::Deleted, ""});
    EXPECT_EQ(test::newest_toast(state_.toasts), tr("cloud.deleted"));
    EXPECT_EQ(state_.toasts.text, tr_args("login.welcome", {"ann"}));
}

// Offline, lobby actions are dropped silently: nothing is queued to be sent later and no lobby
// error is set. The match code is a valid one, so it is the missing connection that stops the
// join.
TEST_F(OnlineActions, TheLobbyStaysOfflineAndOpeningItSaysSo) {
    handle_online_action(online::OpenLobby{}, state_);
    EXPECT_EQ(state_.menu.account_message, tr("net.status_offline"));
    EXPECT_EQ(state_.relay_state, 0);
    EXPECT_FALSE(state_.lobby.connected);
    for (OnlineAction a : {OnlineAction{online::JoinMatch{"abc123"}}, OnlineAction{online::CreateMatch{}},
                           OnlineAction{online::TakeSide{2}}, OnlineAction{online::Ready{true}},
                           OnlineAction{online::StartMatch{}}, OnlineAction{online::SendChat{"hi"}}})
        handle_online_action(std::move(a), state_);
    EXPECT_TRUE(state_.lobby.outbox.empty());
    EXPECT_FALSE(state_.lobby.error);
}

// Outgoing messages are compared as whole texts, so the order of the keys, alphabetical here, is
// part of what is checked.
TEST_F(OnlineActions, ConnectedLobbyMessages) {
    state_.lobby.connected = true;
    state_.lobby.chat.push_back({"x", std::nullopt, "y"});
    // The code is trimmed and put in capitals before it is sent, and the chat of the lobby left
    // behind is emptied.
    handle_online_action(online::JoinMatch{"  abc123 "}, state_);
    EXPECT_EQ(state_.lobby.outbox.back(), R"({"code":"ABC123","t":"join"})");
    EXPECT_TRUE(state_.lobby.chat.empty());

    state_.lobby.chat.push_back({"x", std::nullopt, "y"});
    const size_t queued = state_.lobby.outbox.size();
    // Seven characters after trimming: refused before anything changes, so the queue keeps its
    // length and the chat its line.
    handle_online_action(online::JoinMatch{"abc1234"}, state_);
    EXPECT_EQ(state_.lobby.error, "match code needs 6 characters");
    EXPECT_EQ(state_.lobby.outbox.size(), queued);
    EXPECT_EQ(state_.lobby.chat.size(), 1u);

    // With the first value true the side is left out of the message, although 3 was given; with
    // false it is sent along.
    handle_online_action(online::SetTeam{true, 3, 1}, state_);
    EXPECT_EQ(state_.lobby.outbox.back(), R"({"t":"set_team","team":1})");
    handle_online_action(online::SetTeam{false, 3, 1}, state_);
    EXPECT_EQ(state_.lobby.outbox.back(), R"({"side":3,"t":"set_team","team":1})");
    handle_online_action(online::SetAi{true, 4}, state_);
    EXPECT_EQ(state_.lobby.outbox.back(), R"({"ai":true,"side":4,"t":"set_ai"})");
    handle_online_action(online::TakeSide{2}, state_);
    EXPECT_EQ(state_.lobby.outbox.back(), R"({"side":2,"t":"take_side"})");
    handle_online_action(online::Ready{false}, state_);
    EXPECT_EQ(state_.lobby.outbox.back(), R"({"ready":false,"t":"ready"})");
}

// Up to 80 the match has two sides, 81 already gives three and so does 96, and 128 gives four. The
// world switches are left out while both are off; once either differs, as events do in the last
// case, both are written, so surface appears as false.
TEST_F(OnlineActions, CreateMatchSidesFollowTheMatchSizeWithTheWorldSwitches) {
    struct Case {
        uint64_t size;
        bool surface;
        bool events;
        std::string text;
    };
    const Case cases[] = {
        {80, false, false, R"({"difficulty":1,"map_h":80,"map_w":80,"mission":null,"side":[0,2],"t":"create"})"},
        {81, false, false, R"({"difficulty":1,"map_h":81,"map_w":81,"mission":null,"side":[0,2,3],"t":"create"})"},
        {96, false, false, R"({"difficulty":1,"map_h":96,"map_w":96,"mission":null,"side":[0,2,3],"t":"create"})"},
        {128, false, true,
         R"({"difficulty":1,"events":true,"map_h":128,"map_w":128,"mission":null,"side":[0,2,3,4],"surface":false,"t":"create"})"},
    };
    for (const Case& c : cases) {
        state_.lobby.connected = true;
        state_.settings.match_size = c.size;
        state_.settings.surface = c.surface;
        state_.settings.events = c.events;
        state_.settings.difficulty = 1;
        handle_online_action(online::CreateMatch{}, state_);
        EXPECT_EQ(state_.lobby.outbox.back(), c.text);
    }
}

// Both actions clear these flags without a connection, but leave coop_local_start set.
// leave_coop_session, tested further down, clears that one too.
TEST_F(OnlineActions, AbortAndLeaveClearTheAllianceAndCoopFlagsEvenOffline) {
    for (OnlineAction a : {OnlineAction{online::AbortMatch{}}, OnlineAction{online::LeaveLobby{}}}) {
        state_.game.all_allied = true;
        state_.coop_match = state_.coop_team_setup = state_.coop_campaign_run = state_.coop_local_start = true;
        handle_online_action(std::move(a), state_);
        EXPECT_FALSE(state_.game.all_allied);
        EXPECT_FALSE(state_.coop_match || state_.coop_team_setup || state_.coop_campaign_run);
        EXPECT_TRUE(state_.coop_local_start);
    }
}

// The message is reset between the starts because the first two expect the same text: a leftover
// one would let the second pass without having been refused.
TEST_F(OnlineActions, CoopStartsThatDoNotFitAreRefused) {
    MissionDoc narrow;
    narrow.size = {72, 64};
    narrow.goals = {"KillAll"};
    state_.menu.campaign.missions = {narrow};
    handle_online_action(online::CoopEditor{0}, state_);
    EXPECT_EQ(state_.menu.account_message, tr("net.coop_editor_none"));

    state_.menu.account_message.reset();
    CampaignDoc unplayed;
    unplayed.name = "never played";
    handle_online_action(online::CoopResume{unplayed}, state_);
    EXPECT_EQ(state_.menu.account_message, tr("net.coop_editor_none"));

    state_.menu.account_message.reset();
    handle_online_action(online::CoopBuiltin{30}, state_);
    EXPECT_EQ(state_.menu.account_message, tr_args("net.status_closed", {"?"}));
}

TEST_F(OnlineActions, StandaloneShowsItsToast) {
    handle_online_action(online::Standalone{}, state_);
    EXPECT_EQ(state_.toasts.text, tr("standalone.running"));
    EXPECT_EQ(state_.toasts.time, 12.0);
}

// With no co-op flag set the call changes nothing, so the status keeps its text. With a session
// running it also returns the match to session mode 2 and drops the alliance.
TEST_F(OnlineActions, LeavingACoopSessionOnlyWhenOneRuns) {
    state_.lobby.status = "x";
    leave_coop_session(state_);
    EXPECT_EQ(state_.lobby.status, "x");

    state_.coop_match = state_.coop_local_start = true;
    state_.game.session_mode = 0;
    state_.game.all_allied = true;
    leave_coop_session(state_);
    EXPECT_EQ(state_.lobby.status, "offline");
    EXPECT_EQ(state_.game.session_mode, 2);
    EXPECT_FALSE(state_.game.all_allied || state_.coop_match || state_.coop_local_start);
}

// A lobby marked connected while no relay is open cannot stand: the account step puts it back
// offline, and in the same call sets the menu's online_session from a match in session mode 0.
TEST_F(OnlineActions, AConnectedLobbyWithoutARelayIsResetAndTheMirrorsFollowTheMatch) {
    state_.lobby.connected = true;
    state_.game.session_mode = 0;
    settle_account_outcome(state_);
    EXPECT_FALSE(state_.lobby.connected);
    EXPECT_EQ(state_.lobby.status, "offline");
    EXPECT_TRUE(state_.menu.online_session);
}

// One account step does both: the ping is queued first, then the relay is closed and the co-op
// match ended. The reset of the lobby leaves the outbox alone, so the ping can still be read
// there.
TEST_F(OnlineActions, AnOpenRelayIsPingedThenClosed) {
    state_.relay_state = 1;
    state_.coop_match = true;
    state_.lobby.connected = true;
    settle_account_outcome(state_);
    EXPECT_EQ(state_.relay_state, 0);
    EXPECT_FALSE(state_.coop_match);
    EXPECT_EQ(state_.lobby.outbox.back(), R"({"c":1,"t":"ping"})");
    EXPECT_FALSE(state_.lobby.connected);
}

// The order is taken out even though it fails, so the next step does not try it again, and the
// co-op flag does not outlive the failed start.
TEST_F(OnlineActions, AStartOrderThatCannotStartReportsTheClosedStatus) {
    state_.lobby.start_order = MatchSetup{};
    state_.coop_match = true;
    settle_account_outcome(state_);
    EXPECT_FALSE(state_.lobby.start_order);
    EXPECT_EQ(state_.menu.account_message, tr_args("net.status_closed", {"?"}));
    EXPECT_FALSE(state_.coop_match);
}

// chat_seen counts the lines already passed on. With one of two seen, only the second is copied,
// and the count moves to 2 so that the next step does not copy it again.
TEST_F(OnlineActions, NewLobbyChatReachesTheGamesChatLog) {
    state_.lobby.chat = {{"ann", 2, "one"}, {"bob", std::nullopt, "two"}};
    state_.lobby.chat_seen = 1;
    settle_account_outcome(state_);
    ASSERT_EQ(state_.hud.chat_log.size(), 1u);
    EXPECT_EQ(state_.hud.chat_log[0].sender, "bob");
    EXPECT_EQ(state_.hud.chat_log[0].line, "two");
    EXPECT_EQ(state_.lobby.chat_seen, 2u);
}

// The profile keeps its own view of the account, brought up to date by the mirror step. A received
// profile is moved and not copied, and login_seen is used up by asking for one fetch, so neither
// is handled twice.
TEST_F(OnlineActions, TheProfileFetchesAfterALoginAndItsRequestsGoThroughTheClient) {
    state_.cloud.session = Session{"ann", "t", false};
    state_.cloud.received_profile = "{}";
    state_.login_seen = true;
    mirror_account_into_profile(state_);
    EXPECT_TRUE(state_.profile_account.session);
    EXPECT_EQ(state_.profile_account.pending, account_idle);
    EXPECT_EQ(state_.profile_account.received_profile, std::optional<std::string>{"{}"});
    EXPECT_FALSE(state_.cloud.received_profile);
    EXPECT_TRUE(state_.profile_tracker.fetch_requested);
    EXPECT_FALSE(state_.login_seen);

    state_.profile_account.pending = profile_fetch_request;
    send_profile_request(state_);
    EXPECT_EQ(state_.cloud.pending, std::optional<CloudRequest>{CloudRequest::ProfileMerged});
    // While the client still has the merge pending, mirroring keeps the profile's own request
    // marked as running and does not return it to idle.
    mirror_account_into_profile(state_);
    EXPECT_EQ(state_.profile_account.pending, profile_fetch_request);

    // Frees the client, as if the merge had ended, so that the upload below can start its own
    // request.
    state_.cloud.pending.reset();
    state_.profile_account.pending = profile_upload_request;
    state_.profile_account.body = "{}";
    send_profile_request(state_);
    EXPECT_EQ(state_.cloud.pending, std::optional<CloudRequest>{CloudRequest::ProfileStored});
}

}  // namespace
}  // namespace bm
