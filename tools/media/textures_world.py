"""Pictures of the 3-D world: sky, metal surfaces, traps, balls, effects and particles."""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import art
from art import CHANNELS, SS


# ---------------------------------------------------------------- sky


def sky(w=2048, h=1024, seed=11):
    """Dark space panorama, seamless left to right (every noise field is periodic)."""
    rng = np.random.default_rng(seed)
    base = np.zeros((h, w, 3), np.float32)
    v = np.linspace(0, 1, h, dtype=np.float32)[:, None]
    # Deep navy, a little lighter towards the horizon band.
    band = np.exp(-((v - 0.5) / 0.28) ** 2)
    base[..., 0] = 0.010 + 0.012 * band
    base[..., 1] = 0.016 + 0.022 * band
    base[..., 2] = 0.045 + 0.055 * band
    n1 = art.fbm(h, w, seed + 1, octaves=7, base=0.5)
    n2 = art.fbm(h, w, seed + 2, octaves=7, base=0.35)
    n3 = art.fbm(h, w, seed + 3, octaves=5, base=0.25)
    # Two nebulae: violet-magenta and teal, shaped by thresholded noise.
    wisp = art.fbm(h, w, seed + 4, octaves=6, base=0.12, falloff=0.7)
    neb_a = np.clip((n1 - 0.47) / 0.3, 0, 1) ** 1.6 * (0.6 + 0.4 * band) * (0.35 + 1.1 * wisp)
    neb_b = np.clip((n2 - 0.5) / 0.3, 0, 1) ** 1.7 * (0.5 + 0.5 * band) * (0.35 + 1.1 * (1 - wisp))
    dust = np.clip((n3 - 0.45) / 0.5, 0, 1)
    base += neb_a[..., None] * np.array([0.30, 0.08, 0.36], np.float32)
    base += neb_b[..., None] * np.array([0.03, 0.22, 0.30], np.float32)
    base *= (0.75 + 0.25 * dust[..., None])
    # Stars: many faint points, fewer bright ones with a soft halo; drawn wrapped around the seam.
    img = np.zeros((h, w), np.float32)
    count = 5200
    xs = rng.uniform(0, w, count)
    ys = rng.uniform(0, h, count)
    mags = rng.power(6.0, count)  # most faint
    mags = 0.25 + 0.75 * (1 - mags) ** 3
    for x, y, m in zip(xs, ys, mags):
        xi, yi = int(x), int(y)
        img[yi % h, xi % w] += m
    halo = np.zeros_like(img)
    bright = rng.uniform(0, 1, count) > 0.985
    for x, y in zip(xs[bright], ys[bright]):
        xi, yi = int(x), int(y)
        halo[yi % h, xi % w] += 1.0
    # Periodic blur in frequency space keeps halos seamless across the left and right edges.
    fy = np.fft.fftfreq(h)[:, None]
    fx = np.fft.fftfreq(w)[None, :]

    def blur(a, s):
        return np.real(np.fft.ifft2(np.fft.fft2(a) * np.exp(-2 * np.pi**2 * ((fy * s) ** 2 + (fx * s) ** 2))))

    stars = blur(img, 0.7) * 3.2 + blur(halo, 2.5) * 14.0 + blur(halo, 0.9) * 6.0
    tint = rng.uniform(0, 1, (h, w)).astype(np.float32)
    star_rgb = np.stack([0.9 + 0.1 * tint, 0.92 + 0.0 * tint, 1.0 - 0.15 * tint], axis=-1)
    base += np.clip(stars, 0, 1.5)[..., None] * star_rgb
    return art.to_image(np.clip(base, 0, 1))


# ---------------------------------------------------------------- surfaces (tiles, one repeat per unit)


def metal_tile(seed, size=256, base=0.8, tint=(1, 1, 1), bevel_w=10, rivets=True, contrast=0.16):
    rgb = art.brushed_metal(size, size, seed, base=base, contrast=contrast, tint=tint)
    rgb = art.bevel(rgb, bevel_w)
    img = art.to_image(rgb)
    if rivets:
        d = ImageDraw.Draw(img)
        for cx in (bevel_w * 2.2, size - bevel_w * 2.2):
            for cy in (bevel_w * 2.2, size - bevel_w * 2.2):
                r = size * 0.022
                d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=tuple(int(255 * base * t * 0.62) for t in tint))
                d.ellipse([cx - r * 0.75, cy - r * 0.9, cx + r * 0.45, cy + r * 0.3],
                          fill=tuple(min(255, int(255 * base * t * 1.12)) for t in tint))
    return img


