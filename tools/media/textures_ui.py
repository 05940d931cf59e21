"""Screen pictures: titles, labels, prompts, the digit atlas, the HUD and the menu frames.

Layout numbers come from where each screen draws its sprite (screen units of 32 pixels at
960 x 540, origin at the centre, y up); comments name the placement a picture is shaped for.
"""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import art
from art import SS

BLUE_GLOW = (60, 140, 255, 150)
GOLD = ((255, 240, 170), (230, 160, 40))
RED = ((255, 200, 190), (220, 50, 40))


def label(w, h, lines, cy=0.5, cap=0.1, maxw=0.9, cx=0.5, align="centre", glow=BLUE_GLOW, spacing=1.7,
          colours=None, condensed=False):
    """Text lines on transparency. cap is the capital height as a fraction of h, cy the centre of the
    block as a fraction of h, maxw the widest line as a fraction of w."""
    img = art.canvas(w, h)
    W, H = img.size
    size = min(art.cap_height(art.fit_font(s, maxw * W, cap * H, condensed)) for s in lines)
    f = art.fit_font("H", 1e9, size, condensed)
    step = art.cap_height(f) * spacing
    y = cy * H - step * (len(lines) - 1) / 2
    top, bottom = colours if colours else ((255, 255, 255), (200, 215, 235))
    for s in lines:
        art.paint_text(img, s, f, cx * W, y, align=align, top=top, bottom=bottom, glow=glow)
        y += step
    return art.finish(img, w, h)


def prompt(w, h, items, cy=0.5, height=0.12, maxw=0.94, extra=None):
    """A pad-and-key prompt row, e.g. [A] / [Space] START, with an optional second row."""
    img = art.canvas(w, h)
    W, H = img.size
    rows = [items] + ([extra] if extra else [])
    hh = min(art.fit_prompt(r, maxw * W, height * H) for r in rows)
    y = cy * H - (len(rows) - 1) * hh * 0.7
    for r in rows:
        art.prompt_row(img, r, W / 2, y, hh)
        y += hh * 1.4
    return art.finish(img, w, h)


A_SPACE = [("pad", "A"), ("txt", "/"), ("key", "Space")]
START_ENTER = [("start", "START"), ("txt", "/"), ("key", "Enter")]


# ---------------------------------------------------------------- title screen


