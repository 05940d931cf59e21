"""The five music loops and the sound effects, built from the instruments in sounds.py."""

import numpy as np

import sounds as s
from sounds import Loop, n


def title_bgm():
    """TitleBGM.wav: calm and wide, A minor, 96 BPM, 16 bars (40 s)."""
    L = Loop(96, 16)
    prog = [(n("A2"), "m9"), (n("F2"), "maj7"), (n("C3"), "add9"), (n("G2"), "sus4")] * 2
    for i, (root, q) in enumerate(prog):
        beat = i * 8
        notes = s.chord_notes(root + 12, q)
        s.pad_chord(L, beat, notes, 8, 0.55, cutoff=900)
        s.arpeggio(L, beat, s.chord_notes(root + 24, q)[:4], 8, 0.5, 0.16, kind="bell",
                   pattern=[0, 2, 1, 3, 2, 4, 3, 1])
        s.bass_line(L, beat, root, 8, [(0, 0, 3.5), (4, 0, 1.5), (6, 7, 1.5)], 0.5, cutoff=500)
        # A slow melody on top in the second half.
        if i >= 4:
            mel = {4: ["E5", "D5", "C5"], 5: ["C5", "B4", "G4"], 6: ["E5", "G5", "E5"], 7: ["D5", "B4", "A4"]}[i]
            for k, nm in enumerate(mel):
                L.add(beat + k * 2.5, s.voice("tri", n(nm), 2.2 * L.beat, 1.0, a=0.05, d=0.3, s=0.6, r=0.6, vib=0.004),
                      0.22)
    s.drums(L, 16, kick_beats=[0, 2.5], snare_beats=[], hat_step=1.0, gains=(0.35, 0, 0.12))
    L.echo(0.75, 0.45, 0.3)
    return L.render(0.75)


def menu_bgm():
    """Harushion.wav: bright and light, C major, 120 BPM, 16 bars (32 s) - the menu and stage select."""
    L = Loop(120, 16)
    prog = [(n("C3"), "maj7"), (n("A2"), "min7"), (n("F2"), "maj7"), (n("G2"), "dom7")] * 4
    for i, (root, q) in enumerate(prog):
        beat = i * 4
        s.pad_chord(L, beat, s.chord_notes(root + 12, q), 4, 0.35, kind="epiano", cutoff=2500)
        s.arpeggio(L, beat, s.chord_notes(root + 24, q), 4, 0.25, 0.12, kind="bell", pattern=[0, 1, 2, 3, 4, 3, 2, 1])
        s.bass_line(L, beat, root, 4, [(0, 0, 0.9), (1.5, 0, 0.4), (2, 7, 0.9), (3, 12, 0.4), (3.5, 7, 0.4)], 0.45)
    melody = ["E5", "G5", "C6", "B5", "A5", "C6", "E5", "D5", "F5", "A5", "C6", "A5", "G5", "B5", "D6", "B5"]
    for bar in range(8, 16):
        nm = melody[(bar - 8) * 2]
        nm2 = melody[(bar - 8) * 2 + 1]
        L.add(bar * 4, s.voice("square", n(nm), 1.4 * L.beat, 1.0, a=0.01, d=0.2, s=0.5, r=0.3, cutoff=2200), 0.09)
        L.add(bar * 4 + 2, s.voice("square", n(nm2), 1.4 * L.beat, 1.0, a=0.01, d=0.2, s=0.5, r=0.3, cutoff=2200),
              0.09)
    s.drums(L, 16, kick_beats=[0, 2], snare_beats=[1, 3], hat_step=0.5, gains=(0.5, 0.3, 0.16))
    L.echo(0.5, 0.35, 0.18)
    return L.render(0.72)


def stage_bgm():
    """D_BGM.wav: thinking music of the opening and operation phases, D dorian, 90 BPM, 12 bars (32 s)."""
    L = Loop(90, 12)
    prog = [(n("D2"), "min7"), (n("G2"), "dom7"), (n("D2"), "min7"), (n("C2"), "maj7"),
            (n("Bb1"), "maj7"), (n("C2"), "sus4")]
    for i in range(12):
        root, q = prog[i % 6]
        beat = i * 4
        s.pad_chord(L, beat, s.chord_notes(root + 24, q), 4, 0.35, kind="saw", cutoff=700)
        s.arpeggio(L, beat, s.chord_notes(root + 36, q), 4, 0.5, 0.1, kind="epiano", pattern=[0, 2, 1, 3, 2, 1, 3, 0])
        s.bass_line(L, beat, root + 12, 4, [(0, 0, 1.5), (2, 7, 0.75), (3, 10, 0.75)], 0.5, cutoff=400)
    s.drums(L, 12, kick_beats=[0, 1.75, 2.5], snare_beats=[], hat_step=0.5, gains=(0.45, 0, 0.1))
    for b in range(12):
        L.add(b * 4 + 3, s.snare(0.5, seed=b), 0.18)
    L.echo(0.75, 0.4, 0.22)
    return L.render(0.7)


