#!/usr/bin/env python3
"""Synthesizes every sound and piece of music the game plays into content/resources/ as 16-bit
mono WAV files: weapons, impacts, the player's body, enemies, pickups, doors and gates, the hack
gate, explosions, the car, the interface, and a loop each for the menus and the levels.

Everything is made from oscillators, a seeded noise generator and envelopes, so the same script
gives the same files on every run:

    python3 scripts/make_sounds.py            # writes the files
    python3 scripts/make_sounds.py --check    # fails if a committed file differs from the script
"""
import argparse
import io
import math
import pathlib
import struct
import sys
import wave

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content/resources"
RATE = 22050  # effects
MUSIC_RATE = 16000  # music has little above 6 kHz; the files stay small
TAU = 2 * math.pi


class Noise:
    """A linear congruential generator: white noise that is the same on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def seconds(n, rate=RATE):
    return int(round(n * rate))


def env(t, attack, decay):
    """Attack then exponential decay, t in seconds."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def lowpass(samples, cutoff, rate=RATE):
    out, y = [], 0.0
    a = 1 - math.exp(-TAU * cutoff / rate)
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def highpass(samples, cutoff, rate=RATE):
    low = lowpass(samples, cutoff, rate)
    return [s - l for s, l in zip(samples, low)]


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def gain(samples, g):
    return [s * g for s in samples]


def silence(dur, rate=RATE):
    return [0.0] * seconds(dur, rate)


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def noise_burst(dur, seed, attack, decay, cutoff=None, high=None):
    n = Noise(seed)
    s = [n.next() * env(i / RATE, attack, decay) for i in range(seconds(dur))]
    if cutoff:
        s = lowpass(s, cutoff)
    if high:
        s = highpass(s, high)
    return s


def tone(dur, f0, f1=None, shape="sine", attack=0.005, decay=0.1, rate=RATE, vibrato=0.0):
    """A tone sweeping from f0 to f1 (exponentially), with an envelope."""
    f1 = f1 or f0
    out, phase = [], 0.0
    n = seconds(dur, rate)
    for i in range(n):
        t = i / rate
        f = f0 * (f1 / f0) ** (i / max(1, n - 1))
        if vibrato:
            f *= 1 + 0.01 * math.sin(TAU * vibrato * t)
        phase += f / rate
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "saw":
            v = 2 * p - 1
        else:  # triangle
            v = 4 * abs(p - 0.5) - 1
        out.append(v * env(t, attack, decay))
    return out


def normalize(samples, peak=0.8):
    top = max((abs(s) for s in samples), default=0)
    if top == 0:
        return samples
    return [s * peak / top for s in samples]


def fade_out(samples, dur, rate=RATE):
    n = min(len(samples), seconds(dur, rate))
    out = list(samples)
    for i in range(n):
        out[len(out) - n + i] *= 1 - i / n
    return out


# ---- weapons ----


def gunshot(seed, body_hz, crack_cut, length, peak=0.9):
    crack = noise_burst(length, seed, 0.001, length / 6, cutoff=crack_cut)
    body = tone(length, body_hz, body_hz * 0.4, "sine", 0.001, length / 5)
    tail = noise_burst(length, seed + 1, 0.01, length / 2.5, cutoff=900)
    return normalize(mix(crack, gain(body, 0.8), gain(tail, 0.35)), peak)


def click(seed, freq, length=0.04, peak=0.5):
    return normalize(mix(noise_burst(length, seed, 0.0005, 0.004, high=2000),
                         tone(length, freq, freq, "square", 0.0005, 0.006)), peak)


def reload(seed, clicks):
    parts = []
    for i, (gap, freq) in enumerate(clicks):
        parts.append(silence(gap))
        parts.append(click(seed + i, freq, 0.06, 0.6))
    return concat(*parts, silence(0.05))


def knife_swing(seed):
    n = Noise(seed)
    out, y = [], 0.0
    total = seconds(0.25)
    for i in range(total):
        t = i / RATE
        cut = 400 + 3000 * math.sin(math.pi * t / 0.25)
        a = 1 - math.exp(-TAU * cut / RATE)
        y += a * (n.next() - y)
        out.append(y * math.sin(math.pi * t / 0.25))
    return normalize(out, 0.5)


