#!/usr/bin/env python3
"""Music composer: reads the text scores in scores/, arranges them, synthesises the instruments
and writes one XM module per music track to assets/music/, then checks every written file.

Usage: python3 tools/compose/compose.py [--out DIR] [--check-only] [KEY ...]
Not part of the build: run it by hand after changing a score, and commit the modules it writes.
"""

import argparse
import os
import re
import sys
import zlib

sys.dont_write_bytecode = True

import arrange as ar
import synth
import xm

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

KINDS = ["Title", "Build", "Battle", "Assault", "BossPaladin", "BossWarden", "MoodTorture", "MoodTemple",
         "Victory", "Defeat", "Surface", "SurfaceBattle"]

# The game's music table: key and kind, in track order.
MUSIC_TABLE = (
    [("title", 0), ("title2", 0)] + [("build%d" % i, 1) for i in range(1, 16)]
    + [("battle1", 2)] + [("battle%d" % i, 2) for i in range(3, 9)]
    + [("build%d" % i, 1) for i in range(16, 20)] + [("battle9", 2), ("battle10", 2)]
    + [("surface%d" % i, 10) for i in range(1, 5)] + [("surface_battle1", 11), ("surface_battle2", 11)]
    + [("battle2", 3), ("assault2", 3), ("assault3", 3), ("assault4", 3), ("boss_paladin", 4),
       ("boss_warden", 5), ("mood_torture", 6), ("mood_temple", 7), ("victory", 8), ("victory2", 8),
       ("defeat", 9)])
assert len(MUSIC_TABLE) == 47
WIDE = {"surface1", "surface2", "surface3", "surface4", "surface_battle1"}

DEFAULT_RANGES = {"lead": (65, 84), "ctr": (52, 70), "ctr2": (57, 76), "pad": (50, 67), "arp": (60, 84),
                  "bass": (36, 52)}
WARN_CHORDS = False
# The bass carries most of the energy but is heard less than the tune: keep it under the lead.
ROLE_MIX = {"lead": 1.1, "bass": 0.8}
ROLE_ORDER = ["lead", "ctr", "ctr2", "pad", "arp", "bass", "drum"]


def channels_of(key):
    return 10 if key in WIDE else 8


class Module:
    def __init__(self, key):
        self.key = key
        self.title = key
        self.tempo = 120
        self.tonic = 0
        self.scale = ar.MODES["major"]
        self.channels = channels_of(key)
        self.pads = 2
        self.instruments = {}       # name -> dict
        self.inst_order = []
        self.mels = {}
        self.default_density = "medium"
        self.default_style = "lyrical"
        self.ranges = dict(DEFAULT_RANGES)
        self.lines = {}
        self.sections = {}          # name -> (chord tokens, part tokens)
        self.section_order = []
        self.order = []


def parse_pitch_arg(text):
    return int(text) if text.isdigit() else ar.parse_pitch(text)


def parse_scores(paths):
    modules = {}
    cur = None
    for path in paths:
        with open(path) as f:
            for lineno, raw in enumerate(f, 1):
                line = re.sub(r"(^|\s)#.*", "", raw).strip()
                if not line:
                    continue
                where = "%s:%d" % (os.path.basename(path), lineno)
                try:
                    words = line.split()
                    head, args = words[0], words[1:]
                    if head == "module":
                        cur = Module(args[0])
                        if cur.key in modules:
                            raise ar.ScoreError("module '%s' defined twice" % cur.key)
                        modules[cur.key] = cur
                        continue
                    if cur is None:
                        raise ar.ScoreError("no module started")
                    parse_score_line(cur, head, args, line)
                except (ar.ScoreError, KeyError, ValueError, IndexError) as e:
                    sys.exit("%s: %s" % (where, e))
    return modules


