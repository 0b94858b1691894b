// module_test: the XM and MOD readers, their tolerance and their two errors.
#include "audio/module.h"

#include <gtest/gtest.h>

#include "base/rng.h"
#include "module_builder.h"

namespace bm {
namespace {

using test::build_mod;
using test::build_xm;
using test::delta8;
using test::ModSetup;
using test::pack_cells;
using test::XmInstrumentSetup;
using test::XmPatternSetup;
using test::XmSampleSetup;
using test::XmSetup;

// Feeds files made by the module builder to decode_module and checks what comes back, for XM first
// and then MOD. Valid songs are compared field by field, while odd headers, loops and counts show
// which values are clamped, cut or dropped. Damaged and oversized input has to end in a bounded
// module or a known error text. The tests reach the reader through decode_ok, which reports a
// failure and carries on with an empty Module, through decode_error, or directly where both
// outcomes are allowed.
Module decode_ok(const std::string& bytes) {
    Result<Module> r = decode_module(bytes);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? std::move(*r) : Module{};
}

// Success gives a text that matches no expected error, so a comparison then fails with a readable
// message.
std::string decode_error(const std::string& bytes) {
    Result<Module> r = decode_module(bytes);
    return r.ok() ? "(decoded)" : r.error();
}

// One song with a value in nearly every field. The corruption test cuts and changes the same
// bytes, so extending it widens both tests.
XmSetup small_song() {
    XmSetup setup;
    setup.title = "Dripping Stone";
    setup.orders = {0, 1, 0};
    setup.restart = 1;
    setup.channels = 2;
    setup.speed = 5;
    setup.bpm = 140;
    // Four rows of two channels, indexed row * 2 + channel: cells[3] is row 1, channel 1, and
    // cells[5] is row 2, channel 1.
    std::vector<PatternCell> cells(4 * 2);
    cells[0] = {.note = 49, .instrument = 1, .volume = 0x30, .effect = 0, .param = 0};
    // 97 is the XM key-off note.
    cells[3] = {.note = 97};
    cells[5] = {.note = 0, .instrument = 2, .volume = 0, .effect = 0x0C, .param = 0x20};
    setup.patterns.push_back(XmPatternSetup{.rows = 4, .packed = pack_cells(cells)});
    setup.patterns.push_back(XmPatternSetup{.rows = 2, .packed = {}});

    XmInstrumentSetup ins;
    ins.sample_map[48] = 0;
    // The second point's y of 80 is above the 64 an envelope may reach, and type 0b111 turns on
    // the envelope, its sustain and its loop together.
    ins.volume_envelope = {.points = {{0, 64}, {10, 80}, {20, 0}}, .count = 3, .sustain_point = 1, .loop_start = 0,
                           .loop_end = 2, .type = 0b111};
    ins.pan_envelope = {.points = {{0, 32}}, .count = 1, .type = 0};  // off: bit 0 clear
    ins.vibrato_type = 1;
    ins.vibrato_sweep = 2;
    ins.vibrato_depth = 3;
    ins.vibrato_rate = 4;
    ins.fadeout = 512;
    // The steps from 64 to -64 and from 127 to -128 do not fit in 8 signed bits as plain
    // differences, so they go through the wrap in the delta coding.
    ins.samples.push_back(XmSampleSetup{.bytes = delta8({0, 64, -64, 127, -128, 0}), .loop_start = 2, .loop_length = 3,
                                       .volume = 40, .finetune = -16, .type = 1, .pan = 200, .relative_note = -12});
    setup.instruments.push_back(ins);
    setup.instruments.push_back(XmInstrumentSetup{});  // no samples
    return setup;
}

TEST(XmReader, DecodesHeaderPatternsInstrumentsAndSamples) {
    const Module m = decode_ok(build_xm(small_song()));
    EXPECT_EQ(m.title, "Dripping Stone");
    // The file holds 256 order bytes; the list is cut to the declared three.
    EXPECT_EQ(m.orders, (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(m.restart, 1u);
    EXPECT_EQ(m.channels, 2u);
    EXPECT_EQ(m.channel_pans, (std::vector<uint8_t>{128, 128}));
    EXPECT_TRUE(m.linear);
    EXPECT_EQ(m.speed, 5u);
    EXPECT_EQ(m.bpm, 140u);

    ASSERT_EQ(m.patterns.size(), 2u);
    const Pattern& p = m.patterns[0];
    ASSERT_EQ(p.rows, 4u);
    // Four rows of two would be eight cells. Code that indexes cells therefore has to check the
    // size first.
    ASSERT_EQ(p.cells.size(), 6u);  // the two empty cells at the end are not kept
    EXPECT_EQ(p.cells[0].note, 49);
    EXPECT_EQ(p.cells[0].instrument, 1);
    EXPECT_EQ(p.cells[0].volume, 0x30);
    EXPECT_EQ(p.cells[3].note, 97);
    EXPECT_EQ(p.cells[5].instrument, 2);
    EXPECT_EQ(p.cells[5].effect, 0x0C);
    EXPECT_EQ(p.cells[5].param, 0x20);
    EXPECT_TRUE(m.patterns[1].cells.empty());  // packed size 0: all empty, nothing kept

    ASSERT_EQ(m.instruments.size(), 2u);
    const Instrument& ins = m.instruments[0];
    EXPECT_TRUE(ins.volume_envelope.enabled);
    EXPECT_TRUE(ins.volume_envelope.sustain);
    EXPECT_TRUE(ins.volume_envelope.looped);
    ASSERT_EQ(ins.volume_envelope.points.size(), 3u);
    EXPECT_EQ(ins.volume_envelope.points[1].y, 64);  // 80 is capped
    EXPECT_EQ(ins.volume_envelope.loop_end, 2);
    EXPECT_FALSE(ins.pan_envelope.enabled);
    EXPECT_EQ(ins.vibrato_depth, 3);
    EXPECT_EQ(ins.vibrato_rate, 4);
    EXPECT_EQ(ins.fadeout, 512);

    ASSERT_EQ(ins.samples.size(), 1u);
    const Sample& s = ins.samples[0];
    // 8-bit values are divided by 128, so -128 becomes exactly -1 while 127 stays just below 1.
    EXPECT_EQ(s.data, (std::vector<float>{0.0f, 0.5f, -0.5f, 127.0f / 128.0f, -1.0f, 0.0f}));
    EXPECT_EQ(s.loop_kind, LoopKind::Forward);
    // For 8-bit data the loop bytes in the file equal values, so they arrive unchanged.
    EXPECT_EQ(s.loop_start, 2u);
    EXPECT_EQ(s.loop_length, 3u);
    EXPECT_EQ(s.volume, 40);
    EXPECT_EQ(s.finetune, -16);
    EXPECT_EQ(s.pan, 200);
    EXPECT_EQ(s.relative_note, -12);

    // An instrument without samples keeps its place in the list, so the numbers of later ones
    // would not shift.
    EXPECT_TRUE(m.instruments[1].samples.empty());
    EXPECT_FALSE(m.instruments[1].volume_envelope.enabled);
}

// Channels are held to 1..32, speed to at least 1 and tempo to at least 32. Each case pairs the
// raw header values with the ones expected after that.
TEST(XmReader, ClampsHeaderValues) {
    struct Case {
        uint16_t channels, speed, bpm;
        uint32_t want_channels, want_speed, want_bpm;
    };
    // The first case lies below every lower limit, the second has 40 channels and a tempo one
    // below the limit, and the third passes unchanged.
    for (const Case& c : {Case{0, 0, 0, 1, 1, 32}, Case{40, 3, 31, 32, 3, 32}, Case{32, 31, 255, 32, 31, 255}}) {
        SCOPED_TRACE(c.channels);
        XmSetup setup;
        setup.channels = c.channels;
        setup.speed = c.speed;
        setup.bpm = c.bpm;
        const Module m = decode_ok(build_xm(setup));
        EXPECT_EQ(m.channels, c.want_channels);
        // The pan list is sized from the clamped count, not from the 0 or 40 in the header, so it
        // can be indexed by channel.
        EXPECT_EQ(m.channel_pans.size(), c.want_channels);
        EXPECT_EQ(m.speed, c.want_speed);
        EXPECT_EQ(m.bpm, c.want_bpm);
    }
}

TEST(XmReader, PatternRowsAndPackedData) {
    XmSetup setup;
    setup.channels = 2;
    // 0 rows becomes 1; 300 becomes 256.
    setup.patterns.push_back(XmPatternSetup{.rows = 0, .packed = {}});
    setup.patterns.push_back(XmPatternSetup{.rows = 300, .packed = {}});
    // Packed data that ends after one and a half cells: the rest stays empty.
    setup.patterns.push_back(XmPatternSetup{.rows = 2, .packed = {0x83, 10, 3, 20}});
    // In the last pattern 0x83 announces a note and an instrument, 10 and 3. The next byte, 20,
    // has bit 7 clear, so it is itself the note of a full five-byte cell.
    const Module m = decode_ok(build_xm(setup));
    ASSERT_EQ(m.patterns.size(), 3u);
    EXPECT_EQ(m.patterns[0].rows, 1u);
    EXPECT_EQ(m.patterns[1].rows, 256u);
    EXPECT_TRUE(m.patterns[1].cells.empty());
    // The rest stays empty, and trailing empty cells are not kept.
    const auto& cells = m.patterns[2].cells;
    // Two rows of two channels make four cells. The data reaches the second, and the other two are
    // empty and dropped.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].note, 10);
    EXPECT_EQ(cells[0].instrument, 3);
    EXPECT_EQ(cells[1].note, 20);  // a note byte whose other four bytes are missing
    EXPECT_EQ(cells[1].instrument, 0);
}

// Fifty bytes are declared and two are there at the end of the file. Missing pattern data is an
// error, unlike missing sample data, which is merely cut.
TEST(XmReader, PackedDataPastTheEndIsTruncatedPattern) {
    XmSetup setup;
    setup.patterns.push_back(XmPatternSetup{.rows = 4, .packed = {0x81, 1}, .packed_size = 50});
    EXPECT_EQ(decode_error(build_xm(setup)), "truncated pattern");
}

// Each case decodes one sample and compares its value count and loop. The two cover one rule:
// loops are given in bytes in the file, but in values after decoding.
TEST(XmReader, SixteenBitSamplesAndLoopRules) {
    struct Case {
        const char* name;
        XmSampleSetup sample;
        // Number of decoded values, which for 16-bit data is half the byte count, rounded down.
        size_t values;
        LoopKind kind;
        // Expected values, not bytes: start 2 and length 2 in a 16-bit sample become 1 and 1.
        uint64_t loop_start, loop_length;
    };
    const std::vector<Case> cases = {
        // 5 bytes of 16-bit deltas: 2 values, the odd byte dropped; loop bytes halved.
        {"16-bit", {.bytes = {0x00, 0x40, 0x00, 0x40, 0x7F}, .loop_start = 2, .loop_length = 2, .type = 0x11}, 2,
         LoopKind::Forward, 1, 1},
        {"type 3 loops forward", {.bytes = {1, 1, 1, 1}, .loop_start = 1, .loop_length = 2, .type = 3}, 4,
         LoopKind::Forward, 1, 2},
        {"ping-pong", {.bytes = {1, 1, 1, 1}, .loop_start = 0, .loop_length = 4, .type = 2}, 4, LoopKind::PingPong, 0, 4},
        {"length 0 means none", {.bytes = {1, 1, 1, 1}, .loop_start = 1, .loop_length = 0, .type = 1}, 4,
         LoopKind::None, 1, 0},
        {"start past the end", {.bytes = {1, 1, 1, 1}, .loop_start = 9, .loop_length = 2, .type = 1}, 4, LoopKind::None,
         9, 0},
        {"length cut at the end", {.bytes = {1, 1, 1, 1}, .loop_start = 2, .loop_length = 50, .type = 1}, 4,
         LoopKind::Forward, 2, 2},
        {"no loop bits", {.bytes = {1, 1, 1, 1}, .loop_start = 0, .loop_length = 2, .type = 0}, 4, LoopKind::None, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XmSetup setup;
        XmInstrumentSetup ins;
        ins.samples.push_back(c.sample);
        setup.instruments.push_back(ins);
        const Module m = decode_ok(build_xm(setup));
        ASSERT_EQ(m.instruments.size(), 1u);
        // at() throws if the reader gave no sample, which fails this case instead of reading out
        // of bounds.
        const Sample& s = m.instruments[0].samples.at(0);
        EXPECT_EQ(s.data.size(), c.values);
        EXPECT_EQ(s.loop_kind, c.kind);
        // The start survives even when the loop is dropped: with a start of 9 in four values the
        // kind is None and the length 0, yet 9 stays. Code that uses the start has to look at the
        // kind first.
        EXPECT_EQ(s.loop_start, c.loop_start);
        // A length that runs past the end is shortened: start 2 and length 50 in four values leave
        // 2.
        EXPECT_EQ(s.loop_length, c.loop_length);
    }
}

TEST(XmReader, SixteenBitDeltasWrap) {
    XmSetup setup;
    XmInstrumentSetup ins;
    // 0x4000, then +0x4000 (wraps to -0x8000), then +0x4000 again.
    ins.samples.push_back(XmSampleSetup{.bytes = {0x00, 0x40, 0x00, 0x40, 0x00, 0x40}, .type = 0x10});
    setup.instruments.push_back(ins);
    const Module m = decode_ok(build_xm(setup));
    // 16-bit values are divided by 32768: 0x4000 is 0.5, -0x8000 is -1, and -0x8000 + 0x4000 is
    // -0.5.
    EXPECT_EQ(m.instruments[0].samples[0].data, (std::vector<float>{0.5f, -1.0f, -0.5f}));
}

// The sample data is the last thing in the file, so a declared length beyond it has nothing more
// to read. The reader keeps what is there and reports no error.
TEST(XmReader, SampleDataCutAtTheEndOfTheFile) {
    XmSetup setup;
    XmInstrumentSetup ins;
    ins.samples.push_back(XmSampleSetup{.bytes = {5, 5, 5}, .length = 1000});
    // The first sample's claim of 1000 bytes already runs to the end of the file, so nothing is
    // left for this one.
    ins.samples.push_back(XmSampleSetup{.bytes = {}, .length = 10});
    setup.instruments.push_back(ins);
    const Module m = decode_ok(build_xm(setup));
    // The sample with no data still takes its place, so the note map's sample indexes keep their
    // meaning.
    ASSERT_EQ(m.instruments[0].samples.size(), 2u);
    EXPECT_EQ(m.instruments[0].samples[0].data.size(), 3u);
    EXPECT_TRUE(m.instruments[0].samples[1].data.empty());
}

// Every prefix of a valid file and a few thousand single-byte changes decode or fail with
// one of the reader's errors; none may crash or hang.
TEST(XmReader, TruncatedAndCorruptedFilesNeverCrash) {
    const std::string good = build_xm(small_song());
    // Starts with the empty string and stops one byte short of the whole file.
    for (size_t n = 0; n < good.size(); ++n) {
        Result<Module> r = decode_module(good.substr(0, n));
        // Success is allowed too, since a cut inside the sample data still decodes. A failure has
        // to carry one of the two known texts.
        if (!r) {
            EXPECT_TRUE(r.error() == "truncated pattern" || r.error() == "unknown MOD format") << r.error();
        }
    }
    // A fixed start state gives the same damage on each run, so a failure can be repeated.
    XorShift32 rng{.state = 12345};
    for (int i = 0; i < 3000; ++i) {
        std::string bad = good;
        // Up to three bytes change per round, as positions can repeat and a new byte can equal the
        // old one. The value is drawn before the position, because assignment evaluates its right
        // side first.
        for (int k = 0; k < 3; ++k) bad[rng_below(rng, static_cast<uint32_t>(bad.size()))] = static_cast<char>(rng_next(rng));
        Result<Module> r = decode_module(bad);
        if (r) {
            EXPECT_LE(r->channels, 32u);
            // Cells are addressed as row * channels + channel, so a longer list would hold cells
            // that no row and channel can name.
            for (const Pattern& p : r->patterns) EXPECT_LE(p.cells.size(), p.rows * r->channels);
        }
    }
}

// A file of a few kilobytes that declares the largest counts: nothing that no cell can
// reach is kept, so the result stays small.
TEST(XmReader, CraftedCountsStayBounded) {
    XmSetup setup;
    setup.channels = 32;
    // The setup itself has no patterns or instruments; just the two header fields claim 65535 of
    // each.
    setup.pattern_count = 65535;
    setup.instrument_count = 65535;
    std::string bytes = build_xm(setup);
    // 300 pattern headers of 256 rows with no packed data, then nothing: the remaining
    // patterns and all instruments lie past the end and read as zeros.
    for (int i = 0; i < 300; ++i) {
        // The same 9-byte header build_xm writes, appended by hand after the file header.
        test::put_u32(bytes, 9);
        test::put_u8(bytes, 0);
        test::put_u16(bytes, 256);
        test::put_u16(bytes, 0);
    }
    const Module m = decode_ok(bytes);
    // An order entry is one byte, so it can name patterns 0 to 255 and no more.
    EXPECT_EQ(m.patterns.size(), 256u);
    // Cells hold the instrument in one byte too, but 0 means none, which leaves 1 to 255.
    EXPECT_EQ(m.instruments.size(), 255u);

    // One instrument that declares 65535 samples.
    XmSetup many;
    XmInstrumentSetup ins;
    ins.samples.push_back(XmSampleSetup{.bytes = {1, 2}});
    many.instruments.push_back(ins);
    std::string one = build_xm(many);
    // The search finds the name field, which starts 4 bytes into the instrument header; neither
    // the title nor the tracker name contains the word. The sample count follows the size (4), the
    // name (22) and the type (1), 27 bytes into that header.
    const size_t count_at = one.find("instrument") - 4 + 27;
    // Both bytes of the 16-bit count become 0xFF, which declares 65535 samples while one is in the
    // file.
    one[count_at] = static_cast<char>(0xFF);
    one[count_at + 1] = static_cast<char>(0xFF);
    const Module big = decode_ok(one);
    // The note map names a sample with one byte, so more than 256 could not be reached.
    EXPECT_EQ(big.instruments[0].samples.size(), 256u);
}

// Counts the cells stored, not the rows and channels declared, and so stands for the memory a
// decoded pattern list takes.
size_t kept_cells(const Module& m) {
    size_t n = 0;
    for (const Pattern& p : m.patterns) n += p.cells.size();
    return n;
}

TEST(XmReader, EmptyPatternsCostNothingWhateverTheirHeadersClaim) {
    // A header length of 0 makes all 256 patterns read the one header after it, each claiming
    // 256 rows of 32 channels: 345 bytes that once decoded to 10.5 MB.
    XmSetup setup;
    setup.channels = 32;
    setup.pattern_count = 256;
    std::string bytes = build_xm(setup);
    // With a size of 0 the reader does not move on after this header, so the next pattern starts
    // at the same place.
    test::put_u32(bytes, 0);
    test::put_u8(bytes, 0);
    test::put_u16(bytes, 256);
    test::put_u16(bytes, 0);
    const Module m = decode_ok(bytes);
    ASSERT_EQ(m.patterns.size(), 256u);
    // The declared rows are kept although no cell is, so the pattern still lasts 256 rows when
    // played.
    EXPECT_EQ(m.patterns[255].rows, 256u);
    // Ties the cells kept to the size of the file, here 345 bytes, rather than to the counts it
    // claims.
    EXPECT_LE(kept_cells(m), bytes.size());
}

TEST(ModReader, PatternsPastTheEndOfTheFileCostNothing) {
    // 1,084 bytes naming pattern 255 with 32 channels: 256 patterns, none of them in the file.
    ModSetup setup;
    setup.tag = "32CH";
    setup.channels = 32;
    setup.song_length = 128;
    // The pattern count comes from the highest order entry plus one: 255 gives 256.
    setup.orders.fill(255);
    const std::string bytes = build_mod(setup);
    ASSERT_EQ(bytes.size(), 1084u);
    const Module m = decode_ok(bytes);
    ASSERT_EQ(m.patterns.size(), 256u);
    EXPECT_EQ(kept_cells(m), 0u);
}

// The four characters of the tag decide the channel count. Digits give it directly and are held to
// 1..32, so "0CHN" becomes 1 and "99CH" becomes 32, while the other tags are fixed names.
TEST(ModReader, ChannelCountFromTag) {
    struct Case {
        std::string tag;
        uint32_t channels;
    };
    for (const Case& c : std::vector<Case>{{"M.K.", 4}, {"M!K!", 4}, {"4CHN", 4}, {"FLT4", 4}, {"6CHN", 6},
                                           {"8CHN", 8}, {"CD81", 8}, {"OCTA", 8}, {"FLT8", 8}, {"2CHN", 2},
                                           {"12CH", 12}, {"0CHN", 1}, {"99CH", 32}}) {
        SCOPED_TRACE(c.tag);
        ModSetup setup;
        setup.tag = c.tag;
        EXPECT_EQ(decode_ok(build_mod(setup)).channels, c.channels);
    }
    // Near misses: an unknown word, letters in the wrong place and a first character that is no
    // digit.
    for (const std::string tag : {"ABCD", "1CH.", "X2CH"}) {
        ModSetup setup;
        setup.tag = tag;
        EXPECT_EQ(decode_error(build_mod(setup)), "unknown MOD format") << tag;
    }
    // An empty file has no tag at all and gets the same error.
    EXPECT_EQ(decode_error(""), "unknown MOD format");
}

TEST(ModReader, DecodesSongCellsAndSamples) {
    ModSetup setup;
    // The trailing spaces are padding and are expected to be gone after decoding.
    setup.title = "old song  ";
    setup.song_length = 2;
    setup.restart = 1;
    setup.orders[0] = 1;
    setup.orders[1] = 0;
    setup.orders[40] = 2;  // past the song length, still counts for the pattern count
    // The highest entry in the order table is 2, at place 40, so three patterns are expected
    // although the song plays just two.
    setup.patterns.resize(3);
    setup.patterns[0] = {{.period = 500, .instrument = 17, .effect = 0xC, .param = 0x20}, {.period = 0}, {.period = 856},
                        {.period = 113}};
    setup.patterns[1] = {{.period = 1000}, {.period = 110}, {.period = 832}};  // 832 ties 856 and 808
    setup.samples.resize(17);
    // The loop is given in words: start 1 is value 2, and length 2 would be 4 values, of which
    // just 2 are left before the end of the data.
    setup.samples[0] = {.values = {0, 64, -64, 127}, .finetune = 0x0F, .volume = 80, .loop_start_words = 1,
                       .loop_length_words = 2};
    setup.samples[16] = {.values = {1, 2, 3, 4, 5, 6}, .finetune = 0x07, .volume = 10, .loop_start_words = 1,
                        .loop_length_words = 1};
    const Module m = decode_ok(build_mod(setup));
    // This also shows that MOD songs start at speed 6 and 125 BPM without linear periods, none of
    // which the file states.
    EXPECT_EQ(m.title, "old song");
    EXPECT_EQ(m.orders, (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(m.restart, 1u);
    EXPECT_EQ(m.patterns.size(), 3u);
    EXPECT_FALSE(m.linear);
    EXPECT_EQ(m.speed, 6u);
    EXPECT_EQ(m.bpm, 125u);
    // The classic Amiga layout: the outer two channels to the left, the inner two to the right.
    EXPECT_EQ(m.channel_pans, (std::vector<uint8_t>{64, 192, 192, 64}));

    const auto& c = m.patterns[0].cells;
    EXPECT_EQ(c[0].note, 46);  // 500 is nearest to 508, index 9
    EXPECT_EQ(c[0].instrument, 17);
    EXPECT_EQ(c[0].effect, 0x0C);
    EXPECT_EQ(c[0].param, 0x20);
    EXPECT_EQ(c[0].volume, 0);
    EXPECT_EQ(c[1].note, 0);
    // Periods 856 and 113 are the ends of the table, notes 37 and 72, so index 9 above is note 46.
    EXPECT_EQ(c[2].note, 37);
    EXPECT_EQ(c[3].note, 72);
    // 1000 and 110 lie outside the table and land on its first and last note.
    EXPECT_EQ(m.patterns[1].cells[0].note, 37);
    EXPECT_EQ(m.patterns[1].cells[1].note, 72);
    EXPECT_EQ(m.patterns[1].cells[2].note, 37);  // a tie goes to the earlier entry

    // One instrument for each fixed slot, used or not, so a cell's number can be looked up
    // directly.
    ASSERT_EQ(m.instruments.size(), 31u);
    const Sample& s = m.instruments[0].samples.at(0);
    EXPECT_EQ(s.data, (std::vector<float>{0.0f, 0.5f, -0.5f, 127.0f / 128.0f}));
    // The nibble is signed and scaled by 16: 0x0F is -1 and gives -16, while 0x07 gives 112 below.
    EXPECT_EQ(s.finetune, -16);
    EXPECT_EQ(s.volume, 64);
    EXPECT_EQ(s.loop_kind, LoopKind::Forward);
    EXPECT_EQ(s.loop_start, 2u);
    EXPECT_EQ(s.loop_length, 2u);
    const Sample& s17 = m.instruments[16].samples.at(0);
    EXPECT_EQ(s17.finetune, 112);
    EXPECT_EQ(s17.loop_kind, LoopKind::None);  // loop below 2 words
    // An unused slot still gets one sample, with no data in it.
    EXPECT_TRUE(m.instruments[1].samples.at(0).data.empty());
}

TEST(ModReader, TruncatedFilesNeverCrash) {
    ModSetup setup;
    setup.patterns.resize(1);
    setup.patterns[0] = {{.period = 428, .instrument = 1}};
    setup.samples = {{.values = {1, 2, 3, 4}}};
    const std::string good = build_mod(setup);
    // Starts at the full header length, as a shorter file lacks part of the tag and is an error.
    // From there on each cut has to decode, up to and including the whole file.
    for (size_t n = 1084; n <= good.size(); ++n) {
        const Module m = decode_ok(good.substr(0, n));
        // The count comes from the order table, so it holds even when all of the pattern's cells
        // are cut off.
        EXPECT_EQ(m.patterns.size(), 1u);
        EXPECT_LE(m.instruments[0].samples[0].data.size(), 4u);
    }
}

}  // namespace
}  // namespace bm
