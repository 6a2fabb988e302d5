#!/usr/bin/env python3
"""Designs the 31-tap low-pass / high-pass pair of the fast mixed excitation.

Both filters are Kaiser-windowed ideal responses with the crossover at one
eighth of the sampling rate, centred on tap 15. For each filter the window
shape (beta) is chosen so that the ratio of its outer tap to its centre tap
takes the wanted value, and its gain so that the centre tap does:

  low pass:  centre 0.252320, outer taps -0.005523
  high pass: centre 0.764706, outer taps  0.005541

Prints the taps (as pasted into engine/pipeline/excitation_filters.cpp) and
how far the pair's sum strays from a unit impulse over the band.
"""
import cmath
import math

M = list(range(-15, 16))
FC = 1 / 8


def ideal_low(m):
    return 2 * FC if m == 0 else math.sin(2 * math.pi * FC * m) / (math.pi * m)


def ideal_high(m):
    return (1 if m == 0 else 0) - ideal_low(m)


def bessel_i0(x):
    s = t = 1.0
    for k in range(1, 60):
        t *= (x / 2 / k) ** 2
        s += t
    return s


def kaiser(beta):
    return [bessel_i0(beta * math.sqrt(1 - (m / 15) ** 2)) / bessel_i0(beta) for m in M]


def fit(prototype, centre, outer):
    target = outer / centre
    lo, hi = 0.0, 8.0
    for _ in range(200):
        beta = (lo + hi) / 2
        h = [prototype(m) * w for m, w in zip(M, kaiser(beta))]
        if abs(h[0] / h[15]) > abs(target):
            lo = beta
        else:
            hi = beta
    h = [prototype(m) * w for m, w in zip(M, kaiser(beta))]
    return [v * centre / h[15] for v in h]


def main():
    low = fit(ideal_low, 0.252320, -0.005523)
    high = fit(ideal_high, 0.764706, 0.005541)
    worst = 0.0
    for k in range(501):
        f = k / 1000
        z = sum((a + b) * cmath.exp(-2j * math.pi * f * m) for a, b, m in zip(low, high, M))
        worst = max(worst, abs(abs(z) - 1))
    clean = lambda v: 0.0 if abs(v) < 1e-15 else v
    print("low:", ", ".join("%.12f" % clean(v) for v in low))
    print("high:", ", ".join("%.12f" % clean(v) for v in high))
    print("largest deviation of the sum from a unit impulse: %.4f" % worst)


if __name__ == "__main__":
    main()
