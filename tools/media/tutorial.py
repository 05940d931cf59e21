"""Tutorial pages, 4:3. The panel is drawn 12 x 9 units (384 x 288 pixels at 960 x 540), so text
is large and short: a title, a small diagram, three or four lines and the button to go on.
Pages 0-2 belong to tutorial stage 1, 3 to stage 2, 4-5 to stage 3, 6-7 to stage 4, 8 to stage 5."""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import art
from art import CHANNELS, SS

W0, H0 = 1024, 768
A = ("pad", "A")
SPACE = ("key", "Space")
START = ("start", "START")
ENTER = ("key", "Enter")
SL = ("txt", "/")
LSTICK = ("stick", "L")
RSTICK = ("stick", "R")


def t(s):
    return ("txt", s)


class Page:
    def __init__(self, title, index, count):
        self.img = art.canvas(W0, H0)
        self.W, self.H = self.img.size
        self.lines = []
        W, H = self.W, self.H
        d = ImageDraw.Draw(self.img)
        d.rounded_rectangle([W * 0.01, H * 0.01, W * 0.99, H * 0.99], radius=W * 0.03, fill=(6, 12, 30, 235),
                            outline=(150, 180, 230, 255), width=int(W * 0.006))
        d.rounded_rectangle([W * 0.01, H * 0.01, W * 0.99, H * 0.15], radius=W * 0.03, fill=(20, 50, 110, 255))
        d.rectangle([W * 0.01, H * 0.1, W * 0.99, H * 0.15], fill=(20, 50, 110, 255))
        d.line([(W * 0.01, H * 0.15), (W * 0.99, H * 0.15)], fill=(150, 180, 230, 255), width=int(W * 0.004))
        f = art.fit_font(title, W * 0.78, H * 0.058)
        art.paint_text(self.img, title, f, W * 0.04, H * 0.08, align="left", glow=None)
        pf = art.fit_font("9/9", W, H * 0.04)
        art.paint_text(self.img, f"{index}/{count}", pf, W * 0.96, H * 0.08, align="right",
                       top=(190, 210, 240), bottom=(160, 185, 225), glow=None)

    def line(self, items):
        """Queues a line of text and icons; done() draws all lines at one common size."""
        self.lines.append(items)

    def footer(self, word):
        items = [A, SL, SPACE, t(word)]
        art.prompt_row(self.img, items, self.W * 0.96, self.H * 0.925, self.H * 0.07, align="right")

    def _draw_lines(self):
        if not self.lines:
            return
        hh = min(art.fit_prompt(items, self.W * 0.9, self.H * 0.085) for items in self.lines)
        step = self.H * (0.105 if len(self.lines) < 4 else 0.094)
        y = self.H * (0.68 if len(self.lines) < 4 else 0.665) - step * (len(self.lines) - 1) / 2
        for items in self.lines:
            art.prompt_row(self.img, items, self.W * 0.05, y, hh, align="left")
            y += step

    def done(self):
        self._draw_lines()
        return art.finish(self.img, W0, H0)

    # ---- diagram pieces (coordinates as fractions of the page)

    def ball(self, x, y, r, colour):
        n = int(self.H * r * 2)
        b = art.shaded_ball(max(8, n // SS), colour).resize((n, n), Image.LANCZOS)
        self.img.alpha_composite(b, (int(self.W * x - n / 2), int(self.H * y - n / 2)))

    def platform(self, x0, x1, y, depth=0.05, colour=(190, 195, 205)):
        d = ImageDraw.Draw(self.img)
        W, H = self.W, self.H
        top = [(W * x0 + H * 0.03, H * y), (W * x1 + H * 0.03, H * y), (W * x1 - H * 0.01, H * (y + 0.04)),
               (W * x0 - H * 0.01, H * (y + 0.04))]
        d.polygon(top, fill=colour + (255,))
        front = [(W * x0 - H * 0.01, H * (y + 0.04)), (W * x1 - H * 0.01, H * (y + 0.04)),
                 (W * x1 - H * 0.01, H * (y + 0.04 + depth)), (W * x0 - H * 0.01, H * (y + 0.04 + depth))]
        d.polygon(front, fill=tuple(int(c * 0.6) for c in colour) + (255,))

    def goal(self, x, y):
        W, H = self.W, self.H
        w, h = int(W * 0.09), int(H * 0.16)
        v = np.linspace(0, 1, h, dtype=np.float32)[:, None] * np.ones((1, w), np.float32)
        u = np.linspace(-1, 1, w, dtype=np.float32)[None, :]
        a = (v ** 1.5) * (1 - np.abs(u) ** 4) * 0.9
        rgb = np.ones((h, w, 3), np.float32) * np.array([1.0, 0.3, 0.25], np.float32)
        g = art.to_image(rgb, a)
        self.img.alpha_composite(g, (int(W * x - w / 2), int(H * y - h)))
        d = ImageDraw.Draw(self.img)
        d.ellipse([W * x - w / 2, H * y - H * 0.015, W * x + w / 2, H * y + H * 0.015], outline=(255, 120, 100, 255),
                  width=int(H * 0.006))
        f = art.fit_font("GOAL", W, H * 0.03)
        art.paint_text(self.img, "GOAL", f, W * x, H * y - h - H * 0.03, glow=None)

    def path(self, pts, colour=(255, 255, 255)):
        d = ImageDraw.Draw(self.img)
        P = [(self.W * x, self.H * y) for x, y in pts]
        for (x0, y0), (x1, y1) in zip(P, P[1:]):
            n = int(np.hypot(x1 - x0, y1 - y0) / (self.H * 0.03))
            for k in range(0, n, 2):
                a0, a1 = k / n, min(1, (k + 1) / n)
                d.line([(x0 + (x1 - x0) * a0, y0 + (y1 - y0) * a0), (x0 + (x1 - x0) * a1, y0 + (y1 - y0) * a1)],
                       fill=colour + (230,), width=int(self.H * 0.008))
        (xa, ya), (xb, yb) = P[-2], P[-1]
        ang = np.arctan2(yb - ya, xb - xa)
        s = self.H * 0.03
        d.polygon([(xb, yb), (xb - s * np.cos(ang - 0.5), yb - s * np.sin(ang - 0.5)),
                   (xb - s * np.cos(ang + 0.5), yb - s * np.sin(ang + 0.5))], fill=colour + (255,))

    def arrow_up(self, x, y, size, colour=(255, 255, 255)):
        d = ImageDraw.Draw(self.img)
        W, H = self.W, self.H
        s = H * size
        d.polygon([(W * x, H * y - s), (W * x + s * 0.6, H * y - s * 0.4), (W * x + s * 0.22, H * y - s * 0.4),
                   (W * x + s * 0.22, H * y + s * 0.3), (W * x - s * 0.22, H * y + s * 0.3),
                   (W * x - s * 0.22, H * y - s * 0.4), (W * x - s * 0.6, H * y - s * 0.4)], fill=colour + (255,))

    def switch(self, x, y, colour):
        d = ImageDraw.Draw(self.img)
        W, H = self.W, self.H
        d.ellipse([W * x - H * 0.07, H * y - H * 0.02, W * x + H * 0.07, H * y + H * 0.025], fill=(30, 30, 36, 255))
        d.ellipse([W * x - H * 0.055, H * y - H * 0.018, W * x + H * 0.055, H * y + H * 0.012], fill=colour + (255,))

    def caption(self, s, x, y, size=0.032, colour=((220, 230, 250), (190, 205, 235))):
        f = art.fit_font(s, self.W, self.H * size)
        art.paint_text(self.img, s, f, self.W * x, self.H * y, top=colour[0], bottom=colour[1], glow=None)


BLUE = (90, 150, 255)
GOLD = (245, 200, 70)


def page0():
    p = Page("HOW TO PLAY", 1, 3)
    p.platform(0.08, 0.92, 0.37)
    p.ball(0.16, 0.32, 0.05, GOLD)
    p.caption("MAIN BALL", 0.16, 0.22)
    p.path([(0.23, 0.33), (0.5, 0.30), (0.76, 0.33)])
    p.goal(0.84, 0.38)
    p.line([t("Roll the main ball to the goal.")])
    p.line([t("Move:"), LSTICK, SL, ("key", "W A S D")])
    p.line([t("Camera:"), RSTICK, SL, ("key", "I J K L")])
    p.footer("NEXT")
    return p.done()


def page1():
    p = Page("RECORD AN ALTER", 2, 3)
    p.platform(0.08, 0.92, 0.37)
    p.ball(0.2, 0.32, 0.05, BLUE)
    p.caption("ALTER", 0.2, 0.22)
    p.path([(0.27, 0.33), (0.55, 0.27), (0.8, 0.33)], colour=(140, 190, 255))
    p.caption("REC  0 - 30 s", 0.55, 0.21, colour=((255, 150, 150), (230, 90, 90)))
    p.line([t("The marked alter is selected.")])
    p.line([A, SL, SPACE, t("starts its recording.")])
    p.line([t("Steer it:"), LSTICK, SL, ("key", "W A S D")])
    p.line([A, SL, SPACE, t("again stops it.")])
    p.footer("NEXT")
    return p.done()


def page2():
    p = Page("RUN TO THE GOAL", 3, 3)
    p.platform(0.08, 0.92, 0.37)
    p.ball(0.16, 0.32, 0.05, GOLD)
    p.ball(0.45, 0.33, 0.04, BLUE)
    p.caption("REPLAY", 0.45, 0.23)
    p.path([(0.23, 0.33), (0.5, 0.27), (0.76, 0.33)], colour=(255, 140, 120))
    p.goal(0.84, 0.38)
    p.line([t("Then the main ball is selected.")])
    p.line([A, SL, SPACE, t("runs it: 30 seconds.")])
    p.line([t("The alters replay as you run.")])
    p.line([t("Pause:"), START, SL, ENTER])
    p.footer("CLOSE")
    return p.done()


def page3():
    p = Page("SWITCHES", 1, 1)
    p.platform(0.06, 0.5, 0.42)
    p.switch(0.25, 0.43, CHANNELS["blue"])
    p.ball(0.25, 0.37, 0.045, BLUE)
    p.caption("ALTER ON SWITCH", 0.25, 0.25)
    p.platform(0.62, 0.86, 0.34, depth=0.09, colour=tuple(int(0.4 * 255 + 0.6 * c) for c in CHANNELS["blue"]))
    p.arrow_up(0.74, 0.27, 0.07, colour=(200, 225, 255))
    p.caption("LIFT RISES", 0.74, 0.5)
    p.line([t("Alters press the switches they touch.")])
    p.line([t("A switch moves the traps of its colour:")])
    p.line([t("lifts, pistons and ghost blocks.")])
    p.footer("CLOSE")
    return p.done()


def page4():
    p = Page("WORK TOGETHER", 1, 2)
    p.platform(0.06, 0.94, 0.42)
    p.switch(0.3, 0.43, CHANNELS["red"])
    p.ball(0.3, 0.37, 0.045, BLUE)
    p.caption("ALTER 1: REPLAY", 0.3, 0.25)
    p.ball(0.62, 0.37, 0.045, BLUE)
    p.caption("ALTER 2: REC", 0.62, 0.25, colour=((255, 150, 150), (230, 90, 90)))
    p.path([(0.68, 0.37), (0.88, 0.37)], colour=(140, 190, 255))
    p.line([t("Recorded alters replay their moves")])
    p.line([t("while you record the next alter,")])
    p.line([t("and again during the run.")])
    p.footer("NEXT")
    return p.done()


def page5():
    p = Page("THE TIME BAR", 2, 2)
    W, H = p.W, p.H
    d = ImageDraw.Draw(p.img)
    d.rounded_rectangle([W * 0.1, H * 0.3, W * 0.9, H * 0.4], radius=H * 0.03, fill=(120, 130, 190, 255),
                        outline=(235, 240, 250, 255), width=int(H * 0.008))
    for x, name in ((0.3, "red"), (0.55, "blue"), (0.7, "green")):
        c = CHANNELS[name]
        s = H * 0.03
        d.polygon([(W * x, H * 0.35 - s), (W * x + s * 0.75, H * 0.35), (W * x, H * 0.35 + s),
                   (W * x - s * 0.75, H * 0.35)], fill=c + (255,), outline=(10, 14, 26, 255))
    icon_x = 0.45
    d.ellipse([W * icon_x - H * 0.035, H * 0.315, W * icon_x + H * 0.035, H * 0.385], fill=(255, 255, 255, 255),
              outline=(20, 30, 60, 255), width=int(H * 0.006))
    p.caption("0 s", 0.1, 0.25)
    p.caption("30 s", 0.9, 0.25)
    p.caption("SWITCH MARKS", 0.5, 0.47)
    p.line([t("The bar runs with each recording and run.")])
    p.line([t("Marks show when switches were pressed:")])
    p.line([t("use them to time the next alter.")])
    p.footer("CLOSE")
    return p.done()


def page6():
    p = Page("FAILING", 1, 2)
    p.platform(0.06, 0.5, 0.36)
    p.ball(0.58, 0.48, 0.045, GOLD)
    d = ImageDraw.Draw(p.img)
    W, H = p.W, p.H
    s = H * 0.05
    d.polygon([(W * 0.66, H * 0.45 + s), (W * 0.66 + s * 0.6, H * 0.45), (W * 0.66 - s * 0.6, H * 0.45)],
              fill=(255, 140, 120, 255))
    d.rectangle([W * 0.66 - s * 0.2, H * 0.37, W * 0.66 + s * 0.2, H * 0.45], fill=(255, 140, 120, 255))
    p.caption("FALL", 0.75, 0.44, colour=((255, 170, 160), (230, 100, 90)))
    p.ball(0.88, 0.3, 0.02, (150, 150, 155))
    p.caption("BULLET", 0.88, 0.22)
    p.line([t("A fall or a bullet hit fails the attempt,")])
    p.line([t("and so does a run over 30 seconds.")])
    p.line([t("All restart; the recordings stay.")])
    p.footer("NEXT")
    return p.done()


def page7():
    p = Page("PAUSE AND RETRY", 2, 2)
    W, H = p.W, p.H
    d = ImageDraw.Draw(p.img)
    for i, s in enumerate(("RESUME", "RETRY", "QUIT STAGE")):
        y = 0.24 + 0.085 * i
        if i == 1:
            d.rounded_rectangle([W * 0.3, H * (y - 0.035), W * 0.7, H * (y + 0.035)], radius=H * 0.02,
                                outline=(255, 255, 255, 255), width=int(H * 0.006))
        p.caption(s, 0.5, y, size=0.03)
    p.line([START, SL, ENTER, t("pauses the game.")])
    p.line([LSTICK, SL, ("key", "W"), ("key", "S"), t("chooses an entry,")])
    p.line([A, SL, SPACE, t("confirms it.")])
    p.line([t("RETRY starts the stage afresh.")])
    p.footer("CLOSE")
    return p.done()


def page8():
    p = Page("SCORE", 1, 1)
    W, H = p.W, p.H
    d = ImageDraw.Draw(p.img)
    for k, x in enumerate((0.2, 0.32, 0.44)):
        c = (W * x, H * 0.34)
        s = H * 0.06
        d.polygon([(c[0], c[1] - s), (c[0] + s * 0.7, c[1]), (c[0], c[1] + s), (c[0] - s * 0.7, c[1])],
                  fill=(250, 215, 40, 255), outline=(120, 90, 0, 255))
        d.polygon([(c[0], c[1] - s), (c[0] + s * 0.7, c[1]), (c[0], c[1])], fill=(255, 240, 150, 255))
    p.caption("ITEMS", 0.32, 0.45)
    p.caption("+ FAST CLEAR", 0.72, 0.34, size=0.045, colour=((255, 240, 170), (230, 160, 40)))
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
