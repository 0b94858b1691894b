// record_json: field tables and small forms of the records inside the Game document.
#include "save/record_json.h"

#include <array>

namespace bm {

namespace {

// Gives the records inside the Game document their JSON forms through overloads of read_json,
// write_json and to_json_value. Small types are fixed arrays whose elements are known by position,
// while Job and Goal are a variant name, with a payload where the kind has one. Larger types have
// a table of keys and member pointers, which read_record, write_record and record_to_value walk,
// so one row serves the three directions. The small forms have no such table: their reader, writer
// and value conversion each spell out the element order and have to be changed together.
constexpr JsonFieldOptions req{};
// The `_f` options go with float values and differ from the plain pair in how a null is taken.
// Choosing between req and def decides whether the key may be missing.
constexpr JsonFieldOptions req_f = json_null_default;
constexpr JsonFieldOptions def = json_defaulted;
constexpr JsonFieldOptions def_f = json_defaulted_null_default;

// A fixed array of `n` values, each read by `read(i)`.
template <typename Fn>
bool read_tuple(JsonReader& r, size_t n, Fn&& read) {
    // The callback gets the element's index, stores the value itself and returns false on a fault.
    // Elements read before a fault stay stored, so a caller must not use the target after a failed
    // read.
    return json_detail::read_fixed(r, n, json_detail::tuple_text(n), read);
}

// The small forms read their floats through this one function, so a null is treated alike in each
// of them.
bool read_f32(JsonReader& r, float& v) { return read_f32_null_keeps(r, v); }

// Writes the value as text and parses that text back, which leaves the tagged form of Job and Goal
// defined in their writers alone. It costs a full round trip, and text that does not parse gives a
// null value.
template <typename T>
JsonValue value_of_text(const T& v) {
    JsonWriter w;
    write_json(w, v);
    auto parsed = json_parse_value(w.out);
    return parsed ? std::move(*parsed) : json_null();
}

// A name's position is the number of its JobKind: the reader casts the index found here to the
// enum, and the writer indexes with the kind. "None" is 0, "Dig" is 1 and "March" is 33, so a new
// kind needs its name at the matching place.
constexpr std::array<std::string_view, job_kind_count> job_names = [] {
    std::array<std::string_view, job_kind_count> names{};
    constexpr std::string_view list[] = {
        "None", "Dig", "Claim", "Deliver", "Wander", "Sleep", "Eat", "Train", "Study", "Attack",
        "AttackCore", "Leave", "Rally", "Reinforce", "Repair", "AttackTower", "Carry", "Pray", "HealCore",
        "TearBridge", "Rest", "Torment", "Register", "MakeBed", "FetchWage", "Help", "Forge", "Install",
        "Brawl", "Guard", "Spar", "MendBridge", "RaiseWall", "March",
    };
    // This runs at compile time. Fewer names than job_kind_count would read past the list, which a
    // constant expression may not do, so the build stops.
    for (size_t i = 0; i < names.size(); ++i) names[i] = list[i];
    return names;
}();

// Positions are GoalKind numbers in the same way, from "Shards" at 0 to "Freed" at 8. Reordering
// the names would give saved goals another meaning.
constexpr std::string_view goal_names[] = {"Shards", "Heart", "KillAll", "Loot", "Towers",
                                           "Survive", "Rivals", "Springs", "Freed"};

// Looks a variant name up, failing with the unknown-variant text.
bool find_variant(JsonReader& r, std::string_view name, std::span<const std::string_view> names, size_t& index) {
    // The match is exact, including case. `index` is set only when a name is found, and otherwise
    // the fault lists the names that were allowed.
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            index = i;
            return true;
        }
    }
    return json_fail(r, json_unknown_variant_text(name, names));
}

