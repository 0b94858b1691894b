// map_json: packed tiles and bit sets, and the map record of the Game document.
#include "save/map_json.h"

#include "base/base64.h"
#include "save/record_json.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace bm {

namespace {

// Converts the map to and from JSON, with the tile grid as run-length coded binary records in
// base64 and the flag lists as counted bit strings. On writing, tile_bytes lays out the count, the
// variants and the runs, and append_packed_tiles adds them as text to the output. On reading,
// read_tiles_in takes that text through unpack_tiles, or reads a plain array of tile objects. The
// table map_fields ties these codecs to the map's keys. encode_tile, decode_tile and same_record
// share one byte layout and have to change together.
constexpr size_t tile_record_size = 23;
constexpr size_t run_size = 2 + tile_record_size;
// The largest count two bytes can hold, so a map of 65536 equal tiles takes two runs, of 65535 and
// 1.
constexpr uint32_t max_run = 65535;

void put_u32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
uint32_t get_u32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint32_t bits_of(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return u;
}
float float_of(uint32_t u) {
    float f = 0;
    std::memcpy(&f, &u, 4);
    return f;
}

// The record holds no `v`; its words are h, g, f, r, b.
void encode_tile(const Tile& t, uint8_t* p) {
    p[0] = static_cast<uint8_t>(t.k);
    p[1] = static_cast<uint8_t>(t.o);
    // Bits from the lowest: m, rf, two for rs, three for mb. With m set, rf clear, rs 2 and mb 5
    // the byte is 1 + 8 + 80 = 89.
    p[2] = static_cast<uint8_t>((t.m ? 1 : 0) | (t.rf ? 2 : 0) | ((t.rs & 3) << 2) | ((t.mb & 7) << 4));
    put_u32(p + 3, bits_of(t.h));
    put_u32(p + 7, static_cast<uint32_t>(t.g));
    put_u32(p + 11, bits_of(t.f));
    put_u32(p + 15, t.r);
    put_u32(p + 19, t.b);
}

Tile decode_tile(const uint8_t* p) {
    Tile t;
    // A kind or side byte outside its enum becomes Rock or None, so damaged data cannot put an
    // invalid enum value into a tile.
    t.k = p[0] < tile_kind_count ? static_cast<TileKind>(p[0]) : TileKind::Rock;
    t.o = p[1] < side_count ? static_cast<Side>(p[1]) : Side::None;
    t.m = (p[2] & 1) != 0;
    t.rf = (p[2] & 2) != 0;
    t.rs = static_cast<uint8_t>((p[2] >> 2) & 3);
    t.mb = static_cast<uint8_t>((p[2] >> 4) & 7);
    t.h = float_of(get_u32(p + 3));
    t.g = static_cast<int32_t>(get_u32(p + 7));
    t.f = float_of(get_u32(p + 11));
    t.r = get_u32(p + 15);
    t.b = get_u32(p + 19);
    // The variant is stored apart from the record; unpack_tiles fills it in once the runs are
    // expanded.
    t.v = 0;
    return t;
}

constexpr std::string_view untagged_text = "data did not match any variant of untagged enum TilesIn";

}  // namespace

