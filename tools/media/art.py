"""Drawing helpers shared by the texture generators.

Everything is drawn at SS times the final size and reduced at the end, so shapes get smooth edges.
Reductions work on premultiplied colour, and transparent pixels get the colour of the nearest art
("bleed"), so linear filtering in the game never pulls dark fringes into white art.
"""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_CONDENSED = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
SS = 2  # supersampling factor

WHITE = (255, 255, 255, 255)
INK = (12, 20, 40)  # dark blue outline under white text

# Channel colours of switches and traps: 01 blue, 02 red, 03 green, 04 purple, 05 yellow.
CHANNELS = {
    "blue": (40, 110, 255),
    "red": (235, 45, 45),
    "green": (40, 205, 80),
    "purple": (170, 60, 245),
    "yellow": (250, 215, 40),
}

# Pad button face colours, so the icons read at a glance.
PAD_COLOURS = {"A": (60, 180, 75), "B": (220, 60, 60), "X": (50, 120, 230), "Y": (235, 190, 40)}

_font_cache = {}


def font(px, condensed=False):
    key = (int(px), condensed)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(FONT_CONDENSED if condensed else FONT_BOLD, int(px))
    return _font_cache[key]


def canvas(w, h, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (w * SS, h * SS), colour)


# ---------------------------------------------------------------- finishing


def _premultiplied(img):
    a = np.asarray(img, dtype=np.float32) / 255.0
    a[..., :3] *= a[..., 3:4]
    return a


def _resize_float(arr, w, h):
    chans = []
    for c in range(arr.shape[2]):
        im = Image.fromarray(arr[..., c], mode="F").resize((w, h), Image.LANCZOS)
        chans.append(np.asarray(im))
    return np.clip(np.stack(chans, axis=-1), 0.0, 1.0)


def _box_blur(a, r):
    """Separable box blur of a 2-D float array, edges clamped."""
    for axis in (0, 1):
        pad = [(0, 0), (0, 0)]
        pad[axis] = (r + 1, r)
        p = np.pad(a, pad, mode="edge")
        c = np.cumsum(p, axis=axis, dtype=np.float64)
        if axis == 0:
            a = (c[2 * r + 1:, :] - c[: -2 * r - 1, :]) / (2 * r + 1)
        else:
            a = (c[:, 2 * r + 1:] - c[:, : -2 * r - 1]) / (2 * r + 1)
    return a.astype(np.float32)


def _bleed(pm):
    """Gives transparent pixels the colour of the art around them (normalised blur)."""
    out = pm.copy()
    alpha = pm[..., 3]
    rgb = np.zeros_like(pm[..., :3])
    known = alpha > 0.002
    rgb[known] = pm[..., :3][known] / alpha[known, None]
    filled = known.copy()
    weight = alpha.copy()
    acc = pm[..., :3].copy()
    for radius in (2, 6, 18, 54):
        wb = _box_blur(weight, radius)
        cb = np.stack([_box_blur(acc[..., c], radius) for c in range(3)], axis=-1)
        reach = (~filled) & (wb > 1e-5)
        rgb[reach] = cb[reach] / wb[reach, None]
        filled |= reach
        if filled.all():
            break
    rgb[~filled] = 1.0
    out[..., :3] = rgb  # straight colour everywhere
    return out


def finish(img, w, h, premultiply=False, bleed=True):
    """Reduces a supersampled picture to w x h. Straight alpha unless premultiply is set."""
    pm = _premultiplied(img)
    if pm.shape[1] != w or pm.shape[0] != h:
        pm = _resize_float(pm, w, h)
    if premultiply:
        out = pm
    elif bleed:
        out = _bleed(pm)
    else:
        out = pm.copy()
        a = out[..., 3:4]
        out[..., :3] = np.where(a > 0.002, out[..., :3] / np.maximum(a, 1e-6), 0.0)
    return Image.fromarray((np.clip(out, 0, 1) * 255.0 + 0.5).astype(np.uint8), "RGBA")