// An externally tagged enum with data: a bare name (variants without data) or a one-member
// object {name: value}. `read_payload(index)` reads the value, or returns -1 for a variant that
// takes none (then only null is accepted).
template <typename HasData, typename ReadPayload>
bool read_tagged(JsonReader& r, std::string_view what, std::span<const std::string_view> names, size_t& index,
                 HasData&& has_data, ReadPayload&& read_payload) {
    // An earlier fault is passed on at once, so its text is not replaced by one from here.
    if (r.failed) return false;
    int c = json_peek(r);
    if (c == '"') {
        std::string_view name;
        if (!json_string_view(r, name)) return false;
        std::string copy(name);
        if (!find_variant(r, copy, names, index)) return false;
        // A variant that carries data must come in the object form. Accepting its bare name would
        // leave the caller without a payload and no sign of it.
        if (has_data(index)) return json_fail(r, "invalid type: unit variant, expected newtype variant");
        return true;
    }
    if (c != '{') return json_invalid_type(r, what);
    if (!json_enter(r)) return false;
    bool first = true;
    std::string_view key;
    JsonStep s = json_next_key(r, first, key);
    if (s == JsonStep::Fault) return false;
    // An empty object names no variant, so it is a fault and not a default.
    if (s == JsonStep::End) return json_fail(r, "invalid type: map, expected " + std::string(what));
    std::string copy(key);
    // The name is resolved before the colon and the value are read, because the variant decides
    // how the value has to be read.
    if (!find_variant(r, copy, names, index) || !json_colon(r)) return false;
    if (has_data(index)) {
        if (!read_payload(index)) return false;
    } else {
        // A variant without data may still be written as an object, with null as its value.
        // Looking at the first letter gives a type fault for something like a number, before the
        // null is read.
        if (json_peek(r) != 'n') return json_invalid_type(r, "unit variant");
        if (!json_read_null(r)) return false;
    }
    // Exactly one member is allowed, so a comma and a second key end in this fault. json_leave
    // closes what json_enter opened, and is reached on the successful path only.
    if (json_peek(r) != '}') return json_fail(r, "expected value");
    json_leave(r);
    return true;
}

}  // namespace

// ---- small forms ------------------------------------------------------------------------------

bool read_json(JsonReader& r, XorShift32& v) { return read_json(r, v.state); }
// The state goes out as a bare number. The next value of a xorshift generator depends on its state
// alone, so a loaded game goes on with the same sequence.
void write_json(JsonWriter& w, const XorShift32& v) { json_write_u64(w, v.state); }
JsonValue to_json_value(const XorShift32& v) { return json_u64(v.state); }

// The form is [x, y]. The conditional yields a reference to one of the two members, so the value
// is read straight into it.
bool read_json(JsonReader& r, TilePoint& v) {
    return read_tuple(r, 2, [&](size_t i) { return read_json(r, i == 0 ? v.x : v.y); });
}
void write_json(JsonWriter& w, const TilePoint& v) {
    json_begin_array(w);
    json_write_i64(w, v.x);
    json_write_i64(w, v.y);
    json_end_array(w);
}
JsonValue to_json_value(const TilePoint& v) { return json_array({json_i64(v.x), json_i64(v.y)}); }

// The same [x, y] form with float coordinates, so [1.5, 2] gives x 1.5 and y 2.
bool read_json(JsonReader& r, MapPoint& v) {
    return read_tuple(r, 2, [&](size_t i) { return read_f32(r, i == 0 ? v.x : v.y); });
}
void write_json(JsonWriter& w, const MapPoint& v) {
    json_begin_array(w);
    json_write_f32(w, v.x);
    json_write_f32(w, v.y);
    json_end_array(w);
}
JsonValue to_json_value(const MapPoint& v) { return json_array({json_f32(v.x), json_f32(v.y)}); }

// The order is side, room, level: [1, 4, 2] is side 1, room 4, level 2. The elements are plain
// numbers, so swapping two of them in the writer would still read back without a fault.
bool read_json(JsonReader& r, RoomUpgrade& v) {
    return read_tuple(r, 3, [&](size_t i) { return read_json(r, i == 0 ? v.side : i == 1 ? v.room : v.level); });
}
void write_json(JsonWriter& w, const RoomUpgrade& v) {
    json_begin_array(w);
    json_write_u64(w, v.side);
    json_write_u64(w, v.room);
    json_write_u64(w, v.level);
    json_end_array(w);
}
JsonValue to_json_value(const RoomUpgrade& v) { return json_array({json_u64(v.side), json_u64(v.room), json_u64(v.level)}); }

// Reads into locals and copies them to `v` at the end, so a fault leaves the job as it was.
bool read_json(JsonReader& r, Job& v) {
    size_t index = 0;
    uint64_t target = 0;
    bool ok = read_tagged(
        r, "enum Job", job_names, index,
        [](size_t i) { return job_target_kind(static_cast<JobKind>(i)) != JobTarget::Nothing; },
        [&](size_t i) {
            // A tile target is read at the full 64 bits. Other targets are ids and go through a
            // 32-bit variable, which holds them to that range before they are widened into
            // `target`.
            if (job_target_kind(static_cast<JobKind>(i)) == JobTarget::Tile) return read_json(r, target);
            uint32_t id = 0;
            if (!read_json(r, id)) return false;
            target = id;
            return true;
        });
    if (!ok) return false;
    v.kind = static_cast<JobKind>(index);
    // A kind without a target gets 0, so nothing from the job's former target stays behind.
    v.target = job_target_kind(v.kind) == JobTarget::Nothing ? 0 : target;
    return true;
}
void write_json(JsonWriter& w, const Job& v) {
    size_t i = static_cast<size_t>(v.kind);
    // A kind past the end of the table has no name, so its number is written and the array is not
    // indexed out of range.
    if (i >= job_names.size()) return json_write_u64(w, i);
    // Kinds without a target are a bare string, the others a one-member object. Target 120 on a
    // kind named X would be {"X":120}.
    if (job_target_kind(v.kind) == JobTarget::Nothing) return json_write_string(w, job_names[i]);
    json_begin_object(w);
    json_key(w, job_names[i]);
    json_write_u64(w, v.target);
    json_end_object(w);
}
// Goes through the text form, so the choice between string and object is not repeated here.
JsonValue to_json_value(const Job& v) { return value_of_text(v); }

