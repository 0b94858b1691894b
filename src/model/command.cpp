// command: names of the command acts.
#include "model/command.h"

namespace bm {

namespace {

// Looks a command's name up by using the tag's number as the index, so the names must keep the
// enum's order; a byte of 24 or more fails the size check.
constexpr std::array<std::string_view, command_tag_count> tag_names = {
    "Dig", "Room", "Sell", "Bridge", "Steel", "Siege", "Wall", "Drawbridge", "Tower", "Trap",
    "Cast", "Lightning", "Heal", "Summon", "Flag", "Pickup", "Drop", "Slap", "Attack", "Guard",
    "CancelOrders", "Unmark", "SendGold", "Talent",
};

}  // namespace

std::string_view command_tag_name(CommandTag tag) {
    const size_t i = static_cast<size_t>(tag);
    return i < tag_names.size() ? tag_names[i] : std::string_view("?");
}

}  // namespace bm