def finish_rgb(img, w, h):
    return img.convert("RGB").resize((w, h), Image.LANCZOS)


# ---------------------------------------------------------------- noise and metal


def periodic_noise(h, w, sigma_y, sigma_x, seed):
    """Smooth noise that tiles in both directions (white noise filtered in frequency space).
    sigma_* are feature sizes in pixels. Result normalised to 0..1."""
    rng = np.random.default_rng(seed)
    white = rng.standard_normal((h, w))
    fy = np.fft.fftfreq(h)[:, None]
    fx = np.fft.fftfreq(w)[None, :]
    filt = np.exp(-2.0 * (np.pi**2) * ((fy * sigma_y) ** 2 + (fx * sigma_x) ** 2))
    out = np.real(np.fft.ifft2(np.fft.fft2(white) * filt))
    out -= out.min()
    return out / max(out.max(), 1e-9)


def fbm(h, w, seed, octaves=6, base=0.5, falloff=0.55):
    """Fractal periodic noise: sum of periodic noise at halving feature sizes."""
    total = np.zeros((h, w))
    amp = 1.0
    size = base * min(h, w)
    norm = 0.0
    for i in range(octaves):
        total += amp * (periodic_noise(h, w, size, size, seed + 97 * i) - 0.5)
        norm += amp
        amp *= falloff
        size /= 2.0
    total = total / norm
    total -= total.min()
    return total / max(total.max(), 1e-9)


def brushed_metal(h, w, seed, base=0.78, contrast=0.16, tint=(1.0, 1.0, 1.0), direction="x"):
    """Seamless brushed metal, float RGB 0..1. Streaks run along `direction`."""
    if direction == "x":
        streak = periodic_noise(h, w, 0.6, w * 0.25, seed)
    else:
        streak = periodic_noise(h, w, h * 0.25, 0.6, seed)
    fine = periodic_noise(h, w, 0.5, 0.5, seed + 1)
    broad = periodic_noise(h, w, h * 0.3, w * 0.3, seed + 2)
    v = base + contrast * (streak - 0.5) * 1.6 + 0.05 * (fine - 0.5) + 0.08 * (broad - 0.5)
    v = np.clip(v, 0, 1)
    rgb = np.stack([v * tint[0], v * tint[1], v * tint[2]], axis=-1)
    return np.clip(rgb, 0, 1)


def to_image(rgb, alpha=None):
    rgb8 = (np.clip(rgb, 0, 1) * 255 + 0.5).astype(np.uint8)
    if alpha is None:
        return Image.fromarray(rgb8, "RGB")
    a8 = (np.clip(alpha, 0, 1) * 255 + 0.5).astype(np.uint8)
    return Image.fromarray(np.dstack([rgb8, a8]), "RGBA")


def bevel(rgb, width, light=0.18, dark=0.22):
    """Raised square plate edge on a tile: lighter top-left, darker bottom-right."""
    h, w, _ = rgb.shape
    out = rgb.copy()
    y = np.arange(h)[:, None]
    x = np.arange(w)[None, :]
    top = np.clip(1.0 - y / width, 0, 1)
    left = np.clip(1.0 - x / width, 0, 1)
    bottom = np.clip(1.0 - (h - 1 - y) / width, 0, 1)
    right = np.clip(1.0 - (w - 1 - x) / width, 0, 1)
    shade = light * np.maximum(top, left) - dark * np.maximum(bottom, right)
    out += shade[..., None]
    return np.clip(out, 0, 1)


# ---------------------------------------------------------------- text


def text_box(f, s):
    """Bounding box of s relative to the left end of its baseline."""
    return f.getbbox(s, anchor="ls")