// The form is [tile, side]. The conditional picks between two calls and not between two members,
// which works even if the members have different types.
bool read_json(JsonReader& r, WallPlan& v) {
    return read_tuple(r, 2, [&](size_t i) { return i == 0 ? read_json(r, v.tile) : read_json(r, v.side); });
}
void write_json(JsonWriter& w, const WallPlan& v) {
    json_begin_array(w);
    json_write_u64(w, v.tile);
    json_write_u64(w, v.side);
    json_end_array(w);
}
JsonValue to_json_value(const WallPlan& v) { return json_array({json_u64(v.tile), json_u64(v.side)}); }

// [tile, tower id, side] for a tower; a unit's entry adds its reach. The three-element form is
// the one older files hold.
bool read_json(JsonReader& r, TowerDeath& v) {
    constexpr std::string_view expected = "a tuple of size 3 or 4";
    if (r.failed) return false;
    if (json_peek(r) != '[') return json_invalid_type(r, expected);
    if (!json_enter(r)) return false;
    bool first = true;
    // Cleared first because the three-element form ends without a reach, and an old value in `v`
    // would otherwise survive the read.
    v.reach = 0.0f;
    // Walks the elements by hand, since read_tuple takes one fixed length and this form has two.
    for (size_t i = 0; i < 4; ++i) {
        const JsonStep s = json_next_element(r, first);
        if (s == JsonStep::Fault) return false;
        if (s == JsonStep::End) {
            json_leave(r);
            // Ending at i == 3 means three elements were read, which is complete. [7, 2] ends at i
            // == 2 and fails with a length fault for 2.
            return i == 3 || json_fail(r, json_invalid_length_text(i, expected));
        }
        const bool read = i == 0 ? read_json(r, v.tile)
                        : i == 1 ? read_json(r, v.tower)
                        : i == 2 ? read_json(r, v.side)
                                 : read_f32(r, v.reach);
        if (!read) return false;
    }
    // With four elements read, the array still has to be closed here.
    return json_end_fixed_array(r);
}
void write_json(JsonWriter& w, const TowerDeath& v) {
    json_begin_array(w);
    json_write_u64(w, v.tile);
    json_write_u64(w, v.tower);
    json_write_u64(w, v.side);
    // A reach of zero is left out and reads back as zero, so dropping it loses nothing. Both the
    // writer and to_json_value test for this, and they have to agree on which entries have four
    // elements.
    if (v.reach != 0.0f) json_write_f32(w, v.reach);
    json_end_array(w);
}
JsonValue to_json_value(const TowerDeath& v) {
    if (v.reach != 0.0f) return json_array({json_u64(v.tile), json_u64(v.tower), json_u64(v.side), json_f32(v.reach)});
    return json_array({json_u64(v.tile), json_u64(v.tower), json_u64(v.side)});
}

// Three floats in the order x, y, t. Since they share one type, a single conditional picks the
// member.
bool read_json(JsonReader& r, Reveal& v) {
    return read_tuple(r, 3, [&](size_t i) { return read_f32(r, i == 0 ? v.x : i == 1 ? v.y : v.t); });
}
void write_json(JsonWriter& w, const Reveal& v) {
    json_begin_array(w);
    json_write_f32(w, v.x);
    json_write_f32(w, v.y);
    json_write_f32(w, v.t);
    json_end_array(w);
}
JsonValue to_json_value(const Reveal& v) { return json_array({json_f32(v.x), json_f32(v.y), json_f32(v.t)}); }

// The form is [tile, t], an integer and a float, so each index calls its own reader.
bool read_json(JsonReader& r, TileTimer& v) {
    return read_tuple(r, 2, [&](size_t i) { return i == 0 ? read_json(r, v.tile) : read_f32(r, v.t); });
}
void write_json(JsonWriter& w, const TileTimer& v) {
    json_begin_array(w);
    json_write_u64(w, v.tile);
    json_write_f32(w, v.t);
    json_end_array(w);
}
JsonValue to_json_value(const TileTimer& v) { return json_array({json_u64(v.tile), json_f32(v.t)}); }