def metal_ring(seed, freqs, dur, peak=0.7):
    hit = noise_burst(0.02, seed, 0.0005, 0.005, high=1500)
    rings = [gain(tone(dur, f, f, "sine", 0.001, dur / (2 + i)), 1 / (1 + i)) for i, f in enumerate(freqs)]
    return normalize(mix(hit, *rings), peak)


# ---- bodies and voices ----


def footstep(seed, cutoff, length, peak):
    thud = noise_burst(length, seed, 0.002, length / 5, cutoff=cutoff)
    scuff = noise_burst(length, seed + 7, 0.01, length / 3, cutoff=3000, high=1200)
    return normalize(mix(thud, gain(scuff, 0.25)), peak)


def voice(f0, f1, dur, formant, seed, peak=0.7, rough=0.0):
    """A throat: a buzzing saw through a formant low-pass, with breath noise."""
    buzz = tone(dur, f0, f1, "saw", 0.02, dur / 2, vibrato=6)
    breath = noise_burst(dur, seed, 0.02, dur / 2, cutoff=formant * 2)
    s = lowpass(mix(buzz, gain(breath, 0.2 + rough)), formant)
    return normalize(fade_out(s, 0.05), peak)


def gasp(seed, dur, inhale=True):
    n = Noise(seed)
    out = []
    total = seconds(dur)
    for i in range(total):
        t = i / total
        shape = math.sin(math.pi * (t if inhale else 1 - t) ** 0.7)
        out.append(n.next() * shape)
    return normalize(highpass(lowpass(out, 2500), 300), 0.45)


# ---- world ----


def explosion(seed, dur=1.6):
    boom = noise_burst(dur, seed, 0.003, dur / 5, cutoff=400)
    crack = noise_burst(0.3, seed + 1, 0.001, 0.05, cutoff=4000)
    sub = tone(dur, 70, 30, "sine", 0.002, dur / 4)
    rumble = noise_burst(dur, seed + 2, 0.1, dur / 2, cutoff=150)
    return normalize(mix(boom, gain(crack, 0.5), gain(sub, 0.9), gain(rumble, 0.6)), 0.95)


def motor(seed, base, dur, grind):
    """A combustion engine: a pulse train at the firing rate through a low-pass, as a loop."""
    n = Noise(seed)
    out, phase = [], 0.0
    total = seconds(dur)
    for i in range(total):
        phase += base / RATE
        p = phase % 1.0
        pulse = math.exp(-p * 8) - 0.2
        out.append(pulse + grind * n.next())
    s = lowpass(lowpass(out, base * 6), base * 10)
    return normalize(s, 0.6)


def creak(seed, f0, f1, dur, peak=0.5):
    """A heavy hinge or rolling gate: a slow saw with wobble and scraping noise."""
    squeal = lowpass(tone(dur, f0, f1, "saw", 0.05, dur, vibrato=9), 1800)
    scrape = noise_burst(dur, seed, 0.05, dur, cutoff=700)
    s = mix(gain(squeal, 0.6), gain(scrape, 0.5))
    return normalize(fade_out(s, 0.15), peak)


def chime(notes, step, dur, shape="sine", peak=0.5, decay=0.15):
    parts = []
    for i, f in enumerate(notes):
        parts.append(concat(silence(i * step), tone(dur, f, f, shape, 0.003, decay)))
    return normalize(mix(*parts), peak)


# ---- music ----

NOTE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def hz(name, octave):
    return 440.0 * 2 ** ((NOTE[name[0]] + (1 if name.endswith("#") else 0) - (1 if name.endswith("b") and len(name) > 1 else 0)) / 12 + (octave - 4))


