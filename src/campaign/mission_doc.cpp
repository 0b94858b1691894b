// mission_doc: one mission of a campaign file, its JSON form as written and read, and the lobby's
// value form of a mission list.
#include "campaign/mission_doc.h"

#include "script/triggers.h"
#include "script/zones.h"

#include <array>
#include <cmath>

namespace bm {

namespace {

// Reads and writes the missions of a campaign file as JSON text, and builds the same missions as
// JSON values for the lobby. Constant field tables tie each key to a member and, where the type's
// own reader is not enough, to a special one; read_record, write_record and record_to_value all
// work from these tables. Maps stand apart, since their kind decides which keys count, and so have
// hand-written functions in each direction. In the value form, zones are built by hand as well.
constexpr std::array<std::string_view, 2> map_kind_names = {"Random", "Fixed"};

// A float of a written document: null (a non-finite value when written) keeps the default; a
// number beyond the f32 range is refused, since it could not be written back.
constexpr JsonFieldOptions float_options = json_defaulted_null_default;

// Only the first letter is looked at here; json_read_null then checks the whole word. A null
// coordinate becomes 0 and not the member's earlier value, so [null, 12.5] reads as (0, 12.5).
bool read_coordinate(JsonReader& r, float& out) {
    if (json_peek(r) == 'n') {
        out = 0.0f;
        return json_read_null(r);
    }
    return read_finite_f32(r, out);
}

bool read_pos(JsonReader& r, std::pair<float, float>& out) {
    return json_detail::read_fixed(r, 2, "a tuple of size 2", [&](size_t i) {
        return read_coordinate(r, i == 0 ? out.first : out.second);
    });
}

bool read_opt_script(JsonReader& r, std::optional<ScriptDoc>& out) { return read_script_doc(r, out); }
bool read_zone_list(JsonReader& r, std::vector<ZoneDoc>& out) { return read_zone_doc(r, out); }
// Emptied first, so that scripts a reused mission held before do not mix with those read.
bool read_scripts(JsonReader& r, MissionScripts& out) {
    out = MissionScripts{};
    return read_mission_scripts(r, out);
}

constexpr JsonField<BranchDoc> branch_fields[] = {
    json_field<&BranchDoc::id>("id", json_defaulted),
    json_field<&BranchDoc::goal>("goal", json_defaulted),
    json_field<&BranchDoc::title>("title", json_defaulted),
    json_field<&BranchDoc::next>("next", json_defaulted),
    json_field<&BranchDoc::priority>("priority", json_defaulted),
};
constexpr JsonRecord<BranchDoc> branch_record{"BranchDoc", branch_fields};

constexpr JsonField<GenDoc> gen_fields[] = {
    json_field<&GenDoc::rivers>("rivers", json_defaulted),
    json_field<&GenDoc::lava>("lava", json_defaulted),
    json_field<&GenDoc::forts>("forts", json_defaulted),
    json_field<&GenDoc::rivals>("rivals", json_defaulted),
    json_field<&GenDoc::difficulty>("difficulty", json_defaulted),
    json_field<&GenDoc::surface>("surface", json_defaulted),
};
constexpr JsonRecord<GenDoc> gen_record{"GenDoc", gen_fields};

// "kind" is not listed, since read_map_doc has taken it out before this record is read. "game" is
// not defaulted: a Fixed map must bring it.
constexpr JsonField<MapDoc> fixed_fields[] = {
    json_field<&MapDoc::game>("game"),
};
constexpr JsonRecord<MapDoc> fixed_record{"MapDoc::Fixed", fixed_fields,
                                          JsonRecordKind::StructVariant};

// The order is part of the format: keys are written in it, and a mission given as an array fills
// the members by position. A key put in the middle would shift the later ones in such arrays. A
// null for gold, first_wave or time_limit keeps 3000, 300 or 0.
constexpr JsonField<MissionDoc> mission_fields[] = {
    json_field<&MissionDoc::key>("key", json_defaulted),
    json_field<&MissionDoc::title>("title", json_defaulted),
    json_field<&MissionDoc::story>("story", json_defaulted),
    json_field<&MissionDoc::size>("size", json_defaulted),
    json_field<&MissionDoc::seed>("seed", json_defaulted),
    json_field<&MissionDoc::gold, read_finite_f32>("gold", float_options),
    json_field<&MissionDoc::portals>("portals", json_defaulted),
    json_field<&MissionDoc::treasures>("treasures", json_defaulted),
    json_field<&MissionDoc::goals>("goals", json_defaulted),
    json_field<&MissionDoc::waves>("waves", json_defaulted),
    json_field<&MissionDoc::wave_limit>("wave_limit", json_defaulted),
    json_field<&MissionDoc::first_wave, read_finite_f32>("first_wave", float_options),
    json_field<&MissionDoc::time_limit, read_finite_f32>("time_limit", float_options),
    json_field<&MissionDoc::next>("next", json_defaulted),
    json_field<&MissionDoc::branches, read_branches>("branches", json_defaulted),
    json_field<&MissionDoc::zones, read_zone_list>("zones", json_defaulted),
    json_field<&MissionDoc::script, read_opt_script>("script", json_defaulted),
    json_field<&MissionDoc::map, read_map_doc>("map", json_defaulted),
    json_field<&MissionDoc::gen, read_gen_doc>("gen", json_defaulted),
    json_field<&MissionDoc::scripts, read_scripts>("scripts", json_defaulted),
    json_field<&MissionDoc::pos, read_pos>("pos", json_defaulted),
};
constexpr JsonRecord<MissionDoc> mission_record{"MissionDoc", mission_fields};

// JSON has no NaN or infinity, so those go out as null.
JsonValue f32_value(float v) { return std::isfinite(v) ? json_f32(v) : json_null(); }

JsonValue point_value(const std::optional<MapPoint>& p) {
    if (!p) return json_null();
    return json_array({f32_value(p->x), f32_value(p->y)});
}

JsonValue opt_f32_value(const std::optional<float>& v) { return v ? f32_value(*v) : json_null(); }

// Zones with their floats widened exactly.
JsonValue zone_value(const ZoneDoc& z) {
    JsonValue o = json_object();
    json_set(o, "name", json_string(z.name));
    json_set(o, "shape", json_string(z.shape));
    json_set(o, "at", point_value(z.at));
    json_set(o, "radius", opt_f32_value(z.radius));
    // A zone without a tile list gives null, one with an empty list gives []; the two stay apart.
    JsonValue tiles = json_null();
    if (z.tiles) {
        tiles = json_array();
        for (const TilePoint& t : *z.tiles) {
            tiles.items.push_back(json_array({json_i64(t.x), json_i64(t.y)}));
        }
    }
    json_set(o, "tiles", std::move(tiles));
    json_set(o, "from", point_value(z.from));
    json_set(o, "to", point_value(z.to));
    json_set(o, "width", opt_f32_value(z.width));
    return o;
}

}  // namespace

bool read_json(JsonReader& r, BranchDoc& b) { return read_record(r, b, branch_record); }
void write_json(JsonWriter& w, const BranchDoc& b) { write_record(w, b, branch_record); }
JsonValue to_json_value(const BranchDoc& b) { return record_to_value(b, branch_record); }

bool read_branches(JsonReader& r, std::vector<BranchDoc>& out) { return read_json(r, out); }

bool read_json(JsonReader& r, GenDoc& g) { return read_record(r, g, gen_record); }
void write_json(JsonWriter& w, const GenDoc& g) { write_record(w, g, gen_record); }
JsonValue to_json_value(const GenDoc& g) { return record_to_value(g, gen_record); }

bool read_gen_doc(JsonReader& r, GenDoc& out) {
    // A mission starts with rivers and forts at 1, which is meant for one without "gen". The reset
    // first puts them to GenDoc's own 0, so {"lava": 2} gives rivers 0, lava 2, forts 0 and
    // difficulty 1.
    out = GenDoc{};
    return read_record(r, out, gen_record);
}

bool read_map_doc(JsonReader& r, MapDoc& out) {
    size_t variant = 0;
    JsonValue rest;
    // The "kind" key may stand after the others, so the whole object is gathered before the
    // choice. `variant` is an index into map_kind_names, 0 for Random and 1 for Fixed; the writers
    // below use the same numbers, so the order of the names must not change alone.
    if (!json_gather_tagged(r, "kind", "internally tagged enum MapDoc", map_kind_names, variant,
                            rest)) {
        return false;
    }
    // Done only after the gathering has worked, so a fault there leaves `out` as it was; for
    // Random it also drops a game text held before.
    out = MapDoc{};
    if (variant == 0) return true;  // a Random map carries nothing; other keys are ignored
    out.kind = MapKind::Fixed;
    return json_read_gathered(r, rest, out, [](JsonReader& g, MapDoc& m) {
        return read_record(g, m, fixed_record);
    });
}

bool read_json(JsonReader& r, MapDoc& m) { return read_map_doc(r, m); }

void write_json(JsonWriter& w, const MapDoc& m) {
    json_begin_object(w);
    json_key(w, "kind");
    json_write_string(w, map_kind_names[m.kind == MapKind::Fixed ? 1 : 0]);
    if (m.kind == MapKind::Fixed) {
        json_key(w, "game");
        json_write_string(w, m.game);
    }
    json_end_object(w);
}

JsonValue to_json_value(const MapDoc& m) {
    JsonValue o = json_object();
    json_set(o, "kind", json_string(std::string(map_kind_names[m.kind == MapKind::Fixed ? 1 : 0])));
    if (m.kind == MapKind::Fixed) json_set(o, "game", json_string(m.game));
    return o;
}

bool read_json(JsonReader& r, MissionDoc& m) { return read_record(r, m, mission_record); }
void write_mission_doc(JsonWriter& w, const MissionDoc& m) { write_record(w, m, mission_record); }
void write_json(JsonWriter& w, const MissionDoc& m) { write_mission_doc(w, m); }

bool read_missions(JsonReader& r, std::vector<MissionDoc>& out) { return read_json(r, out); }

bool read_zone_doc_bytes(std::string_view bytes, std::vector<ZoneDoc>& out, std::string& error) {
    JsonReader r = json_reader(bytes);
    std::vector<ZoneDoc> zones;
    // json_finish makes text after the list a fault. The list is read into a local, so on a fault
    // `out` keeps its old zones and only `error` is set.
    if (!read_zone_doc(r, zones) || !json_finish(r)) {
        error = json_error_message(r);
        return false;
    }
    out = std::move(zones);
    return true;
}

JsonValue mission_to_value(const MissionDoc& m) {
    JsonValue o = record_to_value(m, mission_record);
    // Replaces the zones the record put there with ones from zone_value, whose floats are widened
    // exactly; the other members stay as the record gave them.
    JsonValue zones = json_array();
    for (const ZoneDoc& z : m.zones) zones.items.push_back(zone_value(z));
    json_set(o, "zones", std::move(zones));
    return o;
}

JsonValue to_json_value(const MissionDoc& m) { return mission_to_value(m); }

bool missions_to_value(const std::vector<MissionDoc>& missions, std::vector<JsonValue>& out) {
    for (const MissionDoc& m : missions) out.push_back(mission_to_value(m));
    return true;
}

MissionDoc clone_mission_doc(const MissionDoc& m) { return m; }

}  // namespace bm
