#!/usr/bin/env python3
"""Writes the game's sound effects as WAV files next to this script.

The effects are synthesised, so the game ships no recorded sound of anyone's:
  Cut       a short bright swish (filtered noise with a falling tone)
  Coin      two quick bell tones, as a coin drops into the bar
  Confetti  a rising chord with crackles, for a completed level
  Button    a soft click

Run it after changing a recipe: python3 resources/Sounds/generate_sounds.py
The output is 16-bit mono PCM at 22050 Hz; the same script always writes the same files.
"""

import math
import random
import struct
import wave
from pathlib import Path

RATE = 22050


def envelope(t, attack, decay):
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def cut():
    rng = random.Random(1)
    samples, low = [], 0.0
    for i in range(int(RATE * 0.12)):
        t = i / RATE
        low += 0.35 * (rng.uniform(-1, 1) - low)
        tone = math.sin(2 * math.pi * (1800 - 9000 * t) * t)
        samples.append(envelope(t, 0.004, 0.03) * (0.55 * low + 0.3 * tone))
    return samples


def coin():
    samples = []
    for i in range(int(RATE * 0.28)):
        t = i / RATE
        first = math.sin(2 * math.pi * 1319 * t) * envelope(t, 0.002, 0.05)
        second = 0.0
        if t > 0.07:
            u = t - 0.07
            second = math.sin(2 * math.pi * 1976 * u) * envelope(u, 0.002, 0.08)
        samples.append(0.45 * (first + second))
    return samples


def confetti():
    rng = random.Random(2)
    samples = []
    notes = [523.25, 659.25, 783.99, 1046.5]
    for i in range(int(RATE * 0.9)):
        t = i / RATE
        value = 0.0
        for n, freq in enumerate(notes):
            start = n * 0.08
            if t >= start:
                u = t - start
                value += 0.18 * math.sin(2 * math.pi * freq * u) * envelope(u, 0.01, 0.35)
        if rng.random() < 0.004:
            value += rng.uniform(-0.5, 0.5)
        samples.append(value)
    return samples


def button():
    samples = []
    for i in range(int(RATE * 0.05)):
        t = i / RATE
        samples.append(0.5 * math.sin(2 * math.pi * 880 * t) * envelope(t, 0.001, 0.012))
    return samples


def write(name, samples):
    path = Path(__file__).with_name(name + ".wav")
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(
            struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


if __name__ == "__main__":
    for name, recipe in {"Cut": cut, "Coin": coin, "Confetti": confetti, "Button": button}.items():
        write(name, recipe())
