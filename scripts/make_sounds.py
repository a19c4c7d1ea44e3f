#!/usr/bin/env python3
"""Synthesizes every sound, music track and ambience bed the game plays into content/resources/:
weapons, impacts by material, footsteps by ground, the player's body, enemies' shots, alerts and
callouts, pickups, doors and gates, the car, the interface, a music track per mood and an
ambience bed per level.

Everything is made from oscillators, seeded noise, envelopes, filters and a few physical models
(modal resonators for struck metal and wood), so the same script gives the same sounds on every
run. Effects are 16-bit WAV; music and ambience, which are long, are Ogg Vorbis (through
libsndfile). Each clip is levelled by its loudness (K-weighted, as a loudness meter hears it), so
the mix can be set by the scenes' volumes alone:

    python3 scripts/make_sounds.py            # writes the files
    python3 scripts/make_sounds.py --check    # fails if a committed file differs from the script
    python3 scripts/make_sounds.py --report   # prints each clip's loudness and spectral centroid

Needs numpy and soundfile (Debian: python3-numpy, python3-soundfile).
"""
import argparse
import math
import pathlib
import sys

import numpy as np
import soundfile

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content/resources"
RATE = 44100  # effects: a gunshot's crack reaches past 10 kHz
LONG_RATE = 32000  # music and ambience
TAU = 2 * np.pi


# ---- building blocks ----


def rng(seed):
    return np.random.default_rng(seed)


def times(dur, rate=RATE):
    return np.arange(int(round(dur * rate))) / rate


def noise(dur, seed, rate=RATE):
    return rng(seed).uniform(-1, 1, int(round(dur * rate)))


def envelope(t, attack, decay):
    """A linear attack then an exponential decay (decay is the time constant)."""
    a = np.clip(t / max(attack, 1e-6), 0, 1)
    return a * np.exp(-np.maximum(t - attack, 0) / decay)


def spectral(x, response, rate=RATE):
    """Filters by a magnitude response over frequency. The FFT filter is circular, which is what a
    loop needs: what rings past the end comes round at the start."""
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / rate)
    return np.fft.irfft(spectrum * response(f), len(x))


def band(lo=None, hi=None, order=2):
    """A smooth band-pass magnitude response (Butterworth-like slopes)."""
    def response(f):
        r = np.ones_like(f)
        if hi:
            r /= np.sqrt(1 + (f / hi) ** (2 * order))
        if lo:
            with np.errstate(divide="ignore"):
                r /= np.sqrt(1 + (lo / np.maximum(f, 1e-3)) ** (2 * order))
        return r
    return response


