// zones: the JSON form of a mission's zones, which missions and the interpreter's state carry.
#include "script/zones.h"

#include <cmath>
#include <optional>

namespace bm {

namespace {

// Reads and writes zones through one field table, in which the geometry keys carry their own read
// and write functions. read_or_none turns a reader of a plain value into one for an optional, with
// null for none, and the writers give null back for none. Floats pass through read_finite_f32,
// which refuses numbers that would become infinite, while tile coordinates are written as i64. The
// closing functions apply the table to one zone or to a whole list.
bool read_point(JsonReader& r, MapPoint& p) {
    return json_detail::read_fixed(r, 2, "a tuple of size 2", [&](size_t i) {
        return read_finite_f32(r, i == 0 ? p.x : p.y);
    });
}

bool read_tile_point(JsonReader& r, TilePoint& p) {
    return json_detail::read_fixed(r, 2, "a tuple of size 2", [&](size_t i) {
        return read_json(r, i == 0 ? p.x : p.y);
    });
}

bool read_tile_list(JsonReader& r, std::vector<TilePoint>& out) {
    return read_json_list<read_tile_point>(r, out);
}

// Null is none; anything else is read by `Read`.
template <typename T, bool (*Read)(JsonReader&, T&)>
bool read_or_none(JsonReader& r, std::optional<T>& out) {
    if (r.failed) return false;
    // The first character settles it, since null is the only JSON value that starts with n.
    if (json_peek(r) == 'n') {
        out.reset();
        return json_read_null(r);
    }
    // `out` holds a value from here on, even if Read fails midway, so the result and not `out`
    // tells whether reading worked.
    out.emplace();
    return Read(r, *out);
}

void write_point(JsonWriter& w, const std::optional<MapPoint>& p) {
    if (!p) return json_write_null(w);
    json_begin_array(w);
    json_write_f32(w, p->x);
    json_write_f32(w, p->y);
    json_end_array(w);
}

void write_tiles(JsonWriter& w, const std::optional<std::vector<TilePoint>>& tiles) {
    // None and an empty list stay apart: none is written as null, an empty list as [].
    if (!tiles) return json_write_null(w);
    json_begin_array(w);
    for (const TilePoint& t : *tiles) {
        json_begin_array(w);
        json_write_i64(w, t.x);
        json_write_i64(w, t.y);
        json_end_array(w);
    }
    json_end_array(w);
}

void write_float(JsonWriter& w, const std::optional<float>& v) {
    if (!v) return json_write_null(w);
    json_write_f32(w, *v);
}

constexpr auto read_opt_point = read_or_none<MapPoint, read_point>;
constexpr auto read_opt_tiles = read_or_none<std::vector<TilePoint>, read_tile_list>;
// A null radius or width ends in read_or_none as none and doesn't reach the null case of
// read_finite_f32; a null coordinate inside a point does.
constexpr auto read_opt_float = read_or_none<float, read_finite_f32>;

constexpr JsonField<ZoneDoc> zone_fields[] = {
    json_field<&ZoneDoc::name>("name", json_defaulted),
    json_field<&ZoneDoc::shape>("shape", json_defaulted),
    json_field<&ZoneDoc::at, read_opt_point, write_point>("at", json_defaulted),
    json_field<&ZoneDoc::radius, read_opt_float, write_float>("radius", json_defaulted),
    json_field<&ZoneDoc::tiles, read_opt_tiles, write_tiles>("tiles", json_defaulted),
    json_field<&ZoneDoc::from, read_opt_point, write_point>("from", json_defaulted),
    json_field<&ZoneDoc::to, read_opt_point, write_point>("to", json_defaulted),
    json_field<&ZoneDoc::width, read_opt_float, write_float>("width", json_defaulted),
};
constexpr JsonRecord<ZoneDoc> zone_record{"ZoneDoc", zone_fields};

}  // namespace

// Null is what the game writes for a value that was not finite: it keeps `out`, the field's
// default, so that every script document the game wrote reads back.
bool read_finite_f32(JsonReader& r, float& out) {
    if (r.failed) return false;
    int c = json_peek(r);
    if (c == 'n') return json_read_null(r);
    // Checking the first character gives a string or an object a type fault before the number
    // reader sees it.
    if (c != '-' && (c < '0' || c > '9')) return json_invalid_type(r, "f32");
    JsonNumber n;
    if (!json_read_number(r, n) || !json_number_f32(r, n, out)) return false;
    if (std::isfinite(out)) return true;
    std::string found;
    // The f32 is already infinite here, so a floating-point number is converted again as f64 to be
    // quoted: 3.5e38 is too large for f32 but fits there.
    if (n.kind == JsonNumberKind::Float) {
        double d = 0;
        if (!json_number_f64(r, n, d)) return false;
        found = json_describe_float(d);
    } else {
        found = json_describe_integer(n);
    }
    return json_fail(r, json_invalid_value_text(found, "f32"));
}

bool read_json(JsonReader& r, ZoneDoc& z) { return read_record(r, z, zone_record); }
void write_json(JsonWriter& w, const ZoneDoc& z) { write_record(w, z, zone_record); }
JsonValue to_json_value(const ZoneDoc& z) { return record_to_value(z, zone_record); }

bool read_zone_doc(JsonReader& r, std::vector<ZoneDoc>& out) { return read_json(r, out); }

void write_zones(JsonWriter& w, const std::vector<ZoneDoc>& zones) {
    json_key(w, "zones");
    write_json(w, zones);
}

}  // namespace bm
