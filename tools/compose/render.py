#!/usr/bin/env python3
"""Renders a written module the way the game plays it (notes, volume column, envelopes, fadeout,
auto-vibrato, sample pans with the game's equal-power law; the built-in modules use no effect
commands) to measure its loudness and stereo spread, and optionally writes a stereo WAV file.

Usage: python3 tools/compose/render.py [--rate HZ] [--wav FILE] KEY ...
"""

import argparse
import math
import os
import struct
import sys
import wave

sys.dont_write_bytecode = True

import xm

HERE = os.path.dirname(os.path.abspath(__file__))
MUSIC = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "music"))


def sample_values(raw):
    out = []
    s = 0
    for b in raw:
        s = (s + b) & 0xFF
        out.append((s - 256 if s >= 128 else s) / 128.0)
    return out


def env_value(points, e):
    if len(points) == 1:
        return points[0][1]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x0 <= e <= x1:
            if x0 == x1:
                return y1
            return y0 + (y1 - y0) * (e - x0) / (x1 - x0)
    return points[-1][1]


class Channel:
    def __init__(self):
        self.inst = 0
        self.playing = False
        self.pos = 0.0
        self.period = 0
        self.volume = 0
        self.key_on = False
        self.fadeout = 65536
        self.env_pos = 0
        self.av_ticks = 0
        self.av_phase = 0
        self.pan = 128
        self.gain = 0.0
        self.target = 0.0
        self.gain_r = 0.0
        self.target_r = 0.0
        self.step = 0.0


def render(data, rate, passes=1):
    """Returns the left and right mix (before the output stage) for `passes` passes through the song."""
    m = xm.read_xm(data)
    insts = []
    for inst in m["instruments"]:
        s = inst["samples"][0]
        insts.append({
            "data": sample_values(s["bytes"]), "loop_start": s["loop_start"],
            "loop_length": s["loop_length"] if s["type"] & 3 else 0, "volume": s["volume"],
            "rel": s["relative_note"], "env": inst["env"] if inst["env_type"] & 1 else [],
            "sustain": inst["sustain"] if inst["env_type"] & 2 else None, "fadeout": inst["fadeout"],
            "vib": inst["vibrato"], "pan": s["pan"]})
    nch = m["channels"]
    chans = [Channel() for _ in range(nch)]
    out_l, out_r = [], []
    bpm, speed = m["tempo"], m["speed"]
    tick_len = rate * 2.5 / bpm
    carry = 0.0
    orders = m["orders"]
    order_list = list(range(len(orders))) + [i for _ in range(passes - 1) for i in range(m["restart"], len(orders))]
    for oi in order_list:
        rows, cells = m["patterns"][orders[oi]]
        for r in range(rows):
            for tick in range(speed):
                if tick == 0:
                    for c in range(nch):
                        note, ins, vol, _, _ = cells[r * nch + c]
                        ch = chans[c]
                        if ins and ins <= len(insts):
                            ch.inst = ins
                        if note == 97:
                            ch.key_on = False
                            if not ch.inst or not insts[ch.inst - 1]["env"]:
                                ch.volume = 0
                        elif 1 <= note <= 96 and ch.inst:
                            s = insts[ch.inst - 1]
                            n = note + s["rel"] - 1
                            ch.period = 7680 - 64 * n
                            ch.pos = 0.0
                            ch.playing = True
                        if ins and note != 97:
                            ch.volume = insts[ch.inst - 1]["volume"]
                            ch.pan = insts[ch.inst - 1]["pan"]
                            ch.key_on = True
                            ch.fadeout = 65536
                            ch.env_pos = 0
                            ch.av_ticks = 0
                            ch.av_phase = 0
                        if 0x10 <= vol <= 0x50:
                            ch.volume = vol - 0x10
                for ch in chans:
                    if not ch.inst:
                        ch.target = ch.target_r = 0.0
                        continue
                    s = insts[ch.inst - 1]
                    p = ch.period
                    depth, vrate, sweep = s["vib"]
                    if depth and vrate:
                        factor = min(ch.av_ticks / sweep, 1.0) if sweep else 1.0
                        ch.av_ticks += 1
                        ch.av_phase = (ch.av_phase + vrate) % 256
                        p += depth * math.sin(2 * math.pi * ch.av_phase / 256) * 2 * factor
                    ve = 64.0
                    if s["env"]:
                        ve = env_value(s["env"], ch.env_pos)
                        sus = s["sustain"]
                        hold = sus is not None and sus < len(s["env"]) and ch.key_on and \
                            ch.env_pos == s["env"][sus][0]
                        if not hold:
                            ch.env_pos = min(ch.env_pos + 1, s["env"][-1][0])
                        if not ch.key_on:
                            ch.fadeout = max(ch.fadeout - s["fadeout"], 0)
                    p = max(p, 1)
                    freq = 8363.0 * 2 ** ((4608 - p) / 768.0)
                    ch.step = freq / rate
                    a = (ch.fadeout / 65536.0) * (ve / 64.0) * (max(0, min(64, ch.volume)) / 64.0)
                    q = ch.pan / 255.0
                    ch.target = a * math.sqrt(1.0 - q) if ch.playing else 0.0
                    ch.target_r = a * math.sqrt(q) if ch.playing else 0.0
                carry += tick_len
                n = int(carry)
                carry -= n
                block = [0.0] * n
                block_r = [0.0] * n
                for ch in chans:
                    if not ch.inst or (not ch.playing and abs(ch.gain) + abs(ch.gain_r) < 1e-4):
                        continue
                    s = insts[ch.inst - 1]
                    vals = s["data"]
                    length = len(vals)
                    ls, ll = s["loop_start"], s["loop_length"]
                    end = ls + ll
                    ramp = min(n, 64)
                    g, gr = ch.gain, ch.gain_r
                    dg = (ch.target - g) / ramp if ramp else 0.0
                    dgr = (ch.target_r - gr) / ramp if ramp else 0.0
                    pos, step = ch.pos, ch.step
                    for i in range(n):
                        if i < ramp:
                            g += dg
                            gr += dgr
                        if not ch.playing:
                            continue
                        k = int(pos)
                        s0 = vals[min(k, length - 1)]
                        k1 = ls if (ll and k + 1 >= end) else min(k + 1, length - 1)
                        x = s0 + (vals[k1] - s0) * (pos - k)
                        block[i] += x * g
                        block_r[i] += x * gr
                        pos += step
                        if ll:
                            if pos >= end:
                                pos -= math.floor((pos - end) / ll + 1) * ll
                        elif pos >= length:
                            ch.playing = False
                    ch.pos = pos
                    ch.gain, ch.gain_r = ch.target, ch.target_r
                out_l += block
                out_r += block_r
    return [x * 0.45 for x in out_l], [x * 0.45 for x in out_r]


