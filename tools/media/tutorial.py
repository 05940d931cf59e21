"""Tutorial pages, 4:3, at the size the panel shows them: 12 x 9 units, 384 x 288 pixels at 960 x 540.
Each page is a title, a picture of its stage as the game draws it, three or four short lines and the
button to go on. Pages 0-2 belong to tutorial stage 1, 3 to stage 2, 4-5 to stage 3, 6-7 to stage 4,
8 to stage 5.

The pictures come from the game's own renderer: tools/tutorial_pictures plays each tutorial stage
by its shipped solution (and two short plays of its own) and writes, at chosen moments, the frame as
the player sees it (960 x 540, HUD and all), the field drawn again from the page's own camera without
the HUD, and where the balls, goal, switches, traps, bullets, items and time marks stand in them. tools/tutorial_pages.sh runs it and
then this module through generate.py --only tutorial.
"""

import pathlib

import numpy as np
from PIL import Image, ImageDraw

import art
from art import SS

W0, H0 = 384, 288
A = ("pad", "A")
SPACE = ("key", "Space")
START = ("start", "START")
ENTER = ("key", "Enter")
SL = ("txt", "/")
LSTICK = ("stick", "L")
RSTICK = ("stick", "R")

# Caption colours: plain, the main ball's red, the alters' cyan, and the channels of switch 01 and 02.
PLAIN = ((235, 240, 250), (200, 212, 235))
RED = ((255, 190, 180), (240, 90, 80))
CYAN = ((200, 250, 255), (90, 220, 255))
BLUE = ((190, 210, 255), (110, 150, 255))
GOLD = ((255, 240, 170), (240, 190, 50))


def t(s):
    return ("txt", s)