def floor_block():
    """Block.png: light brushed plate with a bevel; tinted by the code by phase."""
    return metal_tile(seed=21, base=0.84, bevel_w=12)


def iron_plate():
    return metal_tile(seed=22, base=0.62, bevel_w=8, contrast=0.22)


def coloured_block(name):
    c = np.array(CHANNELS[name], np.float32) / 255.0
    tint = 0.35 + 0.65 * c
    return metal_tile(seed=30 + len(name), base=0.9, tint=tuple(tint), bevel_w=12)


def channel_metal(name, size=256):
    """Red.png, Blue.png, ...: saturated channel colour with a brushed sheen (switch caps, items)."""
    c = np.array(CHANNELS[name], np.float32) / 255.0
    m = art.brushed_metal(size, size, 40 + len(name), base=0.8, contrast=0.22)
    rgb = c[None, None, :] * (0.55 + 0.6 * m) + 0.12 * (m[..., :1] - 0.5)
    rgb = art.bevel(rgb, 8, light=0.15, dark=0.2)
    return art.to_image(np.clip(rgb, 0, 1))


def black_metal(size=128):
    m = art.brushed_metal(size, size, 50, base=0.12, contrast=0.1)
    return art.to_image(art.bevel(m, 5, light=0.06, dark=0.06))


def gray_metal(size=128):
    return art.to_image(art.brushed_metal(size, size, 51, base=0.62, contrast=0.18))


def piston_trap(size=256):
    """Hazard-striped plate: pistons push, so they wear warning stripes (light, tinted by channel)."""
    rgb = art.brushed_metal(size, size, 60, base=0.86, contrast=0.12)
    y, x = np.mgrid[0:size, 0:size].astype(np.float32)
    stripes = ((x + y) / (size / 4.0)) % 1.0 < 0.5
    band = (y > size * 0.1) & (y < size * 0.9)
    rgb[stripes & band] *= 0.62
    rgb = art.bevel(rgb, 14, light=0.2, dark=0.25)
    img = art.to_image(rgb)
    d = ImageDraw.Draw(img)
    for yy in (size * 0.1, size * 0.9):
        d.line([(0, yy), (size, yy)], fill=(70, 70, 75), width=3)
    return img


def lift_trap(size=256):
    """Plate with upward chevrons: lifts carry the ball."""
    rgb = art.brushed_metal(size, size, 61, base=0.86, contrast=0.12, direction="y")
    rgb = art.bevel(rgb, 14, light=0.2, dark=0.25)
    img = art.to_image(rgb).convert("RGBA").resize((size * SS, size * SS), Image.LANCZOS)
    d = ImageDraw.Draw(img)
    s = size * SS
    for k in range(2):
        cy = s * (0.38 + 0.3 * k)
        pts = [(s * 0.22, cy + s * 0.1), (s * 0.5, cy - s * 0.12), (s * 0.78, cy + s * 0.1),
               (s * 0.78, cy + s * 0.2), (s * 0.5, cy - s * 0.02), (s * 0.22, cy + s * 0.2)]
        d.polygon(pts, fill=(150, 152, 160, 255))
    return art.finish_rgb(img, size, size)


def ghost_trap(size=256):
    """Glassy panes in a 2 x 2 grid: ghost blocks blink in and out of existence (tiles exactly)."""
    s = size * SS
    base = art.periodic_noise(s, s, s * 0.2, s * 0.2, 62)
    rgb = np.ones((s, s, 3), np.float32) * np.array([0.84, 0.9, 0.96], np.float32)
    rgb *= (0.9 + 0.1 * base)[..., None]
    img = art.to_image(rgb).convert("RGBA")
    d = ImageDraw.Draw(img)
    half = s / 2
    lw = int(s * 0.018)
    for gx in range(2):
        for gy in range(2):
            x0, y0 = gx * half, gy * half
            m = s * 0.045
            d.rounded_rectangle([x0 + m, y0 + m, x0 + half - m, y0 + half - m], radius=s * 0.04,
                                outline=(120, 150, 190, 255), width=lw)
            # A diagonal glint in each pane.
            d.line([(x0 + half * 0.25, y0 + half * 0.6), (x0 + half * 0.6, y0 + half * 0.25)],
                   fill=(250, 252, 255, 255), width=lw)
    return art.finish_rgb(img, size, size)


