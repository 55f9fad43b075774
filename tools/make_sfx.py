#!/usr/bin/env python3
"""Makes the game's sound effects (kolumo/sfx) from code: short 16-bit mono
WAV files at 22050 Hz, the same bytes on every run.

Shaped for the small speaker of a handheld: every effect rises from silence
and falls back to it (raised-cosine ends, so neither end clicks), its tones
lie between 0.5 and 5 kHz, where such a speaker sounds at all, and its peak
stays at PEAK_DBFS, so that two effects overlapping at full volume stay below
-1 dBFS without clipping.

usage: python3 tools/make_sfx.py [--out DIR] [--check]
"""

import argparse
import io
import math
import sys
import wave
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parent.parent
DEFAULT_OUT = REPO_ROOT / "kolumo" / "sfx"

RATE = 22050
FULL_SCALE = 32767
# Two effects at this peak add up to at most -1.5 dBFS.
PEAK_DBFS = -7.5
EDGE_MS = 4.0  # the raised-cosine rise at the start


def tone(freq_start, freq_end, ms, partials=((1, 1.0),), decay=3.0):
    """A tone gliding from freq_start to freq_end (Hz) over ms milliseconds,
    with harmonic partials (multiple, level): a raised-cosine rise of EDGE_MS,
    a decay shaped (1 - t)**decay over a floor, and a raised-cosine fall to
    zero at the last sample, so that neither end is a step."""
    n = int(RATE * ms / 1000)
    edge = int(RATE * EDGE_MS / 1000)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / n
        freq = freq_start + (freq_end - freq_start) * t
        phase += 2 * math.pi * freq / RATE
        value = sum(level * math.sin(multiple * phase) for multiple, level in partials)
        rise = 0.5 - 0.5 * math.cos(math.pi * i / edge) if i < edge else 1.0
        fall = 0.5 + 0.5 * math.cos(math.pi * i / (n - 1))  # 1 down to 0
        out.append(value * rise * fall * (0.3 + 0.7 * (1 - t) ** decay))
    return out


def silence(ms):
    return [0.0] * int(RATE * ms / 1000)


def overlay(parts):
    """Adds (offset in ms, samples) parts into one track."""
    length = max(int(RATE * at / 1000) + len(samples) for at, samples in parts)
    track = [0.0] * length
    for at, samples in parts:
        start = int(RATE * at / 1000)
        for i, value in enumerate(samples):
            track[start + i] += value
    return track


BELL = ((1, 1.0), (2, 0.35), (3, 0.12))
SOFT = ((1, 1.0), (2, 0.2))


def card_turned():
    """A quick downward flick, like a card flipped over."""
    return tone(2600, 1500, 55, SOFT, decay=2.0)


def pair_found():
    """Two bell notes rising a fifth: something won."""
    return overlay([(0, tone(1047, 1047, 120, BELL)), (90, tone(1568, 1568, 170, BELL))])


def mismatch():
    """A soft falling glide: the cards go back."""
    return tone(880, 600, 180, SOFT, decay=1.5)


def board_cleared():
    """A rising arpeggio of four bell notes ending high."""
    notes = (1047, 1319, 1568, 2093)
    return overlay([(i * 95, tone(f, f, 260 if i == 3 else 140, BELL)) for i, f in enumerate(notes)])


def menu_step():
    """A short, quiet blip for each move between entries."""
    return [v * 0.6 for v in tone(1760, 1760, 30, SOFT, decay=1.0)]


def menu_choice():
    """Two quick notes for an entry chosen or changed."""
    return overlay([(0, tone(1319, 1319, 45, SOFT)), (35, tone(1976, 1976, 60, SOFT))])


# The effects by file name, in the order the game numbers them.
EFFECTS = (
    ("turn.wav", card_turned),
    ("pair.wav", pair_found),
    ("mismatch.wav", mismatch),
    ("cleared.wav", board_cleared),
    ("step.wav", menu_step),
    ("choice.wav", menu_choice),
)

# The loudest effect reaches PEAK_DBFS; the others keep their levels relative
# to it (the menu's step is meant to be quieter).
LOUDEST = 10 ** (PEAK_DBFS / 20) * FULL_SCALE


def to_pcm(track, scale):
    return [max(-FULL_SCALE, min(FULL_SCALE, round(v * scale))) for v in track]


def wav_bytes(samples):
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(s.to_bytes(2, "little", signed=True) for s in samples))
    return buffer.getvalue()


def build_effects():
    """{file name: PCM samples} of every effect."""
    tracks = [(name, make()) for name, make in EFFECTS]
    peak = max(max(abs(v) for v in track) for _, track in tracks)
    return {name: to_pcm(track, LOUDEST / peak) for name, track in tracks}


def build_files():
    return {name: wav_bytes(samples) for name, samples in build_effects().items()}


def check(files, out_dir):
    for name, data in files.items():
        committed = out_dir / name
        if not committed.is_file() or committed.read_bytes() != data:
            print(f"make_sfx: {committed} differs from a fresh generation", file=sys.stderr)
            return 1
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description="Make the game's sound effects.")
    parser.add_argument("--out", type=Path, default=DEFAULT_OUT, help="output directory")
    parser.add_argument("--check", action="store_true", help="compare a fresh run with the files in --out")
    args = parser.parse_args(argv)
    files = build_files()
    if args.check:
        return check(files, args.out)
    args.out.mkdir(parents=True, exist_ok=True)
    for name, data in files.items():
        (args.out / name).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
