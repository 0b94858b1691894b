"""Instrument synthesis: short 8-bit-ready samples made from waveforms, partials and noise.

A tonal sample is pitched so that the note C-4 sounds middle C: its waveform repeats every
`period` values at the rate 8363 * 2^(relative_note / 12) Hz. A sustained tone loops one period;
struck tones keep an attack whose upper partials die away before the looped period begins.
"""

import math
import random

BASE_RATE = 8363.0
TAU = 2.0 * math.pi


def rate_of(rel):
    return BASE_RATE * 2.0 ** (rel / 12.0)


def normalise(values, peak=0.92):
    m = max((abs(v) for v in values), default=0.0)
    if m <= 0.0:
        return list(values)
    g = peak / m
    return [v * g for v in values]


def additive_cycle(period, partials):
    """partials: list of (harmonic number, amplitude, phase)."""
    out = []
    for n in range(period):
        x = 0.0
        for k, a, ph in partials:
            if k < period / 2:
                x += a * math.sin(TAU * k * n / period + ph)
        out.append(x)
    start = 0
    for i in range(period):
        if out[i - 1] <= 0.0 < out[i]:
            start = i
            break
    return normalise(out[start:] + out[:start])


def _harm(n, amp_fn, phase=0.0):
    return [(k, amp_fn(k), phase) for k in range(1, n + 1) if amp_fn(k) != 0.0]


def _formant(k, f0, centres):
    f = k * f0
    return sum(g * math.exp(-((f - c) / w) ** 2) for c, w, g in centres)