def sphere_metal(seed, base, tint, band=None, w=512, h=256):
    """Sphere texture (u around, v pole to pole), seamless in u."""
    rgb = art.brushed_metal(h, w, seed, base=base, contrast=0.2, tint=tint)
    if band is not None:
        v = np.linspace(0, 1, h)[:, None]
        mask = (np.abs(v - 0.5) < 0.045).astype(np.float32)
        edge = (np.abs(np.abs(v - 0.5) - 0.045) < 0.008).astype(np.float32)
        col = np.array(band, np.float32) / 255.0
        rgb = rgb * (1 - mask[..., None]) + mask[..., None] * col * (0.7 + 0.4 * rgb)
        rgb *= (1 - 0.5 * edge[..., None])
    return art.to_image(np.clip(rgb, 0, 1))


def iron_ball():
    """Alter ball: bright steel with a pale blue band (tinted by its diffuse colour)."""
    return sphere_metal(70, 0.78, (0.96, 0.98, 1.0), band=(150, 190, 255))


def iron_ball_main():
    """Main ball: darker polished steel with a gold band."""
    return sphere_metal(71, 0.7, (1.0, 0.98, 0.94), band=(245, 200, 70))


def iron_block():
    """Shooter body: dark riveted steel."""
    return metal_tile(seed=72, base=0.5, bevel_w=10, contrast=0.25)


# ---------------------------------------------------------------- effects and markers


def ring_picture(colour, size=256, radius=0.40, width=0.06):
    n = size * SS
    core = art.ring(n, n * radius, n * width, soft=1.5)
    glow = art.ring(n, n * radius, n * width * 3.0, soft=2.0) * 0.5
    a = np.clip(core + glow, 0, 1)
    col = np.array(colour, np.float32) / 255.0
    rgb = np.ones((n, n, 3), np.float32) * col
    rgb = rgb * (1 - core[..., None] * 0.5) + core[..., None] * 0.5  # whiter at the core
    # Drawn by the simple mesh draw, which blends one / one minus source alpha: premultiplied.
    return art.finish(art.to_image(rgb, a), size, size, premultiply=True)


def aura(colour=(255, 255, 255), w=256, h=256, seed=80):
    """Goal aura wall: u around the cylinder (seamless), v = 0 at the top: bright at the base."""
    v = np.linspace(0, 1, h, dtype=np.float32)[:, None]
    streak = art.periodic_noise(h, w, h * 0.6, 2.5, seed)
    streak2 = art.periodic_noise(h, w, h * 0.3, 1.2, seed + 1)
    a = (v ** 1.6) * (0.45 + 0.55 * streak) + 0.25 * (v ** 4) * streak2
    a += 0.6 * np.exp(-((1 - v) / 0.05) ** 2)  # a bright rim at the bottom
    a = np.clip(a, 0, 1)
    a[0, :] = 0  # clamped sampling: the top row must be empty
    col = np.array(colour, np.float32) / 255.0
    rgb = np.ones((h, w, 3), np.float32) * col
    rgb = rgb * (0.75 + 0.25 * streak[..., None])
    return art.to_image(np.clip(rgb, 0, 1), a)


def spark_bmp(size=64):
    """Additive spark: black is invisible."""
    n = size
    y, x = np.mgrid[0:n, 0:n].astype(np.float32)
    c = (n - 1) / 2
    dx, dy = (x - c) / c, (y - c) / c
    r = np.sqrt(dx * dx + dy * dy)
    core = np.clip(1 - r, 0, 1) ** 3
    cross = (np.exp(-(dx / 0.06) ** 2) + np.exp(-(dy / 0.06) ** 2)) * np.clip(1 - r, 0, 1) ** 2
    v = np.clip(core * 1.4 + cross * 0.7, 0, 1)
    rgb = np.stack([v, v * 0.95, v * 0.82], axis=-1)
    return art.to_image(rgb)


def spark_long_bmp(w=128, h=32):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    dx = (x - (w - 1) / 2) / ((w - 1) / 2)
    dy = (y - (h - 1) / 2) / ((h - 1) / 2)
    v = np.clip(1 - np.abs(dx), 0, 1) ** 1.5 * np.exp(-(dy / 0.28) ** 2)
    v = np.clip(v * 1.3, 0, 1)
    rgb = np.stack([v, v * 0.9, v * 0.7], axis=-1)
    return art.to_image(rgb)


def score_up(size=128):
    """Additive sparkle for collected items: a four-point star on black."""
    n = size
    y, x = np.mgrid[0:n, 0:n].astype(np.float32)
    c = (n - 1) / 2
    dx, dy = (x - c) / c, (y - c) / c
    r = np.sqrt(dx * dx + dy * dy)
    star = np.clip(1 - (np.abs(dx) ** 0.5 + np.abs(dy) ** 0.5) / 1.0, 0, 1) ** 1.5
    core = np.clip(1 - r / 0.35, 0, 1) ** 2
    v = np.clip(star * 1.5 + core, 0, 1)
    rgb = np.clip(np.stack([v, v * 0.92, v * 0.45 + 0.55 * core], axis=-1), 0, 1)
    # Alpha follows brightness (colour premultiplied): black stays invisible whether the blend
    # adds the colour or weighs it by alpha.
    return art.to_image(rgb, rgb.max(axis=-1))