// The order is unit, offer, left. The first two are written as unsigned integers and the last as a
// float.
bool read_json(JsonReader& r, TraderVisit& v) {
    return read_tuple(r, 3, [&](size_t i) {
        return i == 0 ? read_json(r, v.unit) : i == 1 ? read_json(r, v.offer) : read_f32(r, v.left);
    });
}
void write_json(JsonWriter& w, const TraderVisit& v) {
    json_begin_array(w);
    json_write_u64(w, v.unit);
    json_write_u64(w, v.offer);
    json_write_f32(w, v.left);
    json_end_array(w);
}
JsonValue to_json_value(const TraderVisit& v) { return json_array({json_u64(v.unit), json_u64(v.offer), json_f32(v.left)}); }

// The order is time, gold, creatures, power. creatures is the one integer among floats, so its
// position matters to the readers chosen below.
bool read_json(JsonReader& r, StatSample& v) {
    return read_tuple(r, 4, [&](size_t i) {
        switch (i) {
            case 0: return read_f32(r, v.time);
            case 1: return read_f32(r, v.gold);
            case 2: return read_json(r, v.creatures);
            // read_tuple was asked for 4 elements, so the index left over here is 3.
            default: return read_f32(r, v.power);
        }
    });
}
void write_json(JsonWriter& w, const StatSample& v) {
    json_begin_array(w);
    json_write_f32(w, v.time);
    json_write_f32(w, v.gold);
    json_write_u64(w, v.creatures);
    json_write_f32(w, v.power);
    json_end_array(w);
}
JsonValue to_json_value(const StatSample& v) {
    return json_array({json_f32(v.time), json_f32(v.gold), json_u64(v.creatures), json_f32(v.power)});
}

// The order is kind, amount, tile. The tile goes through the overloads in all three functions, so
// its form follows its type, while the other two name their number form directly.
bool read_json(JsonReader& r, GoldDeposit& v) {
    return read_tuple(r, 3, [&](size_t i) {
        return i == 0 ? read_json(r, v.kind) : i == 1 ? read_f32(r, v.amount) : read_json(r, v.tile);
    });
}
void write_json(JsonWriter& w, const GoldDeposit& v) {
    json_begin_array(w);
    json_write_u64(w, v.kind);
    json_write_f32(w, v.amount);
    write_json(w, v.tile);
    json_end_array(w);
}
JsonValue to_json_value(const GoldDeposit& v) {
    return json_array({json_u64(v.kind), json_f32(v.amount), to_json_value(v.tile)});
}

// Works like Job: a bare name, or {name: count} for kinds that have a count. `v` is set only after
// the whole form was read.
bool read_json(JsonReader& r, Goal& v) {
    size_t index = 0;
    uint32_t count = 0;
    bool ok = read_tagged(
        r, "enum GoalKind", goal_names, index,
        [](size_t i) { return goal_has_count(static_cast<GoalKind>(i)); },
        [&](size_t) { return read_json(r, count); });
    if (!ok) return false;
    v.kind = static_cast<GoalKind>(index);
    // A kind without a count gets 0 and does not keep the count of the goal that was in `v`
    // before.
    v.count = goal_has_count(v.kind) ? count : 0;
    return true;
}
void write_json(JsonWriter& w, const Goal& v) {
    size_t i = static_cast<size_t>(v.kind);
    if (i >= std::size(goal_names)) return json_write_u64(w, i);
    // This test mirrors the one in the reader, which refuses a bare name for a kind with a count.
    if (!goal_has_count(v.kind)) return json_write_string(w, goal_names[i]);
    json_begin_object(w);
    json_key(w, goal_names[i]);
    json_write_u64(w, v.count);
    json_end_object(w);
}
JsonValue to_json_value(const Goal& v) { return value_of_text(v); }

// Elements go through the same null-tolerant float reader as the small forms. GameStats names this
// pair in its table, because a list read by the plain overload would not choose that reader.
bool read_f32_list(JsonReader& r, std::vector<float>& v) { return read_json_list<read_f32_null_keeps>(r, v); }
void write_f32_list(JsonWriter& w, const std::vector<float>& v) { write_json(w, v); }

// ---- records ----------------------------------------------------------------------------------

#define BM_RECORD_FUNCTIONS(T, table)                                                   \
    bool read_json(JsonReader& r, T& v) { return read_record(r, v, table); }            \
    void write_json(JsonWriter& w, const T& v) { write_record(w, v, table); }           \
    JsonValue to_json_value(const T& v) { return record_to_value(v, table); }

