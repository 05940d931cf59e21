#!/usr/bin/python3
"""Writes every texture and sound the game registers into media/Texture and media/Sounds, and the
contact sheet docs/media-contact-sheet.png. Reproducible: every random source has a fixed seed.
The tutorial's pages are made from pictures of the game's own renderer, so only when a folder of
them is given (tools/tutorial_pages.sh takes them and runs --only tutorial); they also make
docs/tutorial-pages.png.

    /usr/bin/python3 tools/media/generate.py [--only textures|sounds|sheet|tutorial] [--shots DIR]
                                             [--root REPO]
"""

import argparse
import pathlib
import sys
import time

from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import music  # noqa: E402
import sounds  # noqa: E402
import textures_ui as ui  # noqa: E402
import textures_world as world  # noqa: E402
import tutorial  # noqa: E402
from contact_sheet import contact_sheet  # noqa: E402

A_SPACE = ui.A_SPACE
START_ENTER = ui.START_ENTER


def texture_table(shots=None):
    """File (below media/Texture) -> function making the picture; the tutorial's pages only with the
    renderer's pictures they are made from."""
    t = {
        # Title screen, mode menu, pause, game over.
        "Title.png": ui.title,
        "TitleRogo.png": ui.title_prompt,
        "Number.png": ui.number_atlas,
        "Black.png": world.black_metal,
        "TutorialMode.png": lambda: ui.mode_label("TUTORIAL"),
        "ArcadeMode.png": lambda: ui.mode_label("ARCADE"),
        "TrialMode.png": lambda: ui.mode_label("TRIAL"),
        "StageSelectMode.png": lambda: ui.mode_label("STAGE SELECT"),
        "ModeSelect.png": lambda: ui.label(768, 768, ["SELECT MODE"], cap=0.095),
        "ModeIcon.png": ui.mode_icon,
        "AbuttonSelect.png": lambda: ui.prompt(512, 512, A_SPACE + [("txt", "SELECT")], height=0.13),
        "AbuttonSelect2.png": lambda: ui.prompt(1024, 256, A_SPACE + [("txt", "SELECT")], height=0.45),
        "Pause.png": lambda: ui.label(768, 768, ["PAUSE"], cap=0.095),
        # Pause entries: the text sits where the pause cursor's box centres (one unit below the picture).
        "Resume.png": lambda: ui.label(256, 256, ["RESUME"], cy=0.5 + 1 / 6, cap=0.12, maxw=0.95),
        "Retry.png": lambda: ui.label(384, 384, ["RETRY"], cy=0.5 + 1 / 9, cap=0.085, maxw=0.95),
        "TitleMudoru.png": lambda: ui.label(384, 384, ["QUIT STAGE"], cy=0.5 + 1 / 8, cap=0.09, maxw=0.95),
        "GameOver.png": lambda: ui.label(832, 640, ["GAME OVER"], cap=0.16, maxw=0.92, colours=ui.RED,
                                         glow=(255, 60, 40, 150)),
        "AbuttonTA.png": lambda: ui.prompt(512, 512, A_SPACE + [("txt", "TRY AGAIN")], height=0.08),
        "StartModoru.png": lambda: ui.prompt(512, 666, START_ENTER + [("txt", "TITLE")], height=0.07),
        # Result screen.
        "Result.png": lambda: ui.label(832, 960, ["RESULT"], cap=0.1, maxw=0.7),
        "StartButton.png": lambda: ui.prompt(256, 256, START_ENTER, cy=0.44, height=0.13,
                                             extra=[("txt", "BACK")]),
        "ScoreVer2.png": lambda: ui.label(256, 256, ["STAGE SCORE"], cap=0.15, maxw=0.96),
        "RankSABC.png": ui.rank_badges,
        "AbuttonNext.png": lambda: ui.prompt(512, 512, A_SPACE + [("txt", "NEXT")], height=0.08),
        "BackArrow.png": ui.back_arrow,
        "PlayTime.png": lambda: ui.label(256, 256, ["PLAY TIME"], cap=0.15, maxw=0.96),
        "ItemRank.png": lambda: ui.label(256, 256, ["ITEMS"], cap=0.15, maxw=0.96),
        "MissCount.png": lambda: ui.label(256, 256, ["MISSES"], cap=0.15, maxw=0.96),
        "Diagonal.png": ui.diagonal,
        "TotalScore.png": lambda: ui.label(512, 512, ["TOTAL SCORE"], cap=0.12, maxw=0.96,
                                           colours=ui.GOLD, glow=(255, 180, 40, 140)),
        # Stage select.
        "SelectStage.png": lambda: ui.label(768, 768, ["STAGE SELECT"], cap=0.09),
        "Right.png": lambda: ui.arrow("right"),
        "Left.png": lambda: ui.arrow("left"),
        "StageSelect/WhiteFrame.png": ui.white_frame,
        "StageSelect/Stage_NULL.png": lambda: ui.stage_placeholder("NO STAGE", "no stage file with this number"),
        "StageSelect/Stage_TextureNULL.png": lambda: ui.stage_placeholder("NO PICTURE", "this stage has no preview"),
        # Play stage: world.
        "utyuu1.png": world.sky,
        "Block.png": world.floor_block,
        "Iron.png": world.iron_plate,
        "PistonTrap.png": world.piston_trap,
        "GoastTrap.png": world.ghost_trap,
        "LiftTrap.png": world.lift_trap,
        "Ironball.png": world.iron_ball,
        "Ironball_2.png": world.iron_ball_main,
        "IronBlock.png": world.iron_block,
        "Gray.png": world.gray_metal,
        "BlockRed.png": lambda: world.coloured_block("red"),
        "BlockBlue.png": lambda: world.coloured_block("blue"),
        "BlockGreen.png": lambda: world.coloured_block("green"),
        "BlockPurple.png": lambda: world.coloured_block("purple"),
        "BlockYellow.png": lambda: world.coloured_block("yellow"),
        "Red.png": lambda: world.channel_metal("red"),
        "Blue.png": lambda: world.channel_metal("blue"),
        "Green.png": lambda: world.channel_metal("green"),
        "Purple.png": lambda: world.channel_metal("purple"),
        "yellow.png": lambda: world.channel_metal("yellow"),
        "AuraEffect.png": world.aura,
        "AuraGreen.png": lambda: world.aura((120, 255, 140), seed=81),
        "spark.bmp": world.spark_bmp,
        "spark_long.bmp": world.spark_long_bmp,
        "ScoreUp.png": world.score_up,
        "Impact.png": lambda: world.ring_picture((255, 255, 255)),
        "Impact_Red.png": lambda: world.ring_picture((255, 60, 50)),
        "Impact_Blue.png": lambda: world.ring_picture((60, 140, 255)),
        "Push_Down.png": world.push_down,
        "Sign.png": world.sign_marker,
        "Crown.png": world.crown,
        # Play stage: HUD.
        "TimeBarBG.png": ui.time_bar_bg,
        "TimeBar.png": ui.time_bar_frame,
        "TimeBar_Red2.png": ui.time_bar_red,
        "TimeIcon.png": ui.time_icon,
        "TimeMarker.png": ui.time_marker,
        "Time.png": lambda: ui.label(256, 256, ["TIME"], cap=0.16, maxw=0.9),
        "RecordingWhite.png": lambda: ui.hud_word("RECORDING"),
        "RunWhite.png": lambda: ui.hud_word("RUNNING"),
        "BlueBall.png": lambda: world.hud_ball((140, 180, 255)),
        "RedBall.png": lambda: world.hud_ball((255, 90, 80)),
        "Run.png": ui.heartbeat,
        "RecordStart.png": lambda: ui.banner(["RECORD", "START"], (70, 140, 255)),
        "RecordEnd.png": lambda: ui.banner(["RECORD", "END"], (150, 170, 200)),
        "RunStart.png": lambda: ui.banner(["RUN", "START"], (255, 70, 60)),
        "Phase.png": lambda: ui.label(512, 512, ["PHASE"], cap=0.12),
        "Strategy.png": lambda: ui.label(512, 512, ["STRATEGY"], cap=0.12),
        "PhaseNowStrategy.png": lambda: ui.label(512, 512, ["PHASE", "STRATEGY"], cap=0.1),
        "PhaseNowRun.png": lambda: ui.label(512, 512, ["PHASE", "RUN"], cap=0.1),
        "TextBackGround.png": ui.text_background,
        "StratMenu.png": lambda: ui.prompt(512, 512, START_ENTER + [("txt", "MENU")], height=0.1),
        "StageText.png": lambda: ui.label(512, 512, ["STAGE"], cap=0.2, maxw=0.8),
        "FinalStage.png": lambda: ui.label(512, 512, ["FINAL STAGE"], cap=0.11, maxw=0.92, colours=ui.GOLD,
                                           glow=(255, 180, 40, 140)),
        "AbuttonStart.png": lambda: ui.prompt(512, 512, A_SPACE + [("txt", "START")], height=0.1),
        # Buttons.
        "Tutorial/Bbutton.png": tutorial.b_button,
        "Buttons/w_A.png": lambda: ui.white_button("A", "Space"),
        "Buttons/w_X.png": lambda: ui.white_button("X"),
        "Buttons/w_Y.png": lambda: ui.white_button("Y"),
        "Buttons/w_Start.png": lambda: ui.white_button("START", "Enter"),
        "Buttons/w_str_A.png": lambda: ui.white_button_str("A", "/ Space"),
        "Buttons/w_str_X.png": lambda: ui.white_button_str("X", "BUTTON"),
        "Buttons/w_str_Y.png": lambda: ui.white_button_str("Y", "BUTTON"),
    }
    if shots:
        for i, page in enumerate(tutorial.PAGES):
            t[f"Tutorial/Tutorial_{i}.png"] = lambda page=page: page(shots)
    return t


