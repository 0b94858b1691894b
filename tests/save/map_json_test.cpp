// Tests for the packed tile grid, the packed bit sets and the map record.
#include "save/map_json.h"

#include "base/base64.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bm {
namespace {

std::vector<uint8_t> packed_bytes(const std::string& text) {
    auto b = base64_decode(std::string_view(text).substr(3));
    return b ? *b : std::vector<uint8_t>{};
}

Tile zero_tile() {
    Tile t;
    t.h = 0.0f;
    return t;
}

TEST(PackedTiles, ByteImagesOfTheWorkedExamples) {
    Tile a = zero_tile(), b = zero_tile();
    a.v = 1;
    b.v = 2;
    EXPECT_EQ(pack_tiles({a, b}), "v2:AgAAAAkCAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");

    Tile e = zero_tile();
    e.k = TileKind::Earth;
    e.o = Side::Player;
    e.h = 6.0f;
    e.m = true;
    e.rf = true;
    e.rs = 1;
    e.v = 3;
    // Four bytes of count, low byte first, then one byte of variants holding 3, then the run:
    // length 1, 0, kind 1, owner 1, flags 7 from m, rf and rs together, and the height 6.0 as 0,
    // 0, 0xc0, 0x40. Zeros fill the run up to its 25 bytes.
    std::vector<uint8_t> want = {1, 0, 0, 0, 3, 1, 0, 1, 1, 7, 0, 0, 0xc0, 0x40};
    want.resize(4 + 1 + 25, 0);
    EXPECT_EQ(packed_bytes(pack_tiles({e})), want);

    EXPECT_EQ(pack_tiles({}), "v2:AAAAAA==");
}

TEST(PackedTiles, RoundTripKeepsEveryFieldAndSplitsRunsByBytes) {
    std::vector<Tile> tiles(10, zero_tile());
    tiles[3].h = -0.0f;  // equal as a number, not as bytes
    tiles[5].g = -7;
    tiles[6].r = 99;
    tiles[6].b = 12;
    tiles[7].f = 2.5f;
    tiles[8].mb = 7;
    tiles[9].v = 3;  // the variant alone does not split a run
    std::string text = pack_tiles(tiles);
    auto back = unpack_tiles(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*back)[i], tiles[i]);
    }
    // The comparison with == takes -0.0 and 0.0 as equal, so the loop above cannot tell whether
    // the sign came back.
    EXPECT_TRUE(std::signbit((*back)[3].h));
    // runs: 0-2, 3, 4, 5, 6, 7, 8, 9 joins nothing after 8 (9 is equal to 0-2 and 4 but not adjacent)
    std::vector<uint8_t> bytes = packed_bytes(text);
    // Four bytes of count, three of variants because ten tiles at four to a byte need (10 + 3) / 4
    // = 3, and eight runs of 25 bytes: 207 in all.
    EXPECT_EQ(bytes.size(), 4 + 3 + 8 * 25);
}

TEST(PackedTiles, LongRunsSplitAtTheCountLimit) {
    // A run's length has 16 bits, so 70000 equal tiles make runs of 65535 and 4465. The bytes are
    // looked at directly because unpack_tiles refuses more than 65536 tiles.
    std::vector<Tile> tiles(70000, zero_tile());
    std::vector<uint8_t> bytes = packed_bytes(pack_tiles(tiles));
    ASSERT_EQ(bytes.size(), 4 + 17500 + 2 * 25);
    size_t first = 4 + 17500;
    EXPECT_EQ(bytes[first] | bytes[first + 1] << 8, 65535);
    EXPECT_EQ(bytes[first + 25] | bytes[first + 26] << 8, 4465);
}

std::string packed_of(std::vector<uint8_t> bytes) { return "v2:" + base64_encode(bytes); }

std::vector<uint8_t> header(uint32_t n) {
    std::vector<uint8_t> b = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                              static_cast<uint8_t>(n >> 24)};
    b.resize(4 + (n + 3) / 4, 0);
    return b;
}

