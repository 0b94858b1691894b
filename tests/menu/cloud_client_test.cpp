// Tests for the account service client: the stored login, request forming, one request at a
// time and the outcomes of requests that get no answer.
#include "menu/cloud_client.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Clears the pending request explicitly, because a client that is waiting for one takes no other
// and the request under test would be dropped.
CloudClient idle_client() {
    CloudClient c;
    c.pending.reset();
    return c;
}

TEST(Session, ReadsObjectAndArrayFormsAndRefusesEverythingElse) {
    struct Case {
        // Nullopt means that nothing is stored, as opposed to a stored empty text. Both are
        // refused.
        std::optional<std::string> text;
        bool read;
    };
    // An object may list its fields in any order and carry unknown ones, even nested, as long as
    // no key appears twice. The array form goes by position: name, token, admin, with exactly
    // three elements. Space around the value is accepted, other text after it is not.
    const Case cases[] = {
        {R"({"name":"ann","token":"t0k","admin":true})", true},
        {R"( {"admin":false,"extra":[1,{"x":2}],"token":"t0k","name":"ann"} )", true},
        {R"(["ann","t0k",true])", true},
        {std::nullopt, false},
        {"", false},
        {"{}", false},
        {R"({"name":"ann","token":"t0k"})", false},                          // a missing field
        {R"({"name":"ann","token":"t0k","admin":true,"name":"bob"})", false},  // a repeated key
        {R"({"name":"ann","token":"t0k","admin":true,"x":1,"x":2})", false},  // a repeated skipped key
        {R"({"name":"ann","token":"t0k","admin":"yes"})", false},            // a wrong type
        {R"({"name":"ann","token":5,"admin":true})", false},
        {R"({"name":"","token":"t0k","admin":true})", false},                // an empty value
        {R"({"name":"ann","token":"","admin":true})", false},
        {R"(["ann","t0k"])", false},
        {R"(["ann","t0k",true,1])", false},
        {R"({"name":"ann","token":"t0k","admin":true} x)", false},
        {R"({"name":"ann","token":"t0k","admin":tru})", false},
        {"[", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("<missing>"));
        const std::optional<Session> s = read_session(c.text);
        EXPECT_EQ(s.has_value(), c.read);
        // A failed EXPECT doesn't stop the test, so this guard keeps a wrongly refused text from
        // being dereferenced.
        if (s && c.read) {
            EXPECT_EQ(s->name, "ann");
            EXPECT_EQ(s->token, "t0k");
        }
    }
    // The loop leaves out the admin flag because its accepted rows differ in it. These two lines
    // check both values, one in each form.
    EXPECT_TRUE(read_session(std::string(R"(["ann","t0k",true])"))->admin);
    EXPECT_FALSE(read_session(std::string(R"({"admin":false,"token":"t","name":"n"})"))->admin);
}

