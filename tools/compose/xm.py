"""XM module writer and an independent reader that checks the written files."""

import struct

KEY_OFF = 97
HEADER_SIZE = 276          # 20 bytes of fields + 256-entry order table
INSTRUMENT_HEADER_SIZE = 263
SAMPLE_HEADER_SIZE = 40
# Sample pans stay this close to the centre (0x80): a wide but never hard-panned stereo image.
PAN_LOW, PAN_HIGH = 0x50, 0xB0


def _text(s, n):
    b = s.encode("ascii", "replace")[:n]
    return b + b"\0" * (n - len(b))


def pack_pattern(cells, channels):
    """cells: rows x channels of (note, instrument, volume, effect, param)."""
    out = bytearray()
    for row in cells:
        assert len(row) == channels
        for note, inst, vol, eff, par in row:
            mask = 0x80
            if note:
                mask |= 1
            if inst:
                mask |= 2
            if vol:
                mask |= 4
            if eff:
                mask |= 8
            if par:
                mask |= 16
            out.append(mask)
            for bit, v in ((1, note), (2, inst), (4, vol), (8, eff), (16, par)):
                if mask & bit:
                    out.append(v)
    return bytes(out)


def envelope_bytes(points):
    pts = list(points)[:12]
    out = bytearray()
    for x, y in pts:
        out += struct.pack("<HH", x, y)
    out += b"\0" * (48 - len(out))
    return bytes(out), len(pts)


def delta_8bit(values):
    """values: floats in -1..1 -> delta-coded signed bytes."""
    out = bytearray()
    prev = 0
    for v in values:
        s = int(round(v * 127.0))
        s = max(-128, min(127, s))
        out.append((s - prev) & 0xFF)
        prev = s
    return bytes(out)


def instrument_bytes(inst):
    """inst: dict with name, data (floats), loop_start, loop_length, volume, relative_note,
    env (list of points), sustain (point index or None), fadeout, vibrato (depth, rate, sweep),
    pan (0 left .. 255 right, taken by a channel whenever a note names the instrument)."""
    h = bytearray(INSTRUMENT_HEADER_SIZE)
    struct.pack_into("<I", h, 0, INSTRUMENT_HEADER_SIZE)
    h[4:26] = _text(inst["name"], 22)
    h[26] = 0
    struct.pack_into("<H", h, 27, 1)
    struct.pack_into("<I", h, 29, SAMPLE_HEADER_SIZE)
    # sample map at 33: all notes use sample 0
    env = inst.get("env") or []
    eb, n = envelope_bytes(env)
    h[129:177] = eb
    h[225] = n
    h[226] = 0
    sus = inst.get("sustain")
    h[227] = sus if sus is not None else 0
    etype = 0
    if n:
        etype |= 1
        if sus is not None:
            etype |= 2
    h[233] = etype
    h[234] = 0
    depth, rate, sweep = inst.get("vibrato", (0, 0, 0))
    h[235] = 0
    h[236] = sweep
    h[237] = depth
    h[238] = rate
    struct.pack_into("<H", h, 239, inst.get("fadeout", 0))

    data = inst["data"]
    ls, ll = inst.get("loop_start", 0), inst.get("loop_length", 0)
    s = bytearray(SAMPLE_HEADER_SIZE)
    struct.pack_into("<III", s, 0, len(data), ls if ll else 0, ll)
    s[12] = inst.get("volume", 64)
    s[13] = 0
    s[14] = 1 if ll else 0
    s[15] = inst.get("pan", 128)
    struct.pack_into("<b", s, 16, inst.get("relative_note", 0))
    s[17] = 0
    s[18:40] = _text(inst["name"], 22)
    return bytes(h) + bytes(s) + delta_8bit(data)


