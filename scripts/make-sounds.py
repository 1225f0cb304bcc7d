#!/usr/bin/env python3
"""Generates Torv's sound effects and its background music (torvsounds/).

Every file is a 22050 Hz, mono, 16-bit WAV. The effects are short and start at once;
the music is a quiet loop whose end runs straight into its beginning: every tone of
it is rendered into a ring of the loop's length, so a note that rings past the end
continues at the start, and the drones complete whole cycles in one loop.

Run from anywhere: python3 scripts/make-sounds.py
"""

import math
import os
import random
import struct
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOUND_DIR = os.path.join(ROOT, "torvsounds")
RATE = 22050
TAU = 2 * math.pi


def write_wav(name, samples, peak):
    """Scales the samples so their largest magnitude is peak (0..1) and writes them."""
    top = max(1e-9, max(abs(s) for s in samples))
    scale = peak * 32767 / top
    data = b"".join(struct.pack("<h", int(round(s * scale))) for s in samples)
    os.makedirs(SOUND_DIR, exist_ok=True)
    with wave.open(os.path.join(SOUND_DIR, name), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(data)


def seconds(n):
    return int(n * RATE)


def fade_edges(samples, attack=0.004, release=0.02):
    """Short ramps at both ends, so no effect starts or stops with a click."""
    a, r = seconds(attack), seconds(release)
    n = len(samples)
    for i in range(min(a, n)):
        samples[i] *= i / a
    for i in range(min(r, n)):
        samples[n - 1 - i] *= i / r
    return samples


def lowpass(samples, cutoff):
    """One-pole low-pass filter; cutoff may be a number or a function of the index."""
    out = []
    y = 0.0
    for i, x in enumerate(samples):
        fc = cutoff(i) if callable(cutoff) else cutoff
        k = 1 - math.exp(-TAU * fc / RATE)
        y += k * (x - y)
        out.append(y)
    return out


def explosion():
    """"dead": a burst of noise that darkens as it fades, over a falling thump."""
    rng = random.Random(1)
    n = seconds(0.7)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    burst = lowpass(noise, lambda i: 3000 * math.exp(-i / seconds(0.12)) + 150)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * (90 * math.exp(-t * 6) + 35) / RATE
        env = math.exp(-t * 6.5)
        out.append(env * (burst[i] * 2.2 + 0.8 * math.sin(phase) * math.exp(-t * 4)))
    return fade_edges(out, 0.002, 0.05)


def sword():
    """"sword": a swish, noise through a band that sweeps up and back down."""
    rng = random.Random(2)
    n = seconds(0.26)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    sweep = lambda i: 700 + 5000 * math.sin(math.pi * i / n) ** 2
    high = lowpass(noise, sweep)
    low = lowpass(noise, lambda i: sweep(i) * 0.35)
    out = []
    for i in range(n):
        env = math.sin(math.pi * i / n) ** 1.5
        out.append(env * (high[i] - low[i]))
    return fade_edges(out)


def bell(freq, t, decay):
    """A soft bell: the tone, a quieter octave and a fast-fading fifth above it."""
    return math.exp(-t * decay) * (math.sin(TAU * freq * t) + 0.3 * math.sin(TAU * 2 * freq * t)
                                   + 0.15 * math.exp(-t * 20) * math.sin(TAU * 3 * freq * t))


def coin():
    """"coin": the classic two-note ding, B5 then E6."""
    n = seconds(0.45)
    split = seconds(0.07)
    out = []
    for i in range(n):
        t = i / RATE
        if i < split:
            out.append(0.7 * bell(988, t, 12))
        else:
            out.append(bell(1319, (i - split) / RATE, 7))
    return fade_edges(out)


def arpeggio(notes, step):
    """Notes one after the other, each a mellow square wave that fades into the next."""
    n = seconds(step * len(notes) + 0.25)
    out = [0.0] * n
    for k, freq in enumerate(notes):
        start = seconds(step * k)
        for i in range(start, n):
            t = (i - start) / RATE
            wave_ = sum(math.sin(TAU * freq * h * t) / h for h in (1, 3, 5))
            out[i] += math.exp(-t * 9) * wave_
    return fade_edges(out)


def power_up():
    """"pUp": a bright rising run, C5 E5 G5 C6 E6."""
    return arpeggio([523.25, 659.25, 783.99, 1046.5, 1318.5], 0.065)


def power_down():
    """"pDown": a falling run in a minor key, G4 Eb4 C4 G3 Eb3."""
    return arpeggio([392.0, 311.13, 261.63, 196.0, 155.56], 0.075)


def game_over():
    """"gameover": a short sting when the last life is lost: three falling bells (A4, F4,
    D4) over a low thud, fading out within a second."""
    n = seconds(0.95)
    out = [0.0] * n
    for k, freq in enumerate((440.0, 349.23, 293.66)):
        start = seconds(0.2 * k)
        for i in range(start, n):
            out[i] += 0.8 * bell(freq, (i - start) / RATE, 4.0 + k)
    for i in range(seconds(0.5)):
        t = i / RATE
        out[i] += 0.9 * math.exp(-t * 8) * math.sin(TAU * 55 * t)
    return fade_edges(out, release=0.25)


# The music's sections: drone notes (Hz), seconds between heartbeats (0 for none) and a
# bell phrase of (seconds into the section, Hz). Each has its own key, pace and melody (its
# own contour and rhythm, not one phrase transposed), so that no stretch of the loop
# repeats another.
MUSIC_SECTIONS = [
    # A minor: the slow opening, a few long notes falling from the fifth
    ((55.0, 82.41, 110.0), 2.0,
     [(0.5, 440.0), (2.5, 659.25), (4.5, 587.33), (5.5, 523.25), (6.5, 493.88),
      (8.5, 440.0), (11.0, 329.63)]),
    # D minor: a quicker pulse, short-short-long figures climbing and falling back
    ((73.42, 110.0, 146.83), 1.5,
     [(1.0, 587.33), (1.6, 587.33), (2.2, 698.46), (3.4, 783.99), (4.0, 783.99),
      (4.6, 880.0), (5.8, 1046.5), (7.6, 932.33), (8.2, 880.0), (8.8, 783.99),
      (10.6, 698.46), (12.4, 587.33)]),
    # F: low and open, the heart slowing, wide leaps between far bells
    ((43.65, 65.41, 87.31), 2.5,
     [(0.8, 349.23), (3.6, 523.25), (4.2, 440.0), (7.0, 698.46), (9.8, 659.25),
      (10.4, 523.25), (13.0, 392.0)]),
    # E: a falling chromatic line and no heartbeat, leading back to A
    ((41.20, 61.74, 82.41), 0.0,
     [(0.5, 659.25), (1.7, 622.25), (2.9, 587.33), (4.1, 554.37), (5.3, 523.25),
      (6.5, 493.88), (7.7, 466.16), (8.9, 415.30), (11.0, 329.63), (13.0, 415.30)]),
]
SECTION_SECONDS = 15.0
CROSSFADE_SECONDS = 1.0


def spooky_music():
    """"game_music": a slow, quiet loop of four sections (A minor, D minor, F, E), each a
    breathing drone, a low pulse like a heartbeat and a few distant bells. Sixty seconds,
    looping seamlessly: each section's drone fades into the next, the last into the
    first."""
    length = seconds(SECTION_SECONDS * len(MUSIC_SECTIONS))
    ring = [0.0] * length

    def add_note(at, freq, level, decay, duration):
        start = seconds(at)
        for j in range(seconds(duration)):
            t = j / RATE
            ring[(start + j) % length] += level * bell(freq, t, decay)

    fade = seconds(CROSSFADE_SECONDS)
    for k, (drones, beat, phrase) in enumerate(MUSIC_SECTIONS):
        begin = k * SECTION_SECONDS
        first = seconds(begin) - fade
        span = seconds(SECTION_SECONDS) + 2 * fade
        # Drone: two slightly detuned copies of each note beating gently, with a slow
        # swell; raised-cosine fades over the neighbours' overlap.
        for base, level in zip(drones, (0.5, 0.3, 0.12)):
            f1, f2 = base, base + 1 / 3.0
            for j in range(span):
                t = (first + j) / RATE
                s = 0.6 + 0.4 * math.sin(TAU * t / 6.0)
                if j < 2 * fade:
                    s *= 0.5 - 0.5 * math.cos(math.pi * j / (2 * fade))
                elif j >= span - 2 * fade:
                    s *= 0.5 - 0.5 * math.cos(math.pi * (span - j) / (2 * fade))
                ring[(first + j) % length] += level * s * (
                    math.sin(TAU * f1 * t) + 0.6 * math.sin(TAU * f2 * t))
        # Heartbeat: two low thumps per beat.
        if beat > 0:
            for n in range(int(SECTION_SECONDS / beat)):
                for offset, level in ((0.0, 0.5), (0.28, 0.35)):
                    start = seconds(begin + n * beat + offset)
                    for j in range(seconds(0.3)):
                        t = j / RATE
                        ring[(start + j) % length] += (
                            level * math.exp(-t * 14) * math.sin(TAU * 48 * t))
        # Bells: the section's phrase, far away (slow decay, low level).
        for at, freq in phrase:
            add_note(begin + at, freq, 0.22, 1.6, 3.0)
            add_note(begin + at + 0.02, freq * 2.003, 0.05, 3.0, 1.5)  # a faint shimmer
    return ring


def main():
    write_wav("explosion-sound.wav", explosion(), 0.8)
    write_wav("sword-sound.wav", sword(), 0.7)
    write_wav("coin-sound.wav", coin(), 0.6)
    write_wav("powerUp-sound.wav", power_up(), 0.6)
    write_wav("powerDown-sound.wav", power_down(), 0.6)
    write_wav("gameover-sound.wav", game_over(), 0.7)
    write_wav("spookyBackground-music.wav", spooky_music(), 0.35)


if __name__ == "__main__":
    main()
