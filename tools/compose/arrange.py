"""Turns a parsed score into pattern events: harmony, melodies, counter lines, pads, arpeggios,
bass lines and drums, one 64-row section at a time."""

import itertools
import random

ROWS = 64
BAR = 16
KEY_OFF = -1

MODES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "ionian": [0, 2, 4, 5, 7, 9, 11],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "phrygian": [0, 1, 3, 5, 7, 8, 10],
    "lydian": [0, 2, 4, 6, 7, 9, 11],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "aeolian": [0, 2, 3, 5, 7, 8, 10],
    "locrian": [0, 1, 3, 5, 6, 8, 10],
    "harmonic": [0, 2, 3, 5, 7, 8, 11],
    "phrygdom": [0, 1, 4, 5, 7, 8, 10],
    "hungarian": [0, 2, 3, 6, 7, 8, 11],
}

NOTE_PCS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
PC_NAMES = ["C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"]
NUMERALS = ["VII", "III", "VI", "IV", "II", "V", "I"]
DEGREE = {"I": 0, "II": 1, "III": 2, "IV": 3, "V": 4, "VI": 5, "VII": 6}


class ScoreError(Exception):
    pass


def parse_pitch_class(text):
    pc = NOTE_PCS[text[0].upper()]
    for ch in text[1:]:
        pc += 1 if ch == "#" else -1 if ch == "b" else 0
    return pc % 12


def parse_pitch(text):
    """'C5', 'F#4', 'Bb3' -> MIDI number (C4 = 60)."""
    i = 1
    while i < len(text) and text[i] in "#b":
        i += 1
    return 12 * (int(text[i:]) + 1) + parse_pitch_class(text[:i])


class Chord:
    def __init__(self, root, tones):
        self.root = root % 12
        self.tones = [t % 12 for t in tones]     # root, third, fifth, extensions
        self.pcs = set(self.tones)

    def third(self):
        return self.tones[1]


def parse_chord(token, tonic, scale):
    acc = 0
    s = token
    while s and s[0] in "b#":
        acc += -1 if s[0] == "b" else 1
        s = s[1:]
    for num in NUMERALS:
        if s.upper().startswith(num):
            numeral = s[:len(num)]
            suffix = s[len(num):]
            break
    else:
        raise ScoreError("bad chord '%s'" % token)
    if numeral.upper() != numeral and numeral.lower() != numeral:
        raise ScoreError("bad chord '%s'" % token)
    minor = numeral.islower()
    root = tonic + scale[DEGREE[numeral.upper()]] + acc
    if "sus2" in suffix:
        iv = [0, 2, 7]
    elif "sus4" in suffix:
        iv = [0, 5, 7]
    elif suffix.startswith("o"):
        iv = [0, 3, 6]
    elif suffix.startswith("+"):
        iv = [0, 4, 8]
    else:
        iv = [0, 3, 7] if minor else [0, 4, 7]
    if "maj7" in suffix:
        iv.append(11)
    elif "o7" in suffix:
        iv.append(9)
    elif "7" in suffix:
        iv.append(10)
    if "6" in suffix:
        iv.append(9)
    if "add9" in suffix or "9" in suffix.replace("add9", ""):
        iv.append(2)
    return Chord(root, [root + i for i in iv])


def local_scale(chord, tonic, scale):
    """The mode's pitch classes, bent so that every chord tone belongs to it."""
    pcs = set((tonic + s) % 12 for s in scale)
    for t in chord.tones:
        if t in pcs:
            continue
        for nb in ((t - 1) % 12, (t + 1) % 12):
            if nb in pcs and nb not in chord.pcs:
                pcs.discard(nb)
                break
        pcs.add(t)
    return pcs


def scale_step(p, n, pcs):
    """Moves n steps along the pitch classes pcs from pitch p."""
    if n == 0:
        return p
    d = 1 if n > 0 else -1
    if p % 12 not in pcs:
        while p % 12 not in pcs:
            p += d
        n -= d
    while n != 0:
        p += d
        while p % 12 not in pcs:
            p += d
        n -= d
    return p


def nearest_in(p, pcs, prefer=0):
    """The pitch nearest p whose class is in pcs; ties go up, or down when prefer < 0."""
    for off in range(0, 12):
        for c in ([p + off, p - off] if prefer >= 0 else [p - off, p + off]):
            if c % 12 in pcs:
                return c
    return p