# The largest size (pixels) at which the game's screens draw each screen picture on its 960 x 540
# screen, 32 pixels a unit; the art is drawn larger and scaled down to fit it, keeping its aspect,
# so a sprite samples its texture at about one texel a pixel and no memory holds pixels never seen.
# Pictures registered but never drawn get the size of their kind.
SHOWN = {
    "Title.png": (608, 608),  # 19 x 19 units
    "TitleRogo.png": (480, 256),  # 15 x 8
    "TutorialMode.png": (320, 80),  # 10 x 2.5
    "ArcadeMode.png": (320, 80),
    "TrialMode.png": (320, 80),
    "StageSelectMode.png": (320, 80),
    "ModeSelect.png": (480, 480),  # 15 x 15
    "AbuttonSelect.png": (224, 224),  # 7 x 7
    "AbuttonSelect2.png": (256, 64),  # 8 x 2
    "Pause.png": (544, 544),  # 17 x 17
    "Resume.png": (192, 192),
    "Retry.png": (320, 320),
    "GameOver.png": (416, 320),  # 13 x 10
    "AbuttonTA.png": (320, 320),  # 10 x 10 on the game-over screen
    "StartModoru.png": (320, 416),  # 10 x 13 on the game-over screen
    "Result.png": (416, 480),  # 13 x 15
    "StartButton.png": (160, 160),
    "ScoreVer2.png": (160, 160),
    "RankSABC.png": (320, 320),
    "AbuttonNext.png": (320, 320),
    "BackArrow.png": (32, 32),
    "PlayTime.png": (160, 160),
    "ItemRank.png": (160, 160),
    "MissCount.png": (160, 160),
    "Diagonal.png": (32, 32),
    "TotalScore.png": (280, 280),  # 8.75 x 8.75
    "SelectStage.png": (512, 512),  # 16 x 16
    "Right.png": (128, 64),
    "Left.png": (128, 64),
    "StageSelect/WhiteFrame.png": (272, 208),  # 8.5 x 6.5
    "StageSelect/Stage_NULL.png": (256, 192),  # 8 x 6, as the stage pictures
    "StageSelect/Stage_TextureNULL.png": (256, 192),
    "TimeBarBG.png": (320, 160),  # 10 x 5
    "TimeBar.png": (320, 160),
    "TimeBar_Red2.png": (336, 352),  # 10.5 x 11
    "TimeIcon.png": (48, 48),
    "TimeMarker.png": (32, 32),
    "Time.png": (128, 128),
    "RecordingWhite.png": (160, 160),
    "RunWhite.png": (160, 160),
    "Run.png": (320, 320),  # the banner's first picture, at the banners' size
    "RecordStart.png": (320, 320),
    "RecordEnd.png": (320, 320),
    "RunStart.png": (320, 320),
    "Phase.png": (320, 320),
    "Strategy.png": (320, 320),
    "PhaseNowStrategy.png": (320, 320),
    "PhaseNowRun.png": (320, 320),
    "TextBackGround.png": (320, 160),
    "StratMenu.png": (320, 320),
    "StageText.png": (320, 320),  # 10 x 10
    "FinalStage.png": (384, 384),  # 12 x 12
    "AbuttonStart.png": (288, 288),  # 9 x 9
}


