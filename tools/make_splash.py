#!/usr/bin/python3
"""Draws the splash picture shown while the main window loads: a padlock inside a ring of dots that
chases round, the product name below it. Writes src/settings/resources/splash.gif (500 x 500, looping).

Needs Pillow (Debian package python3-pil, installed by scripts/setup.sh). Run by hand from anywhere:
    /usr/bin/python3 tools/make_splash.py
and commit the picture it writes.
"""

import math
import os

from PIL import Image, ImageDraw, ImageFont

SIZE = 500
SCALE = 3  # drawn larger and scaled down, so that edges come out smooth
FRAMES = 12
FRAME_MS = 80
DOTS = 12

BACKGROUND = (22, 33, 62)
HALO = (29, 44, 80)
GOLD = (242, 182, 50)
GOLD_SHADE = (214, 152, 30)
SILVER = (201, 209, 224)
KEYHOLE = (22, 33, 62)
DOT_DIM = (52, 70, 112)
DOT_BRIGHT = (94, 200, 229)
WHITE = (240, 244, 250)
GREY = (150, 162, 188)

FONT_DIRS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/wqy"]
OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "settings", "resources", "splash.gif")


def Font(fileName, size):
    for folder in FONT_DIRS:
        path = os.path.join(folder, fileName)
        if os.path.exists(path):
            return ImageFont.truetype(path, size * SCALE)
    return None


def Scaled(*values):
    return [v * SCALE for v in values]


def Blend(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def DrawLock(draw, cx, top):
    # Shackle: a thick upper half-ring standing on the body.
    radius, thickness = 54, 22
    draw.arc(Scaled(cx - radius, top - radius, cx + radius, top + radius), 180, 360, fill=SILVER,
             width=thickness * SCALE)
    draw.rectangle(Scaled(cx - radius, top, cx - radius + thickness, top + 14), fill=SILVER)
    draw.rectangle(Scaled(cx + radius - thickness, top, cx + radius, top + 14), fill=SILVER)
    # Body with a darker lower band, then the keyhole.
    body = Scaled(cx - 80, top + 8, cx + 80, top + 128)
    draw.rounded_rectangle(body, radius=18 * SCALE, fill=GOLD_SHADE)
    draw.rounded_rectangle(Scaled(cx - 80, top + 8, cx + 80, top + 116), radius=18 * SCALE, fill=GOLD)
    draw.ellipse(Scaled(cx - 14, top + 42, cx + 14, top + 70), fill=KEYHOLE)
    draw.polygon(Scaled(cx - 8, top + 62, cx + 8, top + 62, cx + 12, top + 98, cx - 12, top + 98), fill=KEYHOLE)


def DrawRing(draw, cx, cy, head):
    # The head dot is brightest; four dots behind it fade back to the resting colour.
    for i in range(DOTS):
        angle = 2 * math.pi * i / DOTS - math.pi / 2
        x, y = cx + 150 * math.cos(angle), cy + 150 * math.sin(angle)
        behind = (head - i) % DOTS
        t = max(0.0, 1.0 - behind / 4.0)
        r = 9 + 5 * t
        draw.ellipse(Scaled(x - r, y - r, x + r, y + r), fill=Blend(DOT_DIM, DOT_BRIGHT, t))


def DrawCentredText(draw, text, font, y, colour, widthOf=None):
    # widthOf centres by a longer text, so that a growing text keeps its left edge from frame to frame.
    if font is None:
        return
    left, _, right, _ = draw.textbbox((0, 0), widthOf or text, font=font)
    draw.text(((SIZE * SCALE - (right - left)) / 2, y * SCALE), text, font=font, fill=colour)


def Frame(index, nameFont, captionFont):
    image = Image.new("RGB", (SIZE * SCALE, SIZE * SCALE), BACKGROUND)
    draw = ImageDraw.Draw(image)
    cx, cy = SIZE // 2, 222
    draw.ellipse(Scaled(cx - 128, cy - 128, cx + 128, cy + 128), fill=HALO)
    DrawRing(draw, cx, cy, index % DOTS)
    DrawLock(draw, cx, cy - 50)
    DrawCentredText(draw, "Vodiviv", nameFont, 392, WHITE)
    dots = "." * (1 + (index // 3) % 3)
    DrawCentredText(draw, "正在加载" + dots, captionFont, 452, GREY, "正在加载...")
    return image.resize((SIZE, SIZE), Image.Resampling.LANCZOS)


def main():
    nameFont = Font("DejaVuSans-Bold.ttf", 52)
    captionFont = Font("wqy-microhei.ttc", 22)
    frames = [Frame(i, nameFont, captionFont) for i in range(FRAMES)]
    # One palette for every frame, so colours do not flicker from frame to frame.
    palette = frames[0].quantize(colors=48, method=Image.Quantize.MEDIANCUT)
    indexed = [f.quantize(palette=palette, dither=Image.Dither.NONE) for f in frames]
    os.makedirs(os.path.dirname(OUTPUT), exist_ok=True)
    indexed[0].save(OUTPUT, save_all=True, append_images=indexed[1:], duration=FRAME_MS, loop=0, optimize=True,
                    disposal=1)
    print(f"{os.path.normpath(OUTPUT)}: {FRAMES} frames, {os.path.getsize(OUTPUT)} bytes")


if __name__ == "__main__":
    main()