def operation_bgm():
    """Operation.wav: the recording phase, a ticking clock over E minor, 120 BPM, 16 bars (32 s)."""
    L = Loop(120, 16)
    prog = [(n("E2"), "min"), (n("E2"), "min"), (n("C2"), "maj"), (n("D2"), "maj")] * 4
    for i, (root, q) in enumerate(prog):
        beat = i * 4
        s.pad_chord(L, beat, s.chord_notes(root + 24, q), 4, 0.25, kind="saw", cutoff=600)
        s.bass_line(L, beat, root, 4, [(k * 0.5, 0 if k % 4 else 12, 0.35) for k in range(8)], 0.4, kind="saw",
                    cutoff=500)
        s.arpeggio(L, beat, s.chord_notes(root + 36, q), 4, 0.25, 0.07, kind="bell", pattern=[0, 1, 2, 1])
    for k in range(64):
        L.add(k, s.tick(1.0 if k % 4 == 0 else 0.6), 0.25)
    s.drums(L, 16, kick_beats=[0, 1.5, 2], snare_beats=[3], hat_step=0.25, gains=(0.55, 0.3, 0.1))
    L.echo(0.25, 0.3, 0.12)
    return L.render(0.72)


def execution_bgm():
    """Execution.wav: the run, driving F# minor, 140 BPM, 16 bars (27 s)."""
    L = Loop(140, 16)
    prog = [(n("F#2"), "min"), (n("D2"), "maj"), (n("A2"), "maj"), (n("E2"), "maj")] * 4
    for i, (root, q) in enumerate(prog):
        beat = i * 4
        s.pad_chord(L, beat, s.chord_notes(root + 24, q), 4, 0.3, kind="saw", cutoff=1500)
        s.bass_line(L, beat, root, 4, [(k * 0.5, 12 if k % 2 else 0, 0.4) for k in range(8)], 0.5, kind="saw",
                    cutoff=800)
        s.arpeggio(L, beat, s.chord_notes(root + 36, q), 4, 0.25, 0.09, kind="square",
                   pattern=[0, 1, 2, 3, 2, 1, 2, 3], r=0.05)
    lead = ["C#5", "E5", "F#5", "A5", "F#5", "E5", "C#5", "B4"]
    for bar in range(8, 16):
        for k in range(4):
            nm = lead[(bar * 4 + k) % len(lead)]
            L.add(bar * 4 + k, s.voice("saw", n(nm), 0.8 * L.beat, 1.0, a=0.01, d=0.1, s=0.6, r=0.1, cutoff=3000),
                  0.08)
    s.drums(L, 16, kick_beats=[0, 1, 2, 3], snare_beats=[1, 3], hat_step=0.5, gains=(0.6, 0.45, 0.18), open_every=4)
    L.echo(0.75, 0.3, 0.12)
    return L.render(0.75)


MUSIC = {
    "TitleBGM.wav": title_bgm,
    "Harushion.wav": menu_bgm,
    "D_BGM.wav": stage_bgm,
    "Operation.wav": operation_bgm,
    "Execution.wav": execution_bgm,
}


# ---------------------------------------------------------------- effects


def select():
    a = s.voice("bell", n("E6"), 0.08, 1.0, a=0.002, d=0.1, s=0.4, r=0.25)
    b = s.voice("bell", n("B6"), 0.12, 1.0, a=0.002, d=0.15, s=0.4, r=0.3)
    return s.fx(s.mix(0.5, (0, a, 0.8), (0.07, b, 1.0)))


def stage_select():
    x = s.voice("tri", n("A6"), 0.02, 1.0, a=0.001, d=0.03, s=0.2, r=0.04)
    return s.fx(x, 0.6)


def stage_limit():
    L = int(0.14 * s.SR)
    x = s.sweep(220, 140, L, "tri") * np.exp(-np.arange(L) / s.SR * 25)
    return s.fx(x, 0.7)


def switch():
    click = s.highpass_noise(int(0.012 * s.SR), 7, 0.7) * np.linspace(1, 0, int(0.012 * s.SR))
    a = s.voice("square", n("A5"), 0.05, 1.0, a=0.002, d=0.05, s=0.5, r=0.05, cutoff=3000)
    b = s.voice("square", n("E6"), 0.08, 1.0, a=0.002, d=0.06, s=0.5, r=0.08, cutoff=3000)
    return s.fx(s.mix(0.3, (0, click, 0.8), (0.01, a, 0.5), (0.07, b, 0.5)))


def score_up():
    parts = [(i * 0.055, s.voice("bell", n(nm), 0.05, 1.0, a=0.002, d=0.08, s=0.4, r=0.25), 0.7)
             for i, nm in enumerate(["C6", "E6", "G6", "C7"])]
    return s.fx(s.mix(0.6, *parts))