def music(chords, bpm, seed, lead_pattern, drum_energy, rate=MUSIC_RATE):
    """Bars of four beats: a bass on the root, an arpeggio through the chord, soft drums. The
    length is a whole number of bars, so the file loops without a seam."""
    beat = 60.0 / bpm
    bar = seconds(4 * beat, rate)
    total = bar * len(chords)
    out = [0.0] * total
    noise = Noise(seed)
    for b, chord in enumerate(chords):
        start = b * bar
        root = hz(chord[0], 2)
        # bass: two notes a bar
        for half in range(2):
            at = start + half * bar // 2
            n = bar // 2
            phase = 0.0
            for i in range(n):
                t = i / rate
                phase += root / rate
                v = (4 * abs(phase % 1.0 - 0.5) - 1) * env(t, 0.01, 0.6)
                out[at + i] += 0.35 * v
        # arpeggio: eighth notes through the chord, one octave up
        step = bar // 8
        for k in range(8):
            name = chord[lead_pattern[k % len(lead_pattern)] % len(chord)]
            f = hz(name, 4)
            at = start + k * step
            phase = 0.0
            for i in range(step):
                t = i / rate
                phase += f / rate
                p = phase % 1.0
                v = (1.0 if p < 0.5 else -1.0) * 0.5 + math.sin(TAU * p) * 0.5
                out[at + i] += 0.12 * v * env(t, 0.004, 0.12)
        # pad: the chord held softly
        for name in chord:
            f = hz(name, 3)
            for i in range(bar):
                t = (start + i) / rate
                out[start + i] += 0.04 * math.sin(TAU * f * t) * min(1.0, i / (0.1 * rate), (bar - i) / (0.1 * rate))
        # drums: kick on 1 and 3, hat on every eighth
        for k in range(8):
            at = start + k * step
            if k % 4 == 0:
                phase = 0.0
                for i in range(min(step, seconds(0.25, rate))):
                    t = i / rate
                    phase += (110 * math.exp(-t * 25) + 45) / rate
                    out[at + i] += drum_energy * 0.5 * math.sin(TAU * phase) * math.exp(-t * 12)
            if k % 4 == 2 and drum_energy > 0.5:
                for i in range(min(step, seconds(0.15, rate))):
                    t = i / rate
                    out[at + i] += drum_energy * 0.18 * noise.next() * math.exp(-t * 30)
            for i in range(min(step, seconds(0.05, rate))):
                t = i / rate
                out[at + i] += drum_energy * 0.05 * noise.next() * math.exp(-t * 90)
    return normalize(out, 0.7)


# ---- the catalogue ----