// Appends one run of 25 bytes, five given and twenty zero. The length is not checked against the
// count in the header, so a test can make the two disagree.
void add_run(std::vector<uint8_t>& b, uint16_t len, uint8_t kind, uint8_t owner, uint8_t flags) {
    b.push_back(static_cast<uint8_t>(len));
    b.push_back(static_cast<uint8_t>(len >> 8));
    b.push_back(kind);
    b.push_back(owner);
    b.push_back(flags);
    b.resize(b.size() + 20, 0);
}

TEST(PackedTiles, ReadingFaultsAndLenientBytes) {
    struct Case {
        std::string text;
        std::string fault;  // empty: reads
        size_t tiles = 0;
    };
    // cut announces three tiles and its run covers two, which is refused; long_run goes past three
    // and is cut there. big sits exactly on the limit of 65536 and needs a second run, as one
    // length reaches 65535.
    std::vector<uint8_t> cut = header(3);
    add_run(cut, 2, 0, 0, 0);
    std::vector<uint8_t> long_run = header(3);
    add_run(long_run, 0, 0, 0, 0);
    add_run(long_run, 500, 0, 0, 0);
    std::vector<uint8_t> big = header(65536);
    add_run(big, 65535, 0, 0, 0);
    add_run(big, 1, 0, 0, 0);
    const Case cases[] = {
        {"v2:", "bad tile data"},
        {"v3:AAAAAA==", "bad tile data"},
        {"AAAAAA==", "bad tile data"},
        {"v2:AAA", "bad tile data"},      // fewer than 4 bytes
        {"v2:!!!!", "bad tile data"},     // not base64
        {packed_of(cut), "bad tile data"},
        {packed_of(header(65537)), "map too large"},
        {"v2:AAAAAA==", "", 0},
        {packed_of(long_run), "", 3},     // a run of 0 adds nothing, a long one is cut
        {packed_of(big), "", 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        auto got = unpack_tiles(c.text);
        if (c.fault.empty()) {
            ASSERT_TRUE(got) << got.error();
            EXPECT_EQ(got->size(), c.tiles);
        } else {
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error(), c.fault);
        }
    }
}

TEST(PackedTiles, OutOfRangeBytesAreTakenInRange) {
    std::vector<uint8_t> b = header(1);
    // Kind 200 and owner 9 name nothing and become Rock and None. With the flag bits all set, rs
    // and mb take their largest values, 3 and 7.
    add_run(b, 1, 200, 9, 0xff);
    auto got = unpack_tiles(packed_of(b));
    ASSERT_TRUE(got);
    const Tile& t = (*got)[0];
    EXPECT_EQ(t.k, TileKind::Rock);
    EXPECT_EQ(t.o, Side::None);
    EXPECT_EQ(t.rs, 3);
    EXPECT_EQ(t.mb, 7);
    Tile wide = zero_tile();
    // Writing keeps the low two bits of rs and the low three of mb: 5 is 101 in binary and gives
    // 1, 9 is 1001 and gives 1.
    wide.rs = 5;
    wide.mb = 9;
    auto back = unpack_tiles(pack_tiles({wide}));
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[0].rs, 1);
    EXPECT_EQ((*back)[0].mb, 1);
}

TEST(PackedBits, WrittenForms) {
    EXPECT_EQ(pack_bits({}), "0:");
    EXPECT_EQ(pack_bits({true}), "1:AQ==");
    // Bits fill a byte from the lowest up: places 0, 2 and 3 give 1 + 4 + 8 = 13, and the ninth
    // bit starts a second byte with 1.
    EXPECT_EQ(pack_bits({true, false, true, true, false, false, false, false, true}), "9:DQE=");
}

