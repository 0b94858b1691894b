// The editor's actions: the campaign file, picked files, the online requests ended offline.
#include "editor/editor_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/data_folder.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "campaign/validation.h"
#include "editor/campaign_page.h"
#include "editor_fixture.h"
#include "tests/support/data_dir.h"
#include "tests/support/raised_toast.h"

namespace bm {
namespace {

using namespace editor_test;
namespace fs = std::filesystem;

// Drives the editor's actions without a window or a server. Local saves go through the background
// writer into a temporary data folder; picked files enter as bytes and either replace the document
// or leave it alone. Online actions only mark a request as pending on the client, and
// take_account_outcomes later ends it, fills the editor state and sends a public list that is
// still due. A test plays the service by writing an answer into the client's fields. Results are
// read from the toasts, the pending request and the document.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts from a new editor campaign, so the document already has a mission, which the tests that
// open page 0 or set its gold rely on.
EditorState named(std::string name) {
    EditorState ed = state_at();
    ed.doc = new_editor_campaign();
    ed.doc.name = std::move(name);
    return ed;
}

// The file is the writer's: its outcome becomes the toast in the editor frame after it is known.
void save_and_tell(EditorState& ed, double now) {
    // The order matters: the save is handed to the writer, the wait lets it finish, and only then
    // is there an outcome for tell_finished_saves to turn into a toast. Without the wait the toast
    // could be missing.
    save_campaign_file(ed, process_writer());
    wait_for_writes(process_writer());
    tell_finished_saves(ed, process_writer(), now);
}

// The file name is made from the campaign's name: "My Tale!" loses its space and exclamation mark
// and becomes MyTale.bmcamp. The toast carries the time given to tell_finished_saves.
TEST(EditorActions, SaveFileWritesTheCampaignAndNamesThePath) {
    test::ScopedDataDir dir;
    EditorState ed = named("My Tale!");
    save_and_tell(ed, 5.0);
    const fs::path path = fs::path(dir.root()) / "saves" / "MyTale.bmcamp";
    EXPECT_EQ(read_file(path), campaign_to_json(ed.doc));
    EXPECT_EQ(ed.toasts->text, "Campaign saved: " + save_path_text("MyTale.bmcamp"));
    EXPECT_EQ(ed.toasts->time, 5.0);

    // The two bytes are one accented letter in UTF-8. Letters outside ASCII are kept in the file
    // name, and only the exclamation mark goes.
    EditorState other = named("\xC3\xA9!");
    save_and_tell(other, 6.0);
    EXPECT_TRUE(fs::exists(fs::path(dir.root()) / "saves" / "\xC3\xA9.bmcamp"));
}

TEST(EditorActions, AFailedSaveSaysWhyAndTellsStandardError) {
    test::ScopedDataDir dir;
    // A plain file takes the name of the saves folder, so opening anything below it fails with
    // ENOTDIR. The unnamed stream is closed at the end of this statement, before the save begins.
    std::ofstream(fs::path(dir.root()) / "saves") << "a file where the folder should be";
    EditorState ed = named("Tale");
    // Capturing has to start before the save and end after the outcome is told, so that a message
    // from either step is caught and a second one would be noticed.
    testing::internal::CaptureStderr();
    save_and_tell(ed, 1.0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ed.toasts->text, "Could not save " + (fs::path(dir.root()) / "saves" / "Tale.bmcamp").string() + ": " + reason_text(ENOTDIR));
    // Once, in the player's words.
    EXPECT_EQ(err, "BryndleMarch: " + ed.toasts->text.value_or("") + "\n");
}

TEST(EditorActions, ABrokenPickedFileKeepsTheDocument) {
    EditorState ed = named("Kept");
    ed.page = editor_page::Mission{0};
    finish_picked_campaign(ed, read_campaign_bytes("{\n  \"name\": \"x\",\n  \"missions\": [1,\n"), 2.0);
    EXPECT_EQ(ed.toasts->text, tr_args("campaign.invalid", {tr_args("file.not_json", {"4", "0"})}));
    EXPECT_EQ(ed.doc.name, "Kept");
    EXPECT_EQ(ed.page, EditorPage{editor_page::Mission{0}});
}

// Sets page, dialog, online id, pending delete and card drag beforehand, because they refer to the
// old document: an index or id kept across the load would point into the new one. The empty
// mission list is filled up to one, and the editor returns to the campaign page.
TEST(EditorActions, APickedFileWithoutMissionsLoadsWithOneAndEndsDragsAndDialogs) {
    EditorState ed = named("Old");
    ed.page = editor_page::Map{0};
    ed.open_dialog = true;
    ed.online_id = "x";
    ed.pending_delete = 0;
    ed.graph.card_drag = CardDrag{0, {}, false};
    CampaignDoc doc = new_editor_campaign();
    doc.name = "Fresh";
    doc.missions.clear();
    finish_picked_campaign(ed, read_campaign_bytes(campaign_to_json(doc)), 3.0);
    EXPECT_EQ(ed.doc.name, "Fresh");
    EXPECT_EQ(ed.doc.missions.size(), 1u);
    EXPECT_EQ(ed.page, EditorPage{editor_page::Campaign{}});
    EXPECT_FALSE(ed.open_dialog);
    EXPECT_FALSE(ed.online_id);
    EXPECT_FALSE(ed.pending_delete);
    EXPECT_FALSE(ed.graph.card_drag);
    EXPECT_EQ(ed.toasts->text, "Campaign loaded.");
}

TEST(EditorActions, TheUploadTextIsCompactInTheFileOrder) {
    CampaignDoc doc = new_editor_campaign();
    doc.name = "Up";
    // JSON has no infinity, so the writer has to put null here; the check on "gold" below looks
    // for it.
    doc.missions[0].gold = std::numeric_limits<float>::infinity();
    const std::string text = campaign_upload_json(doc);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // rfind with position 0 can only match at the very start, which makes this a test of the
    // prefix and so of the order of the first fields.
    EXPECT_EQ(text.rfind("{\"format\":\"bryndlemarch.campaign\",\"version\":2,\"name\":\"Up\",\"author\":\"\",\"missions\":[{\"key\":\"m01\"", 0), 0u);
    EXPECT_NE(text.find("\"gold\":null"), std::string::npos);
    EXPECT_NE(text.find("\"map\":{\"kind\":\"Random\"},\"gen\":{"), std::string::npos);
    EXPECT_NE(text.find("],\"language\":\""), std::string::npos);
}

// A client that counts as online and idle without any traffic: the pending request is cleared and
// the server state set by hand, since the actions look at both before they send.
CloudClient online_client() {
    CloudClient client = new_cloud_client(Session{"ann", "tok", false});
    client.pending.reset();
    client.server = ServerState::Online;
    return client;
}

// Goes through the three outcomes of one call. Offline and busy are refused at once with a toast,
// and offline leaves nothing pending. An idle online client gets SaveCampaign as its pending
// request, which stays until take_account_outcomes ends it with the network error.
TEST(EditorActions, SaveOnlineRefusesOfflineOrBusyAndOtherwiseEndsWithTheNetworkError) {
    EditorState ed = named("Tale One");
    CloudClient offline = new_cloud_client(std::nullopt);
    offline.pending.reset();
    save_campaign_online(ed, offline, 1.0);
    EXPECT_EQ(ed.toasts->text, "No connection to the server.");
    EXPECT_FALSE(offline.pending);

    CloudClient busy = online_client();
    busy.pending = CloudRequest::ListSaves;
    save_campaign_online(ed, busy, 1.0);
    EXPECT_EQ(test::newest_toast(*ed.toasts), "The server is still busy, try again in a moment.");

    CloudClient client = online_client();
    EditorOnline online;
    save_campaign_online(ed, client, 1.0);
    EXPECT_EQ(client.pending, CloudRequest::SaveCampaign);
    take_account_outcomes(ed, client, online, 2.0);
    EXPECT_EQ(test::newest_toast(*ed.toasts), "The savegame server cannot be reached.");
    EXPECT_FALSE(client.pending);

    const ServiceRequest fresh = save_online_request(ed);
    // Without an online id the request goes to the collection; with one it addresses that copy.
    // Both parts are percent-encoded: a space becomes %20, and the slash in "c/7" becomes %2F, so
    // the id remains a single path segment.
    EXPECT_EQ(fresh.path, "api/campaigns?name=Tale%20One");
    EXPECT_EQ(fresh.body, campaign_upload_json(ed.doc));
    ed.online_id = "c/7";
    EXPECT_EQ(save_online_request(ed).path, "api/campaigns/c%2F7?name=Tale%20One");
}

TEST(EditorActions, PublishNeedsAnOnlineCopyAndWaitsForAnIdleClient) {
    EditorState ed = named("P");
    CloudClient client = online_client();
    publish_campaign(ed, client, true, 1.0);
    EXPECT_EQ(ed.toasts->text, "Save the campaign online first.");
    EXPECT_FALSE(client.pending);
    ed.online_id = "42";
    // Emptied so that the check below proves the busy call added no text of its own. Unlike saving
    // online, publishing on a busy client is silent and leaves the running request as it is.
    ed.toasts->text.reset();
    client.pending = CloudRequest::ListCampaigns;
    publish_campaign(ed, client, true, 1.0);
    EXPECT_EQ(client.pending, CloudRequest::ListCampaigns);
    EXPECT_FALSE(ed.toasts->text);
    client.pending.reset();
    publish_campaign(ed, client, false, 1.0);
    EXPECT_EQ(client.pending, CloudRequest::PublishCampaign);
    const ServiceRequest request = publish_request("42", false);
    EXPECT_EQ(request.path, "api/campaigns/42/publish");
    EXPECT_EQ(request.body, "{\"published\":false}");
}

// The client holds one request at a time, so the public list is remembered in public_list_due and
// sent once the client is free. Offline, neither list is asked for and nothing is remembered.
TEST(EditorActions, RefreshAsksForTheOwnListAndThenThePublicOne) {
    CloudClient offline = new_cloud_client(std::nullopt);
    offline.pending.reset();
    EditorOnline online;
    refresh_online_lists(offline, online);
    EXPECT_FALSE(offline.pending);
    EXPECT_FALSE(online.public_list_due);

    CloudClient client = online_client();
    client.pending = CloudRequest::ListSaves;
    // The busy client keeps its ListSaves request, yet the public list is still marked as due.
    refresh_online_lists(client, online);
    EXPECT_EQ(client.pending, CloudRequest::ListSaves);
    EXPECT_TRUE(online.public_list_due);

    EditorState ed = named("R");
    take_account_outcomes(ed, client, online, 1.0);  // the saves request ends; the public list goes out
    EXPECT_EQ(client.pending, CloudRequest::ListPublicCampaigns);
    EXPECT_FALSE(online.public_list_due);
    // The second call ends the public list request in turn, and the failure leaves both lists
    // empty.
    take_account_outcomes(ed, client, online, 2.0);
    EXPECT_EQ(ed.toasts->text, "The savegame server cannot be reached.");
    EXPECT_TRUE(ed.own_campaigns.empty());
    EXPECT_TRUE(ed.public_campaigns.empty());
}

TEST(EditorActions, LoadsAreSentOnlyToAnIdleClient) {
    CloudClient client = online_client();
    EditorOnline online;
    load_own_campaign(client, online, "7");
    EXPECT_EQ(client.pending, CloudRequest::LoadCampaign);
    EXPECT_EQ(online.pending_own_id, "7");
    // Ignored because a load is already running. The id "7" must stay, as it belongs to the answer
    // still awaited and will become the document's online id.
    load_public_campaign(client, online, "bo", "9");
    EXPECT_EQ(client.pending, CloudRequest::LoadCampaign);
    EXPECT_EQ(online.pending_own_id, "7");
    client.pending.reset();
    load_public_campaign(client, online, "bo", "9");
    EXPECT_EQ(client.pending, CloudRequest::LoadPublicCampaign);
    // A public campaign is not the user's own copy, so no id may be left over to be taken for the
    // loaded document.
    EXPECT_FALSE(online.pending_own_id);
    EXPECT_EQ(load_public_campaign_request("b o", "9").path, "api/public/campaigns/b%20o/9");
}

TEST(EditorActions, ServiceAnswersLoadTheTextAndTakeTheSavedId) {
    EditorState ed = named("Before");
    CloudClient client = online_client();
    EditorOnline online;
    // Stands for a load of the own campaign "5" that was sent earlier. When the text arrives, this
    // id becomes the document's online id, and the published flag is taken from the entry with the
    // same id in the list below.
    online.pending_own_id = "5";
    client.campaigns = {CloudCampaignEntry{"5", "Mine", "", true}};
    CampaignDoc doc = new_editor_campaign();
    doc.name = "From the service";
    client.received_campaign = campaign_to_json(doc);
    take_account_outcomes(ed, client, online, 1.0);
    EXPECT_EQ(ed.doc.name, "From the service");
    EXPECT_EQ(ed.online_id, "5");
    EXPECT_TRUE(ed.published);
    EXPECT_FALSE(online.pending_own_id);
    EXPECT_EQ(ed.own_campaigns, (std::vector<std::pair<std::string, std::string>>{{"5", "Mine"}}));

    // The answer to a save: its id replaces "5" and its flag replaces the published state, while
    // the document keeps its content.
    client.received_campaign_info = CloudCampaignEntry{"8", "", "", false};
    take_account_outcomes(ed, client, online, 2.0);
    EXPECT_EQ(ed.online_id, "8");
    EXPECT_FALSE(ed.published);
    EXPECT_EQ(test::newest_toast(*ed.toasts), "Saved online.");

    client.received_campaign = "not json";
    take_account_outcomes(ed, client, online, 3.0);
    EXPECT_EQ(ed.doc.name, "From the service");
    EXPECT_EQ(test::newest_toast(*ed.toasts), tr_args("campaign.invalid", {tr_args("file.not_json", {"1", "2"})}));
}

}  // namespace
}  // namespace bm