def parse_score_line(m, head, args, line):
    if head == "title":
        m.title = line.split(None, 1)[1]
        if len(m.title) > 20:
            raise ar.ScoreError("title longer than 20 characters")
    elif head == "tempo":
        m.tempo = int(args[0])
    elif head == "key":
        m.tonic = ar.parse_pitch_class(args[0])
        m.scale = ar.MODES[args[1]]
    elif head == "pads":
        m.pads = int(args[0])
    elif head == "inst":
        name, wave, env, vol = args[0], args[1], args[2], int(args[3])
        setup = {"wave": wave, "env": env, "vol": vol, "vib": (0, 0, 0), "fade": None}
        for opt in args[4:]:
            k, _, v = opt.partition("=")
            if k == "vib":
                d, r, s = (int(x) for x in v.split(","))
                setup["vib"] = (d, r, s)
            elif k == "fade":
                setup["fade"] = int(v)
            else:
                raise ar.ScoreError("unknown instrument option '%s'" % opt)
        if wave not in synth.CYCLES and wave not in synth.STRUCK:
            raise ar.ScoreError("unknown wave '%s'" % wave)
        if env not in synth.ENVELOPES:
            raise ar.ScoreError("unknown envelope '%s'" % env)
        m.instruments[name] = setup
        m.inst_order.append(name)
    elif head == "melody":
        m.default_density, m.default_style = args[0], args[1]
    elif head == "mel":
        if args[1] not in ar.RHYTHMS or args[2] not in ar.STEPS:
            raise ar.ScoreError("unknown melody density or style")
        m.mels[args[0]] = (args[1], args[2])
    elif head == "range":
        m.ranges[args[0]] = (parse_pitch_arg(args[1]), parse_pitch_arg(args[2]))
    elif head == "line":
        m.lines[args[0]] = " ".join(args[1:])
    elif head == "sec":
        body = line.split(None, 2)[2]
        chords, _, parts = body.partition("|")
        if args[0] in m.sections:
            raise ar.ScoreError("section '%s' defined twice" % args[0])
        m.sections[args[0]] = (chords.split(), parts.split())
        m.section_order.append(args[0])
    elif head == "order":
        m.order = args
    else:
        raise ar.ScoreError("unknown line '%s'" % head)


# ---------------------------------------------------------------- arranging

def chords_per_row(m, tokens):
    n = len(tokens)
    if n not in (1, 2, 4, 8, 16):
        raise ar.ScoreError("a section needs 1, 2, 4, 8 or 16 chords, not %d" % n)
    slot = ar.ROWS // n
    out = []
    prev = None
    for tok in tokens:
        ch = prev if tok == "." else ar.parse_chord(tok, m.tonic, m.scale)
        if tok != "." and WARN_CHORDS:
            outside = [t for t in ch.tones if (t - m.tonic) % 12 not in m.scale]
            if outside:
                print("%s: chord %s borrows %s" % (m.key, tok, " ".join(ar.PC_NAMES[t] for t in outside)))
        if ch is None:
            raise ar.ScoreError("'.' before any chord")
        out += [ch] * slot
        prev = ch
    return out


def parse_part(token):
    role, _, rest = token.partition(":")
    arg, _, inst = rest.partition("@")
    if role not in ROLE_ORDER:
        raise ar.ScoreError("unknown part '%s'" % role)
    return role, arg, inst or role


def melody_notes(m, sec, arg, lo, hi, vol):
    shift = 0
    while arg and arg[-1] in "^_":
        shift += 12 if arg[-1] == "^" else -12
        arg = arg[:-1]
    if arg.startswith("="):
        notes = [(r, ln, p, ar.clamp_vol(vol + dv)) for r, ln, p, dv in ar.parse_line(m.lines[arg[1:]])]
    else:
        mel_id, _, variant = arg.partition("/")
        notes = ar.gen_melody(sec, mel_id, variant or "1", lo, hi, vol)
    return [(r, ln, p + shift, v) for r, ln, p, v in notes]


def layout(m):
    roles = set()
    for name in m.order:
        for tok in m.sections[name][1]:
            roles.add(parse_part(tok)[0])
    chans = []
    for role in ROLE_ORDER:
        if role not in roles:
            continue
        if role == "pad":
            chans += ["pad%d" % i for i in range(m.pads)]
        elif role == "drum":
            chans += ["d1", "d2"]
        else:
            chans.append(role)
    if len(chans) > m.channels:
        raise ar.ScoreError("%s needs %d channels, has %d" % (m.key, len(chans), m.channels))
    return chans