def fit_shown(name, img):
    """The picture scaled down to cover its shown size, keeping its aspect; as it is when smaller."""
    shown = SHOWN.get(name)
    if not shown:
        return img
    w, h = img.size
    scale = max(shown[0] / w, shown[1] / h)
    if scale >= 1:
        return img
    # Resampling in premultiplied alpha, so transparent texels lend no colour to the edges.
    return img.resize((round(w * scale), round(h * scale)), Image.LANCZOS)


def write_textures(root, only=None, shots=None):
    out = root / "media" / "Texture"
    for name, make in texture_table(shots).items():
        if only and name not in only:
            continue
        path = out / name
        path.parent.mkdir(parents=True, exist_ok=True)
        img = fit_shown(name, make())
        if name.endswith(".bmp"):
            img.convert("RGB").save(path, format="BMP")
        else:
            img.save(path, format="PNG", optimize=True)
        print(f"  {name} {img.size[0]}x{img.size[1]}")


def write_sounds(root, only=None):
    out = root / "media" / "Sounds"
    out.mkdir(parents=True, exist_ok=True)
    for name, make in list(music.MUSIC.items()) + list(music.EFFECTS.items()):
        if only and name not in only:
            continue
        x = make()
        sounds.write_wav(out / name, x)
        print(f"  {name} {len(x) / sounds.SR:.3f} s")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parents[2]))
    ap.add_argument("--only", choices=["textures", "sounds", "sheet", "tutorial"])
    ap.add_argument("--shots", help="the folder of tools/tutorial_pictures' pictures")
    ap.add_argument("names", nargs="*", help="only these files (e.g. Title.png)")
    args = ap.parse_args()
    root = pathlib.Path(args.root)
    start = time.time()
    shots = tutorial.Shots(args.shots) if args.shots else None
    if args.only == "tutorial":
        if not shots:
            ap.error("--only tutorial needs --shots")
        write_textures(root, {f"Tutorial/Tutorial_{i}.png" for i in range(len(tutorial.PAGES))}, shots)
    elif args.only in (None, "textures"):
        if not shots:
            print("  the tutorial's pages stay as they are: tools/tutorial_pages.sh makes them")
        write_textures(root, set(args.names) or None, shots)
    if shots and args.only in (None, "textures", "tutorial"):
        tutorial.pages_sheet(root / "media" / "Texture" / "Tutorial", shots, root / "docs" / "tutorial-pages.png")
    if args.only in (None, "sounds"):
        write_sounds(root, set(args.names) or None)
    if args.only in (None, "sheet", "textures", "tutorial"):
        contact_sheet(root / "media" / "Texture", root / "docs" / "media-contact-sheet.png")
    print(f"done in {time.time() - start:.0f} s")


if __name__ == "__main__":
    main()
