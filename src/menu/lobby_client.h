// lobby_client: the program's side of the online match relay: open matches, the room with its
// seats and chat, and the queue of outgoing messages. No connection is ever opened in this
// build, so nothing is queued and the lobby stays offline; the messages are formed all the same.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_value.h"
#include "campaign/campaign_doc.h"
#include "campaign/carry.h"
#include "campaign/match_setup.h"
#include "menu/lobby_types.h"
#include "model/command.h"

namespace bm {

// One turn of a running co-operative match received from the relay.
struct PeerTurn {
    uint32_t turn = 0;                      // the relay's count, not read by the turn step
    std::vector<SideIndex> participants;    // handed to the alliances before the commands
    std::vector<Command> commands;
    bool operator==(const PeerTurn&) const = default;
};

// The name the relay knows a player by without a login. It is the protocol's word, so screens
// show it through "net.guest" in the player's language.
inline constexpr std::string_view lobby_guest_name = "Guest";

struct LobbyClient {
    std::optional<std::pair<uint64_t, double>> pending_ping;  // (counter, sent at, seconds)
    std::optional<MatchRoom> room;
    std::optional<MatchSetup> start_order;
    std::string name = std::string(lobby_guest_name);
    std::deque<std::string> outbox;  // oldest first; a transport takes from the front
    std::vector<MatchListing> rooms;
    std::vector<LobbyChatLine> chat;
    std::vector<PeerTurn> peer_turns;
    std::vector<std::pair<uint32_t, uint64_t>> peer_checks;
    std::optional<std::string> join_code;
    std::optional<std::string> error;
    std::optional<std::string> status;
    std::optional<CampaignDoc> campaign;
    uint64_t chat_seen = 0;
    uint64_t ping_counter = 0;
    double next_ping_at = 0.0;
    uint32_t ping_ms = 0;
    std::optional<uint8_t> my_side;
    bool connected = false;
};

inline constexpr size_t chat_text_limit = 80;  // characters of a sent chat line

// Queues the compact text of `message` when connected; nothing otherwise.
void lobby_queue(LobbyClient& lobby, const JsonValue& message);

// The campaign document as the lobby carries it: "author", "format", "language", "missions",
// "name", "version"; null when its missions do not convert.
JsonValue campaign_doc_value(const CampaignDoc& doc);

void lobby_send_next(LobbyClient& lobby, uint64_t mission, uint32_t seed, const std::vector<SideCarry>& carry);
void lobby_send_create(LobbyClient& lobby, const std::vector<uint8_t>& sides, uint64_t map_w, uint64_t map_h,
                       uint8_t difficulty, std::optional<uint64_t> mission, std::optional<JsonValue> doc);
// A room for a co-operative campaign from mission `mission`; with (seed, carry) the queued
// "create" also carries them. Nothing when the index is beyond the document's missions.
void lobby_start_campaign(LobbyClient& lobby, const CampaignDoc& doc, uint64_t mission, uint8_t difficulty,
                          const std::optional<std::pair<uint32_t, std::vector<SideCarry>>>& run);

enum class ChatChannel : uint8_t { All, Team };
// Trimmed of Unicode white space, cut to its first 80 characters; nothing when empty.
void lobby_send_chat(LobbyClient& lobby, std::string_view text, ChatChannel channel);
void lobby_send_leave(LobbyClient& lobby);
// Back to offline; keeps the name, the queue, the open matches, the chat, the checks, the error,
// chat_seen and the ping counter.
void lobby_reset(LobbyClient& lobby);

// Every byte but A-Z, a-z, 0-9, "-", "." and "_" as "%" and two upper-case hex digits.
std::string percent_encode(std::string_view bytes);

// The relay's address for a stored login's name and token, or lobby_guest_name without a login.
std::string relay_address(std::string_view name, std::string_view token);

std::vector<MatchListing> clone_lobby_entries(const std::vector<MatchListing>& rooms);

}  // namespace bm
