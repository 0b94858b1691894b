// command: the 28-byte queued player command and its 24 acts.
#pragma once

#include "model/map.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

namespace bm {

// The acts in tag order 0-23.
enum class CommandTag : uint8_t {
    Dig, Room, Sell, Bridge, Steel, Siege, Wall, Drawbridge, Tower, Trap,
    Cast, Lightning, Heal, Summon, Flag, Pickup, Drop, Slap, Attack, Guard,
    CancelOrders, Unmark, SendGold, Talent,
};
inline constexpr int command_tag_count = 24;

// The act's name; "?" for a tag byte outside the table.
std::string_view command_tag_name(CommandTag tag);

// A tagged act: a tag byte, one argument byte (room, siege kind, tower or trap kind, spell,
// the side gold goes to, the talent branch), a presence byte for Attack's optional unit, and
// four 32-bit words read per act as a rectangle, a tile point, a world point (float bits),
// a unit id, Attack's point and unit, or SendGold's amount. Build and read it with the helpers
// below; unused words stay 0 so that equal acts compare equal.
struct CommandAct {
    CommandTag tag = CommandTag::CancelOrders;
    uint8_t arg = 0;
    uint8_t has_unit = 0;
    uint8_t reserved = 0;
    std::array<uint32_t, 4> words{};
    bool operator==(const CommandAct&) const = default;
};
static_assert(sizeof(CommandAct) == 20);

struct Command {
    CommandAct act;
    int32_t seq = 0;         // the game's running sequence number
    SideIndex side = 0;      // the issuing side
    bool operator==(const Command&) const = default;
};
static_assert(sizeof(Command) == 28, "a Command is 28 bytes");

// Two opposite corners of a tile rectangle, both inclusive.
struct TileRect {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    bool operator==(const TileRect&) const = default;
};

// ---- building acts -----------------------------------------------------------------

inline CommandAct act_with_rect(CommandTag tag, TileRect r, uint8_t arg = 0) {
    CommandAct a{tag, arg};
    a.words = {std::bit_cast<uint32_t>(r.x0), std::bit_cast<uint32_t>(r.y0), std::bit_cast<uint32_t>(r.x1),
               std::bit_cast<uint32_t>(r.y1)};
    return a;
}

inline CommandAct act_with_tile(CommandTag tag, TilePoint p, uint8_t arg = 0) {
    CommandAct a{tag, arg};
    a.words = {std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(p.y), 0, 0};
    return a;
}

inline CommandAct act_with_point(CommandTag tag, MapPoint p, uint8_t arg = 0) {
    CommandAct a{tag, arg};
    a.words = {std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(p.y), 0, 0};
    return a;
}

inline CommandAct act_with_unit(CommandTag tag, uint32_t ent) {
    CommandAct a{tag};
    a.words = {ent, 0, 0, 0};
    return a;
}

inline CommandAct act_attack(MapPoint p, std::optional<uint32_t> ent) {
    CommandAct a = act_with_point(CommandTag::Attack, p);
    a.has_unit = ent.has_value() ? 1 : 0;
    a.words[2] = ent.value_or(0);
    return a;
}

inline CommandAct act_send_gold(SideIndex to, uint32_t amount) {
    CommandAct a{CommandTag::SendGold, to};
    a.words = {amount, 0, 0, 0};
    return a;
}

inline CommandAct act_plain(CommandTag tag, uint8_t arg = 0) { return CommandAct{tag, arg}; }

// ---- reading acts -------------------------------------------------------------------

inline TileRect act_rect(const CommandAct& a) {
    return TileRect{std::bit_cast<int32_t>(a.words[0]), std::bit_cast<int32_t>(a.words[1]),
                    std::bit_cast<int32_t>(a.words[2]), std::bit_cast<int32_t>(a.words[3])};
}

inline TilePoint act_tile(const CommandAct& a) {
    return TilePoint{std::bit_cast<int32_t>(a.words[0]), std::bit_cast<int32_t>(a.words[1])};
}

inline MapPoint act_point(const CommandAct& a) {
    return MapPoint{std::bit_cast<float>(a.words[0]), std::bit_cast<float>(a.words[1])};
}

inline uint32_t act_unit(const CommandAct& a) { return a.words[0]; }

inline std::optional<uint32_t> act_attack_unit(const CommandAct& a) {
    if (a.has_unit == 0) return std::nullopt;
    return a.words[2];
}

inline uint32_t act_amount(const CommandAct& a) { return a.words[0]; }

}  // namespace bm
