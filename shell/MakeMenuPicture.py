#!/usr/bin/env python3
"""Writes the 16x16, 24-bit menu picture: a signed page with a seal, and the same
picture as an icon.

The top-left pixel of the picture is the background (white); the classic menu
paints every background pixel in the menu colour when it loads the picture. The
icon, which Explorer's own menu shows, has a transparent background instead and
holds the picture at 16, 32 and 48 pixels, each pixel of the drawing enlarged.
With --logos FOLDER it writes the logos of the sparse package instead."""
import os
import struct
import sys
import zlib

ROWS = [
    "................",
    "..kkkkkkkk......",
    "..kppppppkk.....",
    "..kppppppkpk....",
    "..kppppppkkkk...",
    "..kpppppppppk...",
    "..kpggggggppk...",
    "..kpppppppppk...",
    "..kpggggggppk...",
    "..kpppppppppk...",
    "..kpgggggpppk...",
    "..kpppppprrpk...",
    "..kpbppbrrrrk...",
    "..kpbbbpprrpk...",
    "..kkkkkkkkkkk...",
    "................",
]

COLOURS = {  # red, green, blue
    ".": (0xFF, 0xFF, 0xFF),
    "k": (0x30, 0x3A, 0x48),
    "p": (0xFB, 0xF6, 0xE4),
    "g": (0x9A, 0xA3, 0xAE),
    "b": (0x1F, 0x4E, 0xC8),
    "r": (0xC8, 0x28, 0x2E),
}


def pixel_rows():
    # A bottom-up bitmap stores the last row first, each pixel as blue, green, red.
    for row in reversed(ROWS):
        assert len(row) == 16, row
        yield b"".join(bytes(reversed(COLOURS[c])) for c in row)


def write_bitmap(path):
    pixels = b"".join(pixel_rows())
    info = struct.pack("<IiiHHIIiiII", 40, 16, 16, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(path, "wb") as out:
        out.write(header + info + pixels)


def icon_image(scale):
    """One image of the icon: a 32-bit bottom-up bitmap whose background has alpha 0,
    followed by the AND mask (1 for a transparent pixel), rows padded to 4 bytes."""
    size = 16 * scale
    rows = [row for row in reversed(ROWS) for _ in range(scale)]
    colour = b"".join(
        bytes(reversed(COLOURS[c])) + (b"\x00" if c == "." else b"\xff")
        for row in rows for c in row for _ in range(scale))
    mask_stride = ((size + 31) // 32) * 4
    mask = b""
    for row in rows:
        bits = "".join("1" if c == "." else "0" for c in row for _ in range(scale))
        mask += int(bits, 2).to_bytes(size // 8, "big").ljust(mask_stride, b"\x00")
    # An icon's header gives twice the height: the colour rows and the mask rows.
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(colour) + len(mask),
                       0, 0, 0, 0)
    return size, info + colour + mask


def write_icon(path):
    images = [icon_image(scale) for scale in (1, 2, 3)]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    with open(path, "wb") as out:
        out.write(directory + entries + data)


# The logos of the sparse package, by file name and size in pixels.
LOGOS = {"StoreLogo.png": 50, "Square44x44Logo.png": 44, "Square150x150Logo.png": 150}


def write_png(path, size):
    """The picture enlarged to size x size, nearest pixel, background transparent."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b""
    for y in range(size):
        row = ROWS[y * 16 // size]
        raw += b"\x00" + b"".join(
            bytes(COLOURS[c]) + (b"\x00" if c == "." else b"\xff")
            for c in (row[x * 16 // size] for x in range(size)))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(arguments):
    assert len(ROWS) == 16
    if arguments[0] == "--logos":
        os.makedirs(arguments[1], exist_ok=True)
        for name, size in LOGOS.items():
            write_png(os.path.join(arguments[1], name), size)
        return
    write_bitmap(arguments[0])
    write_icon(arguments[1])


if __name__ == "__main__":
    main(sys.argv[1:])