def next_tone(p, pcs, direction):
    """The nearest pitch strictly above (direction 1) or below (-1) p whose class is in pcs."""
    q = p + direction
    while q % 12 not in pcs:
        q += direction
    return q


def fit_range(p, lo, hi):
    while p > hi:
        p -= 12
    while p < lo:
        p += 12
    return p


# ---------------------------------------------------------------- rhythm banks
# A rhythm cell is one bar of (start row, length in rows); a gap before the next start is a rest.
RHYTHMS = {
    "slow": [[(0, 8), (8, 8)], [(0, 12), (12, 4)], [(0, 4), (4, 4), (8, 8)], [(0, 6), (6, 2), (8, 8)],
             [(0, 8), (8, 4), (12, 4)], [(0, 4), (4, 12)]],
    "medium": [[(0, 4), (4, 4), (8, 8)], [(0, 6), (6, 2), (8, 4), (12, 4)], [(0, 4), (4, 2), (6, 2), (8, 8)],
               [(0, 2), (2, 2), (4, 4), (8, 4), (12, 4)], [(0, 8), (8, 2), (10, 2), (12, 4)],
               [(0, 4), (4, 4), (8, 4), (12, 4)], [(2, 2), (4, 4), (8, 6), (14, 2)],
               [(0, 6), (6, 6), (12, 4)]],
    "busy": [[(0, 2), (2, 2), (4, 2), (6, 2), (8, 4), (12, 4)], [(0, 3), (3, 1), (4, 2), (6, 2), (8, 8)],
             [(0, 2), (2, 2), (4, 4), (8, 2), (10, 2), (12, 2), (14, 2)], [(0, 1), (1, 1), (2, 2), (4, 4), (8, 4), (12, 4)],
             [(0, 6), (6, 2), (8, 2), (10, 2), (12, 4)], [(0, 2), (2, 2), (4, 2), (6, 2), (8, 2), (10, 2), (12, 4)]],
    "tres": [[(0, 6), (6, 6), (12, 4)], [(0, 3), (3, 3), (6, 6), (12, 4)], [(0, 6), (6, 3), (9, 3), (12, 2), (14, 2)],
             [(0, 3), (3, 3), (6, 3), (9, 3), (12, 4)], [(0, 6), (6, 6), (12, 2), (14, 2)]],
    "swing": [[(0, 3), (3, 1), (4, 3), (7, 1), (8, 8)], [(0, 4), (4, 3), (7, 1), (8, 4), (12, 4)],
              [(0, 6), (6, 2), (8, 3), (11, 1), (12, 4)], [(0, 3), (3, 1), (4, 4), (8, 3), (11, 1), (12, 4)]],
    "sparse": [[(0, 6)], [(4, 8)], [(0, 4), (8, 6)], [(0, 12)], [(2, 2), (4, 8)], [(0, 3), (6, 8)]],
    "chant": [[(0, 4), (4, 4), (8, 4), (12, 4)], [(0, 8), (8, 4), (12, 4)], [(0, 4), (4, 4), (8, 8)],
              [(0, 6), (6, 2), (8, 8)]],
}
CADENCES = {
    "slow": [[(0, 14)], [(0, 4), (4, 10)], [(0, 8), (8, 6)]],
    "medium": [[(0, 4), (4, 10)], [(0, 2), (2, 2), (4, 10)], [(0, 6), (6, 8)], [(0, 4), (4, 4), (8, 6)]],
    "busy": [[(0, 2), (2, 2), (4, 4), (8, 6)], [(0, 2), (2, 2), (4, 2), (6, 2), (8, 6)], [(0, 4), (4, 10)]],
    "tres": [[(0, 6), (6, 8)], [(0, 3), (3, 3), (6, 8)]],
    "swing": [[(0, 3), (3, 1), (4, 10)], [(0, 4), (4, 10)]],
    "sparse": [[(0, 10)], [(4, 8)]],
    "chant": [[(0, 4), (4, 10)], [(0, 8), (8, 6)]],
}
STEPS = {
    "lyrical": {1: 3.0, -1: 3.5, 2: 1.2, -2: 1.2, 0: 0.6, 3: 0.4, -3: 0.5, 4: 0.25, -4: 0.2},
    "arp": {2: 2.5, -2: 2.5, 1: 1.0, -1: 1.2, 4: 0.8, -4: 0.6, 3: 0.5, -3: 0.5},
    "fanfare": {1: 3.0, -1: 2.0, 2: 1.0, -2: 0.8, 0: 1.2},     # steps between chord tones
    "chant": {1: 2.0, -1: 2.5, 0: 2.0, 2: 0.4, -2: 0.4},
    "dark": {-1: 3.0, 1: 2.5, 0: 1.0, -2: 1.0, 2: 0.8, 3: 0.3, -4: 0.3},
}
FORMS = ["aabc", "abac", "aaac", "abbc", "aabc"]
ARCS = [[0, 2, 4, -2], [0, -2, 3, 0], [0, 3, 1, -3], [-2, 0, 5, 0], [0, 0, 4, -1]]