// A watched tile field reads and writes as the value it holds.
template <class T>
bool read_json(JsonReader& r, Watched<T>& field) {
    // Starts from the current value, so an element reader that leaves its target untouched changes
    // nothing.
    T value = field.v;
    if (!read_json(r, value)) return false;
    // Assigns to the field as a whole and not to its `v`, so the change passes through the
    // assignment of Watched. A fault returns before this line and leaves the field as it was.
    field = value;
    return true;
}
template <class T>
void write_json(JsonWriter& w, const Watched<T>& field) {
    // Reading the held value is no change, so `v` is used directly.
    write_json(w, field.v);
}
template <class T>
JsonValue to_json_value(const Watched<T>& field) {
    return to_json_value(field.v);
}

// The object form of a tile, used where the map's `t` is an array and not packed text. Unlike the
// packed record it holds `v` beside the other fields. The first nine keys are required, while rf,
// rs and mb may be missing.
constexpr JsonField<Tile> tile_fields[] = {
    json_field<&Tile::k>("k", req),  json_field<&Tile::o>("o", req),   json_field<&Tile::h>("h", req_f),
    json_field<&Tile::g>("g", req),  json_field<&Tile::m>("m", req),   json_field<&Tile::r>("r", req),
    json_field<&Tile::f>("f", req_f), json_field<&Tile::b>("b", req),  json_field<&Tile::v>("v", req),
    json_field<&Tile::rf>("rf", def), json_field<&Tile::rs>("rs", def), json_field<&Tile::mb>("mb", def),
};
constexpr JsonRecord<Tile> tile_record{"Tile", tile_fields};
// These overloads let a list of tiles be read element by element, which read_tiles_in relies on
// for the array form.
BM_RECORD_FUNCTIONS(Tile, tile_record)

constexpr JsonField<Ent> ent_fields[] = {
    json_field<&Ent::id>("id", req),
    json_field<&Ent::kind>("kind", req),
    json_field<&Ent::hero>("hero", req),
    json_field<&Ent::x>("x", req_f),
    json_field<&Ent::y>("y", req_f),
    json_field<&Ent::hp>("hp", req_f),
    json_field<&Ent::max_hp>("max_hp", req_f),
    json_field<&Ent::level>("level", req),
    json_field<&Ent::xp>("xp", req_f),
    json_field<&Ent::job>("job", req),
    json_field<&Ent::path>("path", req),
    json_field<&Ent::timer>("timer", req_f),
    json_field<&Ent::cd>("cd", req_f),
    json_field<&Ent::think>("think", req_f),
    json_field<&Ent::repath>("repath", req_f),
    json_field<&Ent::carry>("carry", req),
    json_field<&Ent::carry_res>("carry_res", def),
    json_field<&Ent::hunger>("hunger", req_f),
    json_field<&Ent::energy>("energy", req_f),
    json_field<&Ent::happy>("happy", req_f),
    json_field<&Ent::bed>("bed", req),  // optional: absent reads as none, the array form must hold it
    json_field<&Ent::alive>("alive", req),
    json_field<&Ent::held>("held", req),
    json_field<&Ent::anim>("anim", req_f),
    json_field<&Ent::flash>("flash", req_f),
    json_field<&Ent::face>("face", req_f),
    json_field<&Ent::dir>("dir", def_f),
    json_field<&Ent::moving>("moving", req),
    json_field<&Ent::working>("working", req),
    json_field<&Ent::slow>("slow", def_f),
    json_field<&Ent::captive>("captive", def),
    json_field<&Ent::carrier>("carrier", def),
    json_field<&Ent::torture_t>("torture_t", def_f),
    json_field<&Ent::skill_cd>("skill_cd", def_f),
    json_field<&Ent::waypoint>("waypoint", req),  // optional, like bed
    json_field<&Ent::boost>("boost", def_f),
    json_field<&Ent::stun>("stun", def_f),
    json_field<&Ent::haste>("haste", def_f),
    json_field<&Ent::shield>("shield", def_f),
    json_field<&Ent::invis>("invis", def_f),
    json_field<&Ent::plague>("plague", def_f),
    json_field<&Ent::name>("name", def),
    json_field<&Ent::kills>("kills", def),
    json_field<&Ent::bane>("bane", def),
    json_field<&Ent::ab_cd>("ab_cd", def_f),
    json_field<&Ent::mood_t>("mood_t", def_f),
    json_field<&Ent::guard>("guard", req),
    json_field<&Ent::home>("home", def),
    json_field<&Ent::patrol>("patrol", def),
    json_field<&Ent::patrol_k>("patrol_k", def),
    json_field<&Ent::settled>("settled", def),
    json_field<&Ent::pay_due>("pay_due", def_f),
    json_field<&Ent::pay_t>("pay_t", def_f),
    json_field<&Ent::side>("side", def),
    json_field<&Ent::target>("target", def),
    json_field<&Ent::chained>("chained", def),
    json_field<&Ent::boss>("boss", def),
    json_field<&Ent::gear>("gear", def),
};
// Stops the build when a row is dropped or added without changing this number. It counts rows
// only: a wrong key or two swapped rows would pass.
static_assert(std::size(ent_fields) == 58);
constexpr JsonRecord<Ent> ent_record{"Ent", ent_fields};
// Ent reads into the object it is given, with no clearing beforehand, unlike MasterState below.
BM_RECORD_FUNCTIONS(Ent, ent_record)

