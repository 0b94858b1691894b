// master_state: a master that is not acting, waiting in the Game until it is swapped in.
#pragma once

#include "model/map.h"
#include "model/world_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace bm {

// Fields in saved order; each mirrors an acting-master field of the Game. A new field joins every
// list of them in master_swap.cpp (save, load and the swaps).
struct MasterState {
    SideIndex side = 0;
    std::optional<Side> owner;                 // absent: derived from the side
    TilePoint core;
    float core_hp = 0.0f;
    float gold = 0.0f;
    float wood = 0.0f;
    float mana = 0.0f;
    float payday = 0.0f;
    bool payday_warned = false;
    std::vector<uint32_t> hand;
    std::optional<TileIndex> flag;
    float reserve = 0.0f;
    std::vector<GoldDeposit> incoming;
    float training_bill = 0.0f;
    std::array<uint64_t, 14> counts{};
    std::vector<uint8_t> room_level;
    std::vector<uint16_t> gear_stock;
    float gear_work = 0.0f;
    std::vector<TileIndex> guard_marks;
    std::vector<TileIndex> attack_marks;
    uint64_t springs = 0;
    std::vector<bool> known;
    std::vector<bool> researchable;
    float research = 0.0f;
    float forge_work = 0.0f;
    uint32_t rune_free = 0;
    uint32_t rune_final = 0;
    uint32_t rune_next = 0;
    float portal_timer = 0.0f;
    float punch_ready = 0.0f;
    Talents talents;
    bool operator==(const MasterState&) const = default;
};

}  // namespace bm