def soft_clip(x):
    a = abs(x)
    if a < 0.8:
        return x
    return math.copysign(0.8 + 0.2 * math.tanh((a - 0.8) / 0.2), x)


def rms(xs):
    return math.sqrt(sum(x * x for x in xs) / len(xs))


def stats(left, right):
    """Peak, RMS over both sides, share of soft-clipped samples, and the side (L - R) level in
    dB relative to the middle (L + R): -inf for mono, 0 for unrelated sides."""
    both = left + right
    peak = max(abs(x) for x in both)
    over = sum(1 for x in both if abs(x) >= 0.8) / len(both)
    mid = rms([l + r for l, r in zip(left, right)])
    side = rms([l - r for l, r in zip(left, right)])
    width = 20 * math.log10(side / mid) if side > 0 and mid > 0 else float("-inf")
    return peak, rms(both), over, width


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--rate", type=int, default=11025)
    ap.add_argument("--wav")
    ap.add_argument("keys", nargs="+")
    a = ap.parse_args()
    for key in a.keys:
        data = open(os.path.join(MUSIC, key + ".xm"), "rb").read()
        left, right = render(data, a.rate)
        peak, level, over, width = stats(left, right)
        print("%-16s peak %.2f  rms %.3f (%.1f dB)  soft-clipped %.2f%%  side/mid %.1f dB" % (
            key, peak, level, 20 * math.log10(max(level, 1e-9)), 100 * over, width))
        if a.wav:
            with wave.open(a.wav if len(a.keys) == 1 else "%s_%s" % (key, a.wav), "wb") as w:
                w.setnchannels(2)
                w.setsampwidth(2)
                w.setframerate(a.rate)
                w.writeframes(b"".join(struct.pack("<hh", int(soft_clip(l) * 32767), int(soft_clip(r) * 32767))
                                       for l, r in zip(left, right)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