constexpr JsonField<Torch> torch_fields[] = {
    json_field<&Torch::wall>("wall", req), json_field<&Torch::dir>("dir", req), json_field<&Torch::stand>("stand", def),
};
// wall and dir must be present, while a torch without stand still reads.
constexpr JsonRecord<Torch> torch_record{"Torch", torch_fields};
BM_RECORD_FUNCTIONS(Torch, torch_record)

constexpr JsonField<Tower> tower_fields[] = {
    json_field<&Tower::id>("id", req),       json_field<&Tower::kind>("kind", req),
    json_field<&Tower::tile>("tile", req),   json_field<&Tower::level>("level", req),
    json_field<&Tower::hp>("hp", req_f),     json_field<&Tower::cd>("cd", req_f),
    json_field<&Tower::aim>("aim", req_f),   json_field<&Tower::flash>("flash", req_f),
    json_field<&Tower::hero>("hero", def),   json_field<&Tower::rune_final>("rune_final", def),
};
// A tower without hero or rune_final still reads; the other eight keys are required. hp, cd, aim
// and flash take the float option.
constexpr JsonRecord<Tower> tower_record{"Tower", tower_fields};
BM_RECORD_FUNCTIONS(Tower, tower_record)

constexpr JsonField<Trap> trap_fields[] = {
    json_field<&Trap::id>("id", req),
    json_field<&Trap::kind>("kind", req),
    json_field<&Trap::tile>("tile", req),
    json_field<&Trap::stage>("stage", req),
    json_field<&Trap::crate_tile>("crate_tile", req),
    json_field<&Trap::progress>("progress", req_f),
    json_field<&Trap::cd>("cd", req_f),
    json_field<&Trap::hp>("hp", req_f),
    json_field<&Trap::locked>("locked", req),
    json_field<&Trap::carrier>("carrier", req),
    json_field<&Trap::fired>("fired", req_f),
    json_field<&Trap::aim>("aim", req_f),
    json_field<&Trap::revealed>("revealed", def),
    json_field<&Trap::sprung>("sprung", def),
};
// revealed and sprung may be missing. The other twelve are required, among them crate_tile and
// carrier, which carry no note of being optional as Ent's bed does.
constexpr JsonRecord<Trap> trap_record{"Trap", trap_fields};
BM_RECORD_FUNCTIONS(Trap, trap_record)

constexpr JsonField<Roller> roller_fields[] = {
    json_field<&Roller::x>("x", req_f),   json_field<&Roller::y>("y", req_f), json_field<&Roller::dx>("dx", req_f),
    json_field<&Roller::dy>("dy", req_f), json_field<&Roller::t>("t", req_f), json_field<&Roller::hit>("hit", req),
};
// Five floats and hit, and no row is defaulted, so a roller has to be saved with its complete
// state.
constexpr JsonRecord<Roller> roller_record{"Roller", roller_fields};
BM_RECORD_FUNCTIONS(Roller, roller_record)

constexpr JsonField<Cloud> cloud_fields[] = {
    json_field<&Cloud::x>("x", req_f), json_field<&Cloud::y>("y", req_f), json_field<&Cloud::t>("t", req_f),
};
// Here the position and t are keyed, so unlike Reveal, which has the same three names, a cloud is
// not written by the small array form.
constexpr JsonRecord<Cloud> cloud_record{"Cloud", cloud_fields};
BM_RECORD_FUNCTIONS(Cloud, cloud_record)

constexpr JsonField<MissionState> mission_fields[] = {
    json_field<&MissionState::index>("index", req),
    json_field<&MissionState::goals>("goals", req),
    json_field<&MissionState::tools>("tools", req),
    json_field<&MissionState::waves>("waves", req),
    json_field<&MissionState::wave_limit>("wave_limit", req),
    json_field<&MissionState::gate_defenders>("gate_defenders", req),
    json_field<&MissionState::heart>("heart", req),
    json_field<&MissionState::time_limit>("time_limit", req_f),
    json_field<&MissionState::shards>("shards", req),
};
// No row is defaulted, so a new field added with req would make existing saves fail to read; one
// that old saves lack needs def or def_f.
constexpr JsonRecord<MissionState> mission_record{"MissionState", mission_fields};
BM_RECORD_FUNCTIONS(MissionState, mission_record)