TEST(UrlEncode, KeepsUnreservedBytesAndEscapesTheRest) {
    // Escaping goes byte by byte with capital hex digits, so a two-byte UTF-8 letter becomes two
    // escapes, %C3%BC. A space turns into %20 and a plus into %2B, which keeps the two apart for a
    // server that reads a bare plus as a space.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a b/\xC3\xBC", "a%20b%2F%C3%BC"},
        {"+", "%2B"},
        {"~-._AZaz09", "~-._AZaz09"},
        {"%&?=", "%25%26%3F%3D"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(url_encode(in), out) << in;
}

TEST(Requests, EachHasItsMethodPathAndBody) {
    struct Case {
        ServiceRequest request;
        CloudRequest kind;
        std::string method;
        std::string path;
        std::string body;
    };
    // Without an id, a save or campaign is created with POST; with one, it is replaced with PUT
    // under that id. Ids and names are escaped as single path segments, so the slash in "../x"
    // becomes %2F and can't add a level to the path. Bodies are compared as exact text, so the key
    // order counts: the password change writes "new" before "old" although its arguments come the
    // other way round.
    const Case cases[] = {
        {health_request(), CloudRequest::Health, "GET", "api/health", ""},
        {list_saves_request(), CloudRequest::ListSaves, "GET", "api/saves", ""},
        {upload_save_request(std::nullopt, "My save", "SAVE"), CloudRequest::UploadSave, "POST",
         "api/saves?name=My%20save", "SAVE"},
        {upload_save_request(std::string("id 7/x"), "a+b", "SAVE"), CloudRequest::UploadSave, "PUT",
         "api/saves/id%207%2Fx?name=a%2Bb", "SAVE"},
        {fetch_save_request("../x"), CloudRequest::FetchSave, "GET", "api/saves/..%2Fx", ""},
        {delete_save_request("s1"), CloudRequest::DeleteSave, "DELETE", "api/saves/s1", ""},
        {login_request("ann", "p\"w"), CloudRequest::Login, "POST", "api/login",
         R"({"name":"ann","password":"p\"w"})"},
        {logout_request(), CloudRequest::Logout, "POST", "api/logout", ""},
        {change_password_request("old1", "new2"), CloudRequest::ChangePassword, "POST", "api/password",
         R"({"new":"new2","old":"old1"})"},
        {list_users_request(), CloudRequest::ListUsers, "GET", "api/users", ""},
        {create_user_request("bob", "pass"), CloudRequest::CreateUser, "POST", "api/users",
         R"({"name":"bob","password":"pass"})"},
        {delete_user_request("bob smith"), CloudRequest::DeleteUser, "DELETE", "api/users/bob%20smith", ""},
        {list_campaigns_request(), CloudRequest::ListCampaigns, "GET", "api/campaigns", ""},
        {load_campaign_request("c1"), CloudRequest::LoadCampaign, "GET", "api/campaigns/c1", ""},
        {save_campaign_request(std::nullopt, "My camp", "DOC"), CloudRequest::SaveCampaign, "POST",
         "api/campaigns?name=My%20camp", "DOC"},
        {save_campaign_request(std::string("c1"), "x", "DOC"), CloudRequest::SaveCampaign, "PUT",
         "api/campaigns/c1?name=x", "DOC"},
        {publish_campaign_request("c1"), CloudRequest::PublishCampaign, "POST", "api/campaigns/c1/publish", ""},
        {list_public_campaigns_request(), CloudRequest::ListPublicCampaigns, "GET", "api/public/campaigns", ""},
        {load_public_campaign_request("ann b", "c/1"), CloudRequest::LoadPublicCampaign, "GET",
         "api/public/campaigns/ann%20b/c%2F1", ""},
        {profile_fetch_service_request(), CloudRequest::ProfileMerged, "GET", "api/profile", ""},
        {profile_store_request("{}"), CloudRequest::ProfileStored, "PUT", "api/profile", "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The request stores its kind as a plain byte, hence the cast of the enum before
        // comparing.
        EXPECT_EQ(c.request.kind, static_cast<uint8_t>(c.kind));
        EXPECT_EQ(c.request.method, c.method);
        EXPECT_EQ(c.request.path, c.path);
        EXPECT_EQ(c.request.body, c.body);
    }
}

TEST(CloudClient, StartsWithTheHealthRequestWhichEndsOfflineWithoutAnEvent) {
    // The health request is already pending after construction, with no send call needed.
    CloudClient c = new_cloud_client(std::nullopt);
    EXPECT_EQ(c.pending, CloudRequest::Health);
    EXPECT_EQ(c.server, ServerState::Unknown);
    // Set by hand so that the poll has something to clear: going offline must also drop the need
    // for setup.
    c.needs_setup = true;
    EXPECT_EQ(cloud_poll(c), CloudEvent{});
    EXPECT_EQ(c.server, ServerState::Offline);
    EXPECT_FALSE(c.needs_setup);
    EXPECT_FALSE(c.pending);
    // With nothing pending, a poll gives the empty event and leaves the server state alone.
    EXPECT_EQ(cloud_poll(c), CloudEvent{});
    EXPECT_EQ(c.server, ServerState::Offline);
}

TEST(CloudClient, EveryRequestEndsWithItsOfflineOutcome) {
    // Failures are reported in three ways: logout and the two profile requests end silently, login
    // gives a Status, and the others in the table give a Message.
    const CloudEvent none{};
    const CloudEvent net{CloudEventKind::Message, "cloud.err_net"};
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table can't capture anything and get all
        // they need from the client passed in.
        void (*make)(CloudClient&);
        CloudEvent event;
        // Marks the requests that also leave a text in editor_status, on top of the event they
        // return.
        bool editor;
    };
    const Case cases[] = {
        {"list saves", [](CloudClient& c) { cloud_list_saves(c); }, net, false},
        {"upload", [](CloudClient& c) { (void)cloud_upload_save(c, std::nullopt, "n", "t"); }, net, false},
        {"fetch", [](CloudClient& c) { (void)cloud_fetch_save(c, "1"); }, net, false},
        {"delete", [](CloudClient& c) { cloud_delete_save(c, "1"); }, net, false},
        {"login", [](CloudClient& c) { (void)cloud_login(c, "a", "b"); },
         CloudEvent{CloudEventKind::Status, "cloud.err_net"}, false},
        {"logout", [](CloudClient& c) { cloud_logout(c); }, none, false},
        {"password", [](CloudClient& c) { cloud_change_password(c, "a", "bbbb"); }, net, false},
        {"users", [](CloudClient& c) { cloud_list_users(c); }, net, false},
        {"create", [](CloudClient& c) { cloud_create_user(c, "a", "bbbb"); }, net, false},
        {"delete user", [](CloudClient& c) { cloud_delete_user(c, "a"); }, net, false},
        {"profile fetch", [](CloudClient& c) { EXPECT_TRUE(cloud_fetch_profile(c)); }, none, false},
        {"profile store", [](CloudClient& c) { EXPECT_TRUE(cloud_store_profile(c, "{}")); }, none, false},
        {"editor list", [](CloudClient& c) { cloud_send(c, list_campaigns_request()); }, net, true},
        {"editor public", [](CloudClient& c) { cloud_send(c, load_public_campaign_request("a", "b")); }, net, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each row, so that no status or pending request is carried over from the
        // row before.
        CloudClient client = idle_client();
        // The profile requests are refused without a session, so those two rows depend on it.
        client.session = Session{"ann", "secret-token", false};
        c.make(client);
        // If a request had been refused, the poll would return the empty event and the rows that
        // expect none would pass without testing anything. Being an ASSERT, it ends the whole
        // test, not just this row.
        ASSERT_TRUE(client.pending);
        EXPECT_EQ(cloud_poll(client), c.event);
        EXPECT_FALSE(client.pending);
        EXPECT_EQ(client.editor_status.has_value(), c.editor);
        // Unlike the health request, a failed request of these kinds says nothing about the
        // server, so its state stays Unknown.
        EXPECT_EQ(client.server, ServerState::Unknown);
        EXPECT_TRUE(client.saves.empty());
        // A failed listing must not pass for a finished one with no saves, so the loaded flag
        // stays false.
        EXPECT_FALSE(client.saves_loaded);
    }
}

TEST(CloudClient, OneRequestAtATimeTheSecondDroppedSilently) {
    CloudClient c = idle_client();
    // Takes the only place there is. The calls that follow return false and leave this request
    // pending, until the poll below ends it.
    cloud_list_saves(c);
    EXPECT_FALSE(cloud_login(c, "bob", "pw"));
    EXPECT_EQ(c.login_name, "bob");  // the copy is kept even when the login is not taken
    EXPECT_FALSE(cloud_upload_save(c, std::nullopt, "slot", "text"));
    // As with the login name, the upload's name is stored before the client is found to be busy.
    EXPECT_EQ(c.upload_name, "slot");
    EXPECT_FALSE(cloud_fetch_save(c, "x"));
    EXPECT_EQ(c.pending, CloudRequest::ListSaves);
    EXPECT_EQ(cloud_poll(c).kind, CloudEventKind::Message);
    // The poll has freed the client, so the same kind of call that was refused above is now taken.
    EXPECT_TRUE(cloud_login(c, "ann", "pw"));
    EXPECT_EQ(c.pending, CloudRequest::Login);
}

TEST(CloudClient, ProfileRequestsNeedASessionAndAnIdleClient) {
    CloudClient c = idle_client();
    // The client is idle here, so the missing session is the only reason for these refusals.
    EXPECT_FALSE(cloud_fetch_profile(c));
    EXPECT_FALSE(cloud_store_profile(c, "{}"));
    EXPECT_FALSE(c.pending);
    c.session = Session{"ann", "t", false};
    // Now there is a session but the client is busy, which tests the other condition on its own.
    // The refused fetch must not replace the pending request.
    cloud_list_users(c);
    EXPECT_FALSE(cloud_fetch_profile(c));
    EXPECT_EQ(c.pending, CloudRequest::ListUsers);
}

TEST(CloudClient, CloudSavesOnlyOnlineWithALogin) {
    CloudClient c = idle_client();
    EXPECT_FALSE(cloud_saves_available(c));
    c.session = Session{"ann", "t", false};
    // A login isn't enough while the server is still Unknown: not having heard from it counts the
    // same as Offline, and only Online makes cloud saves available.
    EXPECT_FALSE(cloud_saves_available(c));
    c.server = ServerState::Offline;
    EXPECT_FALSE(cloud_saves_available(c));
    c.server = ServerState::Online;
    EXPECT_TRUE(cloud_saves_available(c));
}

}  // namespace
}  // namespace bm
