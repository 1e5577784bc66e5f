#!/usr/bin/env python3
"""Synthesises the application's sound effects into resources/sounds/.

Each effect is a short bell-like chime built from a few decaying sine partials, written as
16-bit mono WAV at 22050 Hz with the standard library only. Run it from anywhere; it rewrites
the files in place and the output is the same on every run.
"""

import math
import os
import struct
import wave

RATE = 22050

# name: (length in seconds, [(frequency Hz, amplitude, decay per second)], attack seconds)
EFFECTS = {
    # A bright glassy strike with inharmonic overtones and a long ring.
    "glass": (0.9, [(1318.5, 0.55, 4.5), (2637.0, 0.25, 7.0), (3951.0, 0.12, 10.0),
                    (1975.5, 0.10, 6.0)], 0.004),
    # A small high tick that dies away quickly.
    "tink": (0.35, [(2093.0, 0.6, 14.0), (4186.0, 0.22, 22.0), (6279.0, 0.08, 30.0)], 0.002),
}


def render(length, partials, attack):
    frames = int(length * RATE)
    peak = sum(a for _, a, _ in partials)
    samples = []
    for n in range(frames):
        t = n / RATE
        value = sum(a * math.exp(-d * t) * math.sin(2 * math.pi * f * t)
                    for f, a, d in partials)
        envelope = min(1.0, t / attack) if attack > 0 else 1.0
        # A short fade at the very end so the file never stops on a click.
        tail = min(1.0, (frames - n) / (0.02 * RATE))
        samples.append(int(max(-1.0, min(1.0, value / peak * envelope * tail)) * 0.85 * 32767))
    return samples


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = os.path.join(root, "resources", "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, (length, partials, attack) in EFFECTS.items():
        path = os.path.join(folder, name + ".wav")
        with wave.open(path, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(b"".join(struct.pack("<h", s)
                                     for s in render(length, partials, attack)))
        print(path)


if __name__ == "__main__":
    main()