def write_xm(title, channels, speed, tempo, orders, restart, patterns, instruments):
    """patterns: list of (rows, cells). Returns the file bytes."""
    out = bytearray()
    out += b"Extended Module: "
    out += _text(title, 20)
    out += b"\x1a"
    out += _text("bm compose", 20)
    out += struct.pack("<H", 0x0104)
    out += struct.pack("<I", HEADER_SIZE)
    out += struct.pack("<HHHHHHHH", len(orders), restart, channels, len(patterns),
                       len(instruments), 1, speed, tempo)
    order_table = bytes(orders) + b"\0" * (256 - len(orders))
    out += order_table
    assert len(out) == 60 + HEADER_SIZE
    for rows, cells in patterns:
        packed = pack_pattern(cells, channels)
        assert len(packed) < 65536
        out += struct.pack("<IBHH", 9, 0, rows, len(packed))
        out += packed
    for inst in instruments:
        out += instrument_bytes(inst)
    return bytes(out)


# ---------------------------------------------------------------- checking

class CheckError(Exception):
    pass


def read_xm(data):
    """Parses a module the way the game's reader does and returns its fields. Raises CheckError."""
    def u8(o):
        if o >= len(data):
            raise CheckError("read past end at %d" % o)
        return data[o]

    def u16(o):
        if o + 2 > len(data):
            raise CheckError("read past end at %d" % o)
        return struct.unpack_from("<H", data, o)[0]

    def u32(o):
        if o + 4 > len(data):
            raise CheckError("read past end at %d" % o)
        return struct.unpack_from("<I", data, o)[0]

    if data[:17] != b"Extended Module: ":
        raise CheckError("not an XM file")
    m = {
        "title": data[17:37].rstrip(b"\0 ").decode("ascii", "replace"),
        "version": u16(58),
        "header_size": u32(60),
        "song_length": u16(64),
        "restart": u16(66),
        "channels": u16(68),
        "pattern_count": u16(70),
        "instrument_count": u16(72),
        "flags": u16(74),
        "speed": u16(76),
        "tempo": u16(78),
    }
    m["orders"] = list(data[80:80 + m["song_length"]])
    pos = 60 + m["header_size"]
    patterns = []
    for _ in range(m["pattern_count"]):
        hl = u32(pos)
        rows = u16(pos + 5)
        size = u16(pos + 7)
        start = pos + hl
        if start + size > len(data):
            raise CheckError("truncated pattern")
        cells = []
        p = start
        end = start + size
        while p < end:
            b = data[p]
            p += 1
            if b & 0x80:
                fields = []
                for bit in range(5):
                    if b & (1 << bit):
                        fields.append(data[p] if p < end else 0)
                        p += 1
                    else:
                        fields.append(0)
            else:
                fields = [b] + [data[p + i] if p + i < end else 0 for i in range(4)]
                p += 4
            cells.append(tuple(fields))
        if len(cells) != rows * m["channels"]:
            raise CheckError("pattern holds %d cells, expected %d" % (len(cells), rows * m["channels"]))
        patterns.append((rows, cells))
        pos = end
    m["patterns"] = patterns
    instruments = []
    for _ in range(m["instrument_count"]):
        ih = u32(pos)
        ns = u16(pos + 27)
        if ns == 0:
            instruments.append({"samples": []})
            pos += max(ih, 29)
            continue
        sh = u32(pos + 29)
        npts = u8(pos + 225)
        env = [struct.unpack_from("<HH", data, pos + 129 + 4 * i) for i in range(min(npts, 12))]
        inst = {
            "env": env,
            "env_type": u8(pos + 233),
            "pan_env_type": u8(pos + 234),
            "sustain": u8(pos + 227),
            "vibrato": (u8(pos + 237), u8(pos + 238), u8(pos + 236)),
            "fadeout": u16(pos + 239),
            "samples": [],
        }
        hp = pos + ih
        lengths = []
        for i in range(ns):
            o = hp + i * sh
            smp = {
                "length": u32(o), "loop_start": u32(o + 4), "loop_length": u32(o + 8),
                "volume": u8(o + 12), "type": u8(o + 14), "pan": u8(o + 15), "relative_note": struct.unpack_from("<b", data, o + 16)[0],
            }
            inst["samples"].append(smp)
            lengths.append(smp["length"])
        dp = hp + ns * sh
        for smp, n in zip(inst["samples"], lengths):
            if dp + n > len(data):
                raise CheckError("sample data runs past the end")
            smp["bytes"] = data[dp:dp + n]
            dp += n
        pos = dp
        instruments.append(inst)
    m["instruments"] = instruments
    m["trailing"] = len(data) - pos
    return m


