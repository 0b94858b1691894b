// lobby_client: the lobby's messages and its return to offline.
#include "menu/lobby_client.h"

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/mission_doc.h"
#include "menu/cloud_client.h"

namespace bm {

namespace {

// The numbers go out in the order given, without sorting or removing repeats: {0, 2, 3, 4} becomes
// [0,2,3,4].
JsonValue sides_value(const std::vector<uint8_t>& sides) {
    JsonValue array = json_array();
    for (const uint8_t side : sides) array.items.push_back(json_u64(side));
    return array;
}

}  // namespace

// The message is turned into text here, so a later change to the JsonValue does not reach the
// queue. While disconnected it is dropped, not held for a later connection.
void lobby_queue(LobbyClient& lobby, const JsonValue& message) {
    if (!lobby.connected) return;
    lobby.outbox.push_back(json_value_text(message));
}

JsonValue campaign_doc_value(const CampaignDoc& doc) {
    std::vector<JsonValue> missions;
    // Converting the missions first means that a failure gives null and not an object with some of
    // its fields.
    if (!missions_to_value(doc.missions, missions)) return json_null();
    JsonValue value = json_object();
    json_set(value, "author", json_string(doc.author));
    json_set(value, "format", json_string(doc.format));
    json_set(value, "language", json_string(doc.language));
    json_set(value, "missions", json_array(std::move(missions)));
    json_set(value, "name", json_string(doc.name));
    json_set(value, "version", json_u64(doc.version));
    return value;
}

void lobby_send_next(LobbyClient& lobby, uint64_t mission, uint32_t seed, const std::vector<SideCarry>& carry) {
    if (!lobby.connected) return;
    JsonValue message = json_object();
    json_set(message, "t", json_string("next"));
    json_set(message, "mission", json_u64(mission));
    json_set(message, "seed", json_u64(seed));
    json_set(message, "carry", carry_to_value(carry));
    lobby_queue(lobby, message);
}

// Forms the "create" message and clears what the lobby showed of an earlier match. While
// disconnected it returns before that clearing, so the old error, status and chat stay.
void lobby_send_create(LobbyClient& lobby, const std::vector<uint8_t>& sides, uint64_t map_w, uint64_t map_h,
                       uint8_t difficulty, std::optional<uint64_t> mission, std::optional<JsonValue> doc) {
    if (!lobby.connected) return;
    lobby.error.reset();
    lobby.status.reset();
    lobby.chat.clear();
    // The seen count goes back to 0 together with the chat it counts, or it would run ahead of the
    // new lines.
    lobby.chat_seen = 0;
    JsonValue message = json_object();
    json_set(message, "t", json_string("create"));
    json_set(message, "side", sides_value(sides));
    json_set(message, "map_w", json_u64(map_w));
    json_set(message, "map_h", json_u64(map_h));
    json_set(message, "difficulty", json_u64(difficulty));
    // "mission" is written as null when there is none, while "doc" below is left out altogether.
    json_set(message, "mission", mission ? json_u64(*mission) : json_null());
    if (doc) json_set(message, "doc", std::move(*doc));
    lobby_queue(lobby, message);
}

void lobby_start_campaign(LobbyClient& lobby, const CampaignDoc& doc, uint64_t mission, uint8_t difficulty,
                          const std::optional<std::pair<uint32_t, std::vector<SideCarry>>>& run) {
    // The check must stand before the index into the missions on the next line.
    if (mission >= doc.missions.size()) return;
    const auto [map_w, map_h] = doc.missions[mission].size;
    // lobby_send_create reports nothing back, so a grown queue is the sign that the message was
    // taken.
    const size_t queued = lobby.outbox.size();
    lobby_send_create(lobby, {0, 2, 3, 4}, map_w, map_h, difficulty, mission, campaign_doc_value(doc));
    if (lobby.outbox.size() <= queued || !run) return;
    // The message is already text, so it is read back, given "seed" and "carry", and written over
    // the last queue entry. This relies on nothing being queued in between.
    Result<JsonValue> read = json_parse_value(lobby.outbox.back());
    if (!read || read->type != JsonType::Object) return;
    json_set(*read, "seed", json_u64(run->first));
    json_set(*read, "carry", carry_to_value(run->second));
    lobby.outbox.back() = json_value_text(*read);
}

void lobby_send_chat(LobbyClient& lobby, std::string_view text, ChatChannel channel) {
    // Trimming comes before cutting, so leading spaces do not use up the 80 characters. Both steps
    // work on views into the caller's text; the copy is made for the message.
    const std::string_view cut = code_point_prefix(trim_unicode_space(text), chat_text_limit);
    if (!lobby.connected || cut.empty()) return;
    JsonValue message = json_object();
    json_set(message, "t", json_string("chat"));
    json_set(message, "text", json_string(std::string(cut)));
    json_set(message, "channel", json_string(channel == ChatChannel::Team ? "team" : "all"));
    lobby_queue(lobby, message);
}

void lobby_send_leave(LobbyClient& lobby) {
    JsonValue message = json_object();
    json_set(message, "t", json_string("leave"));
    lobby_queue(lobby, message);
}

void lobby_reset(LobbyClient& lobby) {
    lobby.connected = false;
    lobby.room.reset();
    lobby.join_code.reset();
    lobby.my_side.reset();
    lobby.start_order.reset();
    lobby.campaign.reset();
    lobby.peer_turns.clear();
    // The exact word matters: lobby_phase reads "offline" like a missing status, whereas another
    // text on a connected lobby without a room gives phase 4.
    lobby.status = "offline";
    lobby.ping_ms = 0;
    lobby.pending_ping.reset();
    lobby.next_ping_at = 0.0;
}

std::string percent_encode(std::string_view bytes) {
    // The service's escaping, with the tilde escaped as well.
    std::string out;
    // url_encode leaves the tilde bare, so replacing it afterwards cannot touch an escape already
    // made: "a~b c" becomes "a%7Eb%20c".
    for (const char c : url_encode(bytes)) {
        if (c == '~')
            out += "%7E";
        else
            out += c;
    }
    return out;
}

// An empty token leaves its parameter out: the name "Guest" alone gives
// "/api/netplay/ws?name=Guest".
std::string relay_address(std::string_view name, std::string_view token) {
    std::string address = "/api/netplay/ws?name=" + percent_encode(name);
    if (!token.empty()) address += "&token=" + percent_encode(token);
    return address;
}

// Copies field by field in the order MatchListing declares them, so a field added there has to be
// added here too.
std::vector<MatchListing> clone_lobby_entries(const std::vector<MatchListing>& rooms) {
    std::vector<MatchListing> copy;
    copy.reserve(rooms.size());
    for (const MatchListing& listing : rooms)
        copy.push_back(MatchListing{listing.kind, listing.mission, listing.code, listing.info, listing.title,
                                    listing.subtitle, listing.count, listing.star_mark, listing.p_mark});
    return copy;
}

}  // namespace bm
