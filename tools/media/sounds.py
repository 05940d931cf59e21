"""Synthesised sounds: five music loops and the effects. WAV, 44.1 kHz, 16-bit, mono.

Loops are rendered one bar-exact length plus a tail; the tail (release and echoes) is folded back
onto the start, so the end joins the beginning without a click and the loop is seamless.
"""

import wave

import numpy as np

SR = 44100


def midi(n):
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7, "G#": 8,
        "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def n(name):
    """'A4' -> midi number."""
    pitch, octave = name[:-1], int(name[-1])
    return 12 * (octave + 1) + NOTE[pitch]


# ---------------------------------------------------------------- oscillators and envelopes


def env_adsr(length, a, d, s, r, total=None):
    """Attack/decay/sustain over `length` samples of hold, then release r (seconds)."""
    A, D, R = int(a * SR), int(d * SR), int(r * SR)
    L = max(length, A + D)
    e = np.empty(L + R, np.float32)
    e[:A] = np.linspace(0, 1, A, endpoint=False) if A else []
    e[A:A + D] = np.linspace(1, s, D, endpoint=False) if D else []
    e[A + D:L] = s
    e[L:] = np.linspace(s, 0, R) if R else []
    return e


def osc(freq, count, kind="sine", phase=0.0, vib=0.0, vib_rate=5.0):
    t = np.arange(count, dtype=np.float64) / SR
    f = freq * (1 + vib * np.sin(2 * np.pi * vib_rate * t)) if vib else freq
    ph = 2 * np.pi * np.cumsum(np.broadcast_to(f, t.shape)) / SR + phase
    if kind == "sine":
        return np.sin(ph)
    if kind == "tri":
        return (2 / np.pi) * np.arcsin(np.sin(ph))
    if kind == "saw":  # band-limited by a few harmonics
        return sum(np.sin(k * ph) / k for k in range(1, 9)) * 0.6
    if kind == "square":
        return sum(np.sin(k * ph) / k for k in range(1, 12, 2)) * 0.9
    if kind == "bell":  # two-operator FM
        return np.sin(ph + 1.6 * np.exp(-t * 6) * np.sin(3.5 * ph))
    if kind == "epiano":
        return np.sin(ph + 0.9 * np.exp(-t * 4) * np.sin(ph)) * 0.8 + 0.2 * np.sin(2 * ph)
    raise ValueError(kind)