class Shots:
    """The pictures tutorial_pictures wrote into a folder."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)

    def frame(self, name):
        return Image.open(self.folder / f"{name}.ppm").convert("RGB")

    def field(self, name):
        return Image.open(self.folder / f"{name}-field.ppm").convert("RGB")

    def marks(self, name, field=True):
        """(class, tag, x, y, drawn) of the field picture's objects, or of the frame's time bar."""
        out = []
        for line in (self.folder / (f"{name}-field.txt" if field else f"{name}.txt")).read_text().splitlines():
            cls, tag, x, y, shown = line.split()
            x, y = int(x), int(y)
            # Points behind the camera come out as huge unsigned numbers.
            if x > 1 << 30:
                x -= 1 << 32
            if y > 1 << 30:
                y -= 1 << 32
            out.append((cls, tag, x, y, shown == "1"))
        return out

    def mark(self, name, cls, tag=None, nth=0, field=True):
        """Where the nth object of the class (and tag) stands, those drawn counted first."""
        found = [(not shown, x, y) for c, g, x, y, shown in self.marks(name, field)
                 if c == cls and (tag is None or g == tag)]
        found.sort(key=lambda f: f[0])
        return found[nth][1:]


class Page:
    def __init__(self, title, index, count):
        self.img = art.canvas(W0, H0)
        self.lines = []
        d = ImageDraw.Draw(self.img)
        s = SS
        d.rounded_rectangle([2 * s, 2 * s, (W0 - 2) * s, (H0 - 2) * s], radius=11 * s, fill=(6, 12, 30, 235),
                            outline=(150, 180, 230, 255), width=2 * s)
        d.rounded_rectangle([3 * s, 3 * s, (W0 - 3) * s, 38 * s], radius=10 * s, fill=(20, 50, 110, 255))
        d.rectangle([3 * s, 24 * s, (W0 - 3) * s, 38 * s], fill=(20, 50, 110, 255))
        d.line([(3 * s, 38 * s), ((W0 - 3) * s, 38 * s)], fill=(150, 180, 230, 255), width=s)
        f = art.fit_font(title, 300 * s, 16 * s)
        art.paint_text(self.img, title, f, 14 * s, 20.5 * s, align="left", glow=None)
        pf = art.fit_font("9/9", 60 * s, 11 * s)
        art.paint_text(self.img, f"{index}/{count}", pf, (W0 - 14) * s, 20.5 * s, align="right",
                       top=(190, 210, 240), bottom=(160, 185, 225), glow=None)

    # ---- the picture

    def picture(self, img, crop, box):
        """Pastes the crop (x0, y0, x1, y1 in the shot's pixels) of a shot into the box (page pixels),
        framed; returns the mapping of shot pixels to page pixels."""
        x0, y0, x1, y1 = box
        w, h = int(round((x1 - x0) * SS)), int(round((y1 - y0) * SS))
        part = img.crop(tuple(int(round(v)) for v in crop)).resize((w, h), Image.LANCZOS).convert("RGBA")
        mask = Image.new("L", (w, h), 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=5 * SS, fill=255)
        self.img.paste(part, (int(round(x0 * SS)), int(round(y0 * SS))), mask)
        ImageDraw.Draw(self.img).rounded_rectangle([x0 * SS, y0 * SS, x1 * SS, y1 * SS], radius=5 * SS,
                                                   outline=(110, 135, 185, 255), width=SS)
        sx = (x1 - x0) / (crop[2] - crop[0])
        sy = (y1 - y0) / (crop[3] - crop[1])
        return lambda p: (x0 + (p[0] - crop[0]) * sx, y0 + (p[1] - crop[1]) * sy)

    def caption(self, s, x, y, colour=PLAIN, size=8.5, align="centre", inside=None):
        """A short word over a picture; kept inside the box given, when one is."""
        f = art.fit_font(s, W0 * SS, size * SS)
        if inside:
            x0, _, x1, _ = art.text_box(f, s)
            w = (x1 - x0) / SS + 4
            left = {"centre": x - w / 2, "left": x, "right": x - w}[align]
            left = min(max(left, inside[0] + 2), inside[2] - 2 - w)
            x = {"centre": left + w / 2, "left": left, "right": left + w}[align]
            y = min(max(y, inside[1] + size), inside[3] - size)
        art.paint_text(self.img, s, f, x * SS, y * SS, align=align, top=colour[0], bottom=colour[1], glow=None,
                       stroke=(0, 0, 0), stroke_w=max(2, int(size * SS * 0.22)))

    def path(self, pts, colour=(255, 255, 255)):
        """A dashed way with an arrow head, over the picture."""
        d = ImageDraw.Draw(self.img)
        P = [(x * SS, y * SS) for x, y in pts]
        dash = 5 * SS
        for (x0, y0), (x1, y1) in zip(P, P[1:]):
            n = max(2, int(np.hypot(x1 - x0, y1 - y0) / dash))
            for k in range(0, n, 2):
                a0, a1 = k / n, min(1, (k + 1) / n)
                seg = [(x0 + (x1 - x0) * a0, y0 + (y1 - y0) * a0), (x0 + (x1 - x0) * a1, y0 + (y1 - y0) * a1)]
                d.line(seg, fill=(0, 0, 0, 160), width=4 * SS)
                d.line(seg, fill=colour + (240,), width=2 * SS)
        (xa, ya), (xb, yb) = P[-2], P[-1]
        ang = np.arctan2(yb - ya, xb - xa)
        s = 7 * SS
        d.polygon([(xb, yb), (xb - s * np.cos(ang - 0.5), yb - s * np.sin(ang - 0.5)),
                   (xb - s * np.cos(ang + 0.5), yb - s * np.sin(ang + 0.5))], fill=colour + (255,),
                  outline=(0, 0, 0, 255))

    def between(self, y=97):
        """A small arrow in the gap between the two pictures: from the one to the other."""
        d = ImageDraw.Draw(self.img)
        x = (LEFT[2] + RIGHT[0]) / 2
        pts = [((x - 5) * SS, (y - 7) * SS), ((x + 5) * SS, y * SS), ((x - 5) * SS, (y + 7) * SS)]
        d.polygon(pts, fill=(255, 255, 255, 255), outline=(0, 0, 0, 255))

    # ---- the words

    def line(self, items):
        """Queues a line of text and icons; done() draws all lines at one common size."""
        self.lines.append(items)

    def footer(self, word):
        art.prompt_row(self.img, [A, SL, SPACE, t(word)], (W0 - 12) * SS, 268 * SS, 19 * SS, align="right")

    def _draw_lines(self):
        if not self.lines:
            return
        hh = min(art.fit_prompt(items, (W0 - 28) * SS, 20 * SS) for items in self.lines)
        step = 24 if len(self.lines) >= 4 else 27
        y = 202 - step * (len(self.lines) - 1) / 2
        for items in self.lines:
            art.prompt_row(self.img, items, 14 * SS, y * SS, hh, align="left")
            y += step

    def done(self):
        self._draw_lines()
        return art.finish(self.img, W0, H0)


# The picture's place on a page: below the title, above the words.
BOX = (10, 44, W0 - 10, 150)


def fit_crop(points, aspect, margin, size=(960, 540), least=0):
    """The smallest crop of the given aspect that holds the points with a margin (shot pixels) and is at
    least `least` wide, moved inside the shot."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    x0, x1 = min(xs) - margin, max(xs) + margin
    y0, y1 = min(ys) - margin, max(ys) + margin
    w = max(x1 - x0, (y1 - y0) * aspect, least)
    h = w / aspect
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    w, h = min(w, size[0]), min(h, size[1])
    left = min(max(cx - w / 2, 0), size[0] - w)
    top = min(max(cy - h / 2, 0), size[1] - h)
    return (left, top, left + w, top + h)


def aspect(box):
    return (box[2] - box[0]) / (box[3] - box[1])


# Two pictures side by side, and the gap between them.
LEFT = (10, 44, 188, 150)
RIGHT = (196, 44, 374, 150)


def field_picture(p, shots, name, box, keep, margin=40, least=0):
    """The field picture of a shot cropped around the marks named in keep (class, tag) and pasted into
    the box; returns where a mark lands on the page."""
    points = [shots.mark(name, cls, tag) for cls, tag in keep]
    crop = fit_crop(points, aspect(box), margin, least=least)
    to_page = p.picture(shots.field(name), crop, box)
    return lambda cls, tag=None, nth=0: to_page(shots.mark(name, cls, tag, nth))


def page0(shots):
    p = Page("HOW TO PLAY", 1, 3)
    keep = [("Player", "0"), ("AlterPlayer", "1"), ("GoalObject", None)]
    at = field_picture(p, shots, "tutorial1-main", BOX, keep, margin=45)
    ball, goal = at("Player"), at("GoalObject")
    p.path([(ball[0] + 16, ball[1] - 2), ((ball[0] + goal[0]) / 2, ball[1] - 16), (goal[0] - 20, goal[1] + 2)])
    p.caption("MAIN BALL", ball[0] - 14, ball[1] + 2, RED, align="right", inside=BOX)
    p.caption("GOAL", goal[0], goal[1] + 24, inside=BOX)
    p.line([t("Roll the main ball to the goal.")])
    p.line([t("Move:"), LSTICK, SL, ("key", "W A S D")])
    p.line([t("Camera:"), RSTICK, SL, ("key", "I J K L")])
    p.footer("NEXT")
    return p.done()


def page1(shots):
    p = Page("RECORD AN ALTER", 2, 3)
    keep = [("Player", "0"), ("AlterPlayer", "1"), ("GoalObject", None)]
    at = field_picture(p, shots, "tutorial1-record", BOX, keep, margin=45)
    alter = at("AlterPlayer", "1")
    p.caption("ALTER 1", alter[0] + 16, alter[1] + 12, CYAN, align="left", inside=BOX)
    # The HUD's word for a recording, from the frame the player saw.
    p.picture(shots.frame("tutorial1-record"), (70, 2, 310, 56), (BOX[0] + 4, BOX[1] + 4, BOX[0] + 124, BOX[1] + 31))
    p.line([t("The marked alter is selected.")])
    p.line([A, SL, SPACE, t("starts its recording.")])
    p.line([t("Steer it:"), LSTICK, SL, ("key", "W A S D")])
    p.line([A, SL, SPACE, t("again stops it: 30 s at most.")])
    p.footer("NEXT")
    return p.done()


def page2(shots):
    p = Page("RUN TO THE GOAL", 3, 3)
    keep = [("Player", "0"), ("AlterPlayer", "1"), ("GoalObject", None)]
    at = field_picture(p, shots, "tutorial1-run", BOX, keep, margin=45)
    ball, alter, goal = at("Player"), at("AlterPlayer", "1"), at("GoalObject")
    p.path([(ball[0] + 16, ball[1] - 2), (goal[0] - 20, goal[1] + 2)], colour=(255, 170, 150))
    p.caption("MAIN BALL", ball[0] - 14, ball[1] - 2, RED, align="right", inside=BOX)
    p.caption("ALTER: REPLAY", alter[0] + 16, alter[1] + 12, CYAN, align="left", inside=BOX)
    p.line([t("Then the main ball is selected.")])
    p.line([A, SL, SPACE, t("runs it, 30 seconds at most.")])
    p.line([t("The alters replay as you run.")])
    p.line([t("Pause:"), START, SL, ENTER])
    p.footer("CLOSE")
    return p.done()


def page3(shots):
    p = Page("SWITCHES", 1, 1)
    keep = [("SwitchTrap", "01"), ("GoastTrap", "01")]
    before = field_picture(p, shots, "tutorial2-before", LEFT, keep, margin=72)
    after = field_picture(p, shots, "tutorial2-switch", RIGHT, keep + [("AlterPlayer", "1")], margin=48)
    p.between()
    s, g = before("SwitchTrap", "01"), before("GoastTrap", "01")
    p.caption("SWITCH", s[0] + 18, s[1] + 2, BLUE, align="left", inside=LEFT)
    p.caption("GHOST BLOCK", g[0] - 16, g[1] - 2, BLUE, align="right", inside=LEFT)
    a, g2 = after("AlterPlayer", "1"), after("GoastTrap", "01")
    p.caption("ALTER ON IT", a[0] + 16, a[1] + 6, CYAN, align="left", inside=RIGHT)
    p.caption("OPEN", g2[0] + 18, g2[1] - 2, BLUE, align="left", inside=RIGHT)
    p.line([t("Alters press switches they roll onto.")])
    p.line([t("A switch moves the traps of its colour:")])
    p.line([t("lifts, pistons and ghost blocks.")])
    p.footer("CLOSE")
    return p.done()


def page4(shots):
    p = Page("WORK TOGETHER", 1, 2)
    keep = [("AlterPlayer", "1"), ("AlterPlayer", "2"), ("SwitchTrap", "02"), ("GoastTrap", "01")]
    at = field_picture(p, shots, "tutorial3-together", BOX, keep, margin=50)
    a1, a2 = at("AlterPlayer", "1"), at("AlterPlayer", "2")
    p.caption("ALTER 1: REPLAY", a1[0], a1[1] + 22, CYAN, inside=BOX)
    p.caption("ALTER 2: REC", a2[0] + 16, a2[1] + 8, CYAN, align="left", inside=BOX)
    p.line([t("Recorded alters replay their moves")])
    p.line([t("while you record the next alter,")])
    p.line([t("and again during the run.")])
    p.footer("NEXT")
    return p.done()


def page5(shots):
    p = Page("THE TIME BAR", 2, 2)
    # The bar as the HUD draws it (10 x 5 units at (0, -6.5)): its scale, frame, icon, marks and dots.
    box = (34, 44, 350, 134)
    crop = fit_crop([(300, 418), (660, 522)], aspect(box), 0)
    to_page = p.picture(shots.frame("tutorial3-timing"), crop, box)
    blue = to_page(shots.mark("tutorial3-timing", "TimeMarker", "01", field=False))
    red = to_page(shots.mark("tutorial3-timing", "TimeMarker", "02", field=False))
    p.caption("01 PRESSED, THEN HELD", blue[0] - 10, 143, BLUE, align="left")
    p.caption("02 PRESSED", red[0] - 10, 156, RED, align="left")
    p.line([t("The bar runs with each recording and run.")])
    p.line([t("Marks show when switches were pressed:")])
    p.line([t("use them to time the next alter.")])
    p.footer("CLOSE")
    return p.done()


def page6(shots):
    p = Page("FAILING", 1, 2)
    fall = field_picture(p, shots, "tutorial4-fall", LEFT, [("Player", "0")], margin=60)
    ball = fall("Player")
    p.caption("FALL", ball[0] - 26, ball[1] + 2, RED, align="right", inside=LEFT)
    names = [(c, g) for c, g, _, _, _ in shots.marks("tutorial4-bullets") if c == "Bullet"]
    bullets = sorted(shots.mark("tutorial4-bullets", "Bullet", None, n) for n in range(len(names)))
    ball = shots.mark("tutorial4-bullets", "Player", "0")
    # The bullet over the bridge: the one nearest the ball.
    near = min(bullets, key=lambda b: abs(b[0] - ball[0]))
    crop = fit_crop([ball, near, shots.mark("tutorial4-bullets", "ShotTrap")], aspect(RIGHT), 36)
    to_page = p.picture(shots.field("tutorial4-bullets"), crop, RIGHT)
    shooter, bullet = to_page(shots.mark("tutorial4-bullets", "ShotTrap")), to_page(near)
    p.caption("SHOOTER", shooter[0], shooter[1] + 20, inside=RIGHT)
    p.caption("BULLET", bullet[0] + 8, bullet[1] - 12, inside=RIGHT)
    p.line([t("A fall or a bullet hit fails the attempt,")])
    p.line([t("and so does a run over 30 seconds.")])
    p.line([t("All restart; the recordings stay.")])
    p.footer("NEXT")
    return p.done()


def page7(shots):
    p = Page("PAUSE AND RETRY", 2, 2)
    # The pause's entries as the game draws them: Resume, Retry with the cursor, the way back.
    box = (92, 44, 292, 150)
    p.picture(shots.frame("tutorial4-pause"), fit_crop([(330, 235), (630, 415)], aspect(box), 0), box)
    p.line([START, SL, ENTER, t("pauses the game.")])
    p.line([LSTICK, SL, ("key", "W"), ("key", "S"), t("chooses an entry,")])
    p.line([A, SL, SPACE, t("confirms it.")])
    p.line([t("RETRY starts the stage afresh.")])
    p.footer("CLOSE")
    return p.done()


def page8(shots):
    p = Page("SCORE", 1, 1)
    keep = [("Player", "0"), ("GoalObject", None), ("ScoreUpItem", None)]
    at = field_picture(p, shots, "tutorial5-items", BOX, keep, margin=50)
    items = [at("ScoreUpItem", None, n) for n in range(3)]
    low = max(items, key=lambda i: i[1])
    p.caption("ITEMS", low[0] + 14, low[1] + 8, GOLD, align="left", inside=BOX)
    p.caption("+ FAST CLEAR", BOX[0] + 8, BOX[1] + 14, GOLD, size=10, align="left", inside=BOX)
    p.line([t("Collect the yellow items and reach")])
    p.line([t("the goal fast for a higher score.")])
    p.line([t("This is the last tutorial stage!")])
    p.footer("CLOSE")
    return p.done()


PAGES = [page0, page1, page2, page3, page4, page5, page6, page7, page8]


def b_button():
    """Tutorial/Bbutton.png: the B button and the key that stands in for it."""
    size = 256
    img = art.canvas(size, size)
    S = img.size[0]
    art.prompt_row(img, [("pad", "B"), SL, ("key", "X")], S / 2, S / 2, S * 0.3)
    return art.finish(img, size, size)


# The shot each page's picture was taken at, whose frame docs/tutorial-pages.png sets beside it.
FRAMES = ["tutorial1-main", "tutorial1-record", "tutorial1-run", "tutorial2-switch", "tutorial3-together",
          "tutorial3-timing", "tutorial4-bullets", "tutorial4-pause", "tutorial5-items"]
STAGE_OF_PAGE = [1, 1, 1, 2, 3, 3, 4, 4, 5]


def pages_sheet(page_dir, shots, out_path):
    """Each page beside the frame of its stage as the player saw it at the moment of the page's picture."""
    fw, fh, gap, head = 512, 288, 8, 22
    width = gap + W0 + gap + fw + gap
    sheet = Image.new("RGB", (width, gap + len(FRAMES) * (head + fh + gap)), (18, 20, 26))
    d = ImageDraw.Draw(sheet)
    y = gap
    for n, name in enumerate(FRAMES):
        d.text((gap, y + 3), f"Tutorial_{n}.png, tutorial stage {STAGE_OF_PAGE[n]}", font=art.font(14),
               fill=(225, 230, 240))
        d.text((2 * gap + W0, y + 3), "the stage in play at that moment", font=art.font(14), fill=(150, 160, 180))
        y += head
        page = Image.open(pathlib.Path(page_dir) / f"Tutorial_{n}.png").convert("RGBA")
        frame = shots.frame(name)
        # The page over the frame's own picture, as the panel lies over the field.
        back = frame.crop((576, 6, 960, 294)).convert("RGBA")
        back.alpha_composite(page)
        sheet.paste(back.convert("RGB"), (gap, y))
        sheet.paste(frame.resize((fw, fh), Image.LANCZOS), (2 * gap + W0, y))
        y += fh + gap
    out_path.parent.mkdir(parents=True, exist_ok=True)
    sheet.save(out_path, optimize=True)
    print(f"  {out_path} {sheet.size[0]}x{sheet.size[1]}")