namespace {

// Whether two tiles give the same record: exactly the bytes encode_tile writes, compared without
// writing them (the floats by their bits).
bool same_record(const Tile& a, const Tile& b) {
    // v is left out, so tiles that differ in variant alone still share a run. Comparing float bits
    // keeps 0.0 and -0.0 apart and lets a NaN match itself.
    return a.k.v == b.k.v && a.o.v == b.o.v && a.m == b.m && a.rf.v == b.rf.v && ((a.rs ^ b.rs) & 3) == 0 &&
           ((a.mb ^ b.mb) & 7) == 0 && bits_of(a.h) == bits_of(b.h) && a.g.v == b.g.v && bits_of(a.f) == bits_of(b.f) &&
           a.r.v == b.r.v && a.b.v == b.b.v;
}

// The bytes of the packed tiles: the count, the variants two bits each, then the runs. Made in a
// buffer the thread keeps, so an autosave does not fault in fresh pages for it every time.
std::span<const uint8_t> tile_bytes(const std::vector<Tile>& tiles) {
    // The returned span points into this buffer, so it holds only until the next call on the same
    // thread.
    thread_local std::vector<uint8_t> buf;
    const size_t n = tiles.size();
    // Rounds up to whole variant bytes: 5 tiles need 2, so the runs start at byte 6.
    const size_t head = 4 + (n + 3) / 4;
    // Drops the runs of the previous call. Old bytes left in the head do no harm, as the count and
    // the variant loop overwrite them.
    buf.resize(head);
    put_u32(buf.data(), static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; i += 4) {
        uint8_t packed = 0;
        for (size_t j = i; j < std::min(i + 4, n); ++j) {
            // Tile j sits at bit 2 * (j % 4): variants 1, 0, 2, 3 pack to 1 + 32 + 192 = 225.
            packed |= static_cast<uint8_t>((tiles[j].v & 3) << (2 * (j % 4)));
        }
        buf[4 + i / 4] = packed;
    }
    size_t i = 0;
    while (i < n) {
        const Tile& first = tiles[i];
        uint32_t len = 1;
        while (i + len < n && len < max_run && same_record(first, tiles[i + len])) ++len;
        uint8_t run[run_size];
        run[0] = static_cast<uint8_t>(len);
        run[1] = static_cast<uint8_t>(len >> 8);
        encode_tile(first, run + 2);
        buf.insert(buf.end(), run, run + run_size);
        i += len;
    }
    return buf;
}

}  // namespace

void append_packed_tiles(std::string& out, const std::vector<Tile>& tiles) {
    out += "v2:";
    base64_append(out, tile_bytes(tiles));
}

std::string pack_tiles(const std::vector<Tile>& tiles) {
    std::string text;
    append_packed_tiles(text, tiles);
    return text;
}

Result<std::vector<Tile>> unpack_tiles(std::string_view text) {
    if (!text.starts_with("v2:")) return Error{"bad tile data"};
    auto bytes = base64_decode(text.substr(3));
    if (!bytes || bytes->size() < 4) return Error{"bad tile data"};
    const std::vector<uint8_t>& b = *bytes;
    const uint64_t n = get_u32(b.data());
    // Checked before reserving, so a damaged count cannot ask for a huge block of memory.
    if (n > max_map_tiles) return Error{"map too large"};
    std::vector<Tile> tiles;
    if (n == 0) return tiles;
    tiles.reserve(n);
    size_t pos = 4 + (n + 3) / 4;
    while (tiles.size() < n) {
        // pos may already lie past the end of short data. That test comes first because the
        // subtraction is unsigned and would wrap.
        if (pos > b.size() || b.size() - pos < run_size) return Error{"bad tile data"};
        uint32_t len = uint32_t{b[pos]} | uint32_t{b[pos + 1]} << 8;
        Tile t = decode_tile(b.data() + pos + 2);
        // Cuts a run that goes past the count. A run of length 0 adds nothing, but pos still
        // advances, so the loop ends when the data does.
        size_t take = std::min<size_t>(len, n - tiles.size());
        tiles.insert(tiles.end(), take, t);
        pos += run_size;
    }
    // The variant bytes are known to exist here, since at least one whole run was read from behind
    // them.
    for (size_t i = 0; i < n; ++i) tiles[i].v = static_cast<uint8_t>((b[4 + i / 4] >> (2 * (i % 4))) & 3);
    return tiles;
}