def sign_marker(size=256):
    """Over the selected alter: a downward chevron in a ring, pale blue-white."""
    img = art.canvas(size, size)
    s = size * SS
    d = ImageDraw.Draw(img)
    lw = int(s * 0.06)
    d.ellipse([s * 0.08, s * 0.08, s * 0.92, s * 0.92], outline=(20, 40, 90, 230), width=lw + 8)
    d.ellipse([s * 0.1, s * 0.1, s * 0.9, s * 0.9], outline=(200, 225, 255, 255), width=lw)
    pts = [(s * 0.28, s * 0.34), (s * 0.72, s * 0.34), (s * 0.5, s * 0.72)]
    d.polygon(pts, fill=(20, 40, 90, 255))
    inner = [(s * 0.33, s * 0.38), (s * 0.67, s * 0.38), (s * 0.5, s * 0.65)]
    d.polygon(inner, fill=(235, 245, 255, 255))
    # Drawn by the simple mesh draw, which blends one / one minus source alpha: premultiplied.
    return art.finish(img, size, size, premultiply=True)


def crown(size=256):
    img = art.canvas(size, size)
    s = size * SS
    d = ImageDraw.Draw(img)
    base_y, top_y = s * 0.74, s * 0.26
    pts = [(s * 0.14, base_y), (s * 0.14, s * 0.36), (s * 0.32, s * 0.52), (s * 0.5, top_y),
           (s * 0.68, s * 0.52), (s * 0.86, s * 0.36), (s * 0.86, base_y)]
    d.polygon(pts, fill=(90, 55, 5, 255))
    inset = [(x + (s * 0.03 if x < s / 2 else -s * 0.03), y + s * 0.035) for x, y in pts]
    d.polygon(inset, fill=(250, 200, 50, 255))
    d.rectangle([s * 0.14, s * 0.66, s * 0.86, s * 0.78], fill=(90, 55, 5, 255))
    d.rectangle([s * 0.17, s * 0.68, s * 0.83, s * 0.755], fill=(230, 170, 30, 255))
    for cx, cy, col in ((s * 0.5, top_y + s * 0.02, (240, 60, 60)), (s * 0.14, s * 0.34, (60, 140, 255)),
                        (s * 0.86, s * 0.34, (60, 140, 255))):
        r = s * 0.05
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(255, 245, 200, 255))
        d.ellipse([cx - r * 0.7, cy - r * 0.7, cx + r * 0.7, cy + r * 0.7], fill=col + (255,))
    for cx in (s * 0.32, s * 0.5, s * 0.68):
        r = s * 0.035
        d.ellipse([cx - r, s * 0.717 - r, cx + r, s * 0.717 + r], fill=(200, 30, 40, 255))
    # Sheen across the upper half.
    sheen = Image.new("L", img.size, 0)
    ImageDraw.Draw(sheen).polygon([(s * 0.2, s * 0.4), (s * 0.8, s * 0.4), (s * 0.8, s * 0.5), (s * 0.2, s * 0.55)],
                                  fill=70)
    arr = np.asarray(img, np.float32)
    m = np.asarray(sheen.filter(ImageFilter.GaussianBlur(6)), np.float32)[..., None] / 255.0
    arr[..., :3] = arr[..., :3] * (1 - m) + 255 * m * (arr[..., 3:4] > 0)
    # Drawn by the simple mesh draw, which blends one / one minus source alpha: premultiplied.
    return art.finish(Image.fromarray(arr.astype(np.uint8), "RGBA"), size, size, premultiply=True)


def push_down(size=256):
    """Three stacked downward chevrons (a press effect)."""
    img = art.canvas(size, size)
    s = size * SS
    d = ImageDraw.Draw(img)
    for k, alpha in enumerate((110, 180, 255)):
        y = s * (0.18 + 0.22 * k)
        pts = [(s * 0.2, y), (s * 0.5, y + s * 0.2), (s * 0.8, y), (s * 0.8, y + s * 0.1), (s * 0.5, y + s * 0.3),
               (s * 0.2, y + s * 0.1)]
        d.polygon(pts, fill=(255, 255, 255, alpha))
    return art.finish(img, size, size)


def hud_ball(colour):
    return art.shaded_ball(64, colour)