constexpr JsonField<Rival> rival_fields[] = {
    json_field<&Rival::side>("side", req),
    json_field<&Rival::core>("core", req),
    json_field<&Rival::hp>("hp", req_f),
    json_field<&Rival::alive>("alive", req),
    json_field<&Rival::radius>("radius", req),
    json_field<&Rival::grow_t>("grow_t", req_f),
    json_field<&Rival::spawn_t>("spawn_t", req_f),
    json_field<&Rival::attack_t>("attack_t", req_f),
    json_field<&Rival::difficulty>("difficulty", req),
    json_field<&Rival::power>("power", req_f),
    json_field<&Rival::gift_t>("gift_t", def_f),
    json_field<&Rival::think_t>("think_t", def_f),
    json_field<&Rival::attacking>("attacking", def),
    json_field<&Rival::army0>("army0", def_f),
    json_field<&Rival::focus>("focus", def),
    json_field<&Rival::defending>("defending", def),
};
// The first ten rows are required and the six from gift_t on may be missing. Making one of those
// six required would refuse documents that lack it.
constexpr JsonRecord<Rival> rival_record{"Rival", rival_fields};
BM_RECORD_FUNCTIONS(Rival, rival_record)

constexpr JsonField<Weather> weather_fields[] = {
    json_field<&Weather::kind>("kind", req),       json_field<&Weather::shown>("shown", req),
    json_field<&Weather::level>("level", req_f),   json_field<&Weather::left>("left", req_f),
    json_field<&Weather::strike_t>("strike_t", req_f), json_field<&Weather::flash>("flash", req_f),
};
// kind and shown are separate required keys, and neither is derived from the other on reading. The
// four remaining rows take the float option.
constexpr JsonRecord<Weather> weather_record{"Weather", weather_fields};
BM_RECORD_FUNCTIONS(Weather, weather_record)

constexpr JsonField<GameStats> stats_fields[] = {
    json_field<&GameStats::c, read_f32_list, write_f32_list>("c", def),
    json_field<&GameStats::samples>("samples", def),
    json_field<&GameStats::sample_t>("sample_t", def_f),
};
// The three rows are defaulted, so an empty object is a valid GameStats.
constexpr JsonRecord<GameStats> stats_record{"GameStats", stats_fields};
BM_RECORD_FUNCTIONS(GameStats, stats_record)

constexpr JsonField<Talents> talents_fields[] = {
    json_field<&Talents::xp>("xp", req_f),
    json_field<&Talents::lv>("lv", req),
};
// Both rows are required. xp takes the float option and lv the plain one.
constexpr JsonRecord<Talents> talents_record{"Talents", talents_fields};
BM_RECORD_FUNCTIONS(Talents, talents_record)

constexpr JsonField<Fallen> fallen_fields[] = {
    json_field<&Fallen::kind>("kind", req),   json_field<&Fallen::name>("name", req),
    json_field<&Fallen::level>("level", req), json_field<&Fallen::kills>("kills", req),
    json_field<&Fallen::bane>("bane", req),   json_field<&Fallen::time>("time", req_f),
    json_field<&Fallen::when>("when", def),
};
// `when` is the one row that may be missing; an entry without it still reads.
constexpr JsonRecord<Fallen> fallen_record{"Fallen", fallen_fields};
BM_RECORD_FUNCTIONS(Fallen, fallen_record)

constexpr JsonField<Memorial> memorial_fields[] = {
    json_field<&Memorial::tile>("tile", req), json_field<&Memorial::kind>("kind", req),
    json_field<&Memorial::name>("name", req), json_field<&Memorial::level>("level", req),
};
// Repeats tile, kind, name and level as values of its own, so a memorial can be read without
// looking up another record.
constexpr JsonRecord<Memorial> memorial_record{"Memorial", memorial_fields};
BM_RECORD_FUNCTIONS(Memorial, memorial_record)

constexpr JsonField<Grave> grave_fields[] = {
    json_field<&Grave::tile>("tile", req), json_field<&Grave::t>("t", req_f), json_field<&Grave::tried>("tried", req),
};
// t takes the float option, while tile and tried are plain; the three are required.
constexpr JsonRecord<Grave> grave_record{"Grave", grave_fields};
BM_RECORD_FUNCTIONS(Grave, grave_record)

constexpr JsonField<DwarfCave> cave_fields[] = {
    json_field<&DwarfCave::at>("at", req), json_field<&DwarfCave::base>("base", req),
};
// Both keys are required, so a cave with only one of its two places is a fault.
constexpr JsonRecord<DwarfCave> cave_record{"DwarfCave", cave_fields};
BM_RECORD_FUNCTIONS(DwarfCave, cave_record)

