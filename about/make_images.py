#!/usr/bin/env python3
"""Draws the Info dialog's photograph and the window icon.

Both pictures show the same little satellite: a 1U cube seen from a corner,
its side panels covered by solar cells, aluminium rails on its edges and tape
antennas sticking out, against a star field. Everything is computed here, so
the pictures are ours and can be made again at any time:

    python3 about/make_images.py

writes about/images/info-photo.jpg (300 x 175) and
about/images/quorvik1-decoder.png (64 x 64, 24-bit colour). The JPEG step
uses ImageMagick's `convert`; the PNG is written with the standard library.
"""

import math
import pathlib
import random
import struct
import subprocess
import tempfile
import zlib

HERE = pathlib.Path(__file__).resolve().parent
IMAGES = HERE / "images"

SPACE = (6, 8, 20)
RAIL = (178, 182, 190)
CELL = (28, 36, 92)
CELL_LINE = (120, 130, 170)
BUSBAR = (196, 170, 92)
PCB = (32, 72, 48)
ANTENNA = (226, 226, 214)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(colour, factor):
    return tuple(min(255.0, c * factor) for c in colour)


class Face:
    """A parallelogram on screen: origin + s * u + t * v for s, t in [0, 1]."""

    def __init__(self, origin, u, v, pattern, light):
        self.origin, self.u, self.v = origin, u, v
        self.pattern, self.light = pattern, light
        det = u[0] * v[1] - u[1] * v[0]
        self.inverse = (v[1] / det, -v[0] / det, -u[1] / det, u[0] / det)

    def colour_at(self, x, y):
        dx, dy = x - self.origin[0], y - self.origin[1]
        a, b, c, d = self.inverse
        s, t = a * dx + b * dy, c * dx + d * dy
        if 0.0 <= s <= 1.0 and 0.0 <= t <= 1.0:
            return shade(self.pattern(s, t), self.light)
        return None


def side_panel(s, t):
    """Two solar cells between rails, as on each long side of the cube."""
    rail = 0.09
    if s < rail or s > 1.0 - rail:
        return RAIL
    if t < 0.05 or t > 0.95:
        return mix(RAIL, (90, 94, 100), 0.4)
    cell_s = (s - rail) / (1.0 - 2 * rail)
    for top, bottom in ((0.08, 0.49), (0.51, 0.92)):
        if top <= t <= bottom and 0.04 <= cell_s <= 0.96:
            local = (t - top) / (bottom - top)
            if abs(cell_s - 0.5) < 0.012:
                return BUSBAR
            if (local * 9.0) % 1.0 < 0.10:
                return CELL_LINE
            glint = max(0.0, 1.0 - abs(cell_s + local - 0.9) * 2.2)
            return mix(CELL, (70, 90, 170), glint * 0.6)
    return PCB


def top_panel(s, t):
    """The top plate: rails, a patch antenna and a camera window."""
    if s < 0.09 or s > 0.91 or t < 0.09 or t > 0.91:
        return RAIL
    if 0.22 < s < 0.52 and 0.22 < t < 0.52:
        return BUSBAR
    if math.hypot(s - 0.70, t - 0.68) < 0.11:
        return (20, 20, 26)
    return mix(PCB, RAIL, 0.25)


def distance_to_segment(px, py, a, b):
    vx, vy = b[0] - a[0], b[1] - a[1]
    wx, wy = px - a[0], py - a[1]
    t = max(0.0, min(1.0, (wx * vx + wy * vy) / (vx * vx + vy * vy)))
    return math.hypot(wx - t * vx, wy - t * vy)