def fit_font(s, max_w, max_h, condensed=False):
    """Largest font whose capital height is at most max_h and whose width is at most max_w."""
    px = max(int(max_h / 0.73), 4)
    while px > 4:
        f = font(px, condensed)
        x0, y0, x1, y1 = text_box(f, s)
        cap = -text_box(f, "H")[1]
        if x1 - x0 <= max_w and cap <= max_h:
            return f
        px -= max(1, px // 40)
    return font(4, condensed)


def cap_height(f):
    return -text_box(f, "H")[1]


def text_layer(size, s, f, cx, cy, align="centre"):
    """Mask of s with its capitals centred vertically on cy and placed by align at cx."""
    mask = Image.new("L", size, 0)
    d = ImageDraw.Draw(mask)
    x0, _, x1, _ = text_box(f, s)
    cap = cap_height(f)
    if align == "centre":
        left = cx - (x1 - x0) / 2 - x0
    elif align == "right":
        left = cx - x1
    else:
        left = cx - x0
    d.text((left, cy + cap / 2), s, font=f, fill=255, anchor="ls")
    return mask


def paint_text(img, s, f, cx, cy, align="centre", top=(255, 255, 255), bottom=(200, 215, 235),
               stroke=INK, stroke_w=None, glow=None, glow_r=None, shadow=True):
    """White-metal text: vertical gradient fill, dark outline, optional coloured glow."""
    W, H = img.size
    mask = text_layer((W, H), s, f, cx, cy, align)
    cap = cap_height(f)
    if stroke_w is None:
        stroke_w = max(1, int(cap * 0.07))
    m = np.asarray(mask, dtype=np.float32) / 255.0
    if glow is not None:
        r = glow_r if glow_r is not None else cap * 0.35
        g = np.asarray(mask.filter(ImageFilter.GaussianBlur(r)), dtype=np.float32) / 255.0
        g = np.clip(g * 1.6, 0, 1) * (glow[3] / 255.0 if len(glow) > 3 else 0.8)
        layer = np.zeros((H, W, 4), np.float32)
        layer[..., :3] = np.array(glow[:3], np.float32) / 255.0
        layer[..., 3] = g
        _over(img, layer)
    if stroke is not None and stroke_w > 0:
        grown = mask.filter(ImageFilter.MaxFilter(2 * stroke_w + 1))
        if shadow:
            grown = ImageChops_offset_max(grown, stroke_w // 2 + 1)
        s_a = np.asarray(grown.filter(ImageFilter.GaussianBlur(stroke_w * 0.35)), dtype=np.float32) / 255.0
        layer = np.zeros((H, W, 4), np.float32)
        layer[..., :3] = np.array(stroke[:3], np.float32) / 255.0
        layer[..., 3] = s_a * 0.85
        _over(img, layer)
    ys = np.nonzero(m.max(axis=1) > 0)[0]
    y0, y1 = (ys.min(), ys.max()) if len(ys) else (0, H)
    t = np.clip((np.arange(H, dtype=np.float32) - y0) / max(1, y1 - y0), 0, 1)[:, None]
    layer = np.zeros((H, W, 4), np.float32)
    for c in range(3):
        layer[..., c] = ((1 - t) * top[c] + t * bottom[c]) / 255.0
    layer[..., 3] = m
    _over(img, layer)
    return img


def ImageChops_offset_max(mask, off):
    """Outline grown a little towards the lower right, a soft drop shadow."""
    shifted = Image.new("L", mask.size, 0)
    shifted.paste(mask, (off, off))
    return Image.fromarray(np.maximum(np.asarray(mask), np.asarray(shifted)))


def _over(img, layer):
    """Composites a float RGBA layer (straight alpha) over img in place."""
    base = np.asarray(img, dtype=np.float32) / 255.0
    a_s = layer[..., 3:4]
    a_b = base[..., 3:4]
    a_o = a_s + a_b * (1 - a_s)
    rgb = (layer[..., :3] * a_s + base[..., :3] * a_b * (1 - a_s)) / np.maximum(a_o, 1e-6)
    out = np.concatenate([rgb, a_o], axis=-1)
    img.paste(Image.fromarray((np.clip(out, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA"))


def over_image(img, top):
    _over(img, np.asarray(top, dtype=np.float32) / 255.0)


# ---------------------------------------------------------------- prompt icons


def pad_button(img, cx, cy, diameter, letter):
    """Round pad button with its face colour and a white letter."""
    d = ImageDraw.Draw(img)
    r = diameter / 2
    col = PAD_COLOURS.get(letter, (120, 120, 130))
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(15, 18, 28, 255))
    r2 = r * 0.86
    d.ellipse([cx - r2, cy - r2, cx + r2, cy + r2], fill=col + (255,))
    r3 = r * 0.62
    hl = tuple(min(255, int(c * 1.25 + 30)) for c in col)
    d.ellipse([cx - r3 * 0.9, cy - r2 * 0.95, cx + r3 * 0.9, cy - r2 * 0.2], fill=hl + (110,))
    f = fit_font(letter, diameter * 0.6, diameter * 0.5)
    paint_text(img, letter, f, cx, cy, stroke=(10, 10, 10), stroke_w=max(1, int(diameter * 0.03)), shadow=False)
    return diameter


def start_button(img, cx, cy, height, label="START"):
    """Pill-shaped START button."""
    d = ImageDraw.Draw(img)
    f = fit_font(label, 10 * height, height * 0.38)
    x0, _, x1, _ = text_box(f, label)
    w = (x1 - x0) + height * 0.8
    d.rounded_rectangle([cx - w / 2, cy - height / 2, cx + w / 2, cy + height / 2], radius=height / 2,
                        fill=(15, 18, 28, 255))
    m = height * 0.08
    d.rounded_rectangle([cx - w / 2 + m, cy - height / 2 + m, cx + w / 2 - m, cy + height / 2 - m],
                        radius=height / 2 - m, fill=(70, 78, 96, 255))
    paint_text(img, label, f, cx, cy, stroke=None)
    return w


def key_cap(img, cx, cy, height, label):
    """Keyboard key: a square-cornered cap, so keys never look like pad buttons."""
    d = ImageDraw.Draw(img)
    f = fit_font(label, 10 * height, height * 0.40)
    x0, _, x1, _ = text_box(f, label)
    w = max(height, (x1 - x0) + height * 0.6)
    r = height * 0.16
    d.rounded_rectangle([cx - w / 2, cy - height / 2, cx + w / 2, cy + height / 2], radius=r, fill=(235, 238, 245, 255))
    m = height * 0.07
    d.rounded_rectangle([cx - w / 2 + m, cy - height / 2 + m, cx + w / 2 - m, cy + height / 2 - m * 2.4],
                        radius=r * 0.8, fill=(40, 46, 62, 255))
    paint_text(img, label, f, cx, cy - m * 0.7, stroke=None)
    return w


def stick_icon(img, cx, cy, height, label):
    """Analogue stick seen from above: a ring with a thumb pad and direction ticks."""
    d = ImageDraw.Draw(img)
    r = height / 2
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(15, 18, 28, 255))
    r1 = r * 0.88
    d.ellipse([cx - r1, cy - r1, cx + r1, cy + r1], fill=(60, 66, 82, 255))
    for ang in (0, 90, 180, 270):
        a = np.radians(ang)
        tip = (cx + np.cos(a) * r * 0.82, cy + np.sin(a) * r * 0.82)
        side = np.radians(ang + 90)
        base = (cx + np.cos(a) * r * 0.6, cy + np.sin(a) * r * 0.6)
        w = r * 0.14
        d.polygon([tip, (base[0] + np.cos(side) * w, base[1] + np.sin(side) * w),
                   (base[0] - np.cos(side) * w, base[1] - np.sin(side) * w)], fill=(220, 225, 235, 255))
    r2 = r * 0.45
    d.ellipse([cx - r2, cy - r2, cx + r2, cy + r2], fill=(30, 34, 46, 255), outline=(170, 178, 195, 255),
              width=max(1, int(r * 0.06)))
    f = fit_font(label, r2 * 1.2, r2 * 0.9)
    paint_text(img, label, f, cx, cy, stroke=None)
    return height


def measure_item(item, h):
    kind, label = item
    if kind in ("pad", "stick"):
        return h
    if kind == "start":
        f = fit_font(label, 10 * h, h * 0.38)
        x0, _, x1, _ = text_box(f, label)
        return (x1 - x0) + h * 0.8
    if kind == "key":
        f = fit_font(label, 10 * h, h * 0.40)
        x0, _, x1, _ = text_box(f, label)
        return max(h, (x1 - x0) + h * 0.6)
    f = font(int(h * 0.62 / 0.73))
    x0, _, x1, _ = text_box(f, label)
    return x1 - x0


def prompt_row(img, items, cx, cy, h, gap=None, align="centre"):
    """A row of pad buttons, keys and words, e.g. [A] / [Space] START. Returns its width."""
    gap = h * 0.28 if gap is None else gap
    widths = [measure_item(it, h) for it in items]
    total = sum(widths) + gap * (len(items) - 1)
    x = cx - total / 2 if align == "centre" else (cx if align == "left" else cx - total)
    for (kind, label), w in zip(items, widths):
        mid = x + w / 2
        if kind == "pad":
            pad_button(img, mid, cy, h, label)
        elif kind == "stick":
            stick_icon(img, mid, cy, h, label)
        elif kind == "start":
            start_button(img, mid, cy, h, label)
        elif kind == "key":
            key_cap(img, mid, cy, h, label)
        else:
            paint_text(img, label, font(int(h * 0.62 / 0.73)), mid, cy)
        x += w + gap
    return total


def prompt_width(items, h, gap=None):
    gap = h * 0.28 if gap is None else gap
    return sum(measure_item(it, h) for it in items) + gap * (len(items) - 1)


def fit_prompt(items, max_w, max_h):
    h = max_h
    while prompt_width(items, h) > max_w and h > 6:
        h *= 0.95
    return h


# ---------------------------------------------------------------- shapes


def soft_disc(size, radius, falloff=2.0):
    """Radial 0..1 profile centred in a size x size array."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float32)
    c = (size - 1) / 2
    r = np.sqrt((x - c) ** 2 + (y - c) ** 2) / radius
    return np.clip(1 - r, 0, 1) ** falloff


def ring(size, radius, width, soft=1.0):
    y, x = np.mgrid[0:size, 0:size].astype(np.float32)
    c = (size - 1) / 2
    r = np.sqrt((x - c) ** 2 + (y - c) ** 2)
    d = np.abs(r - radius) / width
    return np.clip(1 - d, 0, 1) ** soft


def shaded_ball(size, colour, seed=0, metal=True):
    """A lit sphere icon on transparency (for the HUD balls)."""
    n = size * SS
    y, x = np.mgrid[0:n, 0:n].astype(np.float32)
    c = (n - 1) / 2
    r = n * 0.46
    dx, dy = (x - c) / r, (y - c) / r
    rr = dx * dx + dy * dy
    inside = rr <= 1.0
    z = np.sqrt(np.clip(1 - rr, 0, 1))
    light = np.array([-0.45, -0.6, 0.66])
    light /= np.linalg.norm(light)
    lam = np.clip(dx * light[0] + dy * light[1] + z * light[2], 0, 1)
    specular = np.clip(dx * light[0] + dy * light[1] + z * light[2], 0, 1) ** 24
    col = np.array(colour, np.float32) / 255.0
    rgb = col[None, None, :] * (0.28 + 0.8 * lam[..., None]) + specular[..., None] * 0.9
    rim = np.clip((rr - 0.75) / 0.25, 0, 1) ** 2
    rgb = rgb * (1 - 0.35 * rim[..., None])
    edge = np.clip((1.0 - np.sqrt(rr)) * r / 1.5, 0, 1)
    img = to_image(np.clip(rgb, 0, 1), edge * inside)
    return finish(img, size, size)