def filtered(x, lo=None, hi=None, order=2, rate=RATE):
    pad = np.concatenate([x, np.zeros(min(len(x), rate // 4))])  # room for the ring, not wrapped
    return spectral(pad, band(lo, hi, order), rate)[: len(x)]


def resonator(x, freq, q, rate=RATE):
    """A two-pole resonance, for bodies that ring at one frequency."""
    return spectral(np.concatenate([x, np.zeros(len(x))]),
                    lambda f: 1 / np.sqrt(1 + q * q * (f / freq - freq / np.maximum(f, 1e-3)) ** 2),
                    rate)[: len(x)]


def sweep(t, f0, f1, dur=None):
    """Phase of a tone gliding exponentially from f0 to f1 over `dur`."""
    dur = dur or t[-1] if len(t) else 1
    f = f0 * (f1 / f0) ** np.clip(t / dur, 0, 1)
    return TAU * np.cumsum(f) / RATE


def modes(t, freqs, decays, amps, seed):
    """Struck modes: damped sines at random phases, a modal model of a rigid body."""
    r = rng(seed)
    out = np.zeros_like(t)
    for f, d, a in zip(freqs, decays, amps):
        out += a * np.sin(TAU * f * t + r.uniform(0, TAU)) * np.exp(-t / d)
    return out


def pad_to(x, n):
    return np.concatenate([x, np.zeros(max(0, n - len(x)))])[:n] if len(x) < n else x


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = np.zeros(n)
    for t in tracks:
        out[: len(t)] += t
    return out


def at(x, delay, rate=RATE):
    return np.concatenate([np.zeros(int(round(delay * rate))), x])


def fade(x, fin=0.002, fout=0.01, rate=RATE):
    x = x.copy()
    i, o = int(fin * rate), int(fout * rate)
    if i:
        x[:i] *= np.linspace(0, 1, i)
    if o:
        x[-o:] *= np.linspace(1, 0, o)
    return x


def tail(x, dur, decay, seed, lo=300, hi=3000, level=0.25):
    """A room's reflections after a loud sound: filtered noise following the sound's energy."""
    t = times(dur)
    verb = filtered(noise(dur, seed) * np.exp(-t / decay), lo, hi)
    verb *= level * np.sqrt(np.mean(x ** 2)) / max(np.sqrt(np.mean(verb ** 2)), 1e-9)
    return mix(x, at(verb, 0.012))


# ---- loudness: K-weighting and the momentary (400 ms) and integrated measures ----


def k_weighting(f, rate):
    """Magnitude of the two-stage K-weighting filter (a high shelf, then a high-pass)."""
    z = np.exp(-1j * TAU * f / rate)

    def biquad(b, a):
        return np.abs((b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z))

    k = math.tan(math.pi * 1681.974450955533 / rate)
    vh = 10 ** (3.999843853973347 / 20)
    vb = vh ** 0.4996667741545416
    q = 0.7071752369554196
    a0 = 1 + k / q + k * k
    shelf = biquad([(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0],
                   [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    k = math.tan(math.pi * 38.13547087602444 / rate)
    q = 0.5003270373238773
    a0 = 1 + k / q + k * k
    high = biquad([1, -2, 1], [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    return shelf * high


def block_loudness(x, rate):
    w = spectral(np.concatenate([x, np.zeros(rate // 2)]), lambda f: k_weighting(f, rate), rate)
    block, hop = int(0.4 * rate), int(0.1 * rate)
    if len(w) < block:
        w = pad_to(w, block)
    c = np.concatenate([[0], np.cumsum(w * w)])
    starts = np.arange(0, len(w) - block + 1, hop)
    power = (c[starts + block] - c[starts]) / block
    return -0.691 + 10 * np.log10(np.maximum(power, 1e-12)), power


def momentary_max(x, rate=RATE):
    return float(block_loudness(x, rate)[0].max())


def integrated(x, rate=RATE):
    lufs, power = block_loudness(x, rate)
    keep = lufs > -70
    rel = -0.691 + 10 * np.log10(power[keep].mean()) - 10
    keep &= lufs > rel
    return float(-0.691 + 10 * np.log10(power[keep].mean()))


def level(x, momentary=None, whole=None, rate=RATE, peak=0.98, hardest=8):
    """Scales a clip to a momentary-loudness maximum (short sounds) or an integrated loudness
    (beds and music), in LUFS as the clip plays at volume 1, never past `peak`. A sound whose
    peaks stop it short is driven into a soft clip, as a recording's limiter would, until it is
    as loud as asked."""
    measure = (lambda y: momentary_max(y, rate)) if momentary is not None else (lambda y: integrated(y, rate))
    want = momentary if momentary is not None else whole
    x = x / max(np.max(np.abs(x)), 1e-12)
    for drive in [d for d in (1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24, 32) if d <= hardest]:
        y = np.tanh(drive * x) / math.tanh(drive) if drive > 1 else x
        g = min(10 ** ((want - measure(y)) / 20), peak)
        if g < peak:
            break
    return y * g


def centroid(x, rate):
    spectrum = np.abs(np.fft.rfft(x)) ** 2
    f = np.fft.rfftfreq(len(x), 1 / rate)
    return float((spectrum * f).sum() / max(spectrum.sum(), 1e-12))


# ---- weapons ----


def gunshot(seed, crack_hi, body_hz, body_decay, blast_hi, blast_decay, room, mech=None, loud=-9.0):
    """A shot: the supersonic crack (bright, a few ms), the muzzle blast (a low thump of gas),
    the weapon's body ringing, then the place answering. `mech` adds the action's clack."""
    t = times(0.08)
    crack = filtered(noise(0.08, seed) * envelope(t, 0.0003, 0.004), 1500, crack_hi)
    tb = times(0.5)
    blast = filtered(noise(0.5, seed + 1) * envelope(tb, 0.001, blast_decay), 60, blast_hi)
    thump = np.sin(sweep(tb, body_hz * 2.2, body_hz, 0.05)) * envelope(tb, 0.0008, body_decay)
    head = mix(1.3 * crack, blast, 0.9 * thump)
    # Only the report itself is driven hard; the place's answer stays clean and dies away.
    head = level(head, momentary=loud + 1, hardest=32)
    if mech is not None:
        head = mix(head, at(0.08 * mech / np.max(np.abs(mech)), 0.05))
    s = tail(head, room, room / 5, seed + 3, 200, 2500, 0.3)
    s = fade(np.tanh(s), 0, 0.05)  # where the first reflections meet the report, round it off
    return s * min(10 ** ((loud - momentary_max(s)) / 20), 0.98 / np.max(np.abs(s)))


def clack(seed, freqs, dur=0.06, amp=1.0):
    t = times(dur)
    hit = filtered(noise(dur, seed) * envelope(t, 0.0002, 0.002), 2000, 9000)
    body = modes(t, freqs, [0.012, 0.008, 0.005], [1, 0.6, 0.4], seed)
    return amp * fade(hit + 0.5 * body, 0, 0.005)


def reload(seed, steps, loud=-24.0):
    parts = [at(clack(seed + i, (f, f * 1.7, f * 2.9)), d) for i, (d, f) in enumerate(steps)]
    return level(mix(*parts, np.zeros(int(0.05 * RATE))), momentary=loud)


def knife_swing(seed, loud=-20.0):
    t = times(0.28)
    n = noise(0.28, seed)
    out = np.zeros_like(t)
    # A blade through air: a band of noise that rises and falls with the blade's speed.
    for lo, hi, w in [(500, 1500, 1.0), (1500, 4000, 0.8), (4000, 8000, 0.4)]:
        out += w * filtered(n, lo, hi)
    shape = np.sin(np.pi * t / t[-1]) ** 3
    return level(out * shape, momentary=loud)


def metal_hit(seed, base, dur, loud, bright=1.0):
    """A struck piece of metal: a sharp tick, then inharmonic modes (a plate's ratios) ringing."""
    t = times(dur)
    ratios = [1.0, 1.59, 2.14, 2.30, 2.65, 3.16, 3.65, 4.06]
    freqs = [base * r for r in ratios]
    decays = [dur / (1.5 + i * 0.6) for i in range(len(ratios))]
    amps = [1 / (1 + 0.3 * i) * bright ** i for i in range(len(ratios))]
    tick = filtered(noise(dur, seed) * envelope(t, 0.0002, 0.003), 2500, 12000)
    return level(fade(tick + 0.35 * modes(t, freqs, decays, amps, seed), 0, 0.02), momentary=loud)


def wood_hit(seed, base, dur, loud):
    t = times(dur)
    knock = modes(t, [base, base * 2.6, base * 4.1, base * 6.3], [0.03, 0.015, 0.008, 0.005],
                  [1, 0.5, 0.35, 0.2], seed)
    tick = filtered(noise(dur, seed + 1) * envelope(t, 0.0003, 0.004), 800, 6000)
    return level(fade(knock + 0.8 * tick, 0, 0.01), momentary=loud)


def stone_hit(seed, dur, loud):
    t = times(dur)
    crack = filtered(noise(dur, seed) * envelope(t, 0.0002, 0.006), 1200, 10000)
    r = rng(seed + 1)
    debris = np.zeros_like(t)
    for _ in range(14):  # chips and grit falling after the hit
        d = r.uniform(0.01, dur * 0.7)
        g = filtered(noise(0.02, int(r.integers(1 << 30))) * envelope(times(0.02), 0.0002, 0.003), 2000, 9000)
        debris = mix(debris, at(g * r.uniform(0.1, 0.4) * math.exp(-d / 0.1), d))[: len(t)]
    thud = filtered(noise(dur, seed + 2) * envelope(t, 0.001, 0.02), 150, 1200)
    return level(fade(mix(crack, debris, 0.6 * thud), 0, 0.01), momentary=loud)


def sand_hit(seed, dur, loud):
    t = times(dur)
    puff = filtered(noise(dur, seed) * envelope(t, 0.003, 0.05), 200, 2500)
    r = rng(seed + 1)
    grains = np.zeros_like(t)
    idx = r.integers(0, int(len(t) * 0.6), 300)
    grains[idx] = r.uniform(-1, 1, 300) * np.exp(-t[idx] / 0.06)
    grains = filtered(grains, 3000, 10000)
    return level(fade(puff + 0.5 * grains, 0, 0.01), momentary=loud)


def flesh_hit(seed, dur, loud):
    t = times(dur)
    thud = filtered(noise(dur, seed) * envelope(t, 0.002, 0.03), 80, 700)
    body = np.sin(sweep(t, 160, 90, 0.08)) * envelope(t, 0.001, 0.04)
    slap = filtered(noise(dur, seed + 1) * envelope(t, 0.0005, 0.006), 700, 3500)
    return level(fade(thud + 0.8 * body + 0.4 * slap, 0, 0.01), momentary=loud)


# ---- footsteps by ground ----


def footstep(ground, seed, run, loud):
    r = rng(seed)
    dur = 0.3
    t = times(dur)
    heel_at, toe_at = 0.0, (0.045 if run else 0.07) + r.uniform(-0.01, 0.01)
    def contact(s, amp):
        if ground == "stone":
            c = filtered(noise(0.08, s) * envelope(times(0.08), 0.0005, 0.008), 400, 7000)
            c += 0.5 * filtered(noise(0.08, s + 1) * envelope(times(0.08), 0.001, 0.02), 80, 500)
        elif ground == "metal":
            c = 0.6 * filtered(noise(0.08, s) * envelope(times(0.08), 0.0005, 0.005), 1000, 8000)
            c = mix(c, 0.3 * modes(times(0.25), [420, 668, 1020, 1490, 2210], [0.12, 0.08, 0.05, 0.04, 0.03],
                                    [1, 0.7, 0.5, 0.4, 0.3], s))
        elif ground == "wood":
            c = modes(times(0.12), [180, 410, 760], [0.03, 0.015, 0.008], [1, 0.5, 0.3], s)
            c = mix(c, 0.5 * filtered(noise(0.05, s) * envelope(times(0.05), 0.0005, 0.006), 600, 5000))
        elif ground == "sand":
            g = np.zeros(int(0.14 * RATE))
            gi = rng(s).integers(0, len(g), 400)
            g[gi] = rng(s + 1).uniform(-1, 1, 400)
            c = filtered(g * envelope(times(0.14), 0.01, 0.04), 1500, 9000)
            c = mix(c, 0.6 * filtered(noise(0.14, s + 2) * envelope(times(0.14), 0.005, 0.03), 100, 900))
        else:  # grass: soft crush and swish of blades
            c = filtered(noise(0.18, s) * envelope(times(0.18), 0.015, 0.04), 1500, 7000)
            c = mix(c, 0.5 * filtered(noise(0.18, s + 1) * envelope(times(0.18), 0.003, 0.02), 80, 400))
        return amp * c
    s = mix(np.zeros_like(t), at(contact(seed, 1.0), heel_at), at(contact(seed + 5, 0.6), toe_at))[: len(t)]
    return level(fade(s, 0, 0.02), momentary=loud + (3 if run else 0))


# ---- voices: a glottal source through vowel formants ----

VOWELS = {"a": (800, 1200, 2500), "e": (500, 1800, 2500), "i": (300, 2200, 2900), "o": (500, 850, 2400),
          "u": (350, 700, 2300), "ae": (650, 1700, 2500), "uh": (600, 1100, 2400)}


def voice(syllables, seed, f0=130, rough=0.1, loud=-16.0, radio=False):
    """A short call: per syllable a vowel, a length, a pitch glide and an onset of breath noise
    (a consonant's burst). The source is a glottal pulse train, filtered by the vowel's three
    formants; a radio-ish band for orders shouted to the squad."""
    r = rng(seed)
    parts = []
    for vowel, dur, up, burst in syllables:
        t = times(dur)
        f = f0 * (1 + up * t / dur) * (1 + 0.02 * np.sin(TAU * 5.5 * t)) * (1 + 0.01 * r.standard_normal())
        phase = np.cumsum(f) / RATE
        src = (phase % 1.0) ** 3 - 0.25  # sharp glottal closure: bright like a voice
        src += rough * noise(dur, int(r.integers(1 << 30)))
        out = np.zeros_like(t)
        for i, (fm, bw) in enumerate(zip(VOWELS[vowel], (90, 110, 160))):
            out += resonator(src, fm, fm / bw) / (1 + i)
        shape = np.clip(t / 0.02, 0, 1) * np.clip((dur - t) / 0.05, 0, 1)
        out *= shape
        if burst:
            out = mix(filtered(noise(0.05, int(r.integers(1 << 30))) * envelope(times(0.05), 0.002, 0.012),
                               burst, burst * 3) * 0.5 * np.max(np.abs(out)), at(out, 0.03))
        parts.append(out)
        parts.append(np.zeros(int(0.03 * RATE)))
    s = np.concatenate(parts)
    if radio:
        s = np.tanh(3 * filtered(s, 400, 3200)) / 3
    return level(fade(s, 0.002, 0.03), momentary=loud)


def gasp(seed, dur, inhale=True, loud=-26.0):
    t = times(dur)
    shape = np.sin(np.pi * (t / dur if inhale else 1 - t / dur) ** 0.7)
    return level(filtered(noise(dur, seed) * shape, 300, 2500), momentary=loud)


# ---- world ----


def explosion(seed, dur=2.0, loud=-7.0):
    t = times(dur)
    boom = filtered(noise(dur, seed) * envelope(t, 0.003, 0.35), 30, 500)
    crack = filtered(noise(dur, seed + 1) * envelope(t, 0.0005, 0.03), 800, 9000)
    sub = np.sin(sweep(t, 80, 28, 0.6)) * envelope(t, 0.002, 0.5)
    r = rng(seed + 2)
    debris = np.zeros_like(t)
    for _ in range(30):
        d = r.uniform(0.2, 1.5)
        debris = mix(debris, at(clack(int(r.integers(1 << 30)), (r.uniform(300, 2000),) * 3, 0.05, r.uniform(0.05, 0.2)), d))[: len(t)]
    return level(fade(mix(boom, 0.6 * crack, 0.9 * sub, debris), 0, 0.2), momentary=loud)


def motor_loop(seed, firing_hz, dur, rate=RATE):
    """A combustion engine as an exact loop: a whole number of firing periods, the pulses shaped
    and filtered in the frequency domain (circular), so the last sample leads into the first."""
    n = int(round(dur * rate))
    periods = int(round(firing_hz * dur))
    t = np.arange(n) / n  # 0..1 over the loop
    p = (t * periods) % 1.0
    pulses = np.exp(-p * 9) - 1 / 9
    r = rng(seed)
    jitter = np.repeat(r.uniform(0.8, 1.2, periods), int(np.ceil(n / periods)))[:n]
    x = pulses * jitter + 0.08 * r.uniform(-1, 1, n)
    x = spectral(x, band(25, firing_hz * 8, 2), rate)
    x += 0.3 * spectral(r.uniform(-1, 1, n), band(800, 3000, 2), rate) * (0.5 + 0.5 * np.exp(-p * 4))
    return level(x, whole=-22.0)


def voltage_hum(seed, dur=1.0, rate=RATE):
    """Live wires as an exact loop: a 100 Hz buzz (mains, both half waves) of whole periods and a
    crackle shaped in the frequency domain (circular), so the wrap has no step."""
    n = int(round(dur * rate))
    t = np.arange(n) / rate
    buzz = np.tanh(2.5 * np.sin(TAU * 100 * t)) + 0.4 * np.sin(TAU * 300 * t)
    r = rng(seed)
    crackle = spectral(r.uniform(-1, 1, n), band(2500, 9000, 2), rate)
    crackle *= (0.5 + 0.5 * np.sin(TAU * 100 * t)) ** 6  # hisses in time with the buzz
    return level(mix(buzz, 0.5 * crackle / max(np.max(np.abs(crackle)), 1e-12)), whole=-26.0)


def creak(seed, f0, f1, dur, loud):
    t = times(dur)
    rub = (np.cumsum(f0 * (f1 / f0) ** (t / dur) * (1 + 0.08 * np.sin(TAU * 9 * t))) / RATE) % 1.0
    squeal = filtered(2 * rub - 1, 200, 2500) * np.clip(t / 0.05, 0, 1)
    scrape = filtered(noise(dur, seed), 200, 1200)
    return level(fade(0.6 * squeal + 0.5 * scrape, 0.02, 0.15), momentary=loud)


def chime(notes, step, dur, loud, bright=0.5):
    parts = []
    for i, f in enumerate(notes):
        t = times(dur)
        s = sum((bright ** k) * np.sin(TAU * f * (k + 1) * t) * np.exp(-t / (0.4 / (k + 1))) for k in range(4))
        parts.append(at(fade(s * np.clip(t / 0.003, 0, 1), 0, 0.02), i * step))
    return level(mix(*parts), momentary=loud)


def beep(f, dur, loud, square=False):
    t = times(dur)
    s = np.sign(np.sin(TAU * f * t)) * 0.5 if square else np.sin(TAU * f * t)
    return level(fade(filtered(s, None, 6000), 0.003, 0.02), momentary=loud)


# ---- music ----

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name, octave):
    n = NOTE[name[0]] + (1 if "#" in name else 0) - (1 if name.endswith("b") and len(name) > 1 else 0)
    return 12 * (octave + 1) + n


def mhz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


class Track:
    """A loop of whole bars; every note is added circularly, so tails that pass the end sound at
    the start and the loop has no seam."""

    def __init__(self, bpm, bars, rate=LONG_RATE):
        self.rate = rate
        self.beat = 60.0 / bpm
        self.n = int(round(bars * 4 * self.beat * rate))
        self.out = np.zeros(self.n)

    def add(self, sig, when):
        start = int(round(when * self.rate)) % self.n
        sig = sig[: self.n]
        end = start + len(sig)
        if end <= self.n:
            self.out[start:end] += sig
        else:
            k = self.n - start
            self.out[start:] += sig[:k]
            self.out[: end - self.n] += sig[k:]

    def t(self, dur):
        return np.arange(int(dur * self.rate)) / self.rate

    def tone(self, m, dur, harmonics, decay, attack=0.005, detune=0.0, cutoff=6000, release=0.05):
        """Additive: harmonic k at amplitude harmonics(k), up to the cutoff; optional detuned
        double for width."""
        t = self.t(dur + release)
        f = mhz(m)
        s = np.zeros_like(t)
        for d in ([0.0] if not detune else [-detune, detune]):
            fk = f * 2 ** (d / 1200)
            k = 1
            while k * fk < min(cutoff, self.rate / 2 - 500) and k <= 40:
                a = harmonics(k)
                if a:
                    s += a * np.sin(TAU * k * fk * t + k)
                k += 1
        env = np.clip(t / attack, 0, 1) * np.exp(-t / decay)
        env *= np.clip((dur + release - t) / release, 0, 1)
        return s * env

    def kick(self, amp):
        t = self.t(0.35)
        s = np.sin(TAU * np.cumsum(48 + 110 * np.exp(-t * 30)) / self.rate) * np.exp(-t * 9)
        s += 0.3 * spectral(rng(7).uniform(-1, 1, len(t)), band(1500, 6000), self.rate) * np.exp(-t * 200)
        return amp * s

    def snare(self, amp, seed):
        t = self.t(0.25)
        n = spectral(rng(seed).uniform(-1, 1, len(t)), band(1200, 9000), self.rate) * np.exp(-t * 18)
        body = np.sin(TAU * 185 * t) * np.exp(-t * 25)
        return amp * (n + 0.6 * body)

    def hat(self, amp, seed, open_=False):
        t = self.t(0.3 if open_ else 0.06)
        n = spectral(rng(seed).uniform(-1, 1, len(t)), band(7000, 14000), self.rate)
        return amp * n * np.exp(-t * (12 if open_ else 70))

    def tom(self, amp, f):
        t = self.t(0.4)
        return amp * np.sin(TAU * np.cumsum(f * (1 + 0.6 * np.exp(-t * 20))) / self.rate) * np.exp(-t * 8)


SAW = lambda k: 1 / k  # noqa: E731
SQUARE = lambda k: 1 / k if k % 2 else 0  # noqa: E731
SOFT = lambda k: 1 / (k * k)  # noqa: E731
BELL = lambda k: [1, 0.5, 0.3, 0.25, 0.1, 0.1][k - 1] if k <= 6 else 0  # noqa: E731


def chord_notes(chord, octave):
    """A chord written as root and quality: "Am", "F", "G7", "Bb", "C#dim"."""
    root = chord.rstrip("m7dimsu24")
    if chord.endswith("dim"):
        ints = (0, 3, 6)
    elif chord.endswith("sus4"):
        ints = (0, 5, 7)
    elif chord.endswith("m") or chord.endswith("m7"):
        ints = (0, 3, 7)
    else:
        ints = (0, 4, 7)
    base = midi(root, octave)
    return [base + i for i in ints]


def compose(mood):
    """One track per mood. Sections of chords, a bass line, a pad, a melody from a seeded walk over
    the chord's notes, and drums; fills at section ends so the minute does not feel like a
    two-bar loop."""
    p = MOODS[mood]
    r = rng(p["seed"])
    progression = [c for section in p["sections"] for c in section]
    bars = len(progression)
    tr = Track(p["bpm"], bars)
    b, beat = 4 * tr.beat, tr.beat
    melody_note = None
    for i, chord in enumerate(progression):
        t0 = i * b
        notes = chord_notes(chord, 4)
        last_of_section = (i + 1) % len(p["sections"][0]) == 0
        # pad: the chord held across the bar
        for m in notes:
            tr.add(p["pad"] * tr.tone(m - 12 + p.get("pad_shift", 0), b, SAW, decay=8, attack=p["pad_attack"],
                                      detune=9, cutoff=p["pad_cut"], release=0.3), t0)
        # bass
        root = notes[0] - 24
        for k, (pos, length) in enumerate(p["bass"]):
            m = root + (7 if p.get("bass_fifth") and k % 4 == 3 else 0)
            tr.add(p["bass_amp"] * tr.tone(m, length * beat, p.get("bass_wave", SAW), decay=0.5, attack=0.004,
                                           cutoff=p["bass_cut"]), t0 + pos * beat)
        # arpeggio
        if p.get("arp"):
            steps = p["arp"]
            for k in range(steps):
                m = notes[k % 3] + 12 * ((k // 3) % 2)
                tr.add(p["arp_amp"] * tr.tone(m, 4 * beat / steps, p.get("arp_wave", SQUARE), decay=p["arp_decay"],
                                              cutoff=p["arp_cut"]), t0 + k * 4 * beat / steps)
        # melody: a seeded walk over the chord's notes an octave up, resting sometimes
        if p.get("lead"):
            pos = 0.0
            while pos < 4:
                length = r.choice(p["lead_lengths"])
                if r.random() > p["lead_rest"]:
                    choices = [n + 12 for n in notes] + [n + 24 for n in notes[:1]]
                    if melody_note is not None:
                        choices.sort(key=lambda n: abs(n - melody_note))
                        m = choices[int(r.integers(0, 3))]
                    else:
                        m = choices[0]
                    melody_note = m
                    tr.add(p["lead"] * tr.tone(m, length * beat * 0.95, p.get("lead_wave", BELL),
                                               decay=p["lead_decay"], attack=0.01, cutoff=8000), t0 + pos * beat)
                pos += length
        # drums
        d = p["drums"]
        for k in range(16):  # sixteenth notes
            when = t0 + k * beat / 4
            if k in d.get("kick", ()):
                tr.add(tr.kick(0.6 * d["amp"]), when)
            if k in d.get("snare", ()):
                tr.add(tr.snare(0.8 * d["amp"], int(r.integers(1 << 30))), when)
            if k in d.get("hat", ()):
                tr.add(tr.hat(0.7 * d["amp"] * (1.0 if k % 4 == 0 else 0.7), int(r.integers(1 << 30)),
                              open_=(k == 14 and d.get("open_hat"))), when)
        if last_of_section and d.get("fill"):
            for k, f in enumerate([220, 180, 150, 120]):
                tr.add(tr.tom(0.7 * d["amp"], f), t0 + (3 + k / 4) * beat)
    out = tr.out
    # a little air on top, as a mastered track has
    out = spectral(out, lambda f: (1 + 2.0 / (1 + (2500 / np.maximum(f, 1)) ** 2)) / (1 + (90 / np.maximum(f, 1)) ** 2) ** 0.5, tr.rate)
    return level(out, whole=-16.0, rate=tr.rate, peak=0.9), tr.rate


MOODS = {
    "menu": dict(seed=201, bpm=100, sections=[["Am", "F", "C", "G"] * 2, ["Dm", "Am", "Bb", "E"] * 2,
                                             ["Am", "F", "C", "G"] * 2, ["F", "G", "Em", "Am"] * 2],
                 pad=0.12, pad_attack=0.3, pad_cut=4000, bass=[(0, 1.5), (1.5, 0.5), (2, 1.5), (3.5, 0.5)],
                 bass_amp=0.2, bass_cut=1500, arp=8, arp_amp=0.10, arp_decay=0.18, arp_cut=7000,
                 lead=0.16, lead_lengths=[1, 1, 2, 0.5], lead_rest=0.3, lead_decay=0.6,
                 drums=dict(amp=0.7, kick=(0, 8, 10), snare=(4, 12), hat=tuple(range(0, 16, 2)), fill=True)),
    "calm": dict(seed=202, bpm=84, sections=[["C", "Am", "F", "G"] * 2, ["F", "C", "Dm", "G"] * 2,
                                            ["Am", "Em", "F", "C"] * 2],
                 pad=0.12, pad_attack=0.6, pad_cut=3500, bass=[(0, 2), (2, 2)], bass_amp=0.18, bass_cut=1200,
                 bass_wave=SOFT, arp=6, arp_amp=0.12, arp_decay=0.35, arp_cut=8000, arp_wave=BELL,
                 lead=0.12, lead_lengths=[2, 1, 1], lead_rest=0.45, lead_decay=1.0,
                 drums=dict(amp=0.45, kick=(0, 10), hat=tuple(range(0, 16, 2)), snare=(12,))),
    "tense": dict(seed=203, bpm=126, sections=[["Dm", "Dm", "Bb", "C"] * 2, ["Gm", "Gm", "A", "A"] * 2,
                                             ["Dm", "Bb", "Gm", "A"] * 2, ["Dm", "Dm", "Bb", "A"] * 2],
                  pad=0.1, pad_attack=0.1, pad_cut=5000, bass=[(k * 0.5, 0.45) for k in range(8)],
                  bass_amp=0.18, bass_cut=2500, bass_fifth=True, arp=16, arp_amp=0.07, arp_decay=0.08,
                  arp_cut=8000, lead=0.0,
                  drums=dict(amp=0.8, kick=(0, 3, 8, 11), snare=(4, 12), hat=tuple(range(16)), fill=True,
                             open_hat=True)),
    "night": dict(seed=204, bpm=72, sections=[["Em", "Em", "C", "D"] * 2, ["Am", "Em", "B", "B"] * 2,
                                             ["C", "D", "Em", "Em"] * 2],
                  pad=0.14, pad_attack=1.2, pad_cut=2500, pad_shift=0, bass=[(0, 4)], bass_amp=0.18,
                  bass_cut=900, bass_wave=SOFT, arp=0, lead=0.14, lead_lengths=[1.5, 1, 2.5, 3],
                  lead_rest=0.5, lead_decay=1.4,
                  drums=dict(amp=0.35, kick=(0,), hat=(2, 6, 10, 14), snare=(12,))),
    "boss": dict(seed=205, bpm=140, sections=[["Cm", "Cm", "Db", "Cm"] * 2, ["Fm", "Fm", "Db", "G"] * 2,
                                            ["Cm", "Ab", "Db", "G"] * 2, ["Fm", "Db", "Ab", "G"] * 2,
                                            ["Cm", "Cm", "Db", "G"] * 2],
                 pad=0.12, pad_attack=0.05, pad_cut=6000, bass=[(k * 0.5, 0.4) for k in range(8)],
                 bass_amp=0.2, bass_cut=3000, arp=8, arp_amp=0.09, arp_decay=0.1, arp_cut=9000,
                 arp_wave=SAW, lead=0.12, lead_lengths=[0.5, 1, 1], lead_rest=0.2, lead_decay=0.3,
                 lead_wave=SAW,
                 drums=dict(amp=0.9, kick=(0, 2, 6, 8, 10, 14), snare=(4, 12), hat=tuple(range(0, 16, 2)),
                            fill=True, open_hat=True)),
}


# ---- ambience beds ----


def slow_wave(n, seed, speed, rate=LONG_RATE):
    """A smooth random level between 0 and 1, changing about `speed` times a second; circular."""
    x = spectral(rng(seed).standard_normal(n), band(None, speed, 2), rate)
    x /= max(np.max(np.abs(x)), 1e-9)
    return 0.5 + 0.5 * x


def wind(n, seed, lo, hi, gust=0.25, rate=LONG_RATE):
    pink = spectral(rng(seed).standard_normal(n), lambda f: 1 / np.sqrt(np.maximum(f, 20)), rate)
    s = spectral(pink, band(lo, hi, 2), rate)
    return s / np.std(s) * (0.4 + 0.6 * slow_wave(n, seed + 1, gust, rate))


def scatter_events(n, seed, count, make, rate=LONG_RATE):
    out = np.zeros(n)
    r = rng(seed)
    for _ in range(count):
        sig = make(r)
        start = int(r.integers(0, n))
        idx = (start + np.arange(len(sig))) % n  # circular
        np.add.at(out, idx, sig)
    return out


def bird(r, rate=LONG_RATE):
    """A phrase of a few chirps: fast falling or rising whistles."""
    parts = []
    base = r.uniform(2500, 5000)
    for _ in range(int(r.integers(2, 6))):
        d = r.uniform(0.04, 0.12)
        t = np.arange(int(d * rate)) / rate
        f = base * (1 + r.uniform(-0.4, 0.4) * t / d) * (1 + 0.05 * np.sin(TAU * r.uniform(20, 60) * t))
        parts.append(np.sin(TAU * np.cumsum(f) / rate) * np.sin(np.pi * t / d) ** 2)
        parts.append(np.zeros(int(r.uniform(0.03, 0.12) * rate)))
    return r.uniform(0.2, 1.0) * np.concatenate(parts)


def cricket(r, rate=LONG_RATE):
    f = r.uniform(4000, 5200)
    t = np.arange(int(r.uniform(0.3, 0.8) * rate)) / rate
    pulses = (np.sin(TAU * r.uniform(25, 40) * t) > 0.3).astype(float)
    return r.uniform(0.2, 0.7) * np.sin(TAU * f * t) * pulses * np.sin(np.pi * t / t[-1])


def car_pass(r, rate=LONG_RATE):
    d = r.uniform(3, 6)
    t = np.arange(int(d * rate)) / rate
    swell = np.exp(-((t - d / 2) / (d / 6)) ** 2)
    n = spectral(r.standard_normal(len(t)), band(80, 1500), rate)
    hum_f = r.uniform(70, 110) * (1.06 - 0.12 * (t > d / 2))  # the pitch drops as it goes by
    hum = np.sin(TAU * np.cumsum(hum_f) / rate)
    return r.uniform(0.5, 1.0) * swell * (n / np.std(n) * 0.6 + 0.4 * hum)


def crackle(r, rate=LONG_RATE):
    t = np.arange(int(0.02 * rate)) / rate
    return r.uniform(0.2, 1.0) * r.uniform(-1, 1, len(t)) * np.exp(-t * 400)


def hum(n, base, rate=LONG_RATE):
    t = np.arange(n) / rate
    return sum(np.sin(TAU * base * k * t) / k for k in range(1, 6))


def bed(place, seed, dur=32.0, rate=LONG_RATE):
    n = int(dur * rate)
    layers = []
    if place in ("outskirts", "farm", "checkpoint", "ruins", "compound", "finale"):
        layers.append(wind(n, seed, 120, 1200, 0.2))
    if place in ("outskirts", "farm", "ruins", "compound"):
        count = {"farm": 40, "outskirts": 30, "ruins": 10, "compound": 8}[place]
        b = scatter_events(n, seed + 2, count, bird)
        layers.append(0.7 * spectral(b, band(1500, 9000), rate) / max(np.std(b), 1e-9) * 0.15)
    if place == "checkpoint":
        layers.append(0.5 * scatter_events(n, seed + 3, 4, car_pass))
    if place == "highway":
        layers.append(wind(n, seed, 200, 2500, 0.4))
        layers.append(1.2 * scatter_events(n, seed + 3, 12, car_pass))
        layers.append(0.5 * spectral(rng(seed + 4).standard_normal(n), band(40, 300), rate))
    if place == "desert":
        layers.append(wind(n, seed, 250, 2500, 0.3))
        # sand carried by the wind: a hiss riding the gusts
        layers.append(0.5 * spectral(rng(seed + 5).standard_normal(n), band(3000, 10000), rate)
                      * slow_wave(n, seed + 6, 0.3))
        whistle = sum(spectral(rng(seed + 7 + k).standard_normal(n), band(f * 0.97, f * 1.03, 4), rate)
                      for k, f in enumerate((620, 930)))
        layers.append(3 * whistle * slow_wave(n, seed + 9, 0.15))
    if place == "night":
        layers.append(0.4 * wind(n, seed, 100, 700, 0.1))
        c = scatter_events(n, seed + 10, 90, cricket)
        layers.append(c / max(np.std(c), 1e-9) * 0.5)
        f = scatter_events(n, seed + 11, 400, crackle)
        layers.append(0.3 * spectral(f, band(600, 8000), rate) / max(np.std(f), 1e-9))
    if place == "server":
        layers.append(0.6 * hum(n, 50))
        fan = spectral(rng(seed + 12).standard_normal(n), band(200, 2500), rate)
        layers.append(fan / np.std(fan))
        layers.append(0.15 * np.sin(TAU * 3150 * np.arange(n) / rate) * (0.7 + 0.3 * slow_wave(n, seed + 13, 0.5)))
    if place in ("compound", "finale"):
        layers.append(0.3 * hum(n, 60) * (0.8 + 0.2 * slow_wave(n, seed + 14, 1.5)))  # a generator
    out = sum(layer / max(np.std(layer), 1e-9) * w for layer, w in zip(layers, BED_WEIGHTS[place]))
    return level(out, whole=-20.0, rate=rate, peak=0.9)


BED_WEIGHTS = {
    "outskirts": [1.0, 0.5], "farm": [0.6, 0.8], "checkpoint": [1.0, 0.6], "server": [0.4, 1.0, 0.08],
    "ruins": [1.0, 0.3, 0.3], "highway": [0.5, 1.0, 0.6], "desert": [1.0, 0.15, 0.45],
    "night": [0.5, 0.7, 0.25], "compound": [1.0, 0.3, 0.3], "finale": [1.0, 0.4],
}
LEVEL_PLACES = ["outskirts", "farm", "checkpoint", "server", "ruins", "highway", "desert", "night",
                "compound", "finale"]


# ---- the catalogue ----

GROUNDS = ["stone", "metal", "wood", "sand", "grass"]


def catalogue():
    """Effects: name -> samples at RATE. Loudness targets are momentary maxima in LUFS at volume 1:
    guns around -9, the world's small sounds under -16, so fights stand out."""
    s = {}
    pistol_mech = clack(10, (1900, 3100, 4700))
    s["weapons/pistol_fire"] = gunshot(11, 9000, 260, 0.03, 3500, 0.025, 0.45, pistol_mech, -9.5)
    s["weapons/rifle_fire"] = gunshot(21, 12000, 150, 0.05, 2500, 0.04, 0.7, clack(20, (1400, 2300, 3900)), -8.5)
    s["weapons/shotgun_fire"] = gunshot(31, 5000, 75, 0.09, 1400, 0.09, 1.0, None, -8.0)
    s["weapons/sniper_fire"] = gunshot(41, 14000, 110, 0.07, 3000, 0.06, 1.6, clack(40, (1200, 2000, 3300)), -7.5)
    s["weapons/pistol_reload"] = reload(12, [(0.05, 1800), (0.4, 1200), (0.65, 2400)])
    s["weapons/rifle_reload"] = reload(22, [(0.05, 1500), (0.5, 900), (0.8, 1700), (1.0, 2600)])
    s["weapons/shotgun_reload"] = reload(32, [(0.05, 900), (0.25, 700), (0.55, 1400)])
    s["weapons/sniper_reload"] = reload(42, [(0.05, 1300), (0.55, 800), (0.95, 2000)])
    for i, w in enumerate(["pistol", "rifle", "shotgun", "sniper"]):
        s[f"weapons/{w}_empty"] = level(clack(13 + 10 * i, (2600 - 300 * i, 4100, 6100)), momentary=-24)
    s["weapons/knife_swing"] = knife_swing(51, -16.0)
    s["weapons/knife_block"] = metal_hit(52, 1850, 0.6, -14)
    s["weapons/knife_hit"] = flesh_hit(53, 0.2, -15)
    # impacts by what a shot strikes
    s["impacts/flesh"] = flesh_hit(64, 0.22, -17)
    s["impacts/metal"] = metal_hit(63, 1150, 0.45, -16)
    s["impacts/wood"] = wood_hit(65, 330, 0.2, -17)
    s["impacts/stone"] = stone_hit(61, 0.35, -17)
    s["impacts/concrete"] = s["impacts/stone"]  # the old name, for scenes that still set it
    s["impacts/sand"] = sand_hit(66, 0.3, -19)
    # footsteps by ground, walking and running; crouched steps are the walking ones played softer
    for g, ground in enumerate(GROUNDS):
        for i in range(3):
            s[f"steps/{ground}_walk{i + 1}"] = footstep(ground, 300 + 10 * g + i, False, -26)
            s[f"steps/{ground}_run{i + 1}"] = footstep(ground, 350 + 10 * g + i, True, -26)
    for i in range(3):  # the default ground of a motor that finds none
        s[f"player/step_walk{i + 1}"] = s[f"steps/stone_walk{i + 1}"]
        s[f"player/step_run{i + 1}"] = s[f"steps/stone_run{i + 1}"]
        s[f"player/step_crouch{i + 1}"] = s[f"steps/stone_walk{i + 1}"] * 0.5
    s["player/step_prone"] = level(filtered(noise(0.5, 79) * np.sin(np.pi * times(0.5) / 0.5), 200, 1800),
                                   momentary=-30)
    s["player/jump"] = level(mix(footstep("stone", 80, True, -24), 0.5 * gasp(81, 0.2)), momentary=-22)
    s["player/land"] = level(mix(footstep("stone", 82, True, -20), at(footstep("stone", 83, False, -24), 0.03)),
                             momentary=-19)
    s["player/pain_little"] = voice([("uh", 0.22, -0.2, 0)], 83, 170, 0.15, -17)
    s["player/pain_big"] = voice([("a", 0.4, -0.35, 0)], 84, 190, 0.3, -15)
    s["player/pain_drown"] = level(filtered(voice([("u", 0.4, -0.2, 0)], 85, 160, 0.4), None, 700), momentary=-19)
    s["player/die"] = voice([("a", 0.3, 0.1, 0), ("uh", 0.8, -0.5, 0)], 86, 180, 0.3, -15)
    s["player/die_drown"] = level(filtered(voice([("u", 1.1, -0.5, 0)], 87, 150, 0.5), None, 600), momentary=-18)
    s["player/gasp"] = gasp(88, 0.6)
    s["player/catch_breath"] = np.concatenate([gasp(89, 0.5), np.zeros(4410), gasp(90, 0.6, inhale=False)])
    tb = times(0.8)
    s["player/bullet_time_in"] = level(mix(np.sin(sweep(tb, 900, 120, 0.8)) * envelope(tb, 0.01, 0.5),
                                           filtered(noise(0.8, 91) * envelope(tb, 0.05, 0.3), None, 500)), momentary=-18)
    s["player/bullet_time_out"] = level(mix(np.sin(sweep(tb[:26460], 120, 900, 0.6)) * envelope(tb[:26460], 0.05, 0.4),
                                            filtered(noise(0.6, 92) * envelope(tb[:26460], 0.05, 0.2), None, 800)),
                                        momentary=-18)
    s["player/hit_marker"] = beep(2200, 0.06, -20)
    # enemies: their rifle (a little duller than the player's, it comes from further off), the
    # call when one spots the player, the squad's callouts, pain and death
    s["npc/fire"] = gunshot(101, 10000, 140, 0.05, 2800, 0.04, 0.8, clack(100, (1300, 2200, 3700)), -8.5)
    # the commander's heavier gun: a deeper blast and a longer answer from the place
    s["npc/fire_heavy"] = gunshot(109, 8000, 95, 0.08, 2000, 0.07, 1.2, clack(110, (900, 1500, 2600)), -7.5)
    s["npc/alert"] = voice([("e", 0.12, 0.3, 3000), ("i", 0.18, 0.4, 0)], 102, 150, 0.15, -13)
    s["npc/search"] = voice([("e", 0.12, 0.0, 2500), ("a", 0.2, -0.1, 0), ("o", 0.25, 0.15, 4000)], 105, 125, 0.1, -16)
    s["npc/callout_reload"] = voice([("i", 0.1, 0.0, 3000), ("o", 0.16, -0.1, 2000), ("i", 0.2, -0.2, 0)],
                                    106, 140, 0.1, -14, radio=True)
    s["npc/callout_flank"] = voice([("ae", 0.18, 0.2, 4500), ("a", 0.12, 0.1, 2500), ("e", 0.22, -0.2, 0)],
                                   107, 135, 0.1, -14, radio=True)
    s["npc/callout_mandown"] = voice([("ae", 0.2, 0.1, 0), ("a", 0.12, 0.0, 2000), ("o", 0.35, -0.3, 0)],
                                     108, 145, 0.2, -13, radio=True)
    s["npc/pain"] = voice([("uh", 0.25, -0.25, 0)], 103, 120, 0.2, -16)
    s["npc/die"] = voice([("a", 0.25, 0.1, 0), ("o", 0.6, -0.5, 0)], 104, 130, 0.3, -15)
    # pickups and the world: all under the guns
    s["pickups/health"] = chime([mhz(72), mhz(76), mhz(79)], 0.06, 0.4, -20)
    s["pickups/ammo"] = level(mix(clack(111, (1400, 2300, 3500)), at(clack(112, (1900, 2900, 4400)), 0.1)), momentary=-21)
    s["pickups/weapon"] = level(mix(metal_hit(113, 700, 0.4, -22), clack(114, (1000, 1700, 2600))), momentary=-20)
    s["pickups/food"] = level(filtered(noise(0.25, 115) * envelope(times(0.25), 0.01, 0.06), 400, 3500), momentary=-22)
    s["pickups/drink"] = level(np.concatenate([np.sin(sweep(times(0.09), 500 + 150 * i, 900 + 150 * i, 0.09))
                                               * envelope(times(0.09), 0.005, 0.04) for i in range(4)]), momentary=-22)
    s["world/door_open"] = creak(121, 300, 180, 0.9, -20)
    s["world/door_close"] = level(np.concatenate([creak(122, 200, 260, 0.4, -22), wood_hit(123, 120, 0.3, -18)]),
                                  momentary=-18)
    s["world/gate_open"] = level(mix(np.tile(motor_loop(124, 30, 0.5), 3), creak(125, 120, 90, 1.5, -20)), momentary=-18)
    s["world/box_open"] = level(np.concatenate([clack(126, (900, 1500, 2300)), creak(127, 400, 300, 0.4, -22)]),
                                momentary=-21)
    s["world/hack_progress"] = beep(1320, 0.07, -24, square=True)
    s["world/hack_done"] = chime([mhz(79), mhz(84), mhz(88)], 0.08, 0.35, -18, bright=0.8)
    s["world/explosion"] = explosion(131)
    s["world/trap_arm"] = level(clack(132, (1100, 1800, 2900), 0.1), momentary=-22)
    s["world/trap_spring"] = metal_hit(133, 700, 0.5, -14)
    s["world/car_engine"] = motor_loop(141, 42.0, 1.0)
    s["world/high_voltage"] = voltage_hum(144)
    s["world/car_start"] = level(np.concatenate([np.tile(motor_loop(142, 18, 0.25), 2), motor_loop(143, 42.0, 0.5)]),
                                 momentary=-20)
    s["ui/click"] = level(clack(151, (1800, 2900, 4400), 0.05), momentary=-22)
    s["ui/back"] = level(clack(152, (1200, 1900, 3000), 0.05), momentary=-22)
    s["ui/countdown_tick"] = beep(1000, 0.12, -20)
    s["ui/countdown_end"] = beep(880, 0.6, -17, square=True)
    s["ui/level_won"] = chime([mhz(72), mhz(76), mhz(79), mhz(84)], 0.12, 0.8, -16, bright=0.6)
    s["ui/level_lost"] = chime([mhz(67), mhz(64), mhz(60)], 0.2, 0.9, -16, bright=0.6)
    return s


def long_catalogue():
    """Music and ambience: name -> (samples, rate)."""
    m = {}
    for mood in MOODS:
        m[f"music/{mood}"] = compose(mood)
    for i, place in enumerate(LEVEL_PLACES):
        m[f"ambience/level{i + 1}"] = (bed(place, 400 + i), LONG_RATE)
    return m


# ---- files ----

OLD = ["My/Audio/menu", "My/Audio/level"]  # replaced by music/<mood>
# Loops whose every sample must survive: a lossy codec would put a step at the wrap.
LOSSLESS = {"world/car_engine"}


def to_int16(x):
    return np.clip(np.round(x * 32767), -32767, 32767).astype(np.int16)


def write(path, samples, rate, ogg):
    path.parent.mkdir(parents=True, exist_ok=True)
    for other in (path.with_suffix(".wav"), path.with_suffix(".ogg")):
        if other != path and other.exists():
            other.unlink()
    if ogg:
        # libsndfile's Vorbis encoder fails on very long writes: hand it the samples in blocks.
        with soundfile.SoundFile(str(path), "w", rate, 1, format="OGG", subtype="VORBIS") as f:
            # libsndfile's level 0.7 is Vorbis quality 0.3: about 45 kbit/s for a noisy bed.
            level_ = soundfile._ffi.new("double*", 0.7)
            soundfile._snd.sf_command(f._file, 0x1301, level_, soundfile._ffi.sizeof("double"))
            clipped = np.clip(samples, -1, 1)
            for i in range(0, len(clipped), 8192):
                f.write(clipped[i:i + 8192])
    else:
        soundfile.write(str(path), to_int16(samples), rate, subtype="PCM_16")


def bands(x, rate):
    """Level in dB per quarter of a second and per octave band: what a listener would notice."""
    hop = max(256, min(rate // 4, len(x) // 4))
    frames = len(x) // hop
    spectrum = np.abs(np.fft.rfft(x[: frames * hop].reshape(frames, hop), axis=1)) ** 2
    f = np.fft.rfftfreq(hop, 1 / rate)
    edges = [0, 125, 250, 500, 1000, 2000, 4000, 8000, rate / 2]
    out = np.stack([spectrum[:, (f >= lo) & (f < hi)].sum(axis=1) for lo, hi in zip(edges, edges[1:])], axis=1)
    return 10 * np.log10(out + 1e-3)


def differs(want, rate, path, lossy):
    have, have_rate = soundfile.read(str(path), dtype="float64")
    if have.ndim > 1:
        have = have.mean(axis=1)
    if have_rate != rate or abs(len(have) - len(want)) > (rate // 100 if lossy else 0):
        return f"{have_rate} Hz, {len(have)} samples, not {rate} Hz, {len(want)}"
    n = min(len(have), len(want))
    if not lossy:
        worst = np.max(np.abs(to_int16(want[:n]).astype(int) - np.round(have[:n] * 32768).astype(int)), initial=0)
        # A last-bit difference of the maths library elsewhere is no drift.
        return f"samples differ by up to {worst}" if worst > 2 else None
    a, b = bands(want[:n], rate), bands(have[:n], rate)
    # What is heard: the codec may drop what is far below the loudest, and moves energy between
    # neighbouring moments, so most moments and the whole clip's bands must agree, not every cell.
    loud = a > np.max(a) - 40
    typical = np.percentile(np.abs(a - b)[loud], 90) if loud.any() else 0
    whole_a, whole_b = (10 * np.log10(np.sum(10 ** (v / 10), axis=0)) for v in (a, b))
    heard = whole_a > np.max(whole_a) - 40
    overall = np.max(np.abs(whole_a - whole_b)[heard], initial=0)
    if typical > 5 or overall > 2:
        return f"band levels differ by {typical:.1f} dB (most moments), {overall:.1f} dB (whole clip)"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the files in the tree instead of writing them")
    parser.add_argument("--report", action="store_true", help="print loudness and centroid of each clip")
    parser.add_argument("--out", type=pathlib.Path, default=ROOT, help="resources folder")
    args = parser.parse_args()
    clips = {name: (x, RATE, name not in LOSSLESS) for name, x in catalogue().items()}
    clips.update({name: (x, rate, True) for name, (x, rate) in long_catalogue().items()})
    bad = []
    for name, (x, rate, ogg) in sorted(clips.items()):
        path = args.out / f"{name}.{'ogg' if ogg else 'wav'}"
        if args.report:
            whole = name.startswith(("music/", "ambience/"))
            loud = integrated(x, rate) if whole else momentary_max(x, rate)
            print(f"{name:28s} {'integrated' if whole else 'momentary'} {loud:6.1f} LUFS  "
                  f"centroid {centroid(x, rate):6.0f} Hz  {len(x) / rate:6.2f} s")
        elif args.check:
            if not path.exists():
                bad.append(f"{path}: missing")
            elif why := differs(x, rate, path, ogg):
                bad.append(f"{path}: {why}; not what {pathlib.Path(__file__).name} makes")
        elif not path.exists() or differs(x, rate, path, ogg):
            # An unchanged clip is left as it is: a new Ogg file would differ in every byte.
            write(path, x, rate, ogg)
    if not args.check and not args.report:
        for name in OLD:
            for ext in (".wav", ".ogg"):
                (args.out / f"{name}{ext}").unlink(missing_ok=True)
    for line in bad:
        print(line, file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
