#!/usr/bin/env python3
"""The committed sound effects (kolumo/sfx) as a small speaker plays them:
read back from the files, each one starts and ends without a step, keeps most
of its energy between 0.5 and 5 kHz, leaves two of any kind overlapping at
full volume at or below -1 dBFS, and sounds unlike the others.

    python3 tests/tools/make_sfx_test.py
"""

import cmath
import itertools
import math
import os
import subprocess
import sys
import unittest
import wave

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SFX_DIR = os.path.join(SOURCE_DIR, "kolumo", "sfx")
TOOL = os.path.join(SOURCE_DIR, "tools", "make_sfx.py")
NAMES = ("turn.wav", "pair.wav", "mismatch.wav", "cleared.wav", "step.wav", "choice.wav")
RATE = 22050
FULL_SCALE = 32767
OVERLAP_LIMIT = FULL_SCALE * 10 ** (-1 / 20)  # -1 dBFS
EDGE_MS = 1  # the ends looked at for a click
EDGE_SHARE = 0.25  # at most this part of the peak within them
BAND = (500, 5000)
BAND_SHARE = 0.9
# Third-octave bands from 400 Hz to 6.4 kHz: the outline of a spectrum.
BAND_EDGES = [400 * 2 ** (k / 3) for k in range(13)]
MOST_ALIKE = 0.9  # the largest likeness of two effects' outlines allowed


def read_effect(name):
    with wave.open(os.path.join(SFX_DIR, name), "rb") as file:
        frames = file.readframes(file.getnframes())
        form = (file.getnchannels(), file.getsampwidth(), file.getframerate())
    samples = [int.from_bytes(frames[i : i + 2], "little", signed=True) for i in range(0, len(frames), 2)]
    return form, samples


def fft(values):
    """Radix-2 transform of a list whose length is a power of two."""
    n = len(values)
    if n == 1:
        return list(values)
    even, odd = fft(values[0::2]), fft(values[1::2])
    out = [0j] * n
    for k in range(n // 2):
        twiddle = cmath.exp(-2j * math.pi * k / n) * odd[k]
        out[k] = even[k] + twiddle
        out[k + n // 2] = even[k] - twiddle
    return out


def power_spectrum(samples):
    """(frequency in Hz, power) of each bin up to half the rate."""
    n = 1 << (len(samples) - 1).bit_length()
    spectrum = fft([float(s) for s in samples] + [0.0] * (n - len(samples)))
    return [(k * RATE / n, abs(spectrum[k]) ** 2) for k in range(n // 2)]


def outline(spectrum):
    """The share of the power in each third-octave band, as a unit vector."""
    bands = [
        sum(p for f, p in spectrum if low <= f < high) for low, high in zip(BAND_EDGES, BAND_EDGES[1:])
    ]
    length = math.sqrt(sum(b * b for b in bands))
    return [b / length for b in bands]


class Effects(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.effects = {name: read_effect(name) for name in NAMES}
        cls.spectra = {name: power_spectrum(samples) for name, (_, samples) in cls.effects.items()}

    def test_every_effect_is_mono_16_bit_at_the_games_rate_and_short(self):
        for name, (form, samples) in self.effects.items():
            self.assertEqual(form, (1, 2, RATE), name)
            self.assertLess(len(samples), RATE, name)  # under a second
            self.assertGreater(len(samples), RATE // 50, name)  # over 20 ms

    def test_no_effect_starts_or_ends_with_a_step(self):
        edge = RATE * EDGE_MS // 1000
        for name, (_, samples) in self.effects.items():
            peak = max(abs(s) for s in samples)
            self.assertEqual(samples[0], 0, name)
            self.assertEqual(samples[-1], 0, name)
            self.assertLessEqual(max(abs(s) for s in samples[:edge]), EDGE_SHARE * peak, name)
            self.assertLessEqual(max(abs(s) for s in samples[-edge:]), EDGE_SHARE * peak, name)

    def test_most_energy_lies_between_half_a_kilohertz_and_five(self):
        for name, spectrum in self.spectra.items():
            total = sum(p for _, p in spectrum)
            inside = sum(p for f, p in spectrum if BAND[0] <= f <= BAND[1])
            self.assertGreaterEqual(inside / total, BAND_SHARE, name)

    def test_two_effects_overlapping_at_full_volume_stay_at_or_below_minus_one_dbfs(self):
        peaks = {name: max(abs(s) for s in samples) for name, (_, samples) in self.effects.items()}
        for a, b in itertools.combinations_with_replacement(NAMES, 2):
            # However they line up, their sum is at most the sum of the peaks.
            self.assertLessEqual(peaks[a] + peaks[b], OVERLAP_LIMIT, (a, b))

    def test_each_effect_sounds_unlike_every_other(self):
        outlines = {name: outline(spectrum) for name, spectrum in self.spectra.items()}
        lengths = {name: len(samples) for name, (_, samples) in self.effects.items()}
        for a, b in itertools.combinations(NAMES, 2):
            alike = sum(x * y for x, y in zip(outlines[a], outlines[b]))
            shorter, longer = sorted((lengths[a], lengths[b]))
            # Unlike in pitch, or at least in length.
            self.assertTrue(alike < MOST_ALIKE or shorter < 0.75 * longer, (a, b, round(alike, 3)))

    def test_the_committed_files_are_what_the_tool_makes(self):
        check = subprocess.run([sys.executable, TOOL, "--check"], capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stderr)


if __name__ == "__main__":
    unittest.main()