def title(size=1024):
    """Title.png, drawn 19 x 19 at (0, 2.5); the prompt's text sits at v 0.76, so the art stays above."""
    img = art.canvas(size, size)
    W = img.size[0]
    cx, cy = W / 2, W * 0.43
    # The gate: a brushed ring with three balls on it.
    n = W
    y, x = np.mgrid[0:n, 0:n].astype(np.float32)
    r = np.sqrt((x - cx) ** 2 + (y - cy) ** 2)
    R, width = W * 0.235, W * 0.022
    ring = np.clip(1 - np.abs(r - R) / width, 0, 1) ** 0.6
    glow = np.exp(-((r - R) / (W * 0.05)) ** 2) * 0.55
    ang = np.arctan2(y - cy, x - cx)
    shade = 0.62 + 0.38 * np.cos(ang + 2.2)
    layer = np.zeros((n, n, 4), np.float32)
    layer[..., 0] = 0.25
    layer[..., 1] = 0.55
    layer[..., 2] = 1.0
    layer[..., 3] = glow
    art._over(img, layer)
    layer = np.zeros((n, n, 4), np.float32)
    layer[..., :3] = (shade[..., None] * np.array([0.9, 0.94, 1.0]))
    layer[..., 3] = ring
    art._over(img, layer)
    for a, col, s in ((-2.4, (80, 150, 255), 0.05), (-0.6, (80, 150, 255), 0.05), (1.9, (250, 200, 60), 0.065)):
        bx, by = cx + R * np.cos(a), cy + R * np.sin(a)
        ball = art.shaded_ball(int(W * s * 2 / SS) * SS // SS, col)
        ball = ball.resize((int(W * s * 2), int(W * s * 2)), Image.LANCZOS)
        img.alpha_composite(ball, (int(bx - ball.size[0] / 2), int(by - ball.size[1] / 2)))
    f = art.fit_font("MORROWGATE", W * 0.92, W * 0.1)
    art.paint_text(img, "MORROWGATE", f, cx, cy, top=(255, 255, 255), bottom=(150, 185, 230),
                   glow=(40, 120, 255, 200), glow_r=W * 0.02)
    f2 = art.fit_font("RECORD  \u00b7  REPLAY  \u00b7  RUN", W * 0.6, W * 0.03)
    art.paint_text(img, "RECORD  \u00b7  REPLAY  \u00b7  RUN", f2, cx, cy + W * 0.115, top=(220, 235, 255),
                   bottom=(170, 200, 240), glow=BLUE_GLOW)
    return art.finish(img, size, size)


def title_prompt():
    """TitleRogo.png, 15:8, drawn 15 x 8 at (0, -2.5): any pad button starts; Space and Enter are such keys."""
    w, h = 960, 512
    img = art.canvas(w, h)
    W, H = img.size
    f = art.fit_font("PRESS ANY BUTTON", W * 0.9, H * 0.085)
    art.paint_text(img, "PRESS ANY BUTTON", f, W / 2, H * 0.5, glow=BLUE_GLOW)
    items = [("txt", "or"), ("key", "Space"), ("txt", "/"), ("key", "Enter")]
    hh = art.fit_prompt(items, W * 0.6, H * 0.085)
    art.prompt_row(img, items, W / 2, H * 0.635, hh)
    return art.finish(img, w, h)


def number_atlas(cell=128):
    """Number.png: 11 equal square cells in one row, digits 0-9 then the decimal point; white glyphs."""
    w, h = cell * 11, cell
    img = art.canvas(w, h)
    C = cell * SS
    f = art.fit_font("0", C * 0.62, C * 0.7)
    for i in range(10):
        art.paint_text(img, str(i), f, C * i + C / 2, C / 2, top=(255, 255, 255), bottom=(225, 230, 240),
                       stroke=(10, 14, 26), stroke_w=int(C * 0.045), shadow=False)
    d = ImageDraw.Draw(img)
    r = C * 0.085
    px, py = C * 10 + C / 2, C / 2 + art.cap_height(f) / 2 - r
    d.ellipse([px - r - C * 0.04, py - r - C * 0.04, px + r + C * 0.04, py + r + C * 0.04], fill=(10, 14, 26, 230))
    d.ellipse([px - r, py - r, px + r, py + r], fill=(255, 255, 255, 255))
    # Screen digits blend with straight alpha, the digits over the alters with one / one minus source
    # alpha: transparent cells stay black so the latter shows no box, and edges keep their colour.
    return art.finish(img, w, h, bleed=False)


# ---------------------------------------------------------------- mode menu and frames


def mode_label(text):
    """Mode entries, 4:1, drawn 10 x 2.5; the cursor frame's box centres 0.125 units above the entry's
    centre, so the text sits there (v 0.45)."""
    w, h = 1024, 256
    img = art.canvas(w, h)
    W, H = img.size
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([W * 0.05, H * 0.2, W * 0.95, H * 0.7], radius=H * 0.12, fill=(8, 16, 40, 90))
    f = art.fit_font(text, W * 0.8, H * 0.3)
    art.paint_text(img, text, f, W / 2, H * 0.45, glow=BLUE_GLOW)
    return art.finish(img, w, h)


def mode_icon():
    """ModeIcon.png: hollow highlight frame. Drawn 11 x 2.25 in the menu and 11 x 4.5 by the pause
    cursor, both hanging from the same top edge; the box spans v 0.2..0.8 so it rings the entry in
    both (menu entry text at v 0.5 of the box, pause entry text at the box's centre)."""
    w, h = 1024, 256
    img = art.canvas(w, h)
    W, H = img.size
    y0, y1 = H * 0.2, H * 0.8
    x0, x1 = W * 0.012, W * 0.988
    glow = Image.new("L", img.size, 0)
    ImageDraw.Draw(glow).rounded_rectangle([x0, y0, x1, y1], radius=H * 0.16, outline=255, width=int(H * 0.06))
    g = np.asarray(glow.filter(ImageFilter.GaussianBlur(H * 0.05)), np.float32) / 255.0
    layer = np.zeros((H, W, 4), np.float32)
    layer[..., :3] = 1.0
    layer[..., 3] = np.clip(g * 1.2, 0, 0.7)
    art._over(img, layer)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([x0, y0, x1, y1], radius=H * 0.16, outline=(255, 255, 255, 255), width=int(H * 0.035))
    # Brighter corner brackets.
    L = W * 0.05
    t = int(H * 0.06)
    for (cx, cy, sx, sy) in ((x0, y0, 1, 1), (x1, y0, -1, 1), (x0, y1, 1, -1), (x1, y1, -1, -1)):
        d.line([(cx + sx * H * 0.1, cy), (cx + sx * L, cy)], fill=(255, 255, 255, 255), width=t)
        d.line([(cx, cy + sy * H * 0.1), (cx, cy + sy * H * 0.3)], fill=(255, 255, 255, 255), width=t)
    return art.finish(img, w, h)


def white_frame():
    """StageSelect/WhiteFrame.png, drawn 8.5 x 6.5 around the 8 x 6 screenshot: transparent centre."""
    w, h = 680, 520
    img = art.canvas(w, h)
    W, H = img.size
    d = ImageDraw.Draw(img)
    m = W * 0.004
    d.rounded_rectangle([m, m, W - m, H - m], radius=W * 0.03, outline=(255, 255, 255, 255), width=int(W * 0.034))
    d.rounded_rectangle([W * 0.03, H * 0.05, W * 0.97, H * 0.975], radius=W * 0.01, outline=(180, 190, 210, 255),
                        width=int(W * 0.006))
    return art.finish(img, w, h)


def arrow(direction):
    """Right.png / Left.png: chevrons on a 2:1 quad, white (the code greys them)."""
    w, h = 256, 128
    img = art.canvas(w, h)
    W, H = img.size
    d = ImageDraw.Draw(img)
    sgn = 1 if direction == "right" else -1
    cx = W / 2

    def pts(off, scale):
        tip = cx + sgn * (W * 0.16 * scale) + off
        back = cx - sgn * (W * 0.12 * scale) + off
        return [(back, H * (0.5 - 0.36 * scale)), (tip, H * 0.5), (back, H * (0.5 + 0.36 * scale))]

    d.polygon(pts(0, 1.12), fill=(20, 30, 60, 200))
    d.polygon(pts(0, 1.0), fill=(255, 255, 255, 255))
    return art.finish(img, w, h)


def back_arrow(size=128):
    """BackArrow.png: a return arrow (a U-turn to the left) beside the START prompt."""
    img = art.canvas(size, size)
    S = img.size[0]
    mask = Image.new("L", img.size, 0)
    d = ImageDraw.Draw(mask)
    lw = int(S * 0.13)
    d.arc([S * 0.34, S * 0.28, S * 0.86, S * 0.8], start=-90, end=90, fill=255, width=lw)
    d.rectangle([S * 0.3, S * 0.8 - lw, S * 0.6, S * 0.8], fill=255)
    d.rectangle([S * 0.42, S * 0.28, S * 0.6, S * 0.28 + lw], fill=255)
    d.polygon([(S * 0.08, S * 0.28 + lw / 2), (S * 0.44, S * 0.08), (S * 0.44, S * 0.48 + lw / 2 - S * 0.02)],
              fill=255)
    rim = mask.filter(ImageFilter.MaxFilter(2 * int(S * 0.035) + 1))
    dark = Image.new("RGBA", img.size, (20, 30, 60, 220))
    img.paste(dark, (0, 0), rim)
    white = Image.new("RGBA", img.size, (255, 255, 255, 255))
    img.paste(white, (0, 0), mask)
    return art.finish(img, size, size)


def diagonal(size=128):
    img = art.canvas(size, size)
    S = img.size[0]
    f = art.fit_font("/", S * 0.6, S * 0.72)
    art.paint_text(img, "/", f, S / 2, S / 2, stroke_w=int(S * 0.04), shadow=False)
    return art.finish(img, size, size)


def stage_placeholder(text, sub):
    """Stage_NULL.png / Stage_TextureNULL.png, 4:3, in place of a screenshot."""
    w, h = 640, 480
    img = art.canvas(w, h, (10, 16, 34, 255))
    W, H = img.size
    d = ImageDraw.Draw(img)
    for i in range(0, W, W // 16):
        d.line([(i, 0), (i, H)], fill=(22, 34, 64, 255), width=2)
    for j in range(0, H, H // 12):
        d.line([(0, j), (W, j)], fill=(22, 34, 64, 255), width=2)
    f = art.fit_font(text, W * 0.8, H * 0.1)
    art.paint_text(img, text, f, W / 2, H * 0.46, glow=BLUE_GLOW)
    f2 = art.fit_font(sub, W * 0.8, H * 0.045)
    art.paint_text(img, sub, f2, W / 2, H * 0.6, top=(170, 185, 210), bottom=(140, 155, 185), glow=None)
    return art.finish(img, w, h)


# ---------------------------------------------------------------- play HUD


def time_bar_bg():
    """TimeBarBG.png, 2:1, drawn 10 x 5 at (0, -6.5) and tinted by phase; blended premultiplied.
    The bar holds the icon's path (x -4..4 at y -6.2) and the marker dots below it."""
    w, h = 512, 256
    img = art.canvas(w, h)
    W, H = img.size
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([W * 0.06, H * 0.3, W * 0.94, H * 0.7], radius=H * 0.1, fill=(255, 255, 255, 170))
    d.rounded_rectangle([W * 0.07, H * 0.36, W * 0.93, H * 0.46], radius=H * 0.05, fill=(255, 255, 255, 235))
    return art.finish(img.filter(ImageFilter.GaussianBlur(SS)), w, h, premultiply=True)


def time_bar_frame():
    """TimeBar.png: the metal frame over the bar, with ticks every 5 seconds (icon x -4..4)."""
    w, h = 1024, 512
    img = art.canvas(w, h)
    W, H = img.size
    d = ImageDraw.Draw(img)
    box = [W * 0.055, H * 0.29, W * 0.945, H * 0.71]
    d.rounded_rectangle(box, radius=H * 0.1, outline=(15, 22, 40, 220), width=int(H * 0.03))
    d.rounded_rectangle(box, radius=H * 0.1, outline=(235, 240, 250, 255), width=int(H * 0.016))
    f = art.fit_font("30", W, H * 0.04)
    for k in range(7):
        x = W * (0.1 + 0.8 * k / 6)
        major = k % 2 == 0
        d.line([(x, H * 0.29), (x, H * (0.35 if major else 0.325))], fill=(235, 240, 250, 255),
               width=int(H * (0.012 if major else 0.008)))
        if major:
            art.paint_text(img, str(k * 5), f, x, H * 0.25, glow=None)
    return art.finish(img, w, h)


def time_bar_red():
    """TimeBar_Red2.png, 10.5:11, drawn at (0, -9.25): the bar (y -6.5) sits at v 0.25; only the top shows."""
    w, h = 420, 440
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    dx = (x - w / 2) / (w * 0.5)
    dy = (y - h * 0.25) / (h * 0.16)
    r = np.sqrt(dx ** 2 + dy ** 2)
    a = np.clip(1 - r, 0, 1) ** 1.4 * 0.85
    rgb = np.ones((h, w, 3), np.float32) * np.array([1.0, 0.12, 0.08], np.float32)
    rgb[..., 1] += 0.35 * np.clip(1 - r * 1.6, 0, 1)
    return art.to_image(np.clip(rgb, 0, 1), a)


def time_icon(size=128):
    """TimeIcon.png: a stopwatch riding along the bar; blended premultiplied."""
    img = art.canvas(size, size)
    S = img.size[0]
    d = ImageDraw.Draw(img)
    c, r = S / 2, S * 0.36
    cy = S * 0.55
    d.rectangle([c - S * 0.06, S * 0.06, c + S * 0.06, S * 0.2], fill=(20, 30, 60, 255))
    d.rectangle([c - S * 0.04, S * 0.08, c + S * 0.04, S * 0.2], fill=(255, 255, 255, 255))
    d.ellipse([c - r - S * 0.04, cy - r - S * 0.04, c + r + S * 0.04, cy + r + S * 0.04], fill=(20, 30, 60, 255))
    d.ellipse([c - r, cy - r, c + r, cy + r], fill=(255, 255, 255, 255))
    d.ellipse([c - r * 0.8, cy - r * 0.8, c + r * 0.8, cy + r * 0.8], fill=(40, 70, 130, 255))
    d.line([(c, cy), (c + r * 0.45, cy - r * 0.5)], fill=(255, 255, 255, 255), width=int(S * 0.06))
    d.line([(c, cy), (c, cy - r * 0.68)], fill=(255, 255, 255, 255), width=int(S * 0.045))
    return art.finish(img, size, size, premultiply=True)


def time_marker(size=64):
    """TimeMarker.png: white diamond with a dark rim, tinted by switch channel."""
    img = art.canvas(size, size)
    S = img.size[0]
    d = ImageDraw.Draw(img)
    c = S / 2
    for r, col in ((S * 0.34, (10, 14, 26, 230)), (S * 0.26, (255, 255, 255, 255))):
        d.polygon([(c, c - r), (c + r * 0.75, c), (c, c + r), (c - r * 0.75, c)], fill=col)
    return art.finish(img, size, size)


def hud_word(text, right=0.8):
    """RecordingWhite.png / RunWhite.png, drawn 5 x 5 at (-10, 7.5); the bouncing balls start at
    x -8.3, so the word ends at u 0.8."""
    w = h = 256
    img = art.canvas(w, h)
    W, H = img.size
    f = art.fit_font(text, W * 0.78, H * 0.11)
    art.paint_text(img, text, f, W * right, H * 0.5, align="right", glow=BLUE_GLOW)
    return art.finish(img, w, h)


def banner(lines, colour):
    """RecordStart/RecordEnd/RunStart.png: banners drawn 10 x 10 at (0, 5), a ribbon across the middle."""
    w = h = 512
    img = art.canvas(w, h)
    W, H = img.size
    y, x = np.mgrid[0:H, 0:W].astype(np.float32)
    v = y / H
    u = x / W
    fade = np.clip(np.minimum(u, 1 - u) / 0.12, 0, 1)
    band = ((v > 0.33) & (v < 0.67)).astype(np.float32) * fade
    edge = (((np.abs(v - 0.33) < 0.008) | (np.abs(v - 0.67) < 0.008))).astype(np.float32) * fade
    layer = np.zeros((H, W, 4), np.float32)
    layer[..., :3] = np.array([0.03, 0.05, 0.12])
    layer[..., 3] = band * 0.72
    art._over(img, layer)
    layer = np.zeros((H, W, 4), np.float32)
    layer[..., :3] = np.array(colour, np.float32) / 255.0
    layer[..., 3] = np.clip(edge + np.exp(-((v - 0.33) / 0.02) ** 2) * 0.5 * fade
                            + np.exp(-((v - 0.67) / 0.02) ** 2) * 0.5 * fade, 0, 1)
    art._over(img, layer)
    f = min((art.fit_font(s, W * 0.8, H * 0.1) for s in lines), key=art.cap_height)
    step = art.cap_height(f) * 1.55
    yy = H * 0.5 - step * (len(lines) - 1) / 2
    glow = tuple(colour) + (200,)
    for s in lines:
        art.paint_text(img, s, f, W / 2, yy, glow=glow)
        yy += step
    return art.finish(img, w, h)


def heartbeat():
    """Run.png: the banner's resting picture, a pulse line with READY."""
    w = h = 512
    img = art.canvas(w, h)
    W, H = img.size
    d = ImageDraw.Draw(img)
    pts = [(0.1, 0.5), (0.35, 0.5), (0.42, 0.36), (0.5, 0.66), (0.56, 0.42), (0.6, 0.5), (0.9, 0.5)]
    P = [(x * W, y * H) for x, y in pts]
    d.line(P, fill=(20, 30, 60, 220), width=int(W * 0.03), joint="curve")
    d.line(P, fill=(255, 255, 255, 255), width=int(W * 0.015), joint="curve")
    f = art.fit_font("READY", W * 0.6, H * 0.07)
    art.paint_text(img, "READY", f, W / 2, H * 0.76, glow=BLUE_GLOW)
    return art.finish(img, w, h)


def text_background():
    """TextBackGround.png: a dark translucent panel for text."""
    w, h = 512, 256
    img = art.canvas(w, h)
    W, H = img.size
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([W * 0.02, H * 0.04, W * 0.98, H * 0.96], radius=H * 0.12, fill=(8, 14, 34, 190),
                        outline=(190, 210, 240, 255), width=int(H * 0.02))
    return art.finish(img, w, h)


def rank_badges():
    """RankSABC.png: the four ranks in coloured badges."""
    w = h = 512
    img = art.canvas(w, h)
    W, H = img.size
    d = ImageDraw.Draw(img)
    cols = {"S": (250, 200, 60), "A": (230, 70, 70), "B": (70, 140, 240), "C": (80, 190, 100)}
    for i, (k, col) in enumerate(cols.items()):
        cx = W * (0.14 + 0.24 * i)
        r = W * 0.1
        d.ellipse([cx - r, H / 2 - r, cx + r, H / 2 + r], fill=(15, 20, 35, 255))
        d.ellipse([cx - r * 0.86, H / 2 - r * 0.86, cx + r * 0.86, H / 2 + r * 0.86], fill=col + (255,))
        f = art.fit_font(k, r, r * 0.9)
        art.paint_text(img, k, f, cx, H / 2, glow=None)
    return art.finish(img, w, h)


def white_button(letter, key=None, size=256):
    """Buttons/w_*.png: white pad-button icons for tinting, with the standing-in key under them."""
    img = art.canvas(size, size)
    S = img.size[0]
    d = ImageDraw.Draw(img)
    cy = S * (0.42 if key else 0.5)
    if letter == "START":
        d.rounded_rectangle([S * 0.1, cy - S * 0.16, S * 0.9, cy + S * 0.16], radius=S * 0.16,
                            outline=(255, 255, 255, 255), width=int(S * 0.05))
        f = art.fit_font("START", S * 0.6, S * 0.12)
    else:
        r = S * 0.3
        d.ellipse([S / 2 - r, cy - r, S / 2 + r, cy + r], outline=(255, 255, 255, 255), width=int(S * 0.05))
        f = art.fit_font(letter, S * 0.4, S * 0.26)
    art.paint_text(img, letter, f, S / 2, cy, stroke_w=int(S * 0.015), glow=None, shadow=False)
    if key:
        art.key_cap(img, S / 2, S * 0.86, S * 0.18, key)
    return art.finish(img, size, size)


def white_button_str(letter, words):
    """Buttons/w_str_*.png: a white button icon followed by words."""
    w, h = 512, 128
    img = art.canvas(w, h)
    W, H = img.size
    d = ImageDraw.Draw(img)
    r = H * 0.36
    cx = H * 0.5
    d.ellipse([cx - r, H / 2 - r, cx + r, H / 2 + r], outline=(255, 255, 255, 255), width=int(H * 0.06))
    f = art.fit_font(letter, r, r * 0.9)
    art.paint_text(img, letter, f, cx, H / 2, glow=None, shadow=False)
    f2 = art.fit_font(words, W - H * 1.2, H * 0.32)
    art.paint_text(img, words, f2, H * 1.05, H / 2, align="left", glow=None)
    return art.finish(img, w, h)
