// cloud_client: request forming, the stored login and the outcomes of requests that get no answer.
#include "menu/cloud_client.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/json_reader.h"
#include "base/json_value.h"

namespace bm {

namespace {

// Forms the service requests, reads the stored login and settles how a request ends. A cloud_ call
// builds its request and passes it to cloud_send, which lets one through at a time and notes its
// kind in client.pending. cloud_poll then clears that mark and turns the kind into an event,
// reading no reply; until it has run, further sends are refused. The session comes from stored
// JSON text and is a precondition for the profile requests.
ServiceRequest request(CloudRequest kind, std::string_view method, std::string path, std::string body = {}) {
    return ServiceRequest{static_cast<uint8_t>(kind), method, "api/" + path, std::move(body)};
}

// A compact object of string members, keys in byte order whatever order they are given in.
std::string string_object(std::initializer_list<std::pair<std::string_view, std::string_view>> members) {
    JsonValue object = json_object();
    for (const auto& [key, value] : members) json_set(object, std::string(key), json_string(std::string(value)));
    return json_value_text(object);
}

// One session field: a non-empty string, or a boolean for `admin`.
bool read_session_text(JsonReader& r, std::string& out) {
    if (json_peek(r) != '"') return false;
    std::string_view text;
    // An empty name or token is refused, so a session that was read has both.
    if (!json_string_view(r, text) || text.empty()) return false;
    out = std::string(text);
    return true;
}

// The first letter rules out strings, numbers and null. json_skip_value then moves the cursor past
// the word, and the characters it passed are compared with "true".
bool read_session_flag(JsonReader& r, bool& out) {
    const int c = json_peek(r);
    if (c != 't' && c != 'f') return false;
    // A bare word that is not true or false fails the skip.
    const char* start = r.cur;
    if (!json_skip_value(r)) return false;
    out = std::string_view(start, static_cast<size_t>(r.cur - start)) == "true";
    return true;
}

// Reads the object form, with its keys in whatever order and unknown ones skipped. On failure `s`
// may be partly filled, so the caller must drop it.
bool read_session_object(JsonReader& r, Session& s) {
    if (!json_enter(r)) return false;
    bool first = true;
    bool seen_name = false, seen_token = false, seen_admin = false;
    std::vector<std::string> keys;
    std::string_view key;
    for (;;) {
        const JsonStep step = json_next_key(r, first, key);
        if (step == JsonStep::Fault) return false;
        if (step == JsonStep::End) break;
        const std::string name(key);
        // Any key given twice makes the value unreadable, a skipped one too.
        if (std::find(keys.begin(), keys.end(), name) != keys.end()) return false;
        keys.push_back(name);
        if (!json_colon(r)) return false;
        // Null marks a key that is not a session field; its value is still parsed, because the
        // reader has to get past it.
        bool* seen = name == "name" ? &seen_name : name == "token" ? &seen_token : name == "admin" ? &seen_admin : nullptr;
        if (!seen) {
            if (!json_skip_value(r)) return false;
            continue;
        }
        *seen = true;
        // Unknown keys have left the loop body above, so the last branch can be nothing but
        // `admin`.
        const bool read = name == "name"    ? read_session_text(r, s.name)
                          : name == "token" ? read_session_text(r, s.token)
                                            : read_session_flag(r, s.admin);
        if (!read) return false;
    }
    json_leave(r);
    // A field that never came makes the whole session unreadable; no default stands in for it.
    return seen_name && seen_token && seen_admin;
}

// Reads the array form, where position takes the place of keys: name, token, admin, as in
// ["a","t",true]. A shorter array fails at the missing element.
bool read_session_array(JsonReader& r, Session& s) {
    if (!json_enter(r)) return false;
    bool first = true;
    for (int field = 0; field < 3; ++field) {
        if (json_next_element(r, first) != JsonStep::Item) return false;
        const bool read = field == 0 ? read_session_text(r, s.name)
                          : field == 1 ? read_session_text(r, s.token)
                                       : read_session_flag(r, s.admin);
        if (!read) return false;
    }
    return json_end_fixed_array(r);
}

}  // namespace

// Accepts either form, told apart by the first character. The fields are read into a local
// session, so a failure halfway returns nothing instead of a half-filled login. No stored text
// means no session.
std::optional<Session> read_session(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    JsonReader r = json_reader(*text);
    Session session;
    const int c = json_peek(r);
    const bool read = c == '{' ? read_session_object(r, session) : c == '[' ? read_session_array(r, session) : false;
    // The reader must also finish cleanly after the value, not just have read the three fields.
    if (!read || !json_finish(r)) return std::nullopt;
    return session;
}

// Sends the health request at once, so the client is returned with a request pending. cloud_poll
// has to end it before another can be sent.
CloudClient new_cloud_client(std::optional<Session> session) {
    CloudClient client;
    client.session = std::move(session);
    client.pending.reset();
    cloud_send(client, health_request());
    return client;
}

// Percent-encodes all bytes but ASCII letters, digits and - . _ ~. A space becomes %20, and a
// slash becomes %2F, so an id with a slash stays one path segment. Text in UTF-8 is encoded byte
// by byte: é gives %C3%A9.
std::string url_encode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could give a negative
        // index into `hex`.
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (kept) {
            out += ch;
        } else {
            out += '%';
            // High half first, then low: 0x2F takes hex[2] and hex[15], giving "2F".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

ServiceRequest health_request() { return request(CloudRequest::Health, "GET", "health"); }
ServiceRequest list_saves_request() { return request(CloudRequest::ListSaves, "GET", "saves"); }

ServiceRequest upload_save_request(const std::optional<std::string>& id, std::string_view name,
                                   std::string save_text) {
    // Without an id the text is posted to the collection; with one it is put at that save's own
    // path. The name travels in the query both times, since the body is the save text itself.
    if (!id) return request(CloudRequest::UploadSave, "POST", "saves?name=" + url_encode(name), std::move(save_text));
    return request(CloudRequest::UploadSave, "PUT", "saves/" + url_encode(*id) + "?name=" + url_encode(name),
                   std::move(save_text));
}

ServiceRequest fetch_save_request(std::string_view id) {
    return request(CloudRequest::FetchSave, "GET", "saves/" + url_encode(id));
}
ServiceRequest delete_save_request(std::string_view id) {
    return request(CloudRequest::DeleteSave, "DELETE", "saves/" + url_encode(id));
}

ServiceRequest login_request(std::string_view name, std::string_view password) {
    // The password goes in the JSON body, not in the path or query.
    return request(CloudRequest::Login, "POST", "login", string_object({{"name", name}, {"password", password}}));
}
ServiceRequest logout_request() { return request(CloudRequest::Logout, "POST", "logout"); }

// The members are given old first, but string_object orders them by key, so the body starts with
// "new".
ServiceRequest change_password_request(std::string_view old_password, std::string_view new_password) {
    return request(CloudRequest::ChangePassword, "POST", "password",
                   string_object({{"old", old_password}, {"new", new_password}}));
}

ServiceRequest list_users_request() { return request(CloudRequest::ListUsers, "GET", "users"); }
ServiceRequest create_user_request(std::string_view name, std::string_view password) {
    return request(CloudRequest::CreateUser, "POST", "users", string_object({{"name", name}, {"password", password}}));
}
ServiceRequest delete_user_request(std::string_view name) {
    return request(CloudRequest::DeleteUser, "DELETE", "users/" + url_encode(name));
}

ServiceRequest list_campaigns_request() { return request(CloudRequest::ListCampaigns, "GET", "campaigns"); }
ServiceRequest load_campaign_request(std::string_view id) {
    return request(CloudRequest::LoadCampaign, "GET", "campaigns/" + url_encode(id));
}
ServiceRequest save_campaign_request(const std::optional<std::string>& id, std::string_view name,
                                     std::string campaign_text) {
    if (!id)
        return request(CloudRequest::SaveCampaign, "POST", "campaigns?name=" + url_encode(name),
                       std::move(campaign_text));
    return request(CloudRequest::SaveCampaign, "PUT", "campaigns/" + url_encode(*id) + "?name=" + url_encode(name),
                   std::move(campaign_text));
}
// Names the campaign by its id and sends an empty body; the campaign text is not part of
// publishing.
ServiceRequest publish_campaign_request(std::string_view id) {
    return request(CloudRequest::PublishCampaign, "POST", "campaigns/" + url_encode(id) + "/publish");
}
ServiceRequest list_public_campaigns_request() {
    return request(CloudRequest::ListPublicCampaigns, "GET", "public/campaigns");
}
// Owner and id are encoded separately, so the slash between them is the one that divides the path.
ServiceRequest load_public_campaign_request(std::string_view owner, std::string_view id) {
    return request(CloudRequest::LoadPublicCampaign, "GET",
                   "public/campaigns/" + url_encode(owner) + "/" + url_encode(id));
}
ServiceRequest profile_fetch_service_request() { return request(CloudRequest::ProfileMerged, "GET", "profile"); }
ServiceRequest profile_store_request(std::string profile_text) {
    return request(CloudRequest::ProfileStored, "PUT", "profile", std::move(profile_text));
}

bool cloud_send(CloudClient& client, ServiceRequest request) {
    // Refuses instead of queueing: false means nothing was sent and the pending request is
    // untouched.
    if (client.pending) return false;
    // Read before the move below, which hands the request over.
    const auto kind = static_cast<CloudRequest>(request.kind);
    send_service_request(std::move(request));
    client.pending = kind;
    return true;
}

void cloud_list_saves(CloudClient& client) { cloud_send(client, list_saves_request()); }

bool cloud_upload_save(CloudClient& client, const std::optional<std::string>& id, std::string_view name,
                       std::string save_text) {
    client.upload_name = std::string(name);
    return cloud_send(client, upload_save_request(id, name, std::move(save_text)));
}

bool cloud_fetch_save(CloudClient& client, std::string_view id) { return cloud_send(client, fetch_save_request(id)); }
void cloud_delete_save(CloudClient& client, std::string_view id) { cloud_send(client, delete_save_request(id)); }

bool cloud_login(CloudClient& client, std::string_view name, std::string_view password) {
    client.login_name = std::string(name);
    return cloud_send(client, login_request(name, password));
}

void cloud_logout(CloudClient& client) { cloud_send(client, logout_request()); }

void cloud_change_password(CloudClient& client, std::string_view old_password, std::string_view new_password) {
    cloud_send(client, change_password_request(old_password, new_password));
}

void cloud_list_users(CloudClient& client) { cloud_send(client, list_users_request()); }
void cloud_create_user(CloudClient& client, std::string_view name, std::string_view password) {
    cloud_send(client, create_user_request(name, password));
}
void cloud_delete_user(CloudClient& client, std::string_view name) { cloud_send(client, delete_user_request(name)); }

bool cloud_fetch_profile(CloudClient& client) {
    // Without a login there is no profile to ask for. False covers both this and a busy client, so
    // the caller cannot tell the two apart.
    if (!client.session || client.pending) return false;
    return cloud_send(client, profile_fetch_service_request());
}

bool cloud_store_profile(CloudClient& client, std::string profile_text) {
    if (!client.session || client.pending) return false;
    return cloud_send(client, profile_store_request(std::move(profile_text)));
}

// Sends nothing and does not need a free client; it sets a flag that cloud_poll answers. Asking
// twice before that answer still gives one message.
void cloud_download_standalone(CloudClient& client) { client.download_pending = true; }

// Ends at most one thing per call. With a request and a download both waiting, the first call
// settles the request and the next one the download.
CloudEvent cloud_poll(CloudClient& client) {
    if (!client.pending) {
        // The download comes after the pending request; it fails as nothing leaves the machine.
        if (!client.download_pending) return {};
        client.download_pending = false;
        return CloudEvent{CloudEventKind::Message, std::string(standalone_failed)};
    }
    const CloudRequest ended = *client.pending;
    // Cleared before the outcome is chosen, so whichever branch returns, the client can send
    // again.
    client.pending.reset();
    const CloudEvent network_error{CloudEventKind::Message, std::string(cloud_network_error)};
    switch (ended) {
        case CloudRequest::Health:
            // A health request that ends here marks the server offline, which also makes
            // cloud_saves_available false, and returns an empty event so that the user sees no
            // message.
            client.server = ServerState::Offline;
            client.needs_setup = false;
            return {};
        // A failed login is reported as a Status event, where the other reported failures are
        // Messages.
        case CloudRequest::Login: return CloudEvent{CloudEventKind::Status, std::string(cloud_network_error)};
        case CloudRequest::Logout:
        case CloudRequest::ProfileMerged:
        // Logging out and syncing the profile end silently, with an empty event.
        case CloudRequest::ProfileStored: return {};
        case CloudRequest::ListCampaigns:
        case CloudRequest::LoadCampaign:
        case CloudRequest::SaveCampaign:
        case CloudRequest::PublishCampaign:
        case CloudRequest::ListPublicCampaigns:
        case CloudRequest::LoadPublicCampaign:
            // Campaign requests leave the error in the client's editor status as well as in the
            // returned event.
            client.editor_status = std::string(cloud_network_error);
            return network_error;
        case CloudRequest::ListSaves:
        case CloudRequest::UploadSave:
        case CloudRequest::FetchSave:
        case CloudRequest::DeleteSave:
        case CloudRequest::ChangePassword:
        case CloudRequest::ListUsers:
        case CloudRequest::CreateUser:
        case CloudRequest::DeleteUser: return network_error;
    }
    // Reached when the kind matches no case. The switch has no default, so a compiler can warn
    // when a new kind is left out.
    return network_error;
}

bool cloud_saves_available(const CloudClient& client) {
    // Both are needed: a stored login alone does not make the saves available while the server is
    // not known to be online.
    return client.server == ServerState::Online && client.session.has_value();
}

}  // namespace bm
