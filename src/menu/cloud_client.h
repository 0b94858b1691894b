// cloud_client: the client of the account, cloud-save and campaign service: the stored login,
// one request at a time, and the end of the pending request once a frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/service_transport.h"

namespace bm {

// The stored login. The token is a secret: it is kept here and in "bm.session" only, and is
// never printed, drawn or put into a message.
struct Session {
    std::string name;
    std::string token;
    bool admin = false;
};

inline constexpr std::string_view session_key = "bm.session";

enum class ServerState : uint8_t { Unknown = 0, Online = 1, Offline = 2 };

// Values 6 and 15 are made by no operation.
enum class CloudRequest : uint8_t {
    Health = 0,
    ListSaves = 1,
    UploadSave = 2,
    FetchSave = 3,
    DeleteSave = 4,
    Login = 5,
    Logout = 7,
    ChangePassword = 8,
    ListUsers = 9,
    CreateUser = 10,
    DeleteUser = 11,
    ListCampaigns = 12,
    LoadCampaign = 13,
    SaveCampaign = 14,
    PublishCampaign = 16,
    ListPublicCampaigns = 17,
    LoadPublicCampaign = 18,
    ProfileMerged = 19,
    ProfileStored = 20,
};

struct UserEntry {
    std::string name;
    bool admin = false;
};

// One saved game the service keeps for the user.
struct CloudSaveEntry {
    std::string id;
    std::string name;
    int64_t time = 0;     // Unix seconds
    uint64_t map_w = 0;
    uint64_t map_h = 0;
    uint64_t wave = 0;    // counted from 0
    double played = 0.0;  // seconds
};

// A campaign the service lists for the campaign editor: an own row carries its published flag,
// a published row its owner. A saved campaign comes back as its id and published flag.
struct CloudCampaignEntry {
    std::string id;
    std::string name;
    std::string owner;
    bool published = false;
};

struct CloudClient {
    std::optional<Session> session;
    std::optional<CloudRequest> pending = CloudRequest::Health;
    std::string login_name;   // the user name of the latest login request
    std::string upload_name;  // the save name of the latest upload request
    std::optional<std::string> editor_status;
    ServerState server = ServerState::Unknown;
    bool needs_setup = false;
    bool saves_loaded = false;
    std::vector<CloudSaveEntry> saves;
    std::vector<UserEntry> users;
    std::vector<CloudCampaignEntry> campaigns;
    std::vector<CloudCampaignEntry> public_campaigns;
    std::optional<std::string> received_campaign;
    std::optional<CloudCampaignEntry> received_campaign_info;
    std::optional<std::string> received_profile;
    // The standalone download was asked for; like every request it ends at the next poll.
    bool download_pending = false;
};

enum class CloudEventKind : uint8_t {
    None = 0,
    Saved = 1,           // text: the save name
    SaveText = 2,        // text: a saved game to load
    Deleted = 3,
    Message = 4,         // text: a message key
    LoggedIn = 5,
    LoggedOut = 6,
    Status = 7,          // text: a message key
    PasswordChanged = 8,
    UsersChanged = 9,
};

struct CloudEvent {
    CloudEventKind kind = CloudEventKind::None;
    std::string text;
    bool operator==(const CloudEvent&) const = default;
};

inline constexpr std::string_view cloud_network_error = "cloud.err_net";
inline constexpr std::string_view standalone_failed = "standalone.failed";

// The stored login from the text of "bm.session": the object {"name","token","admin"} (unknown
// keys skipped) or the array [name, token, admin]. A missing text, a repeated key, a missing
// field, a wrong type, an empty name or token, or anything else that does not read: none.
std::optional<Session> read_session(const std::optional<std::string>& text);

// A client at start-up: the health request formed and pending, the stored login given.
CloudClient new_cloud_client(std::optional<Session> session);

// Every byte but A-Z, a-z, 0-9, "-", ".", "_" and "~" as "%" and two upper-case hex digits.
std::string url_encode(std::string_view text);

// The requests as the service receives them. Names, save ids and campaign path parts are
// encoded; JSON bodies are compact with their keys in byte order.
ServiceRequest health_request();
ServiceRequest list_saves_request();
ServiceRequest upload_save_request(const std::optional<std::string>& id, std::string_view name,
                                   std::string save_text);
ServiceRequest fetch_save_request(std::string_view id);
ServiceRequest delete_save_request(std::string_view id);
ServiceRequest login_request(std::string_view name, std::string_view password);
ServiceRequest logout_request();
ServiceRequest change_password_request(std::string_view old_password, std::string_view new_password);
ServiceRequest list_users_request();
ServiceRequest create_user_request(std::string_view name, std::string_view password);
ServiceRequest delete_user_request(std::string_view name);
ServiceRequest list_campaigns_request();
ServiceRequest load_campaign_request(std::string_view id);
ServiceRequest save_campaign_request(const std::optional<std::string>& id, std::string_view name,
                                     std::string campaign_text);
ServiceRequest publish_campaign_request(std::string_view id);
ServiceRequest list_public_campaigns_request();
ServiceRequest load_public_campaign_request(std::string_view owner, std::string_view id);
ServiceRequest profile_fetch_service_request();
ServiceRequest profile_store_request(std::string profile_text);

// Sends the request and makes it the pending one when none is pending; otherwise drops it
// silently. True when it was taken.
bool cloud_send(CloudClient& client, ServiceRequest request);

void cloud_list_saves(CloudClient& client);
// Keeps a copy of the name first, taken or not.
bool cloud_upload_save(CloudClient& client, const std::optional<std::string>& id, std::string_view name,
                       std::string save_text);
bool cloud_fetch_save(CloudClient& client, std::string_view id);
void cloud_delete_save(CloudClient& client, std::string_view id);
// Keeps a copy of the name first, taken or not.
bool cloud_login(CloudClient& client, std::string_view name, std::string_view password);
// Clearing the session is the caller's step.
void cloud_logout(CloudClient& client);
void cloud_change_password(CloudClient& client, std::string_view old_password, std::string_view new_password);
void cloud_list_users(CloudClient& client);
void cloud_create_user(CloudClient& client, std::string_view name, std::string_view password);
void cloud_delete_user(CloudClient& client, std::string_view name);
// The two profile requests are made only with a session and an idle client.
bool cloud_fetch_profile(CloudClient& client);
bool cloud_store_profile(CloudClient& client, std::string profile_text);
// Asks for the standalone download; its end comes with the next poll.
void cloud_download_standalone(CloudClient& client);

// Ends the pending request with its outcome; the client is idle afterwards. With none pending,
// ends an asked-for standalone download ("standalone.failed").
CloudEvent cloud_poll(CloudClient& client);

// The service is known online and a login is stored: the cloud saves replace the file ones.
bool cloud_saves_available(const CloudClient& client);

}  // namespace bm