# Single-cycle waves: 64 values per period, relative note 12.
CYCLES = {
    "sine": lambda: _harm(1, lambda k: 1.0),
    "triangle": lambda: [(k, ((-1) ** ((k - 1) // 2)) / (k * k), 0.0) for k in range(1, 20, 2)],
    "square": lambda: _harm(25, lambda k: (1.0 / k) if k % 2 else 0.0),
    "pulse25": lambda: _harm(24, lambda k: abs(math.sin(math.pi * k * 0.25)) / k),
    "pulse12": lambda: _harm(24, lambda k: abs(math.sin(math.pi * k * 0.125)) / k),
    "saw": lambda: _harm(24, lambda k: 1.0 / k),
    "softsaw": lambda: _harm(14, lambda k: 1.0 / k ** 1.5),
    "strings": lambda: [(k, 1.0 / k ** 1.25, 0.37 * k * k) for k in range(1, 15)],
    "organ": lambda: [(1, 1.0, 0), (2, 0.7, 0), (3, 0.45, 0), (4, 0.35, 0), (6, 0.2, 0), (8, 0.18, 0)],
    "reedorgan": lambda: [(1, 1.0, 0), (2, 0.3, 0), (3, 0.6, 0), (5, 0.35, 0), (7, 0.2, 0), (9, 0.1, 0)],
    "flute": lambda: [(1, 1.0, 0), (2, 0.16, 0), (3, 0.07, 0), (4, 0.03, 0)],
    "ocarina": lambda: [(1, 1.0, 0), (3, 0.05, 0)],
    "reed": lambda: [(k, a, 0.0) for k, a in ((1, 0.5), (2, 0.9), (3, 0.8), (4, 0.5), (5, 0.35),
                                               (6, 0.22), (7, 0.12), (8, 0.08))],
    "clarinet": lambda: [(k, 1.0 / k, 0.0) for k in (1, 3, 5, 7, 9)] + [(2, 0.08, 0.0)],
    "brass": lambda: [(k, 1.0 / k ** 0.85, 0.0) for k in range(1, 16)],
    "horn": lambda: [(k, 1.0 / k ** 1.6, 0.0) for k in range(1, 10)],
    "choir": lambda: [(k, (1.0 / k) * (0.15 + _formant(k, 220.0, ((700, 160, 1.6), (1150, 200, 1.0),
                                                                      (2600, 300, 0.5)))), 0.0)
                      for k in range(1, 20)],
    "voiceoo": lambda: [(k, (1.0 / k) * (0.1 + _formant(k, 220.0, ((320, 120, 1.8), (800, 150, 0.6)))), 0.0)
                        for k in range(1, 14)],
    "bass": lambda: [(1, 1.0, 0), (2, 0.55, 0), (3, 0.3, 0), (4, 0.18, 0), (5, 0.1, 0)],
    "subbass": lambda: [(1, 1.0, 0), (2, 0.25, 0), (3, 0.08, 0)],
    "fuzzbass": lambda: _harm(16, lambda k: 1.0 / k ** 0.9 if k % 2 else 0.4 / k),
    "glass": lambda: [(1, 1.0, 0), (2, 0.3, 0), (4, 0.25, 0), (7, 0.1, 0)],
}

# Struck tones: (period, relative note, attack periods, partials with decay rates per second,
# and partials that fade out completely before the loop).
STRUCK = {
    # harmonic partials (k, amp, decay/s)
    "pluck": dict(harm=[(k, 1.0 / k, 2.0 + 2.2 * (k - 1)) for k in range(1, 20)], attack=40),
    "harp": dict(harm=[(k, 1.0 / k ** 1.3, 1.5 + 1.6 * (k - 1)) for k in range(1, 14)], attack=50),
    "pizz": dict(harm=[(k, 1.0 / k, 6.0 + 4.0 * (k - 1)) for k in range(1, 16)], attack=24),
    "guitar": dict(harm=[(k, abs(math.sin(k * 0.9)) / k, 1.5 + 1.2 * (k - 1)) for k in range(1, 22)],
                   attack=50),
    "keys": dict(harm=[(1, 1.0, 0.5), (2, 0.4, 3.0), (3, 0.15, 6.0)],
                 inharm=[(7.0, 0.35, 25.0), (14.0, 0.15, 40.0)], attack=40),
    "bell": dict(harm=[(1, 0.7, 0.3), (2, 0.5, 1.0)],
                 inharm=[(2.76, 0.6, 3.0), (4.07, 0.45, 5.0), (5.4, 0.35, 7.0), (8.93, 0.2, 12.0)],
                 attack=80),
    "chime": dict(harm=[(1, 0.6, 0.3), (3, 0.2, 2.0)],
                  inharm=[(2.0, 0.5, 2.0), (5.2, 0.45, 6.0), (7.9, 0.2, 10.0)], attack=64),
    "marimba": dict(harm=[(1, 1.0, 1.0)], inharm=[(3.93, 0.5, 22.0), (9.2, 0.2, 45.0)], attack=24),
    "celesta": dict(harm=[(1, 1.0, 0.8), (2, 0.2, 4.0)], inharm=[(4.0, 0.3, 14.0), (10.7, 0.15, 30.0)],
                    attack=30),
    "pluckbass": dict(harm=[(k, 1.0 / k, 1.0 + 3.0 * (k - 1)) for k in range(1, 12)], attack=20),
    "lute": dict(harm=[(k, abs(math.sin(k * 0.6)) / k, 2.5 + 2.0 * (k - 1)) for k in range(1, 18)],
                 attack=40),
}


def struck_sample(name, period=64, rel=12):
    setup = STRUCK[name]
    rate = rate_of(rel)
    f0 = rate / period
    attack = setup["attack"] * period
    out = []
    for n in range(attack + period):
        t = min(n, attack) / rate
        x = 0.0
        for k, a, d in setup["harm"]:
            if k < period / 2:
                x += a * math.exp(-d * t) * math.sin(TAU * k * n / period)
        if n < attack:
            window = (1.0 - n / attack) ** 2
            for r, a, d in setup.get("inharm", []):
                if r * f0 < rate / 2:
                    x += a * window * math.exp(-d * n / rate) * math.sin(TAU * r * f0 * n / rate)
        out.append(x)
    out = normalise(out)
    return out, attack, period


def cycle_sample(name, period=64):
    return additive_cycle(period, CYCLES[name]()), 0, period


# ---------------------------------------------------------------- drums

def _noise(seed, n):
    r = random.Random(seed)
    return [r.uniform(-1.0, 1.0) for _ in range(n)]


def _lowpass(xs, a):
    y = 0.0
    out = []
    for x in xs:
        y += a * (x - y)
        out.append(y)
    return out


def _highpass(xs, a):
    low = _lowpass(xs, a)
    return [x - l for x, l in zip(xs, low)]


def _sweep(rate, n, f_start, f_end, tau_f, tau_a, phase=0.0):
    out = []
    ph = phase
    for i in range(n):
        t = i / rate
        f = f_end + (f_start - f_end) * math.exp(-t / tau_f)
        ph += TAU * f / rate
        out.append(math.sin(ph) * math.exp(-t / tau_a))
    return out


def drum_sample(name):
    """Returns (values, relative note). Drums are played at C-4 and never loop."""
    if name == "kick":
        rate = rate_of(0)
        n = int(0.32 * rate)
        body = _sweep(rate, n, 150.0, 48.0, 0.025, 0.11)
        click = _noise(1, n)
        return normalise([b + 0.35 * c * math.exp(-i / rate / 0.004) for i, (b, c) in
                          enumerate(zip(body, click))]), 0
    if name == "softkick":
        rate = rate_of(0)
        n = int(0.3 * rate)
        return normalise(_sweep(rate, n, 95.0, 50.0, 0.03, 0.1)), 0
    if name == "snare":
        rate = rate_of(12)
        n = int(0.22 * rate)
        tone = _sweep(rate, n, 240.0, 180.0, 0.02, 0.045)
        nz = _highpass(_noise(2, n), 0.08)
        return normalise([0.55 * t + z * math.exp(-i / rate / 0.07) for i, (t, z) in
                          enumerate(zip(tone, nz))]), 12
    if name == "brush":
        rate = rate_of(12)
        n = int(0.2 * rate)
        nz = _lowpass(_highpass(_noise(3, n), 0.1), 0.5)
        return normalise([z * (min(1.0, i / (0.01 * rate))) * math.exp(-i / rate / 0.06)
                          for i, z in enumerate(nz)], 0.8), 12
    if name in ("hat", "openhat"):
        rate = rate_of(24)
        tau = 0.02 if name == "hat" else 0.09
        n = int((0.07 if name == "hat" else 0.22) * rate)
        nz = _highpass(_noise(4, n), 0.35)
        return normalise([z * math.exp(-i / rate / tau) for i, z in enumerate(nz)]), 24
    if name == "shaker":
        rate = rate_of(12)
        n = int(0.09 * rate)
        nz = _highpass(_noise(5, n), 0.3)
        return normalise([z * math.sin(math.pi * i / n) ** 2 for i, z in enumerate(nz)], 0.7), 12
    if name in ("tom", "lowtom"):
        rate = rate_of(0)
        f = 170.0 if name == "tom" else 110.0
        n = int(0.35 * rate)
        return normalise(_sweep(rate, n, f * 1.5, f, 0.04, 0.13)), 0
    if name == "boom":
        rate = rate_of(0)
        n = int(0.75 * rate)
        body = _sweep(rate, n, 90.0, 38.0, 0.06, 0.28)
        nz = _lowpass(_noise(6, n), 0.15)
        return normalise([b + 0.5 * z * math.exp(-i / rate / 0.05) for i, (b, z) in
                          enumerate(zip(body, nz))]), 0
    if name == "timpani":
        rate = rate_of(0)
        n = int(0.8 * rate)
        out = []
        for i in range(n):
            t = i / rate
            x = (math.sin(TAU * 98.0 * t) * math.exp(-t / 0.4) + 0.5 * math.sin(TAU * 147.0 * t)
                 * math.exp(-t / 0.25) + 0.3 * math.sin(TAU * 196.5 * t) * math.exp(-t / 0.15))
            out.append(x)
        nz = _lowpass(_noise(7, n), 0.2)
        return normalise([x + 0.4 * z * math.exp(-i / rate / 0.02) for i, (x, z) in
                          enumerate(zip(out, nz))]), 0
    if name == "clap":
        rate = rate_of(12)
        n = int(0.2 * rate)
        nz = _highpass(_noise(8, n), 0.15)
        out = []
        for i, z in enumerate(nz):
            t = i / rate
            env = sum(math.exp(-(t - d) / 0.006) for d in (0.0, 0.011, 0.022) if t >= d)
            env += 0.6 * math.exp(-max(0.0, t - 0.03) / 0.06) if t >= 0.03 else 0.0
            out.append(z * env)
        return normalise(out), 12
    if name == "rim":
        rate = rate_of(12)
        n = int(0.05 * rate)
        return normalise([math.sin(TAU * 820.0 * i / rate) * math.exp(-i / rate / 0.008) +
                          0.4 * math.sin(TAU * 1650.0 * i / rate) * math.exp(-i / rate / 0.004)
                          for i in range(n)]), 12
    if name == "metal":
        rate = rate_of(12)
        n = int(0.5 * rate)
        ratios = (1.0, 1.47, 2.09, 2.56, 3.39, 4.17)
        out = []
        for i in range(n):
            t = i / rate
            out.append(sum(math.sin(TAU * 410.0 * r * t) * math.exp(-t / (0.18 / r)) for r in ratios))
        return normalise(out), 12
    if name == "crash":
        rate = rate_of(12)
        n = int(0.7 * rate)
        nz = _highpass(_noise(9, n), 0.25)
        return normalise([z * math.exp(-i / rate / 0.25) for i, z in enumerate(nz)], 0.8), 12
    if name == "chain":
        rate = rate_of(12)
        n = int(0.35 * rate)
        nz = _highpass(_noise(10, n), 0.4)
        out = []
        for i, z in enumerate(nz):
            t = i / rate
            env = sum(math.exp(-(t - d) / 0.012) for d in (0.0, 0.05, 0.09, 0.16, 0.2) if t >= d)
            out.append(z * env)
        return normalise(out, 0.8), 12
    if name == "drip":
        rate = rate_of(12)
        n = int(0.18 * rate)
        return normalise(_sweep(rate, n, 900.0, 1900.0, 0.03, 0.04)), 12
    raise KeyError(name)


DRUMS = ("kick", "softkick", "snare", "brush", "hat", "openhat", "shaker", "tom", "lowtom", "boom",
         "timpani", "clap", "rim", "metal", "crash", "chain", "drip")

# ---------------------------------------------------------------- envelopes
# (points in ticks, sustain point or None, fadeout per tick)
ENVELOPES = {
    "lead": ([(0, 0), (3, 64), (14, 50), (40, 44)], 3, 2600),
    "soft": ([(0, 0), (8, 56), (30, 48)], 2, 1400),
    "pad": ([(0, 0), (40, 46), (80, 40)], 2, 700),
    "swell": ([(0, 0), (90, 54), (140, 60)], 2, 500),
    "organ": ([(0, 0), (2, 64), (6, 58)], 2, 3000),
    "string": ([(0, 0), (10, 54), (26, 48)], 2, 1300),
    "choir": ([(0, 0), (20, 52), (50, 46)], 2, 900),
    "brass": ([(0, 0), (4, 54), (9, 64), (24, 50)], 3, 3000),
    "stab": ([(0, 64), (6, 42), (18, 30)], 2, 5000),
    "bass": ([(0, 64), (8, 54), (40, 46)], 2, 6000),
    "pbass": ([(0, 64), (10, 44), (50, 30)], 2, 5000),
    "pluck": ([(0, 64), (8, 42), (40, 20), (120, 6), (220, 0)], None, 2500),
    "longpluck": ([(0, 64), (12, 50), (80, 28), (220, 10), (400, 0)], None, 1500),
    "bell": ([(0, 64), (24, 40), (110, 18), (300, 0)], None, 700),
    "mallet": ([(0, 64), (6, 36), (30, 12), (70, 0)], None, 3000),
    "drone": ([(0, 0), (60, 50), (120, 44)], 2, 400),
}


def build_tonal(wave):
    """Returns (values, loop start, loop length, relative note)."""
    if wave in CYCLES:
        values, ls, ll = cycle_sample(wave)
        return values, ls, ll, 12
    if wave in STRUCK:
        values, ls, ll = struck_sample(wave)
        return values, ls, ll, 12
    raise KeyError("unknown wave '%s'" % wave)
