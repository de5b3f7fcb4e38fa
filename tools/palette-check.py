#!/usr/bin/env python3
"""How far apart the cube colours stay, for normal colour vision and simulated deuteranopia,
protanopia and tritanopia.

Reads the nine colours from src/scene/ScenePalette.h (kCubeColours, linear 0..1 values as
the renderer takes them, treated as sRGB), simulates each deficiency with the matrices of
Machado, Oliveira and Fernandes (2009) at full severity, applied to linear RGB, and prints
the smallest CIEDE2000 distance between any two colours, with the closest pair. A distance
of about 2 is just noticeable side by side; cubes are told apart at a glance from about 10.

Usage: tools/palette-check.py [--markdown]
"""
import math
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
NAMES = ["vermilion", "sky blue", "yellow", "bluish green", "reddish purple", "orange",
         "blue", "maroon", "charcoal"]

MACHADO = {
    "protanopia": [[0.152286, 1.052583, -0.204868], [0.114503, 0.786281, 0.099216],
                   [-0.003882, -0.048116, 1.051998]],
    "deuteranopia": [[0.367322, 0.860646, -0.227968], [0.280085, 0.672501, 0.047413],
                     [-0.011820, 0.042940, 0.968881]],
    "tritanopia": [[1.255528, -0.076749, -0.178779], [-0.078411, 0.930809, 0.147602],
                   [0.004733, 0.691367, 0.303900]],
}


def palette():
    text = (ROOT / "src/scene/ScenePalette.h").read_text()
    block = text[text.index("kCubeColours[9]"):]
    block = block[:block.index("};")]
    colours = [tuple(float(v) for v in m.groups())
               for m in re.finditer(r"\{([\d.]+)f?,\s*([\d.]+)f?,\s*([\d.]+)f?,", block)]
    if len(colours) != 9:
        sys.exit("palette-check: expected 9 cube colours, found %d" % len(colours))
    return colours


def to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(c):
    c = min(1.0, max(0.0, c))
    return 12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055


def simulate(rgb, matrix):
    lin = [to_linear(c) for c in rgb]
    return tuple(to_srgb(sum(matrix[i][j] * lin[j] for j in range(3))) for i in range(3))


def lab(rgb):
    r, g, b = (to_linear(c) for c in rgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116
    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def ciede2000(lab1, lab2):
    L1, a1, b1 = lab1
    L2, a2, b2 = lab2
    C1, C2 = math.hypot(a1, b1), math.hypot(a2, b2)
    Cm = (C1 + C2) / 2
    G = 0.5 * (1 - math.sqrt(Cm ** 7 / (Cm ** 7 + 25 ** 7)))
    a1p, a2p = (1 + G) * a1, (1 + G) * a2
    C1p, C2p = math.hypot(a1p, b1), math.hypot(a2p, b2)
    h1p = math.degrees(math.atan2(b1, a1p)) % 360
    h2p = math.degrees(math.atan2(b2, a2p)) % 360
    dLp, dCp = L2 - L1, C2p - C1p
    dhp = 0 if C1p * C2p == 0 else (h2p - h1p if abs(h2p - h1p) <= 180 else
                                    h2p - h1p - 360 if h2p > h1p else h2p - h1p + 360)
    dHp = 2 * math.sqrt(C1p * C2p) * math.sin(math.radians(dhp) / 2)
    Lpm, Cpm = (L1 + L2) / 2, (C1p + C2p) / 2
    if C1p * C2p == 0:
        hpm = h1p + h2p
    elif abs(h1p - h2p) <= 180:
        hpm = (h1p + h2p) / 2
    else:
        hpm = (h1p + h2p + 360) / 2 if h1p + h2p < 360 else (h1p + h2p - 360) / 2
    T = (1 - 0.17 * math.cos(math.radians(hpm - 30)) + 0.24 * math.cos(math.radians(2 * hpm))
         + 0.32 * math.cos(math.radians(3 * hpm + 6)) - 0.20 * math.cos(math.radians(4 * hpm - 63)))
    dtheta = 30 * math.exp(-((hpm - 275) / 25) ** 2)
    Rc = 2 * math.sqrt(Cpm ** 7 / (Cpm ** 7 + 25 ** 7))
    Sl = 1 + 0.015 * (Lpm - 50) ** 2 / math.sqrt(20 + (Lpm - 50) ** 2)
    Sc, Sh = 1 + 0.045 * Cpm, 1 + 0.015 * Cpm * T
    Rt = -math.sin(math.radians(2 * dtheta)) * Rc
    return math.sqrt((dLp / Sl) ** 2 + (dCp / Sc) ** 2 + (dHp / Sh) ** 2
                     + Rt * (dCp / Sc) * (dHp / Sh))


def closest(colours):
    labs = [lab(c) for c in colours]
    best = None
    for i in range(len(labs)):
        for j in range(i + 1, len(labs)):
            d = ciede2000(labs[i], labs[j])
            if best is None or d < best[0]:
                best = (d, i, j)
    return best


def main():
    colours = palette()
    rows = [("normal", closest(colours))]
    for name, matrix in MACHADO.items():
        rows.append((name, closest([simulate(c, matrix) for c in colours])))
    markdown = "--markdown" in sys.argv
    if markdown:
        print("| Vision | Smallest distance (CIEDE2000) | Closest pair |")
        print("|---|---|---|")
    for vision, (d, i, j) in rows:
        pair = "%s and %s" % (NAMES[i], NAMES[j])
        print(("| %s | %.1f | %s |" if markdown else "%-13s %5.1f  %s") % (vision, d, pair))


if __name__ == "__main__":
    main()
