// defences: names of the tower and trap kinds.
#include "model/defences.h"

#include <array>

namespace bm {

namespace {

// Holds the names and fixed values of the defences and works out a tower's figures from its kind
// and level. Kinds index the tables directly, so each table must keep its enum's order. Level
// factors stop growing at level 3, while the model height goes on rising with the level.
constexpr std::array<std::string_view, tower_kind_count> tower_names = {"Arrow", "Cannon", "Magic", "Rune"};
constexpr std::array<std::string_view, trap_kind_count> trap_names = {
    "Spikes", "Poison", "Fire", "Roller", "Alarm", "Mine", "Frost", "WoodDoor", "IronDoor", "MagicDoor",
};

// Columns follow the fields of TowerKindInfo. A level 3 Cannon has 450 x 1.9 = 855 hit points and
// a range of 8.5 + 2 x 0.75 = 10 tiles.
constexpr std::array<TowerKindInfo, tower_kind_count> tower_table = {{
    {300, 10, 6.0f, 0.8f, 250, 200, 300, 0, 0, 1.0f, 0.3f},
    {450, 32, 8.5f, 2.6f, 450, 350, 500, 2, 0, 0.6f, 0.15f},
    {300, 24, 7.0f, 1.5f, 350, 300, 450, 0, 8, 1.2f, 0.3f},
    {1400, 55, 10.0f, 1.3f, 0, 800, 1200, 0, 0, 1.4f, 0.25f},
}};
constexpr std::array<float, 3> tower_hp_factors = {1.0f, 1.4f, 1.9f};
constexpr std::array<float, 3> tower_damage_factors = {1.0f, 1.5f, 2.2f};

// Levels 0 and 1 give slot 0, level 2 slot 1, and 3 or more slot 2; testing for level 1 or less
// first keeps the unsigned subtraction from wrapping at 0.
size_t level_slot(uint32_t level) { return level <= 1 ? 0 : (level - 1 >= 2 ? 2 : level - 1); }

// Level 0 from a document counts like level 1.
uint32_t levels_above_first(uint32_t level) { return level <= 1 ? 0 : level - 1; }

template <typename Enum, size_t N>
std::optional<Enum> find_name(const std::array<std::string_view, N>& names, std::string_view name) {
    // An exact, case-sensitive match; the position found is the enum value, so "Magic" among the
    // towers gives 2.
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<Enum>(i);
    }
    return std::nullopt;
}

}  // namespace

const TowerKindInfo& tower_kind_info(TowerKind kind) { return tower_table[static_cast<size_t>(kind)]; }
float tower_hp_factor(uint32_t level) { return tower_hp_factors[level_slot(level)]; }
float tower_damage_factor(uint32_t level) { return tower_damage_factors[level_slot(level)]; }

float tower_max_hp(const Tower& tower) { return tower_kind_info(tower.kind).hp * tower_hp_factor(tower.level); }
float tower_damage(const Tower& tower) {
    return tower_kind_info(tower.kind).damage * tower_damage_factor(tower.level);
}
float tower_range(const Tower& tower) {
    return tower_kind_info(tower.kind).range + 0.75f * static_cast<float>(level_slot(tower.level));
}
float tower_model_height(const Tower& tower) {
    const TowerKindInfo& info = tower_kind_info(tower.kind);
    // Uses the uncapped level count, unlike the range: level 5 adds four height steps but only two
    // range steps.
    return info.height + info.height_step * static_cast<float>(levels_above_first(tower.level));
}

std::string_view tower_kind_name(TowerKind kind) { return tower_names[static_cast<size_t>(kind)]; }
std::optional<TowerKind> tower_kind_from_name(std::string_view name) {
    return find_name<TowerKind>(tower_names, name);
}
std::string_view trap_kind_name(TrapKind kind) { return trap_names[static_cast<size_t>(kind)]; }
std::optional<TrapKind> trap_kind_from_name(std::string_view name) { return find_name<TrapKind>(trap_names, name); }

}  // namespace bm
