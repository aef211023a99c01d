#!/usr/bin/python3
"""Generates the pictures and the icon that Kestrune carries as resources.

Writes, next to this script:
  background.png  1029 x 588 account page (8-bit RGB, not interlaced)
  avatar.png      417 x 221 crop of a public-domain NASA portrait
  kestrune.ico    twelve DIB images (1, 4, 8 and 32 bits per pixel)

Usage:
  /usr/bin/python3 resources/make_resources.py [ASTRONAUT_PNG] [--preview OUT.png]

ASTRONAUT_PNG is skimage/data/astronaut.png from Debian's python3-skimage
(see README.md); without it the usual unpack places are tried.  --preview
also writes the background with sample texts drawn where the program puts
its four overlay labels (for looking at, not for committing).

Needs Debian's python3-pil and fonts-wqy-microhei.  The output depends only
on the inputs, so running it again reproduces the committed files.
"""

import hashlib
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# The photograph the committed avatar.png was made from (python3-skimage 0.19.3).
ASTRONAUT_SHA256 = "88431cd9653ccd539741b555fb0a46b61558b301d4110412b5bc28b5e3ea6cb5"
ASTRONAUT_PLACES = [
    "/tmp/skimg/usr/lib/python3/dist-packages/skimage/data/astronaut.png",
    "/usr/lib/python3/dist-packages/skimage/data/astronaut.png",
]

BACKGROUND_SIZE = (1029, 588)
SHOWN_SIZE = (952, 472)  # the part of the background the window shows
AVATAR_SIZE = (417, 221)

# Places inside the picture area that the program fills at run time,
# as (left, top, right, bottom) with right and bottom exclusive.
AVATAR_BOX = (32, 88, 86, 144)
NICKNAME_BOX = (104, 104, 200, 128)
NUMBER_BOX = (104, 128, 192, 152)
CURRENCY_BOX = (272, 160, 368, 192)
POINTS_BOX = (272, 216, 368, 240)

# Sample overlay texts for the preview: box, text, colour, pixel height, bold.
PREVIEW_TEXTS = [
    (CURRENCY_BOX, "88888", (245, 72, 35), 27, True),
    (POINTS_BOX, "6666", (96, 96, 96), 19, True),
    (NICKNAME_BOX, "小明同学", (0, 0, 0), 14, False),
    (NUMBER_BOX, "1234567890", (192, 192, 192), 12, True),
]

# Page colours.
PAGE = (238, 241, 245)
HEADER = (27, 54, 82)
HEADER_TEXT = (255, 255, 255)
HEADER_DIM = (170, 190, 210)
CARD = (255, 255, 255)
CARD_EDGE = (221, 226, 233)
CARD_SHADOW = (228, 232, 238)
RULE = (234, 237, 241)
TEXT = (38, 44, 52)
TEXT_DIM = (128, 136, 148)
ACCENT = (33, 110, 180)
ACCENT_SOFT = (232, 241, 251)
WARM = (245, 72, 35)
BADGE = (58, 76, 98)
GOOD = (40, 150, 90)

SCALE = 4  # shapes are drawn this many times larger, then reduced


def font(size):
    return ImageFont.truetype(FONT_PATH, size, index=0)


class Page:
    """Shapes drawn supersampled, text drawn afterwards at the final size."""

    def __init__(self, size, colour):
        self.size = size
        self.big = Image.new("RGB", (size[0] * SCALE, size[1] * SCALE), colour)
        self.draw = ImageDraw.Draw(self.big)
        self.texts = []

    def _box(self, box):
        x0, y0, x1, y1 = box
        return [x0 * SCALE, y0 * SCALE, x1 * SCALE - 1, y1 * SCALE - 1]

    def rect(self, box, fill=None, outline=None, radius=0):
        width = SCALE if outline else 0
        if radius:
            self.draw.rounded_rectangle(self._box(box), radius * SCALE, fill=fill,
                                        outline=outline, width=width)
        else:
            self.draw.rectangle(self._box(box), fill=fill, outline=outline, width=width)

    def ellipse(self, box, fill=None, outline=None, width=1):
        self.draw.ellipse(self._box(box), fill=fill, outline=outline,
                          width=int(width * SCALE) if outline else 0)

    def polygon(self, points, fill):
        self.draw.polygon([(x * SCALE, y * SCALE) for x, y in points], fill=fill)

    def card(self, box, radius=6):
        x0, y0, x1, y1 = box
        self.rect((x0, y0 + 1, x1, y1 + 2), fill=CARD_SHADOW, radius=radius)
        self.rect(box, fill=CARD, outline=CARD_EDGE, radius=radius)

    def text(self, xy, text, colour, size, anchor="la", bold=False):
        self.texts.append((xy, text, colour, size, anchor, bold))

    def render(self):
        image = self.big.resize(self.size, Image.Resampling.BOX)
        draw = ImageDraw.Draw(image)
        for xy, text, colour, size, anchor, bold in self.texts:
            draw_text(draw, xy, text, colour, size, anchor, bold)
        return image