class Scene:
    """The cube at a given place and size on a canvas of width x height."""

    def __init__(self, width, height, centre, size, antenna_length, seed, earth):
        self.width, self.height = width, height
        self.earth = earth
        cx, cy = centre
        # A corner view: the left and the right side panel and the top plate.
        left = (-0.80 * size, -0.34 * size)
        right = (0.62 * size, -0.30 * size)
        up = (0.0, -0.98 * size)
        corner = (cx - (left[0] + right[0]) / 2, cy - (up[1] + left[1] + right[1]) / 2)
        top_corner = (corner[0] + up[0], corner[1] + up[1])
        self.faces = [
            Face((corner[0] + left[0] + up[0], corner[1] + left[1] + up[1]),
                 (-left[0], -left[1]), (-up[0], -up[1]), side_panel, 0.92),
            Face(top_corner, right, (-up[0], -up[1]), side_panel, 0.62),
            Face((top_corner[0] + left[0], top_corner[1] + left[1]),
                 (-left[0], -left[1]), right, top_panel, 1.08),
        ]
        # Tape antennas from the top plate's corners, and one whip downwards.
        reach = antenna_length * size
        far_left = (top_corner[0] + left[0], top_corner[1] + left[1])
        far_right = (top_corner[0] + right[0], top_corner[1] + right[1])
        bottom = (corner[0] + 0.5 * right[0], corner[1] + 0.5 * right[1])
        self.antennas = [
            (far_left, (far_left[0] - reach, far_left[1] - 0.08 * reach)),
            (far_right, (far_right[0] + reach, far_right[1] - 0.14 * reach)),
            (bottom, (bottom[0] + 0.18 * reach, bottom[1] + 0.7 * reach)),
        ]
        self.antenna_width = max(0.7, size / 60.0)
        rng = random.Random(seed)
        self.stars = [(rng.uniform(0, width), rng.uniform(0, height), rng.uniform(0.25, 1.0))
                      for _ in range(width * height // 260)]

    def background(self, x, y):
        colour = SPACE
        if self.earth:
            ex, ey, radius = self.earth
            d = math.hypot(x - ex, y - ey)
            if d < radius:
                depth = (radius - d) / radius
                ocean = mix((40, 96, 170), (14, 40, 96), min(1.0, depth * 3.0))
                cloud = 0.5 + 0.5 * math.sin(x * 0.11 + math.sin(y * 0.07) * 3.0)
                return mix(ocean, (220, 228, 240), 0.35 * cloud * cloud * min(1.0, depth * 8))
            if d < radius + 7:
                return mix((110, 170, 255), colour, (d - radius) / 7)
        for sx, sy, glow in self.stars:
            d = math.hypot(x - sx, y - sy)
            if d < 0.9:
                colour = mix(colour, (255, 255, 240), glow * (1.0 - d / 0.9))
        return colour

    def sample(self, x, y):
        for a, b in self.antennas:
            if distance_to_segment(x, y, a, b) < self.antenna_width / 2:
                return ANTENNA
        for face in self.faces:
            colour = face.colour_at(x, y)
            if colour is not None:
                return colour
        return self.background(x, y)

    def render(self, oversampling=3):
        pixels = bytearray()
        step = 1.0 / oversampling
        for row in range(self.height):
            for column in range(self.width):
                total = [0.0, 0.0, 0.0]
                for i in range(oversampling):
                    for j in range(oversampling):
                        colour = self.sample(column + (i + 0.5) * step, row + (j + 0.5) * step)
                        for k in range(3):
                            total[k] += colour[k]
                pixels.extend(round(c / oversampling ** 2) for c in total)
        return bytes(pixels)


def write_png(path, width, height, rgb):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    rows = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8 bits, RGB
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                     + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def write_jpeg(path, width, height, rgb):
    with tempfile.TemporaryDirectory() as folder:
        ppm = pathlib.Path(folder) / "picture.ppm"
        ppm.write_bytes(b"P6 %d %d 255\n" % (width, height) + rgb)
        subprocess.run(["convert", str(ppm), "-strip", "-quality", "90", str(path)], check=True)


def main():
    IMAGES.mkdir(exist_ok=True)
    photo = Scene(300, 175, centre=(160, 90), size=68, antenna_length=1.25, seed=1,
                  earth=(-40, 330, 215))
    write_jpeg(IMAGES / "info-photo.jpg", 300, 175, photo.render())
    icon = Scene(64, 64, centre=(32, 34), size=28, antenna_length=0.95, seed=2, earth=None)
    write_png(IMAGES / "quorvik1-decoder.png", 64, 64, icon.render(oversampling=4))


if __name__ == "__main__":
    main()