std::string pack_bits(const std::vector<bool>& bits) {
    std::vector<uint8_t> buf((bits.size() + 7) / 8);
    for (size_t i = 0; i < bits.size(); ++i) {
        if (bits[i]) buf[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    }
    return std::to_string(bits.size()) + ":" + base64_encode(buf);
}

std::vector<bool> unpack_bits(std::string_view text) {
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) return {};
    std::string_view count_text = text.substr(0, colon);
    if (count_text.starts_with('+')) count_text.remove_prefix(1);
    if (count_text.empty()) return {};
    uint64_t count = 0;
    for (char c : count_text) {
        if (c < '0' || c > '9') return {};
        count = count * 10 + static_cast<uint64_t>(c - '0');
        if (count > max_map_tiles) return {};  // also stops before any overflow
    }
    std::vector<bool> bits(count, false);
    auto bytes = base64_decode(text.substr(colon + 1));
    if (!bytes) return bits;
    // A short payload leaves the remaining flags false, and surplus bytes are ignored.
    for (size_t i = 0; i < count && i / 8 < bytes->size(); ++i) bits[i] = ((*bytes)[i / 8] >> (i % 8)) & 1;
    return bits;
}

bool read_tiles_in(JsonReader& r, std::vector<Tile>& tiles) {
    if (r.failed) return false;
    int c = json_peek(r);
    if (c == '"') {
        std::string_view text;
        if (!json_string_view(r, text)) return false;
        auto unpacked = unpack_tiles(text);
        if (!unpacked) return json_fail(r, unpacked.error());
        tiles = std::move(*unpacked);
        return true;
    }
    // Anything but a string is first parsed whole, so broken JSON keeps its own fault, while a
    // wrong shape or a bad tile gives the one general text. `tiles` is replaced only on success.
    JsonValue value;
    if (!read_json(r, value)) return false;
    if (value.type != JsonType::Array) return json_fail(r, untagged_text);
    auto list = json_read_from_value<std::vector<Tile>>(value, [](JsonReader& g, std::vector<Tile>& out) {
        return read_json(g, out);
    });
    if (!list) return json_fail(r, untagged_text);
    tiles = std::move(*list);
    return true;
}

// Neither "v2:" nor base64 needs escaping: the text goes into the document as it is made.
void write_tiles_v2(JsonWriter& w, const std::vector<Tile>& tiles) {
    json_begin_raw_value(w);
    w.out.push_back('"');
    append_packed_tiles(w.out, tiles);
    w.out.push_back('"');
}

// A value of another type is a fault, but bad text inside the string is not: unpack_bits then
// falls back to no flags or to all false.
bool read_bitset_b64(JsonReader& r, std::vector<bool>& bits) {
    if (r.failed) return false;
    if (json_peek(r) != '"') return json_invalid_type(r, "a string");
    std::string_view text;
    if (!json_string_view(r, text)) return false;
    bits = unpack_bits(text);
    return true;
}

void write_bitset_b64(JsonWriter& w, const std::vector<bool>& bits) { json_write_string(w, pack_bits(bits)); }

namespace {

constexpr JsonFieldOptions def = json_defaulted;
constexpr JsonFieldOptions never_written{.presence = JsonPresence::Defaulted, .written = JsonWritten::Never};

// The strings are the saved keys, independent of the member names, so changing one changes the
// document.
constexpr JsonField<Map> map_fields[] = {
    json_field<&Map::w>("w", def),
    json_field<&Map::h>("h", def),
    json_field<&Map::t, read_tiles_in, write_tiles_v2>("t"),
    json_field<&Map::core>("core"),
    json_field<&Map::portals>("portals", def),
    json_field<&Map::portal>("portal", never_written),
    json_field<&Map::gate>("gate"),
    json_field<&Map::treasures>("treasures", def),
    json_field<&Map::explored, read_bitset_b64, write_bitset_b64>("explored", def),
    json_field<&Map::sky, read_bitset_b64, write_bitset_b64>("sky", def),
    json_field<&Map::upgrades>("upgrades", def),
};
constexpr JsonRecord<Map> map_record{"Map", map_fields};

}  // namespace

bool read_json(JsonReader& r, Map& map) { return read_record(r, map, map_record); }
void write_json(JsonWriter& w, const Map& map) { write_record(w, map, map_record); }
JsonValue to_json_value(const Map& map) { return record_to_value(map, map_record); }

}  // namespace bm
