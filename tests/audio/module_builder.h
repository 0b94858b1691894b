// module_builder: writes small XM and MOD files in memory for the reader and engine tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/module.h"

namespace bm::test {

// Builds complete XM and MOD files as byte strings from plain setup structs whose defaults already
// describe a small song, so a caller names just the fields it cares about. build_xm and build_mod
// walk their setup in file order and append each field through the put_ helpers, so the order of
// calls is the file layout. Declared counts, sizes and lengths are not checked against the data,
// and can be set to disagree with it. Packed cells and delta-coded XM samples go in as finished
// bytes, which pack_cells and delta8 can make.
struct XmEnvelopeSetup {
    std::vector<EnvelopePoint> points;
    // Not derived from points: left at 0, the file declares no points even when some are stored.
    uint8_t count = 0;  // written as the point count
    uint8_t sustain_point = 0;
    uint8_t loop_start = 0;
    uint8_t loop_end = 0;
    uint8_t type = 0;  // bit 0 on, bit 1 sustain, bit 2 loop
};

struct XmSampleSetup {
    std::vector<uint8_t> bytes;  // the data as stored (already delta-coded)
    // A length beyond bytes makes the sample claim what follows it in the file. Since 0 means
    // bytes.size(), a declared length of 0 works just for a sample without bytes.
    uint32_t length = 0;         // declared length in bytes; 0 takes bytes.size()
    uint32_t loop_start = 0;     // bytes
    uint32_t loop_length = 0;    // bytes
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t type = 0;
    uint8_t pan = 128;
    int8_t relative_note = 0;
};

// With samples empty, build_xm writes a short header and drops the map, envelopes, vibrato and
// fadeout set here.
struct XmInstrumentSetup {
    std::array<uint8_t, 96> sample_map{};
    std::vector<XmSampleSetup> samples;
    XmEnvelopeSetup volume_envelope;
    XmEnvelopeSetup pan_envelope;
    uint8_t vibrato_type = 0, vibrato_sweep = 0, vibrato_depth = 0, vibrato_rate = 0;
    uint16_t fadeout = 0;
};

struct XmPatternSetup {
    uint16_t rows = 64;
    // Appended whole whatever packed_size declares, so a mismatch moves the place where a reader
    // expects the next header.
    std::vector<uint8_t> packed;  // the packed cell data as stored
    int32_t packed_size = -1;     // declared packed size; -1 takes packed.size()
};

struct XmSetup {
    std::string title = "Test Module";
    uint16_t version = 0x0104;
    // The full size goes into the header, but the file has room for the first 256 entries.
    std::vector<uint8_t> orders = {0};
    uint16_t restart = 0;
    uint16_t channels = 2;
    uint16_t flags = 1;
    uint16_t speed = 6;
    uint16_t bpm = 125;
    std::vector<XmPatternSetup> patterns;
    std::vector<XmInstrumentSetup> instruments;
    // Changes the header field alone; no pattern is added or left out to match it.
    int32_t pattern_count = -1;     // declared; -1 takes patterns.size()
    int32_t instrument_count = -1;  // declared; -1 takes instruments.size()
};

inline void put_u8(std::string& s, uint8_t v) { s.push_back(static_cast<char>(v)); }
// Low byte first: 0x0104 becomes 04 01. put_u32 builds on this, low half first.
inline void put_u16(std::string& s, uint16_t v) {
    put_u8(s, v & 0xFF);
    put_u8(s, v >> 8);
}
inline void put_u32(std::string& s, uint32_t v) {
    put_u16(s, v & 0xFFFF);
    put_u16(s, v >> 16);
}
// High byte first, as MOD files store their 16-bit fields.
inline void put_u16_be(std::string& s, uint16_t v) {
    put_u8(s, v >> 8);
    put_u8(s, v & 0xFF);
}
// Cuts or pads to exactly width bytes, because the fields behind it are found by offset. Text that
// fills the width has no terminator.
inline void put_fixed(std::string& s, const std::string& text, size_t width, char fill = ' ') {
    std::string t = text.substr(0, width);
    t.resize(width, fill);
    s += t;
}

// Cells packed with the full five-byte form (first byte the note, bit 7 clear) when the
// note is set, else with a mask byte naming only the nonzero fields.
inline std::vector<uint8_t> pack_cells(const std::vector<PatternCell>& cells) {
    std::vector<uint8_t> out;
    for (const PatternCell& c : cells) {
        // A first byte with bit 7 set reads as a mask, so a note of 0x80 or more has to take the
        // masked form below.
        if (c.note != 0 && c.note < 0x80) {
            out.insert(out.end(), {c.note, c.instrument, c.volume, c.effect, c.param});
            continue;
        }
        // An empty cell still costs this one byte, 0x80. Instrument 2 with effect 0x0C and param
        // 0x20 gives mask 0x9A, then 02 0C 20.
        uint8_t mask = 0x80;
        if (c.note) mask |= 0x01;
        if (c.instrument) mask |= 0x02;
        if (c.volume) mask |= 0x04;
        if (c.effect) mask |= 0x08;
        if (c.param) mask |= 0x10;
        out.push_back(mask);
        // The fields follow in the order of their mask bits, lowest first; a reader has nothing
        // else to tell them apart.
        if (c.note) out.push_back(c.note);
        if (c.instrument) out.push_back(c.instrument);
        if (c.volume) out.push_back(c.volume);
        if (c.effect) out.push_back(c.effect);
        if (c.param) out.push_back(c.param);
    }
    return out;
}

// Absolute 8-bit values to the delta coding of the file.
inline std::vector<uint8_t> delta8(const std::vector<int8_t>& values) {
    std::vector<uint8_t> out;
    int8_t last = 0;
    for (int8_t v : values) {
        // The difference wraps modulo 256: 127 after -64 is 191, stored as 0xBF, and adding it
        // back in 8 bits gives 127 again.
        out.push_back(static_cast<uint8_t>(static_cast<int8_t>(v - last)));
        last = v;
    }
    return out;
}

// Writes 12 slots, 48 bytes, for any number of points: missing ones become zeros and extra ones
// are dropped. How many count is written separately.
inline void put_envelope_points(std::string& s, const XmEnvelopeSetup& e) {
    for (size_t i = 0; i < 12; ++i) {
        const EnvelopePoint p = i < e.points.size() ? e.points[i] : EnvelopePoint{};
        put_u16(s, p.x);
        put_u16(s, p.y);
    }
}

inline std::string build_xm(const XmSetup& setup) {
    // 17 bytes of signature, 20 of title, the 0x1A and 20 of tracker name put the version at
    // offset 58.
    std::string s = "Extended Module: ";
    put_fixed(s, setup.title, 20);
    put_u8(s, 0x1A);
    put_fixed(s, "builder", 20);
    put_u16(s, setup.version);
    // Counted from this size field itself: its 4 bytes, eight 16-bit fields and the 256-byte order
    // table.
    put_u32(s, 20 + 256);  // header size
    put_u16(s, static_cast<uint16_t>(setup.orders.size()));
    put_u16(s, setup.restart);
    put_u16(s, setup.channels);
    put_u16(s, static_cast<uint16_t>(setup.pattern_count < 0 ? setup.patterns.size() : setup.pattern_count));
    put_u16(s, static_cast<uint16_t>(setup.instrument_count < 0 ? setup.instruments.size() : setup.instrument_count));
    put_u16(s, setup.flags);
    put_u16(s, setup.speed);
    put_u16(s, setup.bpm);
    for (size_t i = 0; i < 256; ++i) put_u8(s, i < setup.orders.size() ? setup.orders[i] : 0);

    for (const XmPatternSetup& p : setup.patterns) {
        // The header size includes its own 4 bytes: 4 + 1 + 2 + 2. The packed data starts right
        // behind it.
        put_u32(s, 9);
        put_u8(s, 0);
        put_u16(s, p.rows);
        put_u16(s, static_cast<uint16_t>(p.packed_size < 0 ? p.packed.size() : p.packed_size));
        s.append(p.packed.begin(), p.packed.end());
    }
    for (const XmInstrumentSetup& ins : setup.instruments) {
        if (ins.samples.empty()) {
            // 4 + 22 + 1 + 2: the header ends after the sample count when that is 0.
            put_u32(s, 29);
            put_fixed(s, "empty", 22, '\0');
            put_u8(s, 0);
            put_u16(s, 0);
            continue;
        }
        put_u32(s, 243);
        put_fixed(s, "instrument", 22, '\0');
        put_u8(s, 0);
        put_u16(s, static_cast<uint16_t>(ins.samples.size()));
        // Size of one sample header: three 32-bit fields, six single bytes and the 22-byte name.
        put_u32(s, 40);
        s.append(ins.sample_map.begin(), ins.sample_map.end());
        put_envelope_points(s, ins.volume_envelope);
        put_envelope_points(s, ins.pan_envelope);
        // Volume and pan fields alternate in groups here: both counts, three volume marks, three
        // pan marks, both types. Reordering them would still give 243 bytes, so the size would not
        // show the mistake.
        put_u8(s, ins.volume_envelope.count);
        put_u8(s, ins.pan_envelope.count);
        put_u8(s, ins.volume_envelope.sustain_point);
        put_u8(s, ins.volume_envelope.loop_start);
        put_u8(s, ins.volume_envelope.loop_end);
        put_u8(s, ins.pan_envelope.sustain_point);
        put_u8(s, ins.pan_envelope.loop_start);
        put_u8(s, ins.pan_envelope.loop_end);
        put_u8(s, ins.volume_envelope.type);
        put_u8(s, ins.pan_envelope.type);
        put_u8(s, ins.vibrato_type);
        put_u8(s, ins.vibrato_sweep);
        put_u8(s, ins.vibrato_depth);
        put_u8(s, ins.vibrato_rate);
        put_u16(s, ins.fadeout);
        s.append(2, '\0');  // reserved, up to the 243-byte header
        // All headers of an instrument come before the first byte of sample data, hence the second
        // loop over the same list.
        for (const XmSampleSetup& smp : ins.samples) {
            put_u32(s, smp.length ? smp.length : static_cast<uint32_t>(smp.bytes.size()));
            put_u32(s, smp.loop_start);
            put_u32(s, smp.loop_length);
            put_u8(s, smp.volume);
            put_u8(s, static_cast<uint8_t>(smp.finetune));
            put_u8(s, smp.type);
            put_u8(s, smp.pan);
            put_u8(s, static_cast<uint8_t>(smp.relative_note));
            put_u8(s, 0);
            put_fixed(s, "sample", 22, '\0');
        }
        for (const XmSampleSetup& smp : ins.samples) s.append(smp.bytes.begin(), smp.bytes.end());
    }
    return s;
}

struct ModSampleSetup {
    // With an odd count the header length rounds down while every value is still written, which
    // shifts all later samples by one byte.
    std::vector<int8_t> values;  // an even count: lengths are in words
    uint8_t finetune = 0;        // the nibble as stored
    uint8_t volume = 64;
    uint16_t loop_start_words = 0;
    uint16_t loop_length_words = 0;
};

struct ModCellSetup {
    uint16_t period = 0;
    uint8_t instrument = 0;
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct ModSetup {
    std::string title = "mod test";
    std::string tag = "M.K.";
    // Sets how many cells build_mod writes. The tag is what declares the channel count to a
    // reader, so the two have to be kept in step by hand.
    uint32_t channels = 4;  // channels per row of the written patterns
    uint8_t song_length = 1;
    uint8_t restart = 0;
    std::array<uint8_t, 128> orders{};
    std::vector<std::vector<ModCellSetup>> patterns;  // 64 x channels cells each, missing cells empty
    std::vector<ModSampleSetup> samples;              // up to 31
};

inline std::string build_mod(const ModSetup& setup) {
    std::string s;
    put_fixed(s, setup.title, 20, '\0');
    // The format has 31 fixed slots. Unused ones get the defaults: length 0 and volume 64.
    for (size_t i = 0; i < 31; ++i) {
        const ModSampleSetup smp = i < setup.samples.size() ? setup.samples[i] : ModSampleSetup{};
        put_fixed(s, "", 22, '\0');
        put_u16_be(s, static_cast<uint16_t>(smp.values.size() / 2));
        put_u8(s, smp.finetune);
        put_u8(s, smp.volume);
        put_u16_be(s, smp.loop_start_words);
        put_u16_be(s, smp.loop_length_words);
    }
    put_u8(s, setup.song_length);
    put_u8(s, setup.restart);
    s.append(setup.orders.begin(), setup.orders.end());
    // Appended without padding, so it has to be four characters. It ends the header at 20 + 31 *
    // 30 + 2 + 128 + 4 = 1084 bytes.
    s += setup.tag;
    for (const auto& cells : setup.patterns) {
        for (size_t i = 0; i < 64 * setup.channels; ++i) {
            const ModCellSetup c = i < cells.size() ? cells[i] : ModCellSetup{};
            // The instrument is split over two bytes and the period keeps 12 bits. Period 500
            // (0x1F4), instrument 17 (0x11), effect 0xC and param 0x20 give 11 F4 1C 20.
            put_u8(s, static_cast<uint8_t>((c.instrument & 0xF0) | ((c.period >> 8) & 0x0F)));
            put_u8(s, c.period & 0xFF);
            put_u8(s, static_cast<uint8_t>(((c.instrument & 0x0F) << 4) | (c.effect & 0x0F)));
            put_u8(s, c.param);
        }
    }
    for (const ModSampleSetup& smp : setup.samples)
        for (int8_t v : smp.values) put_u8(s, static_cast<uint8_t>(v));
    return s;
}

}  // namespace bm::test