def weighted(rng, table):
    total = sum(table.values())
    r = rng.random() * total
    for k, w in table.items():
        r -= w
        if r <= 0:
            return k
    return list(table)[-1]


def make_motif(rng, density, style, cadence=False):
    bank = CADENCES if cadence else RHYTHMS
    rh = rng.choice(bank[density])
    steps = []
    prev = 0
    for _ in range(len(rh) - 1):
        s = weighted(rng, STEPS[style])
        if abs(prev) >= 3:
            s = -1 if prev > 0 else 1
        elif prev and s and rng.random() < 0.45:
            s = abs(s) if prev > 0 else -abs(s)
        if cadence and s > 0 and rng.random() < 0.6:
            s = -s
        steps.append(s)
        prev = s
    return rh, steps


# ---------------------------------------------------------------- section context

class Section:
    def __init__(self, module, name, chords):
        self.module = module
        self.name = name
        self.chords = chords          # one Chord per row
        self.lead_notes = []          # (row, length, pitch, vol) of the lead, for the counters

    def chord(self, row):
        return self.chords[min(row, ROWS - 1)]

    def scale(self, row):
        m = self.module
        return local_scale(self.chord(row), m.tonic, m.scale)


def note(row, length, pitch, vol):
    return (row, length, pitch, vol)


def clamp_vol(v):
    return max(0, min(64, int(v)))


# ---------------------------------------------------------------- melody

def gen_melody(sec, mel_id, variant, lo, hi, base_vol):
    m = sec.module
    density, style = m.mels.get(mel_id, (m.default_density, m.default_style))
    rng_a = random.Random("%s:%s:a" % (m.key, mel_id))
    rng_v = random.Random("%s:%s:%s" % (m.key, mel_id, variant))
    motif_a = make_motif(rng_a, density, style)
    arc = rng_a.choice(ARCS)
    motif_b = make_motif(rng_v, density, style)
    motif_a2 = make_motif(rng_v, density, style)
    cad = make_motif(rng_v, density, "lyrical" if style == "fanfare" else style, cadence=True)
    form = rng_v.choice(FORMS)
    vary_third_bar = rng_v.random() < 0.3
    centre = (lo + hi) // 2
    out = []
    prev = prev2 = None
    for bar in range(4):
        letter = form[bar]
        if letter == "a":
            rh, steps = motif_a2 if (bar == 2 and vary_third_bar) else motif_a
        else:
            rh, steps = motif_b if letter == "b" else cad
        target = centre + arc[bar]
        for i, (st, ln) in enumerate(rh):
            row = bar * BAR + st
            ch = sec.chord(row)
            pcs = sec.scale(row)
            if i == 0:
                best = None
                for p in range(lo, hi + 1):
                    if p % 12 not in ch.pcs:
                        continue
                    cost = abs(p - target) + (0.5 * abs(p - prev) if prev is not None else 0)
                    if best is None or cost < best[0]:
                        best = (cost, p)
                p = best[1]
            else:
                s = steps[i - 1]
                if style == "fanfare":
                    p = scale_step(prev, s, ch.pcs)
                else:
                    p = scale_step(prev, s, pcs)
                if p > hi or p < lo:
                    s = -s
                    p = scale_step(prev, s, ch.pcs if style == "fanfare" else pcs)
                strong = row % 8 == 0 or ln >= 6 or (row % 4 == 0 and ln >= 4)
                if strong and p % 12 not in ch.pcs:
                    p = nearest_in(p, ch.pcs, prefer=s)
                    if p == prev and s != 0:
                        # a step that lands off the chord moves on to the next chord tone
                        p = next_tone(prev, ch.pcs, 1 if s > 0 else -1)
                if p == prev and prev == prev2:
                    # three equal notes in a row sound stuck: lean towards the phrase's target
                    p = next_tone(prev, ch.pcs if strong else pcs, 1 if target >= prev else -1)
                if p > hi + 2 or p < lo - 2:
                    p = next_tone(prev, ch.pcs, -1 if p > hi else 1)
            if letter == "c" and i == len(rh) - 1:
                goal = {ch.root, ch.third()}
                if m.tonic in ch.pcs:
                    goal = {m.tonic}
                p = nearest_in(p, goal, prefer=-1)
                if p < lo:
                    p += 12
            p = max(lo - 2, min(hi + 2, p))
            vol = base_vol + (4 if st == 0 else 0) - (3 if ln <= 1 else 0)
            out.append(note(row, ln, p, clamp_vol(vol)))
            prev2, prev = prev, p
    return out