def catalogue():
    s = {}
    # weapons: shot, reload and empty click for each firearm; the knife swings and blocks
    s["weapons/pistol_fire"] = gunshot(11, 180, 5000, 0.35)
    s["weapons/pistol_reload"] = reload(12, [(0.05, 1800), (0.35, 1200), (0.25, 2400)])
    s["weapons/pistol_empty"] = click(13, 2600)
    s["weapons/rifle_fire"] = gunshot(21, 140, 7000, 0.45)
    s["weapons/rifle_reload"] = reload(22, [(0.05, 1500), (0.45, 900), (0.3, 1700), (0.2, 2600)])
    s["weapons/rifle_empty"] = click(23, 2200)
    s["weapons/shotgun_fire"] = gunshot(31, 90, 3000, 0.7)
    s["weapons/shotgun_reload"] = reload(32, [(0.05, 900), (0.2, 700), (0.3, 1400)])
    s["weapons/shotgun_empty"] = click(33, 1600)
    s["weapons/sniper_fire"] = gunshot(41, 110, 9000, 0.9)
    s["weapons/sniper_reload"] = reload(42, [(0.05, 1300), (0.5, 800), (0.4, 2000)])
    s["weapons/sniper_empty"] = click(43, 2000)
    s["weapons/knife_swing"] = knife_swing(51)
    s["weapons/knife_block"] = metal_ring(52, [1850, 2740, 4100], 0.5)
    s["weapons/knife_hit"] = footstep(53, 900, 0.15, 0.7)
    # impacts of shots on what they hit
    s["impacts/concrete"] = normalize(mix(noise_burst(0.2, 61, 0.0005, 0.03, cutoff=5000),
                                          noise_burst(0.2, 62, 0.002, 0.05, cutoff=600)), 0.6)
    s["impacts/metal"] = metal_ring(63, [2300, 3450, 5200], 0.35, 0.6)
    s["impacts/flesh"] = footstep(64, 500, 0.18, 0.6)
    s["impacts/wood"] = normalize(mix(noise_burst(0.15, 65, 0.0005, 0.02, cutoff=2500),
                                      tone(0.15, 320, 260, "triangle", 0.001, 0.04)), 0.6)
    # the player's body: footsteps by stance, jump and landing, breath, pain and death
    for i in range(3):
        s[f"player/step_walk{i + 1}"] = footstep(70 + i, 700 + 60 * i, 0.18, 0.5)
        s[f"player/step_run{i + 1}"] = footstep(73 + i, 900 + 80 * i, 0.16, 0.7)
        s[f"player/step_crouch{i + 1}"] = footstep(76 + i, 500 + 40 * i, 0.2, 0.3)
    s["player/step_prone"] = normalize(highpass(noise_burst(0.5, 79, 0.15, 0.25, cutoff=1800), 200), 0.3)
    s["player/jump"] = mix(footstep(80, 900, 0.12, 0.5), gain(gasp(81, 0.2), 0.6))
    s["player/land"] = footstep(82, 450, 0.3, 0.85)
    s["player/pain_little"] = voice(210, 160, 0.3, 900, 83)
    s["player/pain_big"] = voice(260, 140, 0.55, 1100, 84, 0.8, 0.2)
    s["player/pain_drown"] = lowpass(voice(200, 150, 0.5, 600, 85, 0.6, 0.4), 700)
    s["player/die"] = voice(240, 90, 1.2, 1000, 86, 0.85, 0.3)
    s["player/die_drown"] = lowpass(voice(220, 80, 1.4, 500, 87, 0.7, 0.5), 600)
    s["player/gasp"] = gasp(88, 0.6)
    s["player/catch_breath"] = concat(gasp(89, 0.5), silence(0.1), gasp(90, 0.6, inhale=False))
    s["player/bullet_time_in"] = normalize(mix(tone(0.8, 900, 120, "saw", 0.01, 0.5),
                                               noise_burst(0.8, 91, 0.05, 0.3, cutoff=500)), 0.6)
    s["player/bullet_time_out"] = normalize(mix(tone(0.6, 120, 900, "saw", 0.05, 0.4),
                                                noise_burst(0.6, 92, 0.05, 0.2, cutoff=800)), 0.6)
    s["player/hit_marker"] = normalize(tone(0.08, 2200, 2200, "triangle", 0.001, 0.02), 0.45)
    # enemies: their shots, the alert when they see the player, pain and death
    s["npc/fire"] = gunshot(101, 160, 4500, 0.4, 0.85)
    s["npc/alert"] = voice(180, 260, 0.4, 1400, 102, 0.7)
    s["npc/pain"] = voice(170, 130, 0.3, 800, 103, 0.6)
    s["npc/die"] = voice(190, 70, 0.9, 900, 104, 0.75, 0.3)
    # pickups
    s["pickups/health"] = chime([hz("C", 5), hz("E", 5), hz("G", 5)], 0.06, 0.3)
    s["pickups/ammo"] = concat(click(111, 1400, 0.05), silence(0.05), click(112, 1900, 0.05))
    s["pickups/weapon"] = normalize(mix(metal_ring(113, [900, 1350], 0.4, 0.5), click(114, 1000, 0.08)), 0.6)
    s["pickups/food"] = normalize(mix(noise_burst(0.25, 115, 0.01, 0.06, cutoff=2500),
                                      noise_burst(0.25, 116, 0.12, 0.05, cutoff=2000)), 0.5)
    s["pickups/drink"] = normalize(concat(*[tone(0.09, 500 + 150 * i, 900 + 150 * i, "sine", 0.005, 0.04)
                                            for i in range(4)]), 0.5)
    # doors, gates and boxes
    s["world/door_open"] = creak(121, 300, 180, 0.9)
    s["world/door_close"] = normalize(concat(creak(122, 200, 260, 0.5, 0.4), footstep(123, 300, 0.25, 0.8)), 0.7)
    s["world/gate_open"] = normalize(mix(motor(124, 30, 1.5, 0.3), creak(125, 120, 90, 1.5, 0.4)), 0.6)
    s["world/box_open"] = normalize(concat(click(126, 900, 0.06), creak(127, 400, 300, 0.4, 0.3)), 0.55)
    # the hack gate: a tick per step of its bar, a chime when it is through
    s["world/hack_progress"] = normalize(tone(0.07, 1320, 1320, "square", 0.002, 0.03), 0.3)
    s["world/hack_done"] = chime([hz("G", 5), hz("C", 6), hz("E", 6)], 0.08, 0.3, "square", 0.4)
    s["world/explosion"] = explosion(131)
    s["world/trap_arm"] = click(132, 1100, 0.1)
    s["world/trap_spring"] = metal_ring(133, [700, 1150, 1900], 0.5, 0.8)
    # the car: an engine loop (a whole number of firing periods) and a horn
    s["world/car_engine"] = motor(141, 42.0, 1.0, 0.15)
    s["world/car_start"] = normalize(concat(motor(142, 18, 0.5, 0.4), motor(143, 42.0, 0.5, 0.15)), 0.6)
    # the interface: clicks and the count-down's last seconds
    s["ui/click"] = click(151, 1800, 0.05, 0.45)
    s["ui/back"] = click(152, 1200, 0.05, 0.45)
    s["ui/countdown_tick"] = normalize(tone(0.12, 1000, 1000, "sine", 0.002, 0.05), 0.5)
    s["ui/countdown_end"] = normalize(tone(0.6, 880, 880, "square", 0.005, 0.3), 0.5)
    s["ui/level_won"] = chime([hz("C", 5), hz("E", 5), hz("G", 5), hz("C", 6)], 0.12, 0.6, "triangle", 0.6, 0.3)
    s["ui/level_lost"] = chime([hz("G", 4), hz("E", 4), hz("C", 4)], 0.2, 0.7, "triangle", 0.6, 0.35)
    return s