def arrange_section(m, name, state):
    chord_tokens, part_tokens = m.sections[name]
    sec = ar.Section(m, name, chords_per_row(m, chord_tokens))
    parts = [parse_part(t) for t in part_tokens]
    parts.sort(key=lambda p: ROLE_ORDER.index(p[0]))
    lanes = {}      # channel name -> list of (row, length or None, pitch or drum name, instrument, vol)
    for role, arg, inst in parts:
        if role != "drum" and inst not in m.instruments:
            raise ar.ScoreError("section %s: no instrument '%s'" % (name, inst))
        vol = round(m.instruments[inst]["vol"] * ROLE_MIX.get(role, 1.0)) if role != "drum" else 0
        lo, hi = m.ranges.get(role, (48, 84))
        if role in ("lead", "ctr", "ctr2"):
            if arg.startswith("m") or arg.startswith("="):
                notes = melody_notes(m, sec, arg, lo, hi, vol)
            else:
                notes = ar.gen_counter(sec, arg, lo, hi, vol)
            if role == "lead":
                sec.lead_notes = notes
            lanes[role] = [(r, ln, p, inst, v) for r, ln, p, v in notes]
        elif role == "pad":
            voices = ar.gen_pad(sec, arg, m.pads, lo, hi, vol, state)
            for i, vs in enumerate(voices):
                lanes["pad%d" % i] = [(r, ln, p, inst, v) for r, ln, p, v in vs]
        elif role == "arp":
            lanes["arp"] = [(r, ln, p, inst, v) for r, ln, p, v in ar.gen_arp(sec, arg, lo, hi, vol)]
        elif role == "bass":
            lanes["bass"] = [(r, ln, p, inst, v) for r, ln, p, v in ar.gen_bass(sec, arg, lo, hi, vol)]
        elif role == "drum":
            d1, d2 = ar.gen_drums(sec, arg)
            lanes["d1"] = [(r, None, d, d, v) for r, d, v in d1]
            lanes["d2"] = [(r, None, d, d, v) for r, d, v in d2]
    return lanes


# ---------------------------------------------------------------- stereo placement
# Every instrument sits at one place, set by its sample's pan byte (0x80 is the middle; the game
# pans with an equal-power law). Offsets from the middle, before a track's mirroring and width:
# the bass and the kick in the middle, the tune just off it, the counter-lines and the arpeggio
# on opposite sides, the pad voices spread across the middle and the hats and shakers to the
# counter-line's side, away from the arpeggio.
ROLE_PAN = {"lead": -0x0C, "ctr": -0x28, "ctr2": 0x1C, "arp": 0x2C, "bass": 0}
PAD_SPREAD = {1: [0], 2: [-0x20, 0x20], 3: [-0x26, 0, 0x26]}
DRUM_PAN = {"kick": 0, "softkick": 0, "boom": 0, "timpani": -0x08, "snare": 0x0C, "clap": 0x0C,
            "rim": 0x14, "brush": -0x14, "hat": -0x1C, "openhat": -0x1C, "shaker": -0x20, "tom": 0x18,
            "lowtom": -0x10, "metal": 0x20, "crash": 0x18, "chain": -0x20, "drip": 0x24}


def track_placement(key):
    """Mirror (+1 or -1) and width (0.85..1.15) of a track's layout, fixed by its key, so that
    the tracks of the rotation do not all share one stereo picture."""
    h = zlib.crc32(key.encode("ascii"))
    return (1 if h & 1 else -1), 0.85 + 0.3 * ((h >> 8) & 0xFF) / 255.0