def draw_text(draw, xy, text, colour, size, anchor="la", bold=False):
    f = font(size)
    draw.text(xy, text, fill=colour, font=f, anchor=anchor)
    if bold:  # the face has no bold; embolden by one pixel, as Windows does
        draw.text((xy[0] + 1, xy[1]), text, fill=colour, font=f, anchor=anchor)


def draw_header(page):
    w = BACKGROUND_SIZE[0]
    page.rect((0, 0, w, 52), fill=HEADER)
    page.rect((0, 52, w, 53), fill=(20, 42, 64))
    # Mark: a small framed picture, like the program icon.
    page.rect((20, 14, 44, 38), fill=(255, 255, 255), radius=4)
    page.rect((23, 17, 41, 35), fill=(120, 190, 235), radius=2)
    page.ellipse((33, 20, 38, 25), fill=(255, 190, 60))
    page.polygon([(23, 35), (29.5, 26), (34, 31), (36.5, 28.5), (41, 35)], fill=(40, 120, 80))
    page.text((54, 26), "Zorv", HEADER_TEXT, 20, "lm", bold=True)
    page.rect((108, 18, 109, 34), fill=(80, 104, 130))
    page.text((120, 26), "账户中心", HEADER_DIM, 15, "lm")

    nav = ["首页", "我的资产", "充值中心", "交易记录", "安全设置"]
    x = 300
    for i, item in enumerate(nav):
        width = 16 + 15 * len(item)
        colour = HEADER_TEXT if i == 1 else HEADER_DIM
        page.text((x + width // 2, 26), item, colour, 15, "mm")
        if i == 1:
            page.rect((x + 8, 46, x + width - 8, 49), fill=(255, 160, 60), radius=1)
        x += width + 20

    page.text((816, 26), "帮助中心", HEADER_DIM, 13, "lm")
    page.rect((878, 20, 879, 32), fill=(80, 104, 130))
    page.text((890, 26), "退出", HEADER_DIM, 13, "lm")


def draw_profile(page):
    page.card((16, 68, 236, 456))

    # Avatar frame: the picture box covers the inside exactly.
    x0, y0, x1, y1 = AVATAR_BOX
    page.rect((x0 - 4, y0 - 4, x1 + 4, y1 + 4), fill=(255, 255, 255), outline=(205, 212, 222),
              radius=3)
    page.rect(AVATAR_BOX, fill=(226, 231, 237))

    page.text((104, 95), "欢迎回来，", TEXT_DIM, 12, "lm")
    # Nickname row stays plain white; the account number sits on a dark badge.
    page.rect((98, 128, 198, 152), fill=BADGE, radius=5)

    page.rect((32, 162, 220, 163), fill=RULE)
    rows = [("账户状态", "正常", GOOD), ("安全等级", None, None), ("实名认证", "已认证", ACCENT)]
    for i, (name, value, colour) in enumerate(rows):
        y = 182 + 26 * i
        page.text((32, y), name, TEXT_DIM, 13, "lm")
        if value:
            page.text((220, y), value, colour, 13, "rm")
        else:
            page.rect((124, y - 3, 220, y + 3), fill=(230, 234, 239), radius=3)
            page.rect((124, y - 3, 196, y + 3), fill=GOOD, radius=3)

    page.rect((32, 250, 220, 251), fill=RULE)
    menu = ["账户概览", "我的资产", "交易记录", "积分兑换", "安全设置", "消息中心"]
    for i, item in enumerate(menu):
        top = 262 + 32 * i
        if i == 0:
            page.rect((17, top, 235, top + 30), fill=ACCENT_SOFT)
            page.rect((17, top, 20, top + 30), fill=ACCENT)
        colour = ACCENT if i == 0 else TEXT
        page.ellipse((34, top + 12, 40, top + 18), fill=colour if i == 0 else (190, 198, 208))
        page.text((50, top + 15), item, colour, 14, "lm")
        page.text((218, top + 15), "›", (190, 198, 208), 16, "rm")


def draw_assets(page):
    page.card((252, 68, 620, 256))
    page.text((272, 90), "我的资产", TEXT, 16, "lm", bold=True)
    page.text((600, 90), "资产明细 ›", ACCENT, 13, "rm")
    page.rect((253, 112, 619, 113), fill=RULE)

    # Currency row: the balance is drawn in the blank slot at CURRENCY_BOX.
    page.text((272, 142), "账户余额", TEXT_DIM, 13, "lm")
    page.text((374, 185), "Zorv币", TEXT, 15, "ls")
    page.rect((512, 162, 600, 190), fill=WARM, radius=14)
    page.text((556, 176), "充  值", (255, 255, 255), 14, "mm")

    page.rect((272, 201, 600, 202), fill=RULE)
    # Points row: the balance is drawn in the blank slot at POINTS_BOX.
    page.text((374, 234), "积分", TEXT, 15, "ls")
    page.rect((512, 214, 600, 242), fill=CARD, outline=ACCENT, radius=14)
    page.text((556, 228), "兑  换", ACCENT, 14, "mm")


def draw_services(page):
    page.card((636, 68, 936, 256))
    page.text((656, 90), "快捷服务", TEXT, 16, "lm", bold=True)
    page.rect((637, 112, 935, 113), fill=RULE)
    tiles = [("充值", (245, 110, 60)), ("兑换", (240, 170, 40)), ("转赠", (60, 170, 120)),
             ("账单", (33, 110, 180)), ("安全", (110, 100, 200)), ("客服", (40, 160, 190))]
    for i, (name, colour) in enumerate(tiles):
        cx = 686 + 100 * (i % 3)
        top = 126 + 64 * (i // 3)
        page.rect((cx - 16, top, cx + 16, top + 32), fill=colour, radius=9)
        page.text((cx, top + 16), name[0], (255, 255, 255), 16, "mm", bold=True)
        page.text((cx, top + 46), name, TEXT, 12, "mm")


def draw_history(page):
    page.card((252, 272, 936, 456))
    page.text((272, 294), "最近记录", TEXT, 16, "lm", bold=True)
    page.text((916, 294), "查看全部 ›", ACCENT, 13, "rm")
    page.rect((253, 316, 935, 317), fill=RULE)
    columns = [272, 472, 652, 832]
    page.rect((253, 317, 935, 345), fill=(246, 248, 250))
    for x, name in zip(columns, ["时间", "项目", "变动", "状态"]):
        page.text((x, 331), name, TEXT_DIM, 13, "lm")
    rows = [
        ("05-12 09:30", "每日签到", "+10 积分", GOOD),
        ("05-10 20:15", "账户充值", "+50 Zorv币", WARM),
        ("05-08 14:02", "积分兑换", "-200 积分", TEXT),
    ]
    for i, (when, what, change, colour) in enumerate(rows):
        top = 345 + 36 * i
        if i + 1 < len(rows):
            page.rect((253, top + 35, 935, top + 36), fill=RULE)
        page.text((columns[0], top + 18), when, TEXT, 13, "lm")
        page.text((columns[1], top + 18), what, TEXT, 13, "lm")
        page.text((columns[2], top + 18), change, colour, 13, "lm", bold=True)
        page.ellipse((columns[3], top + 15, columns[3] + 6, top + 21), fill=GOOD)
        page.text((columns[3] + 12, top + 18), "已完成", TEXT_DIM, 13, "lm")


def draw_footer(page):
    # Below the shown part: the page simply goes on.
    w, h = BACKGROUND_SIZE
    page.rect((0, 492, w, h), fill=(226, 230, 236))
    page.text((w // 2, 530), "关于我们 · 帮助中心 · 隐私政策 · 联系客服", TEXT_DIM, 12, "mm")
    page.text((w // 2, 552), "Zorv 账户中心", TEXT_DIM, 12, "mm")


def make_background():
    page = Page(BACKGROUND_SIZE, PAGE)
    draw_header(page)
    draw_profile(page)
    draw_assets(page)
    draw_services(page)
    draw_history(page)
    draw_footer(page)
    image = page.render()
    check_plain_slots(image)
    return image


def check_plain_slots(image):
    """Every place the program draws text on must be one flat colour."""
    for box, _, _, _, _ in PREVIEW_TEXTS:
        colours = image.crop(box).getcolors()
        if colours is None or len(colours) != 1:
            raise SystemExit("slot %r is not plain: %r" % (box, colours and colours[:4]))


def make_preview(background):
    """The background with sample overlay texts, placed as the program places them."""
    image = background.copy()
    image.paste((120, 150, 180), AVATAR_BOX)
    draw = ImageDraw.Draw(image)
    for (x0, y0, x1, y1), text, colour, size, bold in PREVIEW_TEXTS:
        ascent, descent = font(size).getmetrics()
        top = y0 + (y1 - y0 - ascent - descent) // 2
        label = Image.new("RGB", (x1 - x0, y1 - y0))
        label.paste(image.crop((x0, y0, x1, y1)))
        draw_text(ImageDraw.Draw(label), (0, top - y0), text, colour, size, "la", bold)
        image.paste(label, (x0, y0))
    draw.rectangle([SHOWN_SIZE[0], 0, BACKGROUND_SIZE[0] - 1, BACKGROUND_SIZE[1] - 1],
                   outline=(255, 0, 255))
    draw.rectangle([0, SHOWN_SIZE[1], BACKGROUND_SIZE[0] - 1, BACKGROUND_SIZE[1] - 1],
                   outline=(255, 0, 255))
    return image


def find_astronaut(argument):
    places = [argument] if argument else ASTRONAUT_PLACES
    for place in places:
        if place and os.path.isfile(place):
            return place
    raise SystemExit("astronaut.png not found; see resources/README.md (tried %s)"
                     % ", ".join(places))


def make_avatar(path):
    with open(path, "rb") as f:
        data = f.read()
    if hashlib.sha256(data).hexdigest() != ASTRONAUT_SHA256:
        print("warning: %s differs from the photograph used so far" % path, file=sys.stderr)
    photo = Image.open(path).convert("RGB")
    # A landscape cut around the head and shoulders, 417:221.
    width = 480.0
    height = width * AVATAR_SIZE[1] / AVATAR_SIZE[0]
    left = 8.0
    top = 4.0
    box = (left, top, left + width, top + height)
    return photo.resize(AVATAR_SIZE, Image.Resampling.LANCZOS, box=box)


# ---------------------------------------------------------------- icon

VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# Colours of the icon's parts, per style: the full-colour drawing, one made of
# the 16 VGA colours for the 4-bit images, and one in black and white.
ICON_STYLES = {
    "full": {"tile": ((40, 118, 196), (18, 58, 110)), "frame": (255, 255, 255),
             "sky": ((150, 215, 250), (215, 240, 255)), "sun": (255, 176, 48),
             "far": (64, 150, 110), "near": (30, 100, 70), "bird": (27, 54, 82)},
    "vga": {"tile": ((0, 0, 128), (0, 0, 128)), "frame": (255, 255, 255),
            "sky": ((0, 255, 255), (0, 255, 255)), "sun": (255, 255, 0),
            "far": (0, 128, 0), "near": (0, 128, 0), "bird": (0, 0, 128)},
    "mono": {"tile": ((0, 0, 0), (0, 0, 0)), "frame": (255, 255, 255),
             "sky": ((255, 255, 255), (255, 255, 255)), "sun": (0, 0, 0),
             "far": (0, 0, 0), "near": (0, 0, 0), "bird": (0, 0, 0)},
}


def draw_icon(size, style="full"):
    """The program icon: a framed landscape picture on a rounded blue tile.

    Coordinates are on a 256 grid; small sizes get thicker lines."""
    colours = ICON_STYLES[style]
    ss = 8 if size <= 48 else 4
    n = size * ss
    k = n / 256.0
    grow = max(1.0, 24.0 / size)  # lines at least about a pixel wide

    def p(v):
        return v * k

    def gradient(box, top_colour, bottom_colour):
        x0, y0, x1, y1 = [round(p(v)) for v in box]
        band = Image.new("RGBA", (x1 - x0, y1 - y0))
        d = ImageDraw.Draw(band)
        for y in range(y1 - y0):
            t = y / max(1, y1 - y0 - 1)
            c = tuple(round(a + (b - a) * t) for a, b in zip(top_colour, bottom_colour))
            d.line([(0, y), (x1 - x0, y)], fill=c + (255,))
        return band, (x0, y0)

    image = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)

    # Tile.
    tile_mask = Image.new("L", (n, n), 0)
    ImageDraw.Draw(tile_mask).rounded_rectangle([p(8), p(8), p(248) - 1, p(248) - 1],
                                                radius=p(48), fill=255)
    band, _ = gradient((0, 0, 256, 256), *colours["tile"])
    image.paste(band, (0, 0), tile_mask)

    # Picture frame and the picture inside it.
    border = 16 * grow if size < 48 else 18
    fx0, fy0, fx1, fy1 = 40, 56, 216, 204
    draw.rounded_rectangle([p(fx0), p(fy0), p(fx1) - 1, p(fy1) - 1], radius=p(12),
                           fill=colours["frame"] + (255,))
    ix0, iy0, ix1, iy1 = fx0 + border, fy0 + border, fx1 - border, fy1 - border
    inner = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    idraw = ImageDraw.Draw(inner)
    band, at = gradient((ix0, iy0, ix1, iy1), *colours["sky"])
    inner.paste(band, at)
    sun_r = 15 * max(1.0, grow * 0.8)
    idraw.ellipse([p(156 - sun_r), p(96 - sun_r), p(156 + sun_r), p(96 + sun_r)],
                  fill=colours["sun"] + (255,))
    idraw.polygon([(p(x), p(y)) for x, y in
                   [(ix0, 176), (90, 122), (128, 160), (160, 132), (ix1, 170), (ix1, iy1),
                    (ix0, iy1)]], fill=colours["far"] + (255,))
    idraw.polygon([(p(x), p(y)) for x, y in
                   [(ix0, 190), (84, 162), (150, 186), (ix1, 172), (ix1, iy1), (ix0, iy1)]],
                  fill=colours["near"] + (255,))
    if size >= 48 and style != "mono":  # a bird in flight, too fine for small images
        w = 7 * grow
        idraw.line([(p(x), p(y)) for x, y in [(72, 98), (82, 89), (92, 96), (102, 89), (112, 98)]],
                   fill=colours["bird"] + (255,), width=max(1, round(p(w))), joint="curve")
    inner_mask = Image.new("L", (n, n), 0)
    ImageDraw.Draw(inner_mask).rectangle([p(ix0), p(iy0), p(ix1) - 1, p(iy1) - 1], fill=255)
    image.paste(inner, (0, 0), inner_mask)

    return image.resize((size, size), Image.Resampling.BOX)


def pack_rows(rows, bpp, width):
    """Packs rows of values (top row first) bottom-up, each padded to 4 bytes."""
    out = bytearray()
    stride = ((width * bpp + 31) // 32) * 4
    for row in reversed(rows):
        if bpp == 32:
            line = bytearray()
            for b, g, r, a in row:
                line += bytes((b, g, r, a))
        else:
            line = bytearray(stride)
            per_byte = 8 // bpp
            for x, v in enumerate(row):
                shift = 8 - bpp * (x % per_byte + 1)
                line[x // per_byte] |= v << shift
        line += bytes(stride - len(line))
        out += line
    return bytes(out)


def nearest(palette, colour):
    best = 0
    best_d = None
    for i, c in enumerate(palette):
        d = sum((a - b) * (a - b) for a, b in zip(c, colour))
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


def icon_dib(size, bpp):
    """One icon image as a DIB: header, colour table, XOR bits, AND mask."""
    style = {1: "mono", 4: "vga"}.get(bpp, "full")
    rgba = draw_icon(size, style)
    px = rgba.load()
    opaque = [[px[x, y][3] >= 128 for x in range(size)] for y in range(size)]

    if bpp == 32:
        rows = []
        for y in range(size):
            row = []
            for x in range(size):
                r, g, b, a = px[x, y]
                row.append((b, g, r, a) if a else (0, 0, 0, 0))
            rows.append(row)
        palette = []
    else:
        if bpp == 1:
            palette = [(0, 0, 0), (255, 255, 255)]
        elif bpp == 4:
            palette = VGA16
        else:
            palette = icon_palette_256(rgba)
        cache = {}
        rows = []
        for y in range(size):
            row = []
            for x in range(size):
                if not opaque[y][x]:
                    row.append(0)  # black under a set mask bit leaves the screen alone
                    continue
                colour = px[x, y][:3]
                if colour not in cache:
                    cache[colour] = nearest(palette, colour)
                row.append(cache[colour])
            rows.append(row)

    mask_rows = [[0 if opaque[y][x] else 1 for x in range(size)] for y in range(size)]
    xor = pack_rows(rows, bpp, size)
    mask = pack_rows(mask_rows, 1, size)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bpp, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    return header + colours + xor + mask


def icon_palette_256(rgba):
    """256 colours: black first (for the transparent parts), then the picture's own."""
    flat = Image.new("RGB", rgba.size, ICON_STYLES["full"]["tile"][1])
    flat.paste(rgba, (0, 0), rgba)
    quant = flat.quantize(colors=255, method=Image.Quantize.MEDIANCUT,
                          dither=Image.Dither.NONE)
    raw = quant.getpalette()[: 3 * 255]
    colours = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
    colours += [(0, 0, 0)] * (255 - len(colours))
    return [(0, 0, 0)] + colours


ICON_IMAGES = [(32, 1), (48, 4), (32, 4), (16, 4), (48, 8), (32, 8), (16, 8),
               (256, 32), (128, 32), (48, 32), (32, 32), (16, 32)]


def make_icon():
    images = [icon_dib(size, bpp) for size, bpp in ICON_IMAGES]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for (size, bpp), data in zip(ICON_IMAGES, images):
        colour_count = (1 << bpp) if bpp < 8 else 0
        out += struct.pack("<BBBBHHII", size % 256, size % 256, colour_count, 0, 1, bpp,
                           len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    return bytes(out)


def save_png(image, path):
    """Plain PNG: RGB, 8 bits, not interlaced, and no ancillary chunks (the
    photograph's colour profile is dropped, so decoders have nothing to warn about)."""
    assert image.mode == "RGB"
    plain = Image.frombytes("RGB", image.size, image.tobytes())
    plain.save(path, "PNG", optimize=True)


def main(argv):
    args = list(argv[1:])
    preview = None
    if "--preview" in args:
        i = args.index("--preview")
        preview = args[i + 1]
        del args[i:i + 2]
    astronaut = find_astronaut(args[0] if args else None)

    background = make_background()
    save_png(background, os.path.join(HERE, "background.png"))
    save_png(make_avatar(astronaut), os.path.join(HERE, "avatar.png"))
    with open(os.path.join(HERE, "kestrune.ico"), "wb") as f:
        f.write(make_icon())
    if preview:
        make_preview(background).save(preview)
        icon_sheet(preview)


def icon_sheet(preview):
    """Writes the twelve icon images as decoded from the icon file, in file order:
    the images up to 48 pixels enlarged four times, then the 256 and 128 ones."""
    data = make_icon()
    images = []
    for i in range(struct.unpack_from("<H", data, 4)[0]):
        w, _, _, _, _, bpp, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images.append(decode_dib(data[offset:offset + length], w or 256, bpp))
    sheet = Image.new("RGB", (1400, 660), (200, 205, 210))
    x = 8
    for img in images:
        if img.size[0] <= 48:
            img = img.resize((img.size[0] * 4, img.size[1] * 4), Image.Resampling.NEAREST)
            sheet.paste(img, (x, 8), img)
            x += img.size[0] + 8
    x = 8
    for img in images:
        if img.size[0] > 48:
            sheet.paste(img, (x, 216), img)
            x += img.size[0] + 8
    root, ext = os.path.splitext(preview)
    sheet.save(root + "-icon" + ext)


def decode_dib(dib, size, bpp):
    palette_len = (1 << bpp) * 4 if bpp <= 8 else 0
    palette = [tuple(dib[40 + 4 * i:43 + 4 * i][::-1]) for i in range(palette_len // 4)]
    xor_stride = ((size * bpp + 31) // 32) * 4
    and_stride = ((size + 31) // 32) * 4
    xor_at = 40 + palette_len
    and_at = xor_at + xor_stride * size
    img = Image.new("RGBA", (size, size))
    px = img.load()
    for y in range(size):
        row = dib[xor_at + (size - 1 - y) * xor_stride:]
        mrow = dib[and_at + (size - 1 - y) * and_stride:]
        for x in range(size):
            masked = (mrow[x // 8] >> (7 - x % 8)) & 1
            if bpp == 32:
                b, g, r, a = row[4 * x:4 * x + 4]
                px[x, y] = (r, g, b, a)
                continue
            per = 8 // bpp
            v = (row[x // per] >> (8 - bpp * (x % per + 1))) & ((1 << bpp) - 1)
            px[x, y] = (0, 0, 0, 0) if masked else palette[v] + (255,)
    return img


if __name__ == "__main__":
    main(sys.argv)