constexpr JsonField<Events> events_fields[] = {json_field<&Events::t>("t", req_f)};
// Even with a single field this stays an object, {"t": 1.5} and not a bare 1.5, so further keys
// can be added without changing the form.
constexpr JsonRecord<Events> events_record{"Events", events_fields};
BM_RECORD_FUNCTIONS(Events, events_record)

constexpr JsonField<Trading> trading_fields[] = {
    json_field<&Trading::t>("t", req_f),
    json_field<&Trading::here>("here"),  // optional: a missing key is no trader; the array form needs it
};
// t is required even when no trader is present, since `here` alone is optional.
constexpr JsonRecord<Trading> trading_record{"Trading", trading_fields};
BM_RECORD_FUNCTIONS(Trading, trading_record)

constexpr JsonField<BridgeWork> bridgework_fields[] = {
    json_field<&BridgeWork::burning>("burning", req),
    json_field<&BridgeWork::wear>("wear", req),
    json_field<&BridgeWork::cooled>("cooled", def),
    json_field<&BridgeWork::watch_t>("watch_t", def_f),
};
// burning and wear are required. cooled and watch_t may be missing, the second with the float
// option.
constexpr JsonRecord<BridgeWork> bridgework_record{"BridgeWork", bridgework_fields};
BM_RECORD_FUNCTIONS(BridgeWork, bridgework_record)

constexpr JsonField<WoodWork> woodwork_fields[] = {
    json_field<&WoodWork::regrow>("regrow", req),
    json_field<&WoodWork::growing>("growing", def),
};
// regrow is required, but growing may be missing, so a document with regrow alone still reads.
constexpr JsonRecord<WoodWork> woodwork_record{"WoodWork", woodwork_fields};
BM_RECORD_FUNCTIONS(WoodWork, woodwork_record)

// Every field may be missing, at the end of the array form too, and takes its zero value.
constexpr JsonField<MasterState> master_fields[] = {
    json_field<&MasterState::side>("side", def),
    json_field<&MasterState::owner>("owner", def),
    json_field<&MasterState::core>("core", def),
    json_field<&MasterState::core_hp>("core_hp", def_f),
    json_field<&MasterState::gold>("gold", def_f),
    json_field<&MasterState::wood>("wood", def_f),
    json_field<&MasterState::mana>("mana", def_f),
    json_field<&MasterState::payday>("payday", def_f),
    json_field<&MasterState::payday_warned>("payday_warned", def),
    json_field<&MasterState::hand>("hand", def),
    json_field<&MasterState::flag>("flag", def),
    json_field<&MasterState::reserve>("reserve", def_f),
    json_field<&MasterState::incoming>("incoming", def),
    json_field<&MasterState::training_bill>("training_bill", def_f),
    json_field<&MasterState::counts>("counts", def),
    json_field<&MasterState::room_level>("room_level", def),
    json_field<&MasterState::gear_stock>("gear_stock", def),
    json_field<&MasterState::gear_work>("gear_work", def_f),
    json_field<&MasterState::guard_marks>("guard_marks", def),
    json_field<&MasterState::attack_marks>("attack_marks", def),
    json_field<&MasterState::springs>("springs", def),
    json_field<&MasterState::known>("known", def),
    json_field<&MasterState::researchable>("researchable", def),
    json_field<&MasterState::research>("research", def_f),
    json_field<&MasterState::forge_work>("forge_work", def_f),
    json_field<&MasterState::rune_free>("rune_free", def),
    json_field<&MasterState::rune_final>("rune_final", def),
    json_field<&MasterState::rune_next>("rune_next", def),
    json_field<&MasterState::portal_timer>("portal_timer", def_f),
    json_field<&MasterState::punch_ready>("punch_ready", def_f),
    json_field<&MasterState::talents>("talents", def),
};
// Guards the number of rows as for Ent, and again says nothing about the keys. A new field needs
// its row and a new number here.
static_assert(std::size(master_fields) == 31);
constexpr JsonRecord<MasterState> master_record{"MasterState", master_fields};

// Read into a zeroed record: the reading defaults are zero values, not a new master's.
bool read_json(JsonReader& r, MasterState& v) {
    // This step is why the reader is written out and not made by the macro. It also means that the
    // former content of `v` is gone even when the read fails.
    v = MasterState{};
    return read_record(r, v, master_record);
}
// Writing and value conversion need no preparation and use the same table as the reader, so the
// keys agree in all three.
void write_json(JsonWriter& w, const MasterState& v) { write_record(w, v, master_record); }
JsonValue to_json_value(const MasterState& v) { return record_to_value(v, master_record); }

#undef BM_RECORD_FUNCTIONS

}  // namespace bm
