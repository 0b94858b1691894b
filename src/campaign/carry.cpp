// carry: what a won mission hands to the next one, and its stored and lobby forms.
#include "campaign/carry.h"

#include "save/record_json.h"
#include "script/zones.h"

namespace bm {

namespace {

// A float of a record the game wrote: null (written for a value that was not finite) keeps the
// default; a number beyond the f32 range is refused, as it could not be written back.
bool read_stored_f32(JsonReader& r, float& out) {
    if (json_peek(r) == 'n') return json_read_null(r);
    return read_finite_f32(r, out);
}

// [kind, level, xp]
bool read_creature(JsonReader& r, CarriedCreature& out) {
    return json_detail::read_fixed(r, 3, "a tuple of size 3", [&](size_t i) {
        if (i == 0) return read_json(r, std::get<0>(out));
        if (i == 1) return read_json(r, std::get<1>(out));
        return read_stored_f32(r, std::get<2>(out));
    });
}

constexpr JsonField<Talents> talents_fields[] = {
    json_field<&Talents::xp, read_stored_f32>("xp"),
    json_field<&Talents::lv>("lv"),
};
constexpr JsonRecord<Talents> talents_record{"Talents", talents_fields};

bool read_talents(JsonReader& r, Talents& out) {
    out = Talents{};
    return read_record(r, out, talents_record);
}

bool read_creatures(JsonReader& r, std::vector<CarriedCreature>& out) {
    return read_json_list<read_creature>(r, out);
}

constexpr JsonField<Carry> carry_fields[] = {
    json_field<&Carry::creatures, read_creatures>("creatures"),
    json_field<&Carry::gold, read_stored_f32>("gold"),
    json_field<&Carry::rune_free>("rune_free", json_defaulted),
    json_field<&Carry::rune_final>("rune_final", json_defaulted),
    json_field<&Carry::talents, read_talents>("talents", json_defaulted),
};
constexpr JsonRecord<Carry> carry_record{"Carry", carry_fields};

}  // namespace

bool read_carry(JsonReader& r, Carry& out) { return read_record(r, out, carry_record); }
void write_carry(JsonWriter& w, const Carry& c) { write_record(w, c, carry_record); }
bool read_json(JsonReader& r, Carry& out) { return read_carry(r, out); }
void write_json(JsonWriter& w, const Carry& c) { write_carry(w, c); }
JsonValue to_json_value(const Carry& c) { return record_to_value(c, carry_record); }

JsonValue carry_to_value(const std::vector<SideCarry>& sides) {
    JsonValue list = json_array();
    for (const auto& [side, carry] : sides) {
        list.items.push_back(json_array({json_u64(side), to_json_value(carry)}));
    }
    return list;
}

std::vector<SideCarry> clone_carry_list(const std::vector<SideCarry>& sides) { return sides; }

}  // namespace bm