def music_catalogue():
    m = {}
    m["My/Audio/menu"] = music([("A", "C", "E"), ("F", "A", "C"), ("C", "E", "G"), ("G", "B", "D")] * 2,
                               96, 201, [0, 1, 2, 1, 0, 2, 1, 2], 0.4)
    m["My/Audio/level"] = music([("D", "F", "A"), ("D", "F", "A"), ("Bb", "D", "F"), ("C", "E", "G")] * 2,
                                120, 202, [0, 2, 1, 2, 0, 2, 1, 0], 0.9)
    return m


def wav_bytes(samples, rate):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples))
    return buf.getvalue()


def pcm(data):
    with wave.open(io.BytesIO(data), "rb") as w:
        raw = w.readframes(w.getnframes())
        return w.getframerate(), struct.unpack(f"<{len(raw) // 2}h", raw)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the files in the tree instead of writing them")
    parser.add_argument("--out", type=pathlib.Path, default=ROOT, help="resources folder")
    args = parser.parse_args()
    files = {}
    for name, samples in catalogue().items():
        files[name] = wav_bytes(samples, RATE)
    for name, samples in music_catalogue().items():
        files[name] = wav_bytes(samples, MUSIC_RATE)
    bad = []
    for name, data in sorted(files.items()):
        path = args.out / f"{name}.wav"
        if args.check:
            if not path.exists():
                bad.append(f"{path}: missing")
                continue
            rate, want = pcm(data)
            have_rate, have = pcm(path.read_bytes())
            # A last-bit difference of the maths library elsewhere is no drift.
            if rate != have_rate or len(want) != len(have) or any(abs(a - b) > 2 for a, b in zip(want, have)):
                bad.append(f"{path}: differs from what {pathlib.Path(__file__).name} makes")
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    for line in bad:
        print(line, file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
