// carry: what a won mission hands to the next one, and its stored and lobby forms.
#pragma once

#include "base/json_record.h"
#include "model/ent.h"
#include "model/world_records.h"

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace bm {

// A carried creature: kind, level, experience.
using CarriedCreature = std::tuple<UnitKind, uint32_t, float>;

struct Carry {
    std::vector<CarriedCreature> creatures;  // strongest first, at most five
    float gold = 0.0f;
    uint32_t rune_free = 0;
    uint32_t rune_final = 0;
    Talents talents;
    bool operator==(const Carry&) const = default;
};

// A side's number with its carry-over, as co-operative runs keep them.
using SideCarry = std::pair<uint8_t, Carry>;

// Object form, keys in declaration order, compact. Reading takes the object or the array of the
// five values; `creatures` and `gold` are required. A float written as null (not finite) reads
// back as its default, so a record the game wrote always reads; a number beyond the f32 range is
// refused.
bool read_carry(JsonReader& r, Carry& out);
void write_carry(JsonWriter& w, const Carry& c);
bool read_json(JsonReader& r, Carry& out);
void write_json(JsonWriter& w, const Carry& c);
JsonValue to_json_value(const Carry& c);

// The lobby form: an array of [side, carry object], objects with their keys in byte order.
JsonValue carry_to_value(const std::vector<SideCarry>& sides);

std::vector<SideCarry> clone_carry_list(const std::vector<SideCarry>& sides);

}  // namespace bm
