#!/usr/bin/env python3
"""Draws the options program's own pictures as PNG files (run once; the PNGs are kept).

103: gestures: a keyboard with the four strokes that type Backspace, Space,
     Return and a shifted key.
106: corrections: a finger on a key, with that key shown enlarged above it.
113: the keyboard shown where a skin has no preview.
Drawn for a 240 x 320 screen (SM_CXICON 32); the pages scale them.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from rgb_png import write_png  # noqa: E402

WHITE = (255, 255, 255)
BODY = (92, 96, 108)
KEY = (236, 238, 242)
KEY_EDGE = (60, 62, 70)
STROKE = (0, 90, 200)
BUBBLE = (255, 248, 200)
TEXT = (20, 20, 20)
FINGER = (226, 178, 140)
GREY = (150, 150, 150)



def canvas(w, h):
    return [[WHITE] * w for _ in range(h)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(len(img), y1)):
        for x in range(max(0, x0), min(len(img[0]), x1)):
            img[y][x] = colour


def frame(img, x0, y0, x1, y1, colour):
    rect(img, x0, y0, x1, y0 + 1, colour)
    rect(img, x0, y1 - 1, x1, y1, colour)
    rect(img, x0, y0, x0 + 1, y1, colour)
    rect(img, x1 - 1, y0, x1, y1, colour)


def keyboard(img, x0, y0, cols, rows, key, gap, colour=BODY, keys=KEY):
    w = cols * (key + gap) + gap
    h = rows * (key + gap) + gap + key + gap
    rect(img, x0, y0, x0 + w, y0 + h, colour)
    for r in range(rows):
        for c in range(cols):
            kx = x0 + gap + c * (key + gap)
            ky = y0 + gap + r * (key + gap)
            rect(img, kx, ky, kx + key, ky + key, keys)
    sy = y0 + gap + rows * (key + gap)
    rect(img, x0 + w // 4, sy, x0 + w - w // 4, sy + key, keys)
    return w, h


def thick_line(img, x0, y0, x1, y1, colour, t=2):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i // n
        y = y0 + (y1 - y0) * i // n
        rect(img, x - t // 2, y - t // 2, x - t // 2 + t, y - t // 2 + t, colour)


def arrow_head(img, x, y, dx, dy, colour, size=5):
    """A filled head pointing along (dx, dy), one of the four directions."""
    for i in range(size):
        for j in range(-i, i + 1):
            if dx:
                px, py = x - dx * i, y + j
            else:
                px, py = x + j, y - dy * i
            rect(img, px, py, px + 1, py + 1, colour)


def stroke(img, x0, y0, x1, y1):
    thick_line(img, x0, y0, x1, y1, STROKE)
    dx = (x1 > x0) - (x1 < x0)
    dy = (y1 > y0) - (y1 < y0)
    arrow_head(img, x1 + dx * 2, y1 + dy * 2, dx, dy, STROKE)
    rect(img, x0 - 2, y0 - 2, x0 + 2, y0 + 2, STROKE)


def gestures():
    img = canvas(130, 52)
    keyboard(img, 2, 6, 8, 3, 8, 2)
    # Left: Backspace; right: Space; down: Return; up: a shifted key.
    stroke(img, 40, 12, 10, 12)
    stroke(img, 46, 24, 76, 24)
    stroke(img, 62, 30, 62, 46)
    stroke(img, 74, 40, 74, 12)
    # Labels of the strokes as little key caps on the right.
    for i, (y, draw) in enumerate([(4, "back"), (16, "space"), (28, "return"), (40, "shift")]):
        rect(img, 96, y, 126, y + 9, KEY)
        frame(img, 96, y, 126, y + 9, KEY_EDGE)
        cx, cy = 111, y + 4
        if draw == "back":
            thick_line(img, 104, cy, 118, cy, TEXT, 1)
            arrow_head(img, 102, cy, -1, 0, TEXT, 3)
        elif draw == "space":
            rect(img, 102, cy + 1, 120, cy + 2, TEXT)
            rect(img, 102, cy - 1, 103, cy + 2, TEXT)
            rect(img, 119, cy - 1, 120, cy + 2, TEXT)
        elif draw == "return":
            rect(img, 117, y + 2, 118, cy + 1, TEXT)
            thick_line(img, 105, cy, 117, cy, TEXT, 1)
            arrow_head(img, 103, cy, -1, 0, TEXT, 3)
        else:
            arrow_head(img, cx, y + 1, 0, -1, TEXT, 4)
            rect(img, cx - 1, y + 4, cx + 2, y + 8, TEXT)
    return img


def corrections():
    img = canvas(130, 52)
    keyboard(img, 2, 14, 8, 3, 8, 2)
    # The touched key, pressed.
    kx, ky = 2 + 2 + 4 * 10, 14 + 2 + 10
    rect(img, kx, ky, kx + 8, ky + 8, STROKE)
    # The finger over it, from below right.
    for y in range(ky + 3, 52):
        half = 4 + (y - ky) // 6
        cx = kx + 4 + (y - ky) // 2
        rect(img, cx - half, y, cx + half, y + 1, FINGER)
    # The preview above: the key enlarged, with a letter.
    bx0, by0, bx1, by1 = kx - 10, 0, kx + 18, 22
    rect(img, bx0, by0, bx1, by1, BUBBLE)
    frame(img, bx0, by0, bx1, by1, KEY_EDGE)
    thick_line(img, kx + 4, by1, kx + 4, ky - 1, KEY_EDGE, 1)
    # A letter "g" drawn in the preview.
    gx, gy = bx0 + 9, by0 + 4
    rect(img, gx, gy, gx + 9, gy + 2, TEXT)
    rect(img, gx, gy, gx + 2, gy + 9, TEXT)
    rect(img, gx, gy + 7, gx + 9, gy + 9, TEXT)
    rect(img, gx + 7, gy, gx + 9, gy + 14, TEXT)
    rect(img, gx, gy + 12, gx + 9, gy + 14, TEXT)
    # Arrows: the finger slides from key to key before it lets go.
    stroke(img, 96, 30, 122, 30)
    stroke(img, 122, 40, 96, 40)
    return img


def no_preview():
    img = canvas(180, 50)
    w, h = keyboard(img, 20, 4, 14, 3, 8, 2, colour=(210, 212, 218), keys=(245, 246, 248))
    frame(img, 20, 4, 20 + w, 4 + h, GREY)
    return img


if __name__ == "__main__":
    write_png("gestures.png", gestures())
    write_png("corrections.png", corrections())
    write_png("no_preview.png", no_preview())