def lane_pans(m, chans, section_lanes):
    """Pan byte of every (channel, instrument) pair the arrangement plays. The pad voices spread
    across the middle whatever instrument holds the chord; on a melodic line a tonal instrument
    sits where the role it is named after sits, or else where the role playing most of its line
    notes sits, so that a voice lending itself to another part stays in its place."""
    uses = {}
    for lanes in section_lanes.values():
        for lane, evs in lanes.items():
            if lane in ROLE_PAN:
                for ev in evs:
                    counts = uses.setdefault(ev[3], {})
                    counts[lane] = counts.get(lane, 0) + 1
    home = {}
    for inst, counts in uses.items():
        home[inst] = inst if inst in counts else max(sorted(counts), key=lambda r: counts[r])
    mirror, width = track_placement(m.key)

    def place(offset):
        return max(xm.PAN_LOW, min(xm.PAN_HIGH, 0x80 + int(round(mirror * width * offset))))

    pads = [c for c in chans if c.startswith("pad")]
    pans = {}
    for lanes in section_lanes.values():
        for lane, evs in lanes.items():
            for ev in evs:
                inst = ev[3]
                if lane in ("d1", "d2"):
                    pans[(lane, inst)] = place(DRUM_PAN.get(inst, 0))
                else:
                    offset = PAD_SPREAD[len(pads)][pads.index(lane)] if lane in pads else ROLE_PAN[home[inst]]
                    pans[(lane, inst)] = place(offset)
    return pans


def xm_note(pitch):
    n = pitch - 11      # MIDI 60 (middle C) is C-4, note 49
    while n > 96:
        n -= 12
    while n < 1:
        n += 12
    return n


def build_module(m, gain=1.0):
    for name in m.order:
        if name not in m.sections:
            raise ar.ScoreError("%s: order names unknown section '%s'" % (m.key, name))
    chans = layout(m)
    unique = []
    for name in m.order:
        if name not in unique:
            unique.append(name)
    state = {}
    section_lanes = {name: arrange_section(m, name, state) for name in unique}

    # One XM instrument per (instrument, pan) pair: a pad instrument becomes one copy per voice.
    pans = lane_pans(m, chans, section_lanes)
    placed = {}
    for (lane, inst), pan in pans.items():
        placed.setdefault(inst, set()).add(pan)
    inst_names = [(n, pan) for n in list(m.inst_order) + list(synth.DRUMS) if n in placed
                  for pan in sorted(placed[n])]
    inst_index = {n: i + 1 for i, n in enumerate(inst_names)}

    patterns = []
    for name in unique:
        lanes = section_lanes[name]
        cells = [[[0, 0, 0, 0, 0] for _ in range(m.channels)] for _ in range(ar.ROWS)]
        for ci, ch in enumerate(chans):
            evs = sorted(lanes.get(ch, []), key=lambda e: e[0])
            starts = {e[0] for e in evs}
            drum = ch in ("d1", "d2")
            if not drum and 0 not in starts:
                cells[0][ci][0] = xm.KEY_OFF
            for r, ln, p, inst, v in evs:
                if r >= ar.ROWS:
                    continue
                c = cells[r][ci]
                c[0] = 49 if drum else xm_note(p)
                c[1] = inst_index[(inst, pans[(ch, inst)])]
                c[2] = 0x10 + ar.clamp_vol(round(v * gain))
                if not drum and ln is not None:
                    end = r + ln
                    if end < ar.ROWS and end not in starts:
                        cells[end][ci][0] = xm.KEY_OFF
                        cells[end][ci][1] = 0
                        cells[end][ci][2] = 0
        patterns.append((ar.ROWS, [[tuple(c) for c in row] for row in cells]))

    instruments = []
    for n, pan in inst_names:
        if n in m.instruments:
            setup = m.instruments[n]
            values, ls, ll, rel = synth.build_tonal(setup["wave"])
            pts, sus, fade = synth.ENVELOPES[setup["env"]]
            instruments.append({
                "name": "%s %s" % (n, setup["wave"]), "data": values, "loop_start": ls, "loop_length": ll,
                "volume": ar.clamp_vol(round(setup["vol"] * gain)), "relative_note": rel, "env": pts, "sustain": sus,
                "fadeout": setup["fade"] if setup["fade"] is not None else fade, "vibrato": setup["vib"],
                "pan": pan})
        else:
            values, rel = drum_cache(n)
            instruments.append({"name": n, "data": values, "volume": 48, "relative_note": rel, "pan": pan})
    orders = [unique.index(n) for n in m.order]
    return xm.write_xm(m.title, m.channels, 6, m.tempo, orders, 1, patterns, instruments)


