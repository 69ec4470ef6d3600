#!/usr/bin/env python3
"""Draws the library's own bitmaps as PNG files (run once; the PNGs are kept).

101/104: the square keyboard icon, 102/105: the wide one; magenta is
transparent. 118/119: the calculator's memory and history indicators.
120: the Backspace arrow.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from rgb_png import write_png  # noqa: E402

MAGENTA = (255, 0, 255)
BODY = (64, 64, 72)
KEY = (240, 240, 240)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)



def keyboard_icon(width, height):
    """A dark keyboard with three rows of light keys and a space bar."""
    u = height // 16  # 1 for the small icons, 2 for the large ones
    img = [[MAGENTA] * width for _ in range(height)]
    top, bottom = 3 * u, height - 3 * u
    for y in range(top, bottom):
        for x in range(u, width - u):
            img[y][x] = BODY
    rows = [top + u, top + 3 * u, top + 5 * u]
    for ry in rows:
        for kx in range(2 * u, width - 2 * u - u + 1, 2 * u):
            for y in range(ry, ry + u):
                for x in range(kx, kx + u):
                    img[y][x] = KEY
    space_y = top + 7 * u
    for y in range(space_y, min(space_y + u, bottom - u)):
        for x in range(width // 4, width - width // 4):
            img[y][x] = KEY
    return img


def glyph(size, black):
    img = [[WHITE] * size for _ in range(size)]
    for y, x in black:
        img[y][x] = BLACK
    return img


def back_glyph():
    black = [(4, 6), (5, 5), (5, 6)]
    black += [(6, x) for x in range(4, 10)]
    black += [(7, x) for x in range(3, 10)]
    black += [(8, x) for x in range(4, 10)]
    black += [(9, 5), (9, 6), (10, 6)]
    return glyph(16, black)


def memory_glyph():
    black = [(0, x) for x in (0, 1, 4, 5)]
    black += [(y, x) for y in (1, 2) for x in range(6)]
    black += [(y, x) for y in (3, 4, 5) for x in (0, 1, 4, 5)]
    return glyph(6, black)


def history_glyph():
    black = [(y, x) for y in (0, 1, 2) for x in (0, 1, 4, 5)]
    black += [(y, x) for y in (3, 4) for x in range(6)]
    black += [(5, x) for x in (0, 1, 4, 5)]
    return glyph(6, black)


write_png("icon_square_16.png", keyboard_icon(16, 16))
write_png("icon_wide_16.png", keyboard_icon(32, 16))
write_png("icon_square_32.png", keyboard_icon(32, 32))
write_png("icon_wide_32.png", keyboard_icon(64, 32))
write_png("memory_glyph.png", memory_glyph())
write_png("history_glyph.png", history_glyph())
write_png("back_glyph.png", back_glyph())