def parse_line(text):
    """A written line: 'C5:4 D5:2 r:2 ...' (pitch or r, then length in rows)."""
    out = []
    row = 0
    for tok in text.split():
        if tok == "|":
            continue
        name, _, length = tok.partition(":")
        ln = int(length) if length else 4
        if name != "r":
            vol = None
            if "!" in name:
                name = name.replace("!", "")
                vol = 6
            out.append((row, ln, parse_pitch(name), vol or 0))
        row += ln
    if row != ROWS:
        raise ScoreError("line covers %d rows, not 64" % row)
    return out


# ---------------------------------------------------------------- counter lines

def gen_counter(sec, arg, lo, hi, base_vol):
    lead = sec.lead_notes
    if arg in ("third", "sixth", "oct"):
        out = []
        for row, ln, p, v in lead:
            ch = sec.chord(row)
            if arg == "oct":
                h = p - 12
            else:
                h = scale_step(p, -2 if arg == "third" else -5, sec.scale(row))
                if ln >= 4 and h % 12 not in ch.pcs:
                    h = nearest_in(h, ch.pcs, prefer=-1)
                if h >= p - 2:
                    h = nearest_in(p - 3, ch.pcs, prefer=-1)
            out.append(note(row, ln, fit_range(h, lo, hi), clamp_vol(base_vol + (v - 40) // 2)))
        return out
    if arg.startswith("echo"):
        d = int(arg[4:] or 3)
        return [note(row + d, ln, p - 12 if p - 12 >= lo else p, clamp_vol(base_vol))
                for row, ln, p, v in lead if row + d < ROWS]
    if arg.startswith("long"):
        step = 16 if arg == "long16" else 8
        rng = random.Random("%s:%s:ctr" % (sec.module.key, sec.name))
        out = []
        prev = (lo + hi) // 2
        for t in range(0, ROWS, step):
            ch = sec.chord(t)
            guide = {ch.tones[1]} | set(ch.tones[3:])
            lead_pc = {p % 12 for row, ln, p, v in lead if row <= t < row + ln}
            best = None
            for p in range(lo, hi + 1):
                if p % 12 not in ch.pcs:
                    continue
                cost = abs(p - prev) + (0 if p % 12 in guide else 1.5) + (1.2 if p % 12 in lead_pc else 0)
                cost += 0.6 if p == prev and rng.random() < 0.5 else 0
                if best is None or cost < best[0]:
                    best = (cost, p)
            p = best[1]
            if out and out[-1][2] == p and sec.chord(out[-1][0]) is ch:
                r0, l0, p0, v0 = out[-1]
                out[-1] = note(r0, l0 + step, p0, v0)
            else:
                out.append(note(t, step, p, clamp_vol(base_vol + (2 if t % 16 == 0 else 0))))
            prev = p
        return out
    raise ScoreError("unknown counter '%s'" % arg)


# ---------------------------------------------------------------- pads

def voicing(ch, n, prev, lo, hi):
    tones = list(ch.tones)
    if len(tones) > n:
        if n == 2:
            tones = [tones[1], tones[3] if len(tones) > 3 else tones[2]]
        elif n == 3:
            tones = [tones[1], tones[2], tones[3]] if len(tones) > 3 else tones[:3]
        else:
            tones = tones[:n]
    while len(tones) < n:
        tones.append(tones[len(tones) % len(ch.tones)])
    best = None
    for perm in set(itertools.permutations(tones)):
        ps = []
        cost = 0.0
        for pc, pv in zip(perm, prev):
            p = nearest_in(pv, {pc})
            p = fit_range(p, lo, hi)
            cost += abs(p - pv)
            ps.append(p)
        s = sorted(ps)
        for a, b in zip(s, s[1:]):
            if b - a < 3:
                cost += 4
        if best is None or cost < best[0]:
            best = (cost, ps)
    return best[1]


PAD_RHYTHMS = {
    "stab": [(0, 2), (4, 2), (8, 2), (12, 2)],
    "off": [(4, 3), (12, 3)],
    "tres": [(0, 4), (6, 4), (12, 3)],
    "pulse": [(i, 1) for i in range(0, 16, 2)],
    "beat": [(0, 3), (8, 3)],
}


def gen_pad(sec, arg, n, lo, hi, base_vol, state):
    voices = [[] for _ in range(n)]
    prev = state.get("pad") or [lo + 5 + i * (hi - lo - 8) // max(1, n - 1) for i in range(n)]
    slots = []
    t = 0
    while t < ROWS:
        ch = sec.chord(t)
        e = t + 1
        while e < ROWS and sec.chord(e) is ch:
            e += 1
        slots.append((t, e, ch))
        t = e
    for t, e, ch in slots:
        ps = voicing(ch, n, prev, lo, hi)
        if not arg:
            for i, p in enumerate(ps):
                if voices[i] and voices[i][-1][2] == p and voices[i][-1][0] + voices[i][-1][1] == t:
                    r0, l0, p0, v0 = voices[i][-1]
                    voices[i][-1] = note(r0, l0 + e - t, p0, v0)
                else:
                    voices[i].append(note(t, e - t, p, clamp_vol(base_vol)))
        else:
            rh = PAD_RHYTHMS[arg]
            for b in range(t - t % BAR, e, BAR):
                for st, ln in rh:
                    r = b + st
                    if t <= r < e:
                        acc = 4 if st == 0 else 0
                        for i, p in enumerate(ps):
                            voices[i].append(note(r, ln, p, clamp_vol(base_vol + acc)))
        prev = ps
    state["pad"] = prev
    return voices


# ---------------------------------------------------------------- arpeggios

ARP_SHAPES = {
    "up": [0, 1, 2, 3], "down": [3, 2, 1, 0], "updown": [0, 1, 2, 3, 4, 3, 2, 1], "alb": [0, 2, 1, 2],
    "broken": [0, 2, 1, 3], "wide": [0, 2, 4, 5, 4, 2], "rise": [0, 1, 2, 3, 4, 5, 6, 7],
    "pedal": [0, 3, 1, 3, 2, 3], "fall": [6, 5, 4, 3, 2, 1, 0, 1],
}


def gen_arp(sec, arg, lo, hi, base_vol):
    shape = arg.rstrip("0123456789")
    rate = int(arg[len(shape):] or 2)
    idx = ARP_SHAPES[shape]
    out = []
    for t in range(0, ROWS, rate):
        ch = sec.chord(t)
        base = lo
        while base % 12 != ch.root:
            base += 1
        order = sorted(ch.tones[:4], key=lambda pc: (pc - ch.root) % 12)
        tones = []
        octave = 0
        while len(tones) < 10:
            for pc in order:
                tones.append(base + (pc - ch.root) % 12 + 12 * octave)
            octave += 1
        k = idx[((t % BAR) // rate) % len(idx)]
        p = tones[k]
        while p > hi:
            p -= 12
        acc = 5 if t % 8 == 0 else (2 if t % 4 == 0 else 0)
        out.append(note(t, rate, p, clamp_vol(base_vol + acc)))
    return out


# ---------------------------------------------------------------- bass

BASS = {
    "whole": [(0, 16, "R")],
    "drone": [(0, 16, "R")],
    "pedal": [(0, 16, "P")],
    "half": [(0, 8, "R"), (8, 8, "5")],
    "halfr": [(0, 8, "R"), (8, 8, "R")],
    "rf": [(0, 4, "R"), (4, 4, "5"), (8, 4, "8"), (12, 4, "5")],
    "walk": [(0, 4, "R"), (4, 4, "3"), (8, 4, "5"), (12, 4, "A")],
    "pulse": [(i, 2, "R") for i in range(0, 16, 2)],
    "drive": [(0, 2, "R"), (2, 2, "R"), (4, 2, "8"), (6, 2, "R"), (8, 2, "R"), (10, 2, "R"), (12, 2, "8"), (14, 2, "5")],
    "oct": [(i, 2, "R" if i % 4 == 0 else "8") for i in range(0, 16, 2)],
    "tres": [(0, 5, "R"), (6, 5, "R"), (12, 4, "5")],
    "gallop": [(b + o, l, "R") for b in (0, 4, 8, 12) for o, l in ((0, 2), (2, 1), (3, 1))],
    "sync": [(0, 3, "R"), (3, 3, "R"), (6, 4, "5"), (10, 2, "8"), (12, 4, "R")],
    "step": [(0, 12, "R"), (12, 4, "A")],
    "dotted": [(0, 6, "R"), (6, 2, "R"), (8, 6, "5"), (14, 2, "5")],
    "beat": [(0, 3, "R"), (8, 3, "5")],
    "march": [(0, 4, "R"), (8, 4, "5")],
    "waltz": [(0, 6, "R"), (6, 6, "5"), (12, 4, "8")],
    "heart": [(0, 2, "R"), (3, 2, "R"), (8, 2, "R"), (11, 2, "R")],
}


def gen_bass(sec, arg, lo, hi, base_vol):
    m = sec.module
    pat = BASS[arg]
    out = []
    for bar in range(4):
        for st, ln, sel in pat:
            row = bar * BAR + st
            ch = sec.chord(row)
            r = lo
            while r % 12 != ch.root:
                r += 1
            if sel == "R":
                p = r
            elif sel == "P":
                p = lo
                while p % 12 != m.tonic:
                    p += 1
            elif sel == "5":
                p = r + 7 if r + 7 <= hi else r - 5
            elif sel == "8":
                p = r + 12 if r + 12 <= hi + 5 else r
            elif sel == "3":
                p = r + (ch.tones[1] - ch.root) % 12
            elif sel == "A":
                nxt = sec.chord(min(ROWS - 1, (bar + 1) * BAR))
                if (bar + 1) * BAR >= ROWS:
                    nxt = sec.chord(0)
                rn = lo
                while rn % 12 != nxt.root:
                    rn += 1
                p = scale_step(rn, -1, sec.scale(row)) if rn != r else r + 7
            acc = 4 if st == 0 else 0
            if arg in ("drone", "pedal") and out and out[-1][2] == p and out[-1][0] + out[-1][1] == row:
                r0, l0, p0, v0 = out[-1]
                out[-1] = note(r0, l0 + ln, p0, v0)
                continue
            out.append(note(row, ln, p, clamp_vol(base_vol + acc)))
    return out


# ---------------------------------------------------------------- drums

DRUM_HITS = {
    "k": ("kick", 44), "K": ("kick", 58), "f": ("softkick", 46), "F": ("softkick", 58),
    "s": ("snare", 36), "S": ("snare", 50), "g": ("snare", 16), "c": ("clap", 36),
    "t": ("tom", 38), "T": ("tom", 50), "l": ("lowtom", 42), "L": ("lowtom", 54),
    "b": ("boom", 50), "B": ("boom", 62), "p": ("timpani", 44), "P": ("timpani", 58),
    "C": ("crash", 40), "m": ("metal", 28), "M": ("metal", 42), "n": ("chain", 30),
    "d": ("drip", 30), "h": ("hat", 36), "H": ("hat", 50), "o": ("openhat", 36),
    "x": ("shaker", 32), "X": ("shaker", 44), "r": ("rim", 34), "R": ("rim", 46),
    "w": ("brush", 34), "W": ("brush", 46),
}

E = "." * 16
DRUM_BANK = {
    "soft": ([("f.......f.......", "....r.......r..."), ("f.......f.....f.", "....r.......r.r.")], None),
    "brush": ([("f...........f...", "w.w.W.w.w.w.W.w.")], None),
    "shaker": ([("f.......f.......", "x.x.X.x.x.x.X.x.")], None),
    "tick": ([(E, "r...r...r...r...")], None),
    "pop": ([("k.......s.......", "h.h.h.h.h.h.h.h."), ("k.....k.s.......", "h.h.h.h.h.h.h.h.")],
            ("k.......s...s.s.", "h.h.h.h.h.......")),
    "rock": ([("k...S...k.k.S...", "h.h.h.h.h.h.h.h.")], ("k...S...S.S.SSSS", "h.h.h.h.........")),
    "half": ([("k.......S.......", "h...h...h...h...")], ("k.......S...S.SS", "h...h...........")),
    "march": ([("k...s.s.k...s.s.", "....h.......h..."), ("k...s.s.k.s.s.ss", "....h.......h...")], None),
    "battle": ([("K.k.S.k.K.k.S.kk", "h.h.h.h.h.h.h.h.")], ("K.k.S.S.S.SSS.SS", "h.h.h.h.........")),
    "gallop": ([("K.kkS.kkK.kkS.kk", "h.hhh.hhh.hhh.hh")], ("K.kkS.kkS.SSTTLL", "h.hhh.hh........")),
    "tres": ([("k.....k.....s...", "h.hh.hh.h.hh.hh.")], None),
    "tres2": ([("k.....s.....k.s.", "h.h.h.h.h.h.h.h.")], None),
    "tribal": ([("b.....t.....l...", "x.x.x.x.x.x.x.x."), ("b.....t...t.l.l.", "x.x.x.x.x.x.x.x.")], None),
    "taiko": ([("B.......b..b....", "....R.......R...")], ("B.......b.b.BBBB", "....R...........")),
    "doom": ([("B...............", "........m.......")], None),
    "dark": ([("b.......p.......", E)], None),
    "torture": ([("b...............", "....n.....m....."), ("........b.......", "d.......m.......")], None),
    "temple": ([("p...............", E), (E, "........r.......")], None),
    "boss": ([("K.kkS.k.K.kkS.kk", "o.h.h.h.o.h.h.h.")], ("K.kkS.k.S.SSTTLL", "o.h.h.h.........")),
    "assault": ([("K...S..kK.k.S...", "h.h.h.h.h.h.h.h."), ("K...S..kK.k.S.k.", "h.h.h.h.h.h.o.h.")],
                ("K...S..kT.T.L.LL", "h.h.h.h.........")),
    "surface": ([("k.......s.......", "x.x.x.x.x.x.x.x.")], None),
    "swing": ([("k.......s.......", "h..hh..hh..hh..h")], None),
    "fanfare": ([("K.....S.S.S.K...", "C..............."), ("K.....S.S.S.S.S.", E)], None),
    "timp": ([("P...........p.p.", E)], None),
    "heart": ([("k..k....k..k....", E)], None),
    "drive": ([("K.k.S.k.K.k.S.k.", "HhhhHhhhHhhhHhhh")], ("K.k.S.k.S.S.SSSS", "HhhhHhhh........")),
    "warpath": ([("K..kS..kK..kS.kk", "h.o.h.o.h.o.h.o.")], ("K..kS..kLLTTSSSS", "h.o.h.o.........")),
    "drips": ([(E, "d.......d...d..."), (E, "....d.........d.")], None),
}


def gen_drums(sec, arg):
    crash = arg.endswith("!")
    name = arg.rstrip("!")
    bars, fill = DRUM_BANK[name]
    d1, d2 = [], []
    for bar in range(4):
        a, b = fill if (fill and bar == 3) else bars[bar % len(bars)]
        for lane, s in ((d1, a), (d2, b)):
            if len(s) != 16:
                raise ScoreError("drum bar '%s' is not 16 rows" % s)
            for i, c in enumerate(s):
                if c != ".":
                    drum, vol = DRUM_HITS[c]
                    lane.append((bar * BAR + i, drum, vol))
    if crash:
        d2 = [h for h in d2 if h[0] != 0] + [(0, "crash", 40)]
    return d1, d2