TEST(PackedBits, ReadForms) {
    struct Case {
        std::string text;
        std::vector<bool> bits;
    };
    // The count decides how many bits come back. Bits that the data lacks or that cannot be
    // decoded are false, surplus bits are left out, and a count that is no number or is above
    // 65536 gives an empty set.
    const Case cases[] = {
        {"9:DQE=", {true, false, true, true, false, false, false, false, true}},
        {"+9:DQE=", {true, false, true, true, false, false, false, false, true}},
        {"3:", {false, false, false}},
        {"2:***", {false, false}},
        {"12:AQ==", {true, false, false, false, false, false, false, false, false, false, false, false}},
        {"2:/w==", {true, true}},
        {"no colon", {}},
        {"x:AQ==", {}},
        {"+:AQ==", {}},
        {":AQ==", {}},
        {"65537:", {}},
        {"18446744073709551615:", {}},
        {"99999999999999999999999:", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(unpack_bits(c.text), c.bits);
    }
    EXPECT_EQ(unpack_bits("65536:").size(), 65536u);
}

Result<Map> map_from(std::string_view text) {
    return json_read_document<Map>(text, [](JsonReader& r, Map& m) { return read_json(r, m); });
}

TEST(MapRecord, ReadsDefaultsAndRefusesWrongTileForms) {
    // A record without w and h is 64 by 64, even with no tiles. The lone portal stays in its own
    // field here; moving it into portals happens when a whole game is read.
    auto m = map_from(R"({"t":"v2:AAAAAA==","core":[1,2],"gate":[3,4],"portal":[5,7]})");
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m->w, 64u);
    EXPECT_EQ(m->h, 64u);
    EXPECT_EQ(m->portal, (TilePoint{5, 7}));
    EXPECT_TRUE(m->portals.empty());

    auto plain = map_from(R"({"t":[{"k":"Earth","o":"Player","h":6,"g":0,"m":false,"r":0,"f":0,"b":0,"v":2}],"core":[0,0],"gate":[0,0]})");
    ASSERT_TRUE(plain) << plain.error();
    ASSERT_EQ(plain->t.size(), 1u);
    EXPECT_EQ(plain->t[0].k, TileKind::Earth);
    EXPECT_EQ(plain->t[0].v, 2);

    // A string is taken as the packed form, so "v2:" gets the tile-data message, whereas a tile
    // without k or a bare number matches neither form. explored must be a packed string as well,
    // not an array.
    const std::pair<std::string, std::string> faults[] = {
        {R"({"t":[{"o":"None","h":6,"g":0,"m":false,"r":0,"f":0,"b":0,"v":0}],"core":[0,0],"gate":[0,0]})",
         "data did not match any variant of untagged enum TilesIn"},
        {R"({"t":5,"core":[0,0],"gate":[0,0]})", "data did not match any variant of untagged enum TilesIn"},
        {R"({"t":"v2:","core":[0,0],"gate":[0,0]})", "bad tile data"},
        {R"({"t":"v2:AAAAAA==","gate":[0,0]})", "missing field `core`"},
        {R"({"t":"v2:AAAAAA==","core":[0,0],"gate":[0,0],"explored":[true]})", "invalid type"},
    };
    for (const auto& [text, fault] : faults) {
        SCOPED_TRACE(text);
        auto got = map_from(text);
        ASSERT_FALSE(got);
        EXPECT_NE(got.error().find(fault), std::string::npos) << got.error();
    }
}

TEST(MapRecord, WrittenWithoutPortalAndReadBack) {
    Map m;
    m.w = 2;
    m.h = 1;
    m.t = {zero_tile(), zero_tile()};
    m.t[1].k = TileKind::Gold;
    m.core = {1, 0};
    m.portals = {{0, 0}};
    m.portal = TilePoint{9, 9};
    m.explored = {true, false};
    m.upgrades = {{2, 5, 3}};
    std::string text = json_to_text(m);
    EXPECT_EQ(text.find("\"portal\""), std::string::npos);
    auto back = map_from(text);
    ASSERT_TRUE(back);
    m.portal.reset();
    EXPECT_EQ(*back, m);
}

}  // namespace
}  // namespace bm