def sweep(f0, f1, count, kind="sine", curve=1.0):
    x = np.linspace(0, 1, count) ** curve
    f = f0 * (f1 / f0) ** x
    ph = 2 * np.pi * np.cumsum(f) / SR
    if kind == "square":
        return sum(np.sin(k * ph) / k for k in range(1, 10, 2)) * 0.9
    if kind == "tri":
        return (2 / np.pi) * np.arcsin(np.sin(ph))
    return np.sin(ph)


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may be an array (a filter sweep)."""
    if np.ndim(cutoff) == 0:
        # Constant cutoff: the same one-pole filter, applied in frequency space (fast).
        a = 1 - np.exp(-2 * np.pi * float(cutoff) / SR)
        size = 1 << int(np.ceil(np.log2(len(x) + 8 * SR / max(float(cutoff), 20.0) + 16)))
        w = 2 * np.pi * np.fft.rfftfreq(size)
        h = a / (1 - (1 - a) * np.exp(-1j * w))
        return np.fft.irfft(np.fft.rfft(x, size) * h, size)[: len(x)]
    c = np.broadcast_to(np.asarray(cutoff, np.float64), x.shape)
    a = 1 - np.exp(-2 * np.pi * c / SR)
    y = np.empty_like(x, dtype=np.float64)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def noise(count, seed):
    return np.random.default_rng(seed).uniform(-1, 1, count)


def highpass_noise(count, seed, amount=0.85):
    x = noise(count, seed)
    return x - amount * np.concatenate([[0], x[:-1]])


# ---------------------------------------------------------------- instruments (return float arrays)


def voice(kind, note, dur, vel=1.0, a=0.01, d=0.1, s=0.7, r=0.2, cutoff=None, vib=0.0, detune=0.0):
    hold = int(dur * SR)
    e = env_adsr(hold, a, d, s, r)
    f = midi(note)
    x = osc(f, len(e), kind, vib=vib)
    if detune:
        x = 0.5 * x + 0.5 * osc(f * (1 + detune), len(e), kind, phase=1.3, vib=vib)
    if cutoff is not None:
        x = lowpass(x, cutoff)
    return (x * e * vel).astype(np.float32)


def _attack(x, seconds=0.0015):
    """A very short fade-in, so no hit starts with a jump (a click)."""
    k = min(len(x), int(seconds * SR))
    x = np.array(x, np.float64)
    x[:k] *= np.linspace(0, 1, k, endpoint=False)
    return x


def kick(vel=1.0):
    L = int(0.35 * SR)
    t = np.arange(L) / SR
    f = 45 + 110 * np.exp(-t * 30)
    x = np.sin(2 * np.pi * np.cumsum(f) / SR) * np.exp(-t * 9)
    x[:200] += 0.4 * np.sin(np.linspace(0, np.pi, 200))  # beater
    return (_attack(x) * vel).astype(np.float32)


def snare(vel=1.0, seed=3):
    L = int(0.25 * SR)
    t = np.arange(L) / SR
    body = np.sin(2 * np.pi * 190 * t) * np.exp(-t * 25)
    nz = highpass_noise(L, seed, 0.6) * np.exp(-t * 18)
    return (_attack(0.5 * body + 0.6 * nz) * vel).astype(np.float32)


def hat(vel=1.0, open_=False, seed=5):
    L = int((0.25 if open_ else 0.06) * SR)
    t = np.arange(L) / SR
    x = highpass_noise(L, seed, 0.95) * np.exp(-t * (14 if open_ else 70))
    return (_attack(x) * vel * 0.5).astype(np.float32)


def tick(vel=1.0):
    L = int(0.03 * SR)
    t = np.arange(L) / SR
    return (_attack(np.sin(2 * np.pi * 2400 * t) * np.exp(-t * 220)) * vel).astype(np.float32)


# ---------------------------------------------------------------- loop renderer


class Loop:
    def __init__(self, bpm, bars, beats_per_bar=4):
        self.bpm = bpm
        self.beat = 60.0 / bpm
        self.length = int(round(bars * beats_per_bar * self.beat * SR))
        self.buf = np.zeros(self.length + 6 * SR, np.float32)

    def at(self, beat):
        return int(round(beat * self.beat * SR))

    def add(self, beat, sound, gain=1.0):
        i = self.at(beat) % self.length
        end = min(len(self.buf), i + len(sound))
        self.buf[i:end] += sound[: end - i] * gain

    def echo(self, delay_beats, feedback, mix):
        """Circular echo: wraps around the loop, so it stays seamless."""
        base = self.folded()
        d = self.at(delay_beats)
        out = base.copy()
        g = mix
        shifted = base
        for _ in range(6):
            shifted = np.roll(shifted, d)
            out += g * shifted
            g *= feedback
        self.buf[:] = 0
        self.buf[: self.length] = out

    def folded(self):
        out = self.buf[: self.length].copy()
        tail = self.buf[self.length:]
        k = 0
        while k < len(tail):
            seg = tail[k: k + self.length]
            out[: len(seg)] += seg
            k += self.length
        return out

    def render(self, peak=0.7):
        x = self.folded()
        x = np.tanh(x / (np.max(np.abs(x)) + 1e-9) * 1.2) / np.tanh(1.2)
        return (x * peak).astype(np.float32)


def chord_notes(root, quality):
    steps = {"maj": (0, 4, 7), "min": (0, 3, 7), "maj7": (0, 4, 7, 11), "min7": (0, 3, 7, 10), "dom7": (0, 4, 7, 10),
             "sus2": (0, 2, 7), "sus4": (0, 5, 7), "add9": (0, 4, 7, 14), "m9": (0, 3, 7, 10, 14)}[quality]
    return [root + s for s in steps]


def pad_chord(loop, beat, notes, beats, gain, kind="saw", cutoff=1400):
    for k, nt in enumerate(notes):
        v = voice(kind, nt, beats * loop.beat, 1.0, a=0.4, d=0.3, s=0.8, r=0.8, cutoff=cutoff, detune=0.004)
        loop.add(beat, v, gain / len(notes))


def arpeggio(loop, beat, notes, beats, step, gain, kind="bell", pattern=None, octave=12, r=0.3):
    seq = pattern or [0, 1, 2, 3, 2, 1]
    count = int(beats / step)
    for i in range(count):
        nt = notes[seq[i % len(seq)] % len(notes)] + octave * (seq[i % len(seq)] // len(notes))
        note = voice(kind, nt, step * loop.beat * 0.6, 1.0, a=0.003, d=0.12, s=0.3, r=r)
        loop.add(beat + i * step, note, gain * 1.4)


def bass_line(loop, beat, root, beats, pattern, gain, kind="tri", cutoff=900):
    for off, semis, length in pattern:
        if off < beats:
            loop.add(beat + off, voice(kind, root + semis, length * loop.beat, 1.0, a=0.005, d=0.1, s=0.8, r=0.08,
                                       cutoff=cutoff), gain * 0.55)


def drums(loop, bars, kick_beats, snare_beats, hat_step, gains=(1.0, 0.6, 0.35), open_every=None, beats_per_bar=4):
    for b in range(bars):
        base = b * beats_per_bar
        for kb in kick_beats:
            loop.add(base + kb, kick(), gains[0] * 0.5)
        for sb in snare_beats:
            loop.add(base + sb, snare(seed=b), gains[1])
        if hat_step:
            i = 0
            x = 0.0
            while x < beats_per_bar - 1e-9:
                o = open_every is not None and i % open_every == open_every - 1
                loop.add(base + x, hat(0.8 + 0.2 * (i % 2 == 0), open_=o, seed=b * 16 + i), gains[2])
                x += hat_step
                i += 1


# ---------------------------------------------------------------- output


def write_wav(path, x):
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def fx(x, peak=0.85, fade=0.004):
    """Normalises an effect and fades its last milliseconds so it never ends on a click."""
    x = np.asarray(x, np.float64)
    x = x / (np.max(np.abs(x)) + 1e-9) * peak
    f = int(fade * SR)
    if f and len(x) > f:
        x[-f:] *= np.linspace(1, 0, f)
    return x.astype(np.float32)


def mix(length, *parts):
    out = np.zeros(int(length * SR), np.float32)
    for start, sound, gain in parts:
        i = int(start * SR)
        end = min(len(out), i + len(sound))
        out[i:end] += sound[: end - i] * gain
    return out
