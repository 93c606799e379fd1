#!/usr/bin/env python3
"""Writes Tintova's icon into src/resources/.

The picture lives below as pixel art; run `python3 tools/make_resources.py`
after changing it and commit the file it writes. The Windows build does not
run it. The X11 build runs `make_resources.py --x11-icon FILE`, which writes
the same picture as a C++ header of 32-bit ARGB pixels for the window icon.
Standard library only. (The cursors are drawn by the program at run time, at
the size the system uses for each scale: src/picker/cursors.cpp.)
"""

import colorsys
import math
import pathlib
import struct
import sys

OUT_DIR = pathlib.Path(__file__).resolve().parent.parent / "src" / "resources"

# Icon art: '.' transparent, '#' black, 'c' a colour of the hue wheel chosen
# by the pixel's direction from the centre. A disc outlined in black with a
# black-ringed 2 x 2 hole in the middle.
WHEEL = """
.....######.....
...##cccccc##...
..#cccccccccc#..
.#cccccccccccc#.
.#cccccccccccc#.
#cccccccccccccc#
#cccccc##cccccc#
#ccccc#..#ccccc#
#ccccc#..#ccccc#
#cccccc##cccccc#
#cccccccccccccc#
.#cccccccccccc#.
.#cccccccccccc#.
..#cccccccccc#..
...##cccccc##...
.....######.....
"""

# The wheel's colours: (direction in degrees clockwise from straight up, hue
# in degrees, saturation). Hue falls as the direction turns clockwise: cyan
# and azure at the top, green, yellow at the right, orange and red at the
# bottom, crimson and magenta, violet and blue at the left, a pale lavender at
# the upper left. Directions between two stops blend them linearly.
HUE_STOPS = [
    (0, 190, 1.0),
    (45, 120, 1.0),
    (90, 60, 1.0),
    (135, 35, 1.0),
    (180, 8, 1.0),
    (225, -30, 1.0),
    (270, -105, 1.0),
    (315, -125, 0.45),
    (360, -170, 1.0),
]

ICON_SIZE = 16


def parse_art(art):
    rows = art.strip("\n").split("\n")
    assert len({len(row) for row in rows}) == 1, "ragged art"
    return rows


def bitmap_info_header(width, height, bit_count, image_size):
    # BITMAPINFOHEADER; an icon's height counts both masks, so it is doubled.
    return struct.pack(
        "<IiiHHIIiiII", 40, width, height * 2, 1, bit_count, 0, image_size, 0, 0, 0, 0
    )


def mask_rows(size, is_set):
    """A 1-bit mask, bottom row first, rows padded to 4 bytes, MSB leftmost."""
    stride = (size + 31) // 32 * 4
    data = bytearray()
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            if is_set(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        data += row
    return bytes(data)


def wheel_colour(x, y):
    centre = (ICON_SIZE - 1) / 2
    direction = math.degrees(math.atan2(x - centre, centre - y)) % 360
    for (a0, h0, s0), (a1, h1, s1) in zip(HUE_STOPS, HUE_STOPS[1:]):
        if a0 <= direction <= a1:
            t = (direction - a0) / (a1 - a0)
            hue = (h0 + t * (h1 - h0)) % 360
            saturation = s0 + t * (s1 - s0)
            break
    r, g, b = colorsys.hsv_to_rgb(hue / 360, saturation, 1.0)
    return tuple(round(channel * 255) for channel in (r, g, b))


def icon_pixels(art):
    """The icon's rows of (red, green, blue, opaque) from the top."""
    rows = parse_art(art)
    assert len(rows) == ICON_SIZE and len(rows[0]) == ICON_SIZE

    def pixel(x, y):
        # Transparent pixels stay black so that the mask alone hides them.
        colour = wheel_colour(x, y) if rows[y][x] == "c" else (0, 0, 0)
        return colour + (rows[y][x] != ".",)

    return [[pixel(x, y) for x in range(ICON_SIZE)] for y in range(ICON_SIZE)]


def icon_file(art):
    rows = icon_pixels(art)
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b, _ in row:
            pixels += bytes([b, g, r])  # 48 bytes a row: already 4-byte aligned
    and_mask = mask_rows(ICON_SIZE, lambda x, y: not rows[y][x][3])
    image = (
        bitmap_info_header(ICON_SIZE, ICON_SIZE, 24, len(pixels) + len(and_mask))
        + pixels
        + and_mask
    )
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", ICON_SIZE, ICON_SIZE, 0, 0, 1, 24, len(image), 22)
    return header + entry + image


def x11_icon_header(art):
    """The icon as a C++ array of ARGB pixels (transparent ones all zero)."""
    values = []
    for row in icon_pixels(art):
        for r, g, b, opaque in row:
            values.append((0xFF << 24 | r << 16 | g << 8 | b) if opaque else 0)
    lines = [
        ", ".join(f"0x{v:08X}u" for v in values[i : i + 6]) + ","
        for i in range(0, len(values), 6)
    ]
    body = "\n".join("    " + line for line in lines)
    return (
        "// Written by tools/make_resources.py from its icon art: edit that, not this.\n"
        "#pragma once\n\n#include <cstdint>\n\n"
        f"inline constexpr int kIconArtSize = {ICON_SIZE};\n"
        "// Rows from the top, 32-bit ARGB.\n"
        f"inline constexpr std::uint32_t kIconArt[] = {{\n{body}\n}};\n"
    )


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--x11-icon":
        pathlib.Path(sys.argv[2]).write_text(x11_icon_header(WHEEL))
        return
    outputs = {
        "mainicon.ico": icon_file(WHEEL),
    }
    for name, data in outputs.items():
        (OUT_DIR / name).write_bytes(data)
        print(f"{OUT_DIR / name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
