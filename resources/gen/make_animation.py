#!/usr/bin/env python3
"""Draws the animated picture of the three picture boxes and writes it as a GIF.

Nine full 640 x 372 frames: a soft diagonal colour band pattern drifting across the
picture while three shaded discs circle, with each frame carrying its own hue-shifted
colour table. The file must come out at exactly 911,001 bytes; whatever the pictures
leave over is filled with one comment block, which decoders skip.

    make_animation.py OUTPUT.gif
"""

import math
import struct
import sys

WIDTH, HEIGHT = 640, 372
FRAMES = 9
DELAY_HUNDREDTHS = 80
FILE_SIZE = 911_001

BAND_COLOURS = 180          # background indices 0..179, a closed hue cycle
BAND_STEP = BAND_COLOURS // FRAMES
BAND_PIXELS = 4             # pixels per background index along the diagonal
DISC_SHADES = 25            # indices 180.. : three discs of 25 shades each
DISC_BASE = BAND_COLOURS
# Colour of each disc, as a hue in turns.
DISC_HUES = (0.02, 0.36, 0.62)


def hsv(h, s, v):
    h = (h % 1.0) * 6.0
    i = int(h)
    f = h - i
    p, q, t = v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i % 6]
    return (round(r * 255), round(g * 255), round(b * 255))


def colour_table(frame):
    """256 RGB triples; the hue of the bands swings a little from frame to frame."""
    swing = 0.04 * math.sin(2 * math.pi * frame / FRAMES)
    table = []
    for i in range(BAND_COLOURS):
        phase = i / BAND_COLOURS
        table.append(hsv(phase + swing, 0.45 + 0.15 * math.sin(2 * math.pi * phase * 2),
                         0.93))
    for hue in DISC_HUES:
        for shade in range(DISC_SHADES):
            light = shade / (DISC_SHADES - 1)  # 0 rim .. 1 highlight
            table.append(hsv(hue + swing, 0.85 - 0.6 * light, 0.55 + 0.45 * light))
    while len(table) < 256:
        table.append((255, 255, 255))
    return table


def disc_centres(frame):
    """Three discs on one circle, a third of a turn apart, a full turn over the loop."""
    turn = 2 * math.pi * frame / FRAMES
    cx, cy, rx, ry = WIDTH / 2, HEIGHT / 2, 200, 105
    return [(cx + rx * math.cos(turn + k * 2 * math.pi / 3),
             cy + ry * math.sin(turn + k * 2 * math.pi / 3)) for k in range(3)]


def frame_indices(frame):
    radius = 62
    discs = disc_centres(frame)
    shift = BAND_STEP * frame
    out = bytearray(WIDTH * HEIGHT)
    for y in range(HEIGHT):
        row = y * WIDTH
        # Background bands first, then the discs painted over their bounding rows.
        base = y // 2
        for x in range(WIDTH):
            out[row + x] = ((x + base) // BAND_PIXELS + BAND_COLOURS - shift) % BAND_COLOURS
        for k, (cx, cy) in enumerate(discs):
            dy = y - cy
            if abs(dy) >= radius:
                continue
            half = math.sqrt(radius * radius - dy * dy)
            # The highlight sits up and to the left of the centre.
            hx, hy = cx - radius * 0.35, cy - radius * 0.35
            for x in range(max(0, int(cx - half)), min(WIDTH, int(cx + half) + 1)):
                d = math.hypot(x - hx, y - hy) / (radius * 1.35)
                shade = DISC_SHADES - 1 - min(DISC_SHADES - 1, int(d * DISC_SHADES))
                out[row + x] = DISC_BASE + k * DISC_SHADES + shade
    return out


def lzw_encode(indices, min_code_size=8):
    """GIF-flavoured LZW, codes packed least significant bit first."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    acc = 0
    nbits = 0

    def emit(code, width):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    width = min_code_size + 1
    table = {}
    next_code = end + 1
    emit(clear, width)
    prefix = indices[0]
    for k in indices[1:]:
        key = (prefix << 8) | k
        code = table.get(key)
        if code is not None:
            prefix = code
            continue
        emit(prefix, width)
        if next_code < 4096:
            table[key] = next_code
            next_code += 1
            # The decoder learns each code one step later, so widen one code late.
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table.clear()
            next_code = end + 1
            width = min_code_size + 1
        prefix = k
    emit(prefix, width)
    emit(end, width)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def sub_blocks(data, sizes=None):
    """Data as GIF sub-blocks of at most 255 bytes, with the zero terminator."""
    out = bytearray()
    pos = 0
    for size in sizes or []:
        out.append(size)
        out += data[pos:pos + size]
        pos += size
    while pos < len(data):
        size = min(255, len(data) - pos)
        out.append(size)
        out += data[pos:pos + size]
        pos += size
    out.append(0)
    return bytes(out)


def palette_bytes(table):
    return b"".join(bytes(rgb) for rgb in table)


def comment_of_size(total):
    """A comment extension of exactly `total` bytes (at least 3)."""
    if total < 3 or total == 4:
        # 3 is an empty comment; 4 cannot be made (a sub-block takes 2 bytes at least).
        raise ValueError(f"no comment extension is {total} bytes long")
    body = total - 3            # bytes of sub-blocks, each 2..256 long
    sizes = [255] * (body // 256)
    rest = body % 256
    if rest == 1:
        # A lone length byte cannot stand: borrow one byte from a full block.
        sizes[-1] = 254
        sizes.append(1)
    elif rest:
        sizes.append(rest - 1)
    text = (b"Mirabelt animation. " * (sum(sizes) // 20 + 1))[:sum(sizes)]
    return b"\x21\xFE" + sub_blocks(text, sizes)


def build():
    head = bytearray(b"GIF89a")
    # Global colour table present, 8 bits of colour resolution, 256 entries.
    head += struct.pack("<HHBBB", WIDTH, HEIGHT, 0xF7, 0, 0)
    head += palette_bytes(colour_table(0))
    # Loop forever.
    head += b"\x21\xFF\x0BNETSCAPE2.0" + b"\x03\x01" + struct.pack("<H", 0) + b"\x00"

    frames = bytearray()
    for f in range(FRAMES):
        # Disposal 2 (restore to background), no user input, no transparent colour.
        frames += b"\x21\xF9\x04" + struct.pack("<BHB", 2 << 2, DELAY_HUNDREDTHS, 0) + b"\x00"
        packed = 0x87 if f > 0 else 0x00   # local table of 256 entries from frame 2 on
        frames += b"\x2C" + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, packed)
        if f > 0:
            frames += palette_bytes(colour_table(f))
        frames += b"\x08" + sub_blocks(lzw_encode(frame_indices(f)))

    trailer = b"\x3B"
    spare = FILE_SIZE - len(head) - len(frames) - len(trailer)
    if spare < 3:
        raise SystemExit(f"pictures take {-spare + 3} bytes too many for {FILE_SIZE}")
    data = bytes(head + frames + comment_of_size(spare) + trailer)
    assert len(data) == FILE_SIZE, len(data)
    return data


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    data = build()
    with open(sys.argv[1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