# Loudness the mixer should see from a module (RMS over both sides after the track gain): the fights a
# little louder than the calm music. A module is rescaled towards its target within limits so
# that the arrangement's own dynamics still show.
CALM_RMS = 0.14
FIGHT_RMS = 0.16
FIGHT_KINDS = {2, 3, 4, 5, 11}


def level_gain(key, data):
    import math
    import render
    left, right = render.render(data, 5512)
    rms = math.sqrt((sum(x * x for x in left) + sum(x * x for x in right)) / (2 * len(left)))
    target = FIGHT_RMS if dict(MUSIC_TABLE)[key] in FIGHT_KINDS else CALM_RMS
    return max(0.75, min(1.35, target / max(rms, 1e-6)))


def compose_one(m):
    """Arranges, levels and returns the finished bytes of one module."""
    try:
        first = build_module(m)
        return build_module(m, level_gain(m.key, first)), None
    except ar.ScoreError as e:
        return None, "%s: %s" % (m.key, e)


_drums = {}


def drum_cache(name):
    if name not in _drums:
        _drums[name] = synth.drum_sample(name)
    return _drums[name]


# ---------------------------------------------------------------- main

def loop_seconds(tempo, orders):
    return (orders - 1) * ar.ROWS * 6 * 2.5 / tempo


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "music"))
    ap.add_argument("--check-only", action="store_true", help="only check the modules already written")
    ap.add_argument("--chords", action="store_true", help="list chords that borrow notes from outside the mode")
    ap.add_argument("--dump", action="store_true", help="print the patterns of the named modules")
    ap.add_argument("keys", nargs="*")
    a = ap.parse_args()
    global WARN_CHORDS
    WARN_CHORDS = a.chords

    kinds = dict(MUSIC_TABLE)
    keys = a.keys or [k for k, _ in MUSIC_TABLE]
    for k in keys:
        if k not in kinds:
            sys.exit("unknown track key '%s'" % k)
    if not a.check_only:
        score_dir = os.path.join(HERE, "scores")
        paths = sorted(os.path.join(score_dir, f) for f in os.listdir(score_dir) if f.endswith(".txt"))
        modules = parse_scores(paths)
        os.makedirs(a.out, exist_ok=True)
        todo = [modules[k] for k in keys if k in modules]
        for k in keys:
            if k not in modules:
                print("no score for %s, skipped" % k)
        import multiprocessing
        with multiprocessing.Pool(min(4, os.cpu_count() or 1)) as pool:
            results = pool.map(compose_one, todo)
        for m, (data, err) in zip(todo, results):
            if err:
                sys.exit(err)
            with open(os.path.join(a.out, m.key + ".xm"), "wb") as f:
                f.write(data)

    if a.dump:
        for k in keys:
            print(k)
            print(xm.dump(open(os.path.join(a.out, k + ".xm"), "rb").read()))
        return 0
    failed = False
    total = 0
    print("%-16s %-13s %5s %6s %8s %6s %7s  %s" % ("key", "kind", "tempo", "orders", "loop s", "chans",
                                                   "bytes", "title"))
    for k in keys:
        path = os.path.join(a.out, k + ".xm")
        if not os.path.exists(path):
            continue
        data = open(path, "rb").read()
        total += len(data)
        try:
            mod = xm.check_module(data, channels_of(k))
        except xm.CheckError as e:
            print("%-16s FAILED: %s" % (k, e))
            failed = True
            continue
        print("%-16s %-13s %5d %6d %8.1f %6d %7d  %s" % (
            k, KINDS[kinds[k]], mod["tempo"], mod["song_length"],
            loop_seconds(mod["tempo"], mod["song_length"]), mod["channels"], len(data), mod["title"]))
    print("total %d bytes" % total)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
