// module: reads XM and MOD files into Module records for the player.
#include "audio/module.h"
#include "base/utf8.h"

#include <algorithm>
#include <cstdlib>

namespace bm {

namespace {

// Cells hold u8 pattern and instrument numbers and the sample map holds u8 sample
// indices, so nothing past these counts can ever sound.
constexpr uint64_t reachable_patterns = 256;
constexpr uint64_t reachable_instruments = 255;
constexpr uint64_t reachable_samples = 256;

// Bounds-checked reads: anything past the end of the data reads as 0.
struct Bytes {
    // A view, not a copy: the caller's bytes must outlive the decoding. The finished Module holds
    // its own copies.
    std::string_view data;

    uint64_t size() const { return data.size(); }
    uint8_t u8(uint64_t at) const { return at < data.size() ? static_cast<uint8_t>(data[at]) : 0; }
    int8_t i8(uint64_t at) const { return static_cast<int8_t>(u8(at)); }
    // A value cut by the end of the data keeps the bytes that are there, the missing ones counting
    // as 0.
    uint16_t u16le(uint64_t at) const { return static_cast<uint16_t>(u8(at) | (u8(at + 1) << 8)); }
    uint16_t u16be(uint64_t at) const { return static_cast<uint16_t>((u8(at) << 8) | u8(at + 1)); }
    uint32_t u32le(uint64_t at) const {
        return static_cast<uint32_t>(u16le(at)) | (static_cast<uint32_t>(u16le(at + 2)) << 16);
    }
    // The bytes from `at` on, at most `length` of them; empty past the end.
    std::string_view slice(uint64_t at, uint64_t length) const {
        // Tested first because substr throws when the start lies past the end.
        if (at >= data.size()) return {};
        return data.substr(at, std::min<uint64_t>(length, data.size() - at));
    }
};

// Valid UTF-8 is copied; each invalid sequence becomes U+FFFD.
std::string decode_utf8_lossy(std::string_view in) {
    std::string out;
    size_t i = 0;
    while (i < in.size()) {
        const uint8_t b = static_cast<uint8_t>(in[i]);
        int extra = 0;
        uint32_t cp = 0;
        // The smallest code point that needs this many bytes; it exposes overlong forms such as E0
        // 80 80, which would decode to 0.
        uint32_t min_cp = 0;
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1, cp = b & 0x1F, min_cp = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2, cp = b & 0x0F, min_cp = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3, cp = b & 0x07, min_cp = 0x10000;
        } else {
            // Stray continuation bytes land here, as do C0, C1 and F5 upwards, which begin no
            // valid sequence.
            append_code_point(out, 0xFFFD);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool good = true;
        for (int k = 0; k < extra; ++k, ++j) {
            // On failure j stays on the byte that did not fit, so it is looked at again as a lead
            // byte: E2 41 gives U+FFFD and then "A".
            if (j >= in.size() || (static_cast<uint8_t>(in[j]) & 0xC0) != 0x80) {
                good = false;
                break;
            }
            cp = (cp << 6) | (static_cast<uint8_t>(in[j]) & 0x3F);
        }
        // Well-formed sequences can still be invalid: overlong, above U+10FFFF, or a surrogate.
        // Those are skipped whole for one U+FFFD.
        if (!good || cp < min_cp || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            append_code_point(out, 0xFFFD);
            i = good ? j : std::max(j, i + 1);
            continue;
        }
        append_code_point(out, cp);
        i = j;
    }
    return out;
}

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void trim_trailing_space(std::string& s) {
    while (!s.empty() && is_ascii_space(s.back())) s.pop_back();
}

bool is_empty_cell(const PatternCell& c) {
    return c.note == 0 && c.instrument == 0 && c.volume == 0 && c.effect == 0 && c.param == 0;
}

// The player reads cells past the end of the list as empty, so trailing empty cells are not
// kept: a pattern without data costs nothing, whatever size its header claims.
void drop_trailing_empty_cells(Pattern& p) {
    // Only the tail is cut. Empty cells between filled ones must stay, since a cell's index gives
    // its row and channel.
    size_t n = p.cells.size();
    while (n > 0 && is_empty_cell(p.cells[n - 1])) --n;
    p.cells.resize(n);
    // resize alone would keep the old capacity allocated.
    p.cells.shrink_to_fit();
}

// ---- XM ----------------------------------------------------------------------

Result<uint64_t> read_xm_pattern(const Bytes& b, uint64_t at, uint32_t channels, Pattern* out) {
    // The header length is counted from the pattern's start, so the packed data is found even
    // behind a longer header. 64-bit sums keep a huge length from wrapping past the check below.
    const uint64_t header_length = b.u32le(at);
    uint32_t rows = b.u16le(at + 5);
    rows = std::clamp<uint32_t>(rows, 1, 256);
    const uint64_t packed_size = b.u16le(at + 7);
    const uint64_t packed_start = at + header_length;
    // A pattern running past the end fails the whole module, while a sample doing so is merely cut
    // short.
    if (packed_start + packed_size > b.size()) return Error{"truncated pattern"};
    // Without `out` only the position of the next pattern is wanted.
    if (!out) return packed_start + packed_size;

    out->rows = rows;
    // Every cell takes at least one packed byte, so no more cells than bytes can hold data.
    const std::string_view packed = b.data.substr(packed_start, packed_size);
    // For example, 64 rows of 8 channels with 100 packed bytes get 100 cells, not 512.
    out->cells.assign(std::min<size_t>(static_cast<size_t>(rows) * channels, packed.size()), PatternCell{});
    size_t cursor = 0;
    auto next = [&]() -> uint8_t {
        const uint8_t v = cursor < packed.size() ? static_cast<uint8_t>(packed[cursor]) : 0;
        ++cursor;
        return v;
    };
    for (PatternCell& cell : out->cells) {
        if (cursor >= packed.size()) break;
        const uint8_t first = next();
        // With the top bit set, the low five bits tell which fields follow: 83 31 01 (hex) sets
        // note 49 and instrument 1 and leaves the rest 0, and 80 alone is an empty cell. Otherwise
        // the byte is itself the note and four more follow.
        if (first & 0x80) {
            if (first & 0x01) cell.note = next();
            if (first & 0x02) cell.instrument = next();
            if (first & 0x04) cell.volume = next();
            if (first & 0x08) cell.effect = next();
            if (first & 0x10) cell.param = next();
        } else {
            cell.note = first;
            cell.instrument = next();
            cell.volume = next();
            cell.effect = next();
            cell.param = next();
        }
    }
    drop_trailing_empty_cells(*out);
    return packed_start + packed_size;
}

Envelope read_xm_envelope(const Bytes& b, uint64_t points_at, uint8_t count, uint8_t sustain_point,
                          uint8_t loop_start, uint8_t loop_end, uint8_t type) {
    Envelope env;
    // Twelve points of four bytes fill the 48 bytes of a table: the volume points start at 129 and
    // the pan points at 177, so a larger count would read into the next field.
    const uint8_t n = std::min<uint8_t>(count, 12);
    for (uint8_t i = 0; i < n; ++i) {
        const uint16_t x = b.u16le(points_at + i * 4u);
        const uint16_t y = std::min<uint16_t>(b.u16le(points_at + i * 4u + 2), 64);
        env.points.push_back(EnvelopePoint{.x = x, .y = y});
    }
    // An envelope without points is switched off, so an enabled one has at least one point.
    env.enabled = (type & 1) != 0 && n > 0;
    env.sustain = (type & 2) != 0;
    // This index and the two loop indices are kept as the file gives them, unchecked against the
    // number of points.
    env.sustain_point = sustain_point;
    env.looped = (type & 4) != 0;
    env.loop_start = loop_start;
    env.loop_end = loop_end;
    return env;
}

// Applies the loop rules once the number of decoded values is known.
void settle_loop(Sample& s, uint64_t loop_start, uint64_t loop_length, uint8_t loop_bits) {
    // Start, length and this count must be in the same unit, decoded values, so the data has to be
    // loaded and 16-bit loops halved beforehand.
    const uint64_t values = s.data.size();
    if (loop_length == 0 || loop_bits == 0 || loop_start >= values)
        s.loop_kind = LoopKind::None;
    else
        s.loop_kind = loop_bits == 2 ? LoopKind::PingPong : LoopKind::Forward;
    s.loop_start = loop_start;
    // Cuts the loop at the end of the data: with 100 values, a start of 80 and a length of 50
    // leave 20.
    s.loop_length = loop_start >= values ? 0 : std::min(loop_length, values - loop_start);
}

// Reads one instrument at `at`; returns where the next one starts.
uint64_t read_xm_instrument(const Bytes& b, uint64_t at, Instrument& out) {
    const uint64_t header_size = b.u32le(at);
    const uint32_t sample_count = b.u16le(at + 27);
    // An instrument without samples ends with its header. The minimum of 29 bytes keeps the
    // position moving when the size reads as 0.
    if (sample_count == 0) return at + std::max<uint64_t>(header_size, 29);

    uint64_t sample_header_size = b.u32le(at + 29);
    if (sample_header_size < 41) sample_header_size = 40;
    const uint64_t headers_at = at + header_size;
    // All sample headers come first and the sample data follows in the same order: two headers of
    // 40 bytes put the first data 80 bytes after headers_at.
    uint64_t data_at = headers_at + sample_count * sample_header_size;
    Instrument& ins = out;
    for (int k = 0; k < 96; ++k) ins.sample_map[k] = b.u8(at + 33 + k);
    ins.volume_envelope = read_xm_envelope(b, at + 129, b.u8(at + 225), b.u8(at + 227), b.u8(at + 228),
                                           b.u8(at + 229), b.u8(at + 233));
    ins.pan_envelope = read_xm_envelope(b, at + 177, b.u8(at + 226), b.u8(at + 230), b.u8(at + 231),
                                        b.u8(at + 232), b.u8(at + 234));
    ins.vibrato_type = b.u8(at + 235);
    ins.vibrato_sweep = b.u8(at + 236);
    ins.vibrato_depth = b.u8(at + 237);
    ins.vibrato_rate = b.u8(at + 238);
    ins.fadeout = b.u16le(at + 239);

    for (uint32_t i = 0; i < sample_count; ++i) {
        const uint64_t h = headers_at + i * sample_header_size;
        const uint64_t length = b.u32le(h);
        const uint64_t at_data = data_at;
        // Moves by the claimed length before the skip below, so samples that are not kept still
        // count towards where the next instrument starts.
        data_at += length;
        if (i >= reachable_samples) continue;

        uint64_t loop_start = b.u32le(h + 4);
        uint64_t loop_length = b.u32le(h + 8);
        const uint8_t type = b.u8(h + 14);
        Sample s;
        s.volume = std::min<uint8_t>(b.u8(h + 12), 64);
        s.finetune = b.i8(h + 13);
        s.pan = b.u8(h + 15);
        s.relative_note = b.i8(h + 16);

        const std::string_view raw = b.slice(at_data, length);
        if (type & 0x10) {
            // An odd last byte has no partner and is dropped.
            s.data.resize(raw.size() / 2);
            int16_t sum = 0;
            for (size_t k = 0; k < s.data.size(); ++k) {
                const auto lo = static_cast<uint8_t>(raw[2 * k]);
                const auto hi = static_cast<uint8_t>(raw[2 * k + 1]);
                // Stored values are differences from the one before, so the running sum is the
                // sample; it must wrap at 16 bits.
                sum = static_cast<int16_t>(sum + static_cast<int16_t>(lo | (hi << 8)));
                s.data[k] = static_cast<float>(sum) / 32768.0f;
            }
            // The file counts loops in bytes, two to a 16-bit value.
            loop_start /= 2;
            loop_length /= 2;
        } else {
            s.data.resize(raw.size());
            int8_t sum = 0;
            for (size_t k = 0; k < raw.size(); ++k) {
                // Same scheme, wrapping at 8 bits: the bytes 100 and 100 give 100, then 200
                // wrapped to -56, stored as -0.4375.
                sum = static_cast<int8_t>(sum + static_cast<int8_t>(raw[k]));
                s.data[k] = static_cast<float>(sum) / 128.0f;
            }
        }
        settle_loop(s, loop_start, loop_length, type & 3);
        ins.samples.push_back(std::move(s));
    }
    return data_at;
}

Result<Module> decode_xm(const Bytes& b) {
    Module m;
    m.title = decode_utf8_lossy(b.slice(17, 20));
    trim_trailing_space(m.title);

    const uint64_t header_size = b.u32le(60);
    // The order table has 256 entries, so a longer song length would read beyond it.
    const uint32_t song_length = std::min<uint32_t>(b.u16le(64), 256);
    m.restart = b.u16le(66);
    m.channels = std::clamp<uint32_t>(b.u16le(68), 1, 32);
    const uint32_t pattern_count = b.u16le(70);
    const uint32_t instrument_count = b.u16le(72);
    m.linear = (b.u16le(74) & 1) != 0;
    m.speed = std::max<uint32_t>(b.u16le(76), 1);
    m.bpm = std::max<uint32_t>(b.u16le(78), 32);
    for (uint32_t i = 0; i < song_length; ++i) m.orders.push_back(b.u8(80 + i));
    m.channel_pans.assign(m.channels, 128);

    // The header size is counted from its own field at offset 60: a size of 276 puts the first
    // pattern at 336.
    uint64_t at = 60 + header_size;
    for (uint32_t p = 0; p < pattern_count; ++p) {
        Pattern pattern;
        // Patterns past the limit are still walked, since the instruments start only after the
        // last one.
        const bool keep = p < reachable_patterns;
        Result<uint64_t> next = read_xm_pattern(b, at, m.channels, keep ? &pattern : nullptr);
        if (!next) return next.take_error();
        at = *next;
        if (keep) m.patterns.push_back(std::move(pattern));
    }
    // Nothing is read after the instruments, so those past the limit need no walking.
    const uint64_t kept_instruments = std::min<uint64_t>(instrument_count, reachable_instruments);
    for (uint64_t i = 0; i < kept_instruments; ++i) {
        Instrument ins;
        // Past the end of the file the sample count reads as 0, so a cut file gives empty
        // instruments, not an error.
        at = read_xm_instrument(b, at, ins);
        m.instruments.push_back(std::move(ins));
    }
    return m;
}

// ---- MOD ---------------------------------------------------------------------

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

Result<uint32_t> mod_channels(const Bytes& b) {
    const std::string_view tag = b.slice(1080, 4);
    if (tag == "M.K." || tag == "M!K!" || tag == "4CHN" || tag == "FLT4") return 4u;
    if (tag == "6CHN") return 6u;
    if (tag == "8CHN" || tag == "CD81" || tag == "OCTA" || tag == "FLT8") return 8u;
    // A file that ends inside the tag gives a shorter slice, which must not be indexed. The digits
    // are returned unchecked, so "0CHN" gives 0 and "99CH" gives 99; decode_mod clamps them to 1
    // and 32.
    if (tag.size() == 4) {
        const auto c0 = static_cast<uint8_t>(tag[0]);
        const auto c1 = static_cast<uint8_t>(tag[1]);
        if (is_digit(c0) && tag.substr(1) == "CHN") return static_cast<uint32_t>(c0 - '0');
        if (is_digit(c0) && is_digit(c1) && tag.substr(2) == "CH")
            return static_cast<uint32_t>((c0 - '0') * 10 + (c1 - '0'));
    }
    return Error{"unknown MOD format"};
}

constexpr std::array<uint16_t, 36> mod_periods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
    302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Picks the nearest table entry, the earlier one on a tie, and numbers notes from 37: a period of
// 428 is entry 12 and gives 49, as does 430. Periods beyond the table take its first or last note,
// 37 or 72; 0 means no note.
uint8_t mod_note(uint32_t period) {
    if (period == 0) return 0;
    size_t best = 0;
    for (size_t i = 1; i < mod_periods.size(); ++i)
        if (std::abs(static_cast<int>(period) - mod_periods[i]) <
            std::abs(static_cast<int>(period) - mod_periods[best]))
            best = i;
    return static_cast<uint8_t>(37 + best);
}

Result<Module> decode_mod(const Bytes& b) {
    Result<uint32_t> channel_tag = mod_channels(b);
    if (!channel_tag) return channel_tag.take_error();
    Module m;
    m.channels = std::clamp<uint32_t>(*channel_tag, 1, 32);

    // Padding zeros are stripped first, because the trimming of spaces would stop at them.
    std::string title = decode_utf8_lossy(b.slice(0, 20));
    while (!title.empty() && title.back() == '\0') title.pop_back();
    trim_trailing_space(title);
    m.title = std::move(title);

    const uint32_t song_length = std::clamp<uint32_t>(b.u8(950), 1, 128);
    const uint32_t restart = b.u8(951);
    // A restart past the song's end falls back to the first order.
    m.restart = restart < song_length ? restart : 0;
    uint32_t pattern_count = 0;
    for (uint32_t i = 0; i < 128; ++i) {
        const uint8_t entry = b.u8(952 + i);
        if (i < song_length) m.orders.push_back(entry);
        // Entries past the song's length count too: the file stores patterns up to the highest
        // number in the whole table, and too low a count would make the samples start inside
        // pattern data. A highest entry of 9 means 10 patterns.
        pattern_count = std::max<uint32_t>(pattern_count, entry + 1u);
    }

    uint64_t at = 1084;
    for (uint32_t p = 0; p < pattern_count; ++p) {
        Pattern pattern;
        pattern.rows = 64;
        // Cells past the end of the file read as zero bytes, which are empty cells: only those
        // the file holds are decoded.
        const uint64_t cells = uint64_t{64} * m.channels;
        // Rounded up, so a cell cut by the end of the file is still decoded: 5 bytes left make 2
        // cells.
        const uint64_t held = at < b.size() ? (b.size() - at + 3) / 4 : 0;
        pattern.cells.resize(static_cast<size_t>(std::min(cells, held)));
        for (PatternCell& cell : pattern.cells) {
            const uint8_t b0 = b.u8(at), b1 = b.u8(at + 1), b2 = b.u8(at + 2), b3 = b.u8(at + 3);
            at += 4;
            // The period is 12 bits across two bytes, and the instrument number is split between
            // the high halves of b0 and b2. The bytes 01 AC 1C 20 (hex) give period 428, so note
            // 49, instrument 1, effect 12 and param 32.
            cell.note = mod_note(((b0 & 0x0Fu) << 8) | b1);
            cell.instrument = static_cast<uint8_t>((b0 & 0xF0) | (b2 >> 4));
            cell.effect = b2 & 0x0F;
            cell.param = b3;
        }
        // Steps over the cells that were not decoded, so `at` ends a full pattern further on. It
        // must run before the trailing cells are dropped, which changes the size it uses.
        at += 4 * (cells - pattern.cells.size());
        drop_trailing_empty_cells(pattern);
        m.patterns.push_back(std::move(pattern));
    }

    for (uint32_t i = 0; i < 31; ++i) {
        // The 31 headers of 30 bytes follow the 20-byte title and end at 950, where the song
        // length is.
        const uint64_t h = 20 + i * 30;
        const uint64_t length = uint64_t{b.u16be(h + 22)} * 2;
        const int nibble = b.u8(h + 24) & 0x0F;
        // The four bits are a signed number, 15 standing for -1; times 16 below, the range is -128
        // to 112, which fits an int8_t.
        const int finetune = nibble >= 8 ? nibble - 16 : nibble;
        const uint64_t loop_words_start = b.u16be(h + 26);
        const uint64_t loop_words_length = b.u16be(h + 28);

        Sample s;
        s.volume = std::min<uint8_t>(b.u8(h + 25), 64);
        s.finetune = static_cast<int8_t>(finetune * 16);
        s.pan = 128;
        s.relative_note = 0;
        const std::string_view raw = b.slice(at, length);
        // Moves by the claimed length, even when the slice was cut short.
        at += length;
        s.data.resize(raw.size());
        // These are plain signed values, not differences as in XM.
        for (size_t k = 0; k < raw.size(); ++k) s.data[k] = static_cast<float>(static_cast<int8_t>(raw[k])) / 128.0f;

        const uint64_t start = loop_words_start * 2;
        // Loop fields count 16-bit words. A length of 0 or 1 word means no loop, and a start past
        // the data, or a sample without any, leaves the loop unset.
        if (loop_words_length >= 2 && start < s.data.size()) {
            s.loop_kind = LoopKind::Forward;
            s.loop_start = start;
            s.loop_length = std::min(loop_words_length * 2, s.data.size() - start);
        }
        // A sample without data still gets an instrument, so the instrument numbers in the cells
        // keep their places.
        Instrument ins;
        ins.samples.push_back(std::move(s));
        m.instruments.push_back(std::move(ins));
    }

    m.channel_pans.resize(m.channels);
    // Channels 0 and 3 of each four lean left and 1 and 2 right, equally far from the centre at
    // 128.
    for (uint32_t c = 0; c < m.channels; ++c) m.channel_pans[c] = (c % 4 == 1 || c % 4 == 2) ? 192 : 64;
    // The format has no header fields for these; 6 and 125 are its customary starting values.
    m.speed = 6;
    m.bpm = 125;
    m.linear = false;
    return m;
}

}  // namespace

Result<Module> decode_module(std::string_view bytes) {
    const Bytes b{bytes};
    // Whatever lacks the XM signature is tried as MOD, so empty or foreign input fails there with
    // "unknown MOD format".
    if (bytes.substr(0, 17) == "Extended Module: ") return decode_xm(b);
    return decode_mod(b);
}

}  // namespace bm
