#!/usr/bin/env python3
"""Draws the program icon and writes it as a .ico with one 128 x 128, 32-bit image.

The picture: a portrait card holding three stacked coloured panels, the program's
idea in one glance. Edges are anti-aliased into the alpha channel, so the image is
stored as a 32-bit BGRA bitmap with its AND mask (set where fully transparent).

    make_icon.py OUTPUT.ico
"""

import struct
import sys

SIZE = 128
SAMPLES = 4  # per axis, for anti-aliased edges

CARD = (24, 4, 104, 124, 14)          # left, top, right, bottom, corner radius
PANEL_MARGIN = 7
PANEL_GAP = 5
PANEL_COLOURS = [((239, 98, 84), (252, 176, 110)),
                 ((64, 178, 104), (160, 228, 140)),
                 ((58, 104, 214), (128, 184, 250))]
CARD_COLOUR = (40, 44, 56)


def inside_rounded(x, y, box):
    left, top, right, bottom, r = box
    if x < left or x >= right or y < top or y >= bottom:
        return False
    cx = min(max(x, left + r), right - r)
    cy = min(max(y, top + r), bottom - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def panels():
    left, top, right, bottom, _ = CARD
    inner_top, inner_bottom = top + PANEL_MARGIN, bottom - PANEL_MARGIN
    height = (inner_bottom - inner_top - 2 * PANEL_GAP) / 3
    boxes = []
    for k in range(3):
        y0 = inner_top + k * (height + PANEL_GAP)
        boxes.append((left + PANEL_MARGIN, y0, right - PANEL_MARGIN, y0 + height, 5))
    return boxes


def shade(colours, t):
    (r0, g0, b0), (r1, g1, b1) = colours
    return (r0 + (r1 - r0) * t, g0 + (g1 - g0) * t, b0 + (b1 - b0) * t)


def pixel(x, y, boxes):
    """Premultiplied-free RGBA of one pixel, averaged over its samples."""
    acc = [0.0, 0.0, 0.0]
    covered = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            px = x + (sx + 0.5) / SAMPLES
            py = y + (sy + 0.5) / SAMPLES
            if not inside_rounded(px, py, CARD):
                continue
            covered += 1
            colour = CARD_COLOUR
            for k, box in enumerate(boxes):
                if inside_rounded(px, py, box):
                    # Light from the top right of each panel.
                    t = ((px - box[0]) / (box[2] - box[0]) + (box[3] - py) / (box[3] - box[1])) / 2
                    colour = shade(PANEL_COLOURS[k], t)
                    break
            for i in range(3):
                acc[i] += colour[i]
    if not covered:
        return (0, 0, 0, 0)
    r, g, b = (round(c / covered) for c in acc)
    return (r, g, b, round(255 * covered / (SAMPLES * SAMPLES)))


def build():
    boxes = panels()
    rows = [[pixel(x, y, boxes) for x in range(SIZE)] for y in range(SIZE)]

    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bottom-up, as bitmaps are stored
        bits = 0
        for x, (r, g, b, a) in enumerate(row):
            colour += bytes((b, g, r, a))
            if a == 0:
                bits |= 1 << (SIZE - 1 - x)
        mask += bits.to_bytes(SIZE // 8, "big")  # 128 bits: already a multiple of 32

    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    with open(sys.argv[1], "wb") as f:
        f.write(build())


if __name__ == "__main__":
    main()
