// lobby_types: the lobby's records that the menus show: a room's seats, an open match, a chat
// line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bm {

struct MatchSeat {
    std::string name;
    bool ready = false;
    bool present = false;
    bool ai = false;
    uint8_t side = 0;  // 0 (the host), 2, 3 or 4
    uint8_t team = 0;  // 0..3, shown as A..D
    bool operator==(const MatchSeat&) const = default;
};

struct MatchRoom {
    uint64_t kind = 0;  // team buttons only for kind 0
    std::string code;
    std::string label;
    std::vector<MatchSeat> seats;
    std::string label2;
    uint32_t turn = 0;
    bool playing = false;
    bool paused = false;
    bool missing = false;
    bool operator==(const MatchRoom&) const = default;
};

struct MatchListing {
    uint64_t kind = 0;     // 1: a mission of the built-in co-operative campaign
    uint64_t mission = 0;  // for kind 1: index into the built-in campaign
    std::string code;
    std::string info;
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    uint64_t count = 0;
    bool star_mark = false;
    bool p_mark = false;
    bool operator==(const MatchListing&) const = default;
};

struct LobbyChatLine {
    std::string from;
    std::optional<uint8_t> side;
    std::string text;
    bool operator==(const LobbyChatLine&) const = default;
};

}  // namespace bm
