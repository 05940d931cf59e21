"""One PNG showing every picture under media/Texture, each on a checkerboard with its name and size."""

import pathlib

from PIL import Image, ImageDraw

import art

CELL = 200
LABEL = 34
COLUMNS = 10


def _checker(w, h, step=10):
    img = Image.new("RGB", (w, h), (40, 44, 52))
    d = ImageDraw.Draw(img)
    for y in range(0, h, step):
        for x in range((y // step) % 2 * step, w, 2 * step):
            d.rectangle([x, y, x + step - 1, y + step - 1], fill=(58, 62, 72))
    return img


def contact_sheet(texture_dir, out_path):
    files = sorted(p for p in pathlib.Path(texture_dir).rglob("*") if p.suffix.lower() in (".png", ".bmp"))
    rows = (len(files) + COLUMNS - 1) // COLUMNS
    sheet = Image.new("RGB", (COLUMNS * CELL, rows * (CELL + LABEL) + 50), (18, 20, 26))
    d = ImageDraw.Draw(sheet)
    d.text((10, 12), f"MORROWGATE media: {len(files)} pictures (checkerboard = transparent)", font=art.font(22),
           fill=(230, 235, 245))
    back = _checker(CELL - 12, CELL - 12)
    for i, path in enumerate(files):
        x = (i % COLUMNS) * CELL
        y = 50 + (i // COLUMNS) * (CELL + LABEL)
        sheet.paste(back, (x + 6, y + 6))
        img = Image.open(path).convert("RGBA")
        w, h = img.size
        scale = min((CELL - 12) / w, (CELL - 12) / h)
        thumb = img.resize((max(1, int(w * scale)), max(1, int(h * scale))), Image.LANCZOS)
        ox = x + 6 + (CELL - 12 - thumb.size[0]) // 2
        oy = y + 6 + (CELL - 12 - thumb.size[1]) // 2
        sheet.paste(thumb, (ox, oy), thumb)
        name = str(path.relative_to(texture_dir))
        f = art.font(13)
        while f.getlength(name) > CELL - 8 and f.size > 8:
            f = art.font(f.size - 1)
        d.text((x + 4, y + CELL), name, font=f, fill=(225, 230, 240))
        d.text((x + 4, y + CELL + 16), f"{w} x {h}", font=art.font(11), fill=(150, 160, 180))
    out_path.parent.mkdir(parents=True, exist_ok=True)
    sheet.save(out_path, optimize=True)
    print(f"  contact sheet: {out_path} ({len(files)} pictures)")