def check_module(data, channels_expected):
    """Checks the properties every built-in module must have; returns the parsed module."""
    m = read_xm(data)
    problems = []

    def need(cond, text):
        if not cond:
            problems.append(text)

    need(m["version"] == 0x0104, "version %#x" % m["version"])
    need(m["header_size"] == HEADER_SIZE, "header size %d" % m["header_size"])
    need(m["flags"] & 1, "not linear")
    need(m["channels"] == channels_expected, "channels %d" % m["channels"])
    need(m["speed"] == 6, "speed %d" % m["speed"])
    need(66 <= m["tempo"] <= 168, "tempo %d" % m["tempo"])
    need(2 <= m["song_length"] <= 9, "song length %d" % m["song_length"])
    need(m["restart"] == 1, "restart %d" % m["restart"])
    need(all(o < m["pattern_count"] for o in m["orders"]), "order names a missing pattern")
    need(m["trailing"] == 0, "%d trailing bytes" % m["trailing"])
    for i, (rows, cells) in enumerate(m["patterns"]):
        need(rows == 64, "pattern %d has %d rows" % (i, rows))
        for note, inst, vol, eff, par in cells:
            if eff or par:
                problems.append("pattern %d uses an effect command" % i)
                break
            if note and not (1 <= note <= 96 or note == KEY_OFF):
                problems.append("pattern %d has note %d" % (i, note))
                break
            if inst > m["instrument_count"]:
                problems.append("pattern %d names instrument %d" % (i, inst))
                break
            if vol and not (0x10 <= vol <= 0x50):
                problems.append("pattern %d has volume byte %#x" % (i, vol))
                break
    keyoffs = sum(1 for _, cells in m["patterns"] for c in cells if c[0] == KEY_OFF)
    sustained = 0
    for i, inst in enumerate(m["instruments"]):
        need(len(inst["samples"]) == 1, "instrument %d has %d samples" % (i + 1, len(inst["samples"])))
        for s in inst["samples"]:
            need(s["type"] & 0x10 == 0, "instrument %d is not 8-bit" % (i + 1))
            need(s["type"] & 3 in (0, 1), "instrument %d loop kind" % (i + 1))
            need(s["length"] > 0, "instrument %d is empty" % (i + 1))
            if s["loop_length"]:
                need(s["loop_start"] + s["loop_length"] <= s["length"], "instrument %d loop" % (i + 1))
            need(PAN_LOW <= s["pan"] <= PAN_HIGH, "instrument %d pan %#x" % (i + 1, s["pan"]))
        need(inst.get("pan_env_type", 0) & 1 == 0, "instrument %d has a pan envelope" % (i + 1))
        if inst.get("env_type", 0) & 2:
            sustained += 1
    need(keyoffs > 0, "no key-off notes")
    need(any(s["pan"] != 128 for inst in m["instruments"] for s in inst["samples"]), "every sample is centred")
    need(sustained > 0, "no sustained envelope")
    if problems:
        raise CheckError("; ".join(problems))
    return m


NOTE_NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]


def dump(data):
    """Tracker-style text listing of every pattern, for reading a module by eye."""
    m = read_xm(data)
    lines = []
    for pi, (rows, cells) in enumerate(m["patterns"]):
        lines.append("pattern %d" % pi)
        ch = m["channels"]
        for r in range(rows):
            parts = []
            for c in range(ch):
                note, inst, vol, _, _ = cells[r * ch + c]
                if note == KEY_OFF:
                    t = "==="
                elif note:
                    t = "%s%d" % (NOTE_NAMES[(note - 1) % 12], (note - 1) // 12)
                else:
                    t = "..."
                t += " %02d" % inst if inst else " .."
                t += " %02d" % (vol - 0x10) if vol else " .."
                parts.append(t)
            lines.append("%02d | %s" % (r, " | ".join(parts)))
    return "\n".join(lines)