def clear():
    parts = []
    for i, nm in enumerate(["C5", "E5", "G5", "C6"]):
        parts.append((i * 0.12, s.voice("saw", n(nm), 0.1, 1.0, a=0.01, d=0.1, s=0.7, r=0.1, cutoff=3000), 0.4))
    for nm in ["C5", "E5", "G5", "C6", "E6"]:
        parts.append((0.5, s.voice("saw", n(nm), 1.0, 1.0, a=0.02, d=0.3, s=0.7, r=0.7, cutoff=2500, vib=0.004), 0.25))
    parts.append((0.5, s.voice("bell", n("G6"), 0.3, 1.0, a=0.002, d=0.2, s=0.3, r=0.8), 0.3))
    parts.append((0.5, s.kick(), 0.6))
    return s.fx(s.mix(2.4, *parts))


def result():
    parts = []
    seq = [("G4", 0.0), ("C5", 0.15), ("E5", 0.3), ("G5", 0.45), ("E5", 0.75), ("G5", 0.9)]
    for nm, t in seq:
        parts.append((t, s.voice("epiano", n(nm), 0.12, 1.0, a=0.005, d=0.1, s=0.6, r=0.2), 0.5))
    for nm in ["C4", "G4", "C5", "E5", "G5", "C6"]:
        parts.append((1.1, s.voice("epiano", n(nm), 1.0, 1.0, a=0.01, d=0.4, s=0.5, r=0.9), 0.22))
    for k in range(6):
        parts.append((1.1 + k * 0.08, s.voice("bell", n("C7") + [0, 4, 7, 12, 7, 4][k], 0.04, 1.0, a=0.001, d=0.1,
                                                s=0.3, r=0.3), 0.15))
    return s.fx(s.mix(3.0, *parts))


def change():
    L = int(0.3 * s.SR)
    sweep = s.lowpass(s.noise(L, 9), np.linspace(300, 5000, L)) * np.sin(np.linspace(0, np.pi, L)) ** 2
    blip = s.voice("sine", n("D6"), 0.06, 1.0, a=0.002, d=0.05, s=0.5, r=0.08)
    return s.fx(s.mix(0.4, (0, sweep, 1.0), (0.2, blip, 0.6)))


def bullet():
    L = int(0.2 * s.SR)
    pew = s.sweep(1100, 180, L, "square", curve=0.6) * np.exp(-np.arange(L) / s.SR * 12)
    thump = s.kick()[: int(0.15 * s.SR)]
    return s.fx(s.mix(0.3, (0, s.lowpass(pew, 4000), 0.7), (0, thump, 0.6)))


def hit():
    L = int(0.35 * s.SR)
    t = np.arange(L) / s.SR
    crack = s.lowpass(s.noise(L, 11), 3000) * np.exp(-t * 20)
    body = s.sweep(160, 50, L) * np.exp(-t * 10)
    return s.fx(s.mix(0.4, (0, crack, 0.8), (0, body, 1.0)))


def fall():
    L = int(1.0 * s.SR)
    t = np.arange(L) / s.SR
    f = 900 * (100 / 900) ** (t / t[-1])
    f = f * (1 + 0.03 * np.sin(2 * np.pi * 9 * t))
    x = np.sin(2 * np.pi * np.cumsum(f) / s.SR) * (1 - t / t[-1]) ** 0.7
    return s.fx(s.lowpass(x, 3000), 0.65)


def score_count():
    """A click under 50 ms: it restarts every frame of the count-up."""
    L = int(0.03 * s.SR)
    t = np.arange(L) / s.SR
    x = np.sin(2 * np.pi * 1900 * t) * np.exp(-t * 180) + 0.3 * s.highpass_noise(L, 13) * np.exp(-t * 400)
    return s.fx(x, 0.5, fade=0.003)


def alert():
    parts = []
    for k in range(4):
        parts.append((k * 0.3, s.voice("square", n("A5"), 0.13, 1.0, a=0.005, d=0.02, s=0.8, r=0.02, cutoff=2500), 0.5))
        parts.append((k * 0.3 + 0.15, s.voice("square", n("E5"), 0.13, 1.0, a=0.005, d=0.02, s=0.8, r=0.02,
                                              cutoff=2500), 0.5))
    return s.fx(s.mix(1.3, *parts), 0.6)


EFFECTS = {
    "Select.wav": select,
    "StageSelect.wav": stage_select,
    "StageLimit.wav": stage_limit,
    "Switch.wav": switch,
    "ScoreUp.wav": score_up,
    "Clear.wav": clear,
    "Result.wav": result,
    "Change.wav": change,
    "Bullet.wav": bullet,
    "Hit.wav": hit,
    "Fall.wav": fall,
    "ScoreCount.wav": score_count,
    "alert.wav": alert,
}
