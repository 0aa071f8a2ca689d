#!/usr/bin/env python3
"""Writes the menu side of the game: the splash scene (build index 0), the menu scene "MainMenuFinal"
with its five panels, 200 level buttons and their lock overlays, the showroom and the showroom dragon,
and the small "MainMenu" scene of secondary screens. The game loads only the files this writes:

    python3 tools/make_menu_scene.py assets

Every widget carries its screen rectangle (UiRect, on a 1280x720 reference canvas) and its fill (Image),
so the window draws the menus as written here. Children of a ScrollGrid take its cells instead.
"""
import json
import os
import sys

from scene_gen.menus import DRAGONS, SKINS, SKIN_MATERIAL, skin_changer

try:  # the advert objects, made once per run by the first scene
    from scene_gen.ads import add_ads
except ImportError:
    add_ads = None

LEVELS = 200
PRICE = 1000  # per dragon number
LOGO = "logo"  # made by make_textures.py

PANEL = [0.05, 0.07, 0.12, 0.92]
DIM = [0, 0, 0, 0.6]
BUTTON = [0.85, 0.45, 0.1, 1]
QUIET_BUTTON = [0.25, 0.3, 0.4, 1]
LEVEL_BUTTON = [0.2, 0.45, 0.75, 1]
LOCK = [0.05, 0.05, 0.05, 0.75]


def rect(anchor_min, anchor_max, offset_min=(0, 0), offset_max=(0, 0)):
    return {"type": "UiRect", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "offsetMin": list(offset_min), "offsetMax": list(offset_max)}


def at(width, height, dx=0, dy=0, ax=0.5, ay=0.5):
    """A fixed reference size centred on an anchor point of the parent, moved by (dx, dy)."""
    return rect((ax, ay), (ax, ay), (dx - width / 2, dy - height / 2), (dx + width / 2, dy + height / 2))


def fill(inset=0):
    return rect((0, 0), (1, 1), (inset, inset), (-inset, -inset))


def obj(name, *components, children=None, active=True, **extra):
    o = {"name": name, "components": list(components)}
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    o.update(extra)
    return o


def image(color, picture=None):
    c = {"type": "Image", "color": list(color)}
    if picture:
        c["picture"] = picture
    return c


def label(name, text, layout, size=30, align="center", **extra):
    return obj(name, layout, {"type": "Label", "text": text, "fontSize": size, "align": align}, **extra)


def binding(target, cls, operation, arg=None):
    b = {"target": target, "class": cls, "operation": operation}
    if isinstance(arg, int):
        b["int"] = arg
    elif isinstance(arg, str):
        b["string"] = arg
    return b


def button(name, text, layout, target, cls, operation, arg=None, color=BUTTON, size=30, **extra):
    return obj(name, layout, image(color), {"type": "Label", "text": text, "fontSize": size},
               {"type": "Button", "onClick": [binding(target, cls, operation, arg)]}, **extra)


MENU = "MenuController"  # carries GuiManagers
SHOWROOM = "Showroom"  # carries CameraClass; it starts after the controller (scene order)
CANVAS = "Canvas"
PANELS = ["MainPanel", "LevelPanel", "ExitPanel", "LoadingPanel", "ShowroomPanel"]
GRID = f"{CANVAS}/LevelPanel/LevelView/LevelGrid"
DEMO_BUTTON = f"{CANVAS}/MainPanel/DemoButton"
LOCKS = f"{CANVAS}/LevelPanel/LevelView/LevelLocks"


def gui(name, text, layout, command, **extra):
    return button(name, text, layout, MENU, "GuiManagers", "GuiButtons", command, **extra)


def main_panel():
    column = [("PlayButton", "PLAY", "GuiButtons", "Play"), ("ShareButton", "SHARE", "GuiButtons", "Share"),
              ("RateButton", "RATE", "Openlinks", "Rate"), ("ExitButton", "EXIT", "GuiButtons", "Exit")]
    children = [label("Title", "KORVALEN", at(760, 100, 0, 120, 0.5, 0), size=84)]
    # 340 wide: clear of the bottom-left medium banner on a 4:3 screen too.
    for i, (name, text, op, arg) in enumerate(column):
        children.append(button(name, text, at(340, 72, 0, -150 + i * 92), MENU, "GuiManagers", op, arg))
    children.append(button("FreeCashButton", "FREE CASH", at(260, 64, -170, -150, 1, 1), MENU, "GuiManagers",
                           "watchvideo", color=QUIET_BUTTON, size=26))
    children.append(button("MoreButton", "MORE", at(200, 64, -140, -60, 1, 1), "MoreScreens", "loading",
                           "MainMenu", color=QUIET_BUTTON, size=26))
    # The autopilot's demo of level 1, at the bottom in the middle; its handler sits on the button.
    demo = button("DemoButton", "DEMO", at(200, 64, 0, -60, 0.5, 1), DEMO_BUTTON, "MenuDemoButton", "startDemo",
                  color=QUIET_BUTTON, size=26)
    demo["components"].append({"type": "MenuDemoButton", "menu": MENU})
    children.append(demo)
    # The player's cash, top left across from the sound switch, so a FREE CASH video is seen to pay.
    cash = f"{CANVAS}/MainPanel/CashLabel"
    children.append(obj("CashLabel", at(300, 56, 170, 104, 0, 0),
                        {"type": "Label", "text": "CASH :0", "fontSize": 30, "align": "left"},
                        {"type": "cashreadout", "label": cash}))
    return obj("MainPanel", fill(), image(PANEL), children=children)


def level_panel():
    grid = {"type": "ScrollGrid", "columns": 10, "cellSize": [100, 80], "spacing": [16, 16], "padding": [20, 20]}
    buttons = [obj(f"Level{n:03d}", image(LEVEL_BUTTON), {"type": "Label", "text": str(n), "fontSize": 32},
                   {"type": "Button", "interactable": False,
                    "onClick": [binding(MENU, "GuiManagers", "lvlSelection", n)]})
               for n in range(1, LEVELS + 1)]
    locks = [obj(f"Lock{n:03d}", image(LOCK)) for n in range(1, LEVELS + 1)]
    view = obj("LevelView", rect((0, 0), (1, 1), (40, 146), (-40, -20)), children=[
        obj("LevelGrid", fill(), grid, children=buttons),
        obj("LevelLocks", fill(), dict(grid, scrollWith=GRID), children=locks),
    ])
    return obj("LevelPanel", fill(), image(PANEL), active=False, children=[
        label("Title", "SELECT LEVEL", at(700, 72, 0, 104, 0.5, 0), size=54),
        gui("BackButton", "BACK", at(200, 64, 140, 104, 0, 0), "Backfromlevel", color=QUIET_BUTTON),
        view,
    ])


def exit_panel():
    return obj("ExitPanel", fill(), image(DIM), active=False, children=[
        obj("Box", at(640, 320), image(PANEL), children=[
            label("Question", "QUIT THE GAME?", at(560, 80, 0, 80, 0.5, 0), size=44),
            gui("YesButton", "YES", at(220, 72, -140, -70, 0.5, 1), "Yes"),
            gui("NoButton", "NO", at(220, 72, 140, -70, 0.5, 1), "No", color=QUIET_BUTTON),
        ]),
    ])


def loading_panel():
    return obj("LoadingPanel", fill(), image([0, 0, 0, 1]), active=False, children=[
        label("Text", "LOADING...", at(600, 100), size=60),
    ])


def showroom_panel():
    cam = "CameraClass"
    buys = [button(f"Buy{k:02d}", f"BUY {PRICE * k}", at(340, 80, 0, -90, 0.5, 1), SHOWROOM, cam, f"Buy{k}",
                   active=False) for k in range(1, DRAGONS)]
    selects = [button(f"Select{k:02d}", "SELECT", at(340, 80, 0, -90, 0.5, 1), SHOWROOM, cam,
                      "select" if k == 0 else f"select{k}", active=False) for k in range(DRAGONS)]
    buy_panel = obj("BuyPanel", fill(), image(DIM), active=False, children=[
        obj("Box", at(640, 340), image(PANEL), children=[
            label("Message", "NOT ENOUGH CASH", at(560, 80, 0, 80, 0.5, 0), size=44),
            button("WatchVideoButton", "WATCH A VIDEO", at(360, 72, 0, -150, 0.5, 1), SHOWROOM, cam,
                   "watchfreeCash"),
            button("CloseButton", "CLOSE", at(220, 64, 0, -60, 0.5, 1), SHOWROOM, cam, "closeBuyPanel",
                   color=QUIET_BUTTON),
        ]),
    ])
    return obj("ShowroomPanel", fill(), active=False, children=[
        obj("TopBar", rect((0, 0), (1, 0), (260, 66), (-260, 184)), image(PANEL), children=[
            label("Title", "SHOWROOM", at(500, 64, 0, -26), size=54),
            obj("CashLabel", at(360, 48, -200, 30, 1, 0.5), {"type": "Label", "text": "CASH :0", "fontSize": 36,
                                                            "align": "right"},
                {"type": "cashreadout", "label": f"{CANVAS}/ShowroomPanel/TopBar/CashLabel"}),
        ]),
        button("PreviousButton", "<", at(110, 110, 100, 0, 0, 0.5), SHOWROOM, cam, "previousv", size=60),
        button("NextButton", ">", at(110, 110, -100, 0, 1, 0.5), SHOWROOM, cam, "nextv", size=60),
        obj("BuyButtons", fill(), children=buys),
        obj("SelectButtons", fill(), children=selects),
        gui("BackButton", "BACK", at(200, 64, 140, -60, 0, 1), "Backfromselection", color=QUIET_BUTTON),
        gui("LevelsButton", "LEVELS", at(200, 64, -140, -60, 1, 1), "NextAfterSelection", color=QUIET_BUTTON),
        button("FreeCashButton", "FREE CASH", at(260, 64, -140, 222, 1, 0), SHOWROOM, cam, "watchfreeCash",
               color=QUIET_BUTTON, size=26),
        buy_panel,
    ])


def sound_icons():
    return obj("SoundIcons", at(200, 64, -120, 104, 1, 0), children=[
        button("SoundOn", "SOUND ON", fill(), MENU, "GuiManagers", "SoundOn", color=QUIET_BUTTON, size=24),
        button("SoundOff", "SOUND OFF", fill(), MENU, "GuiManagers", "SoundOff", color=QUIET_BUTTON, size=24,
               active=False),
    ])


def main_menu_final():
    panel_paths = [f"{CANVAS}/{p}" for p in PANELS]
    showroom = f"{CANVAS}/ShowroomPanel"
    return {"name": "MainMenuFinal", "objects": [
        sound_effects(),  # the player for a menu opened on its own; after the splash's, it gives way
        obj("MenuCamera", {"type": "Camera", "main": True, "depth": 0}, position=[0, 1.8, -15]),
        obj(MENU, {"type": "GuiManagers", "Guipanels": panel_paths,
                   "Sound_On": f"{CANVAS}/SoundIcons/SoundOn", "Sound_Off": f"{CANVAS}/SoundIcons/SoundOff",
                   "levelsPanel": GRID, "levelLockedPanel": LOCKS, "Allplayers": "Allplayers"},
            {"type": "RenderQualityKeeper"}),
        obj(SHOWROOM, {"type": "CameraClass", "BuyPanel": f"{showroom}/BuyPanel",
                       "buyBTN": [f"{showroom}/BuyButtons/Buy{k:02d}" for k in range(1, DRAGONS)],
                       "selectBTN": [f"{showroom}/SelectButtons/Select{k:02d}" for k in range(DRAGONS)],
                       "levelsPanel": GRID, "levelLockedPanel": LOCKS, "CameraclassGO": panel_paths}),
        obj("MoreScreens", {"type": "loading"}),
        obj("Allplayers", active=False, children=[
            obj("ShowroomDragon",
                {"type": "Renderer", "mesh": "dragon", "material": SKIN_MATERIAL, "texture": SKINS[0]},
                skin_changer(), {"type": "Rotate"}, position=[0, 0, 0],
                children=[obj("Wings", {"type": "Renderer", "mesh": "capsule", "material": SKIN_MATERIAL,
                                        "texture": SKINS[0]}, position=[0, 0.55, -0.3], scale=[0.9, 0.12, 0.8])]),
        ]),
        obj(CANVAS, children=[main_panel(), level_panel(), exit_panel(), loading_panel(), showroom_panel(),
                              sound_icons()]),
    ]}


def sound_effects():
    return obj("SoundEffects", {"type": "AudioSource"},
               {"type": "Bgsoundscript", "impact": "click", "completedsound": "success", "failedsound": "failure",
                "explusionsoundshort": "explosion_short", "collisionsoundfruits": "collision",
                "explusionsound": "explosion", "painsmall": "pain"}, keep=True)


def splash():
    """The first scene: the long-lived objects (the sound-effect player, the advert manager and its
    start-up) are made here; later scenes' copies give way to them."""
    scene = {"name": "Splash", "objects": [
        sound_effects(),
        obj("SplashCamera", {"type": "Camera", "main": True, "depth": 0}),
        obj("Logo", {"type": "SplashScreen", "splashLogo": LOGO, "levelToLoad": "MainMenuFinal"},
            {"type": "splashes"}),
    ]}
    if add_ads:
        add_ads(scene)
    return scene


def main_menu():
    c = "Canvas"
    level_screen = f"{c}/LevelScreen"
    colours = f"{c}/ColourScreen"
    two = f"{c}/TwoPanelMenu"
    return {"name": "MainMenu", "objects": [
        sound_effects(),
        obj("MenuCamera", {"type": "Camera", "main": True}),
        # A disabled splash behaviour never starts its timer; its load is the way back to the menu.
        obj("MenuLink", {"type": "splashes", "enabled": False}),
        obj(c, image(PANEL), children=[
            label("Title", "MORE", at(600, 72, 0, 104, 0.5, 0), size=54),
            button("BackButton", "BACK TO MENU", at(320, 64, 200, 104, 0, 0), "MenuLink", "splashes", "latecall",
                   color=QUIET_BUTTON, size=26),
            obj("ScoreLabel", at(300, 60, -180, 104, 1, 0), {"type": "Label", "text": "0", "fontSize": 36},
                {"type": "ACHI", "achii": f"{c}/ScoreLabel"}),
            # Ends 260 above the bottom: the medium banner's 300x250 at the bottom left covers nothing.
            obj("LevelScreen", rect((0, 0), (0.33, 1), (20, 150), (-10, -260)), image(QUIET_BUTTON),
                {"type": "lvlslct", "loading": f"{level_screen}/Loading",
                 "LevelsToUnlock": [f"{level_screen}/Level{i}" for i in range(1, 7)]},
                children=[
                    *[obj(f"Level{i}", at(90, 80, -100 + 100 * ((i - 1) % 3), -95 + 90 * ((i - 1) // 3)),
                          image(LEVEL_BUTTON), {"type": "Label", "text": str(i), "fontSize": 36},
                          {"type": "Button", "interactable": False,
                           "onClick": [binding(level_screen, "lvlslct", f"selection{i}", i)]})
                      for i in range(1, 7)],
                    button("BackButton", "BACK", at(200, 60, 0, -50, 0.5, 1), level_screen, "lvlslct", "backbtn",
                           color=QUIET_BUTTON, size=26),
                    label("Loading", "LOADING...", at(300, 60, 0, 40, 0.5, 0), active=False),
                ]),
            obj("ColourScreen", rect((0.33, 0), (0.66, 1), (10, 150), (-10, -20)), image(QUIET_BUTTON),
                {"type": "CarSelectionManager", "pos": [f"{colours}/Blue", f"{colours}/White", f"{colours}/Red"]},
                children=[
                    obj("Blue", at(200, 120, 0, -120), image([0.1, 0.3, 0.9, 1])),
                    obj("White", at(200, 120, 0, -120), image([1, 1, 1, 1]), active=False),
                    obj("Red", at(200, 120, 0, -120), image([0.9, 0.1, 0.1, 1]), active=False),
                    # The arrows keep to the panel's edges, inside it whatever the screen's shape.
                    button("PreviousButton", "<", at(80, 80, 50, -120, 0, 0.5), colours, "CarSelectionManager",
                           "previousv"),
                    button("NextButton", ">", at(80, 80, -50, -120, 1, 0.5), colours, "CarSelectionManager",
                           "nextv"),
                    button("ConfirmButton", "CHOOSE", at(240, 64, 0, 60), colours, "CarSelectionManager",
                           "CarslectionBtn"),
                    button("BackButton", "BACK", at(200, 60, 0, -50, 0.5, 1), colours, "CarSelectionManager",
                           "SelectionBack", color=QUIET_BUTTON, size=26),
                ]),
            obj("TwoPanelMenu", rect((0.66, 0), (1, 1), (10, 150), (-20, -20)), image(QUIET_BUTTON),
                {"type": "guiscript", "mainmenu": f"{two}/Main", "levels": f"{two}/Levels",
                 "soundon": f"{two}/SoundOnButton", "soundoff": f"{two}/SoundOffButton"},
                children=[
                    obj("Main", fill(10), children=[
                        button("StartButton", "START", at(240, 64, 0, -60), two, "guiscript", "startbutton"),
                        button("ShareButton", "SHARE", at(240, 64, 0, 30), two, "guiscript", "share"),
                    ]),
                    obj("Levels", fill(10), active=False, children=[
                        label("Text", "LEVELS", at(240, 64, 0, -60)),
                        button("BackButton", "BACK", at(240, 64, 0, 30), two, "guiscript", "backbutton"),
                    ]),
                    button("SoundOnButton", "SOUND ON", at(240, 60, 0, -50, 0.5, 1), two, "guiscript", "soundonn",
                           active=False, size=24),
                    button("SoundOffButton", "SOUND OFF", at(240, 60, 0, -50, 0.5, 1), two, "guiscript",
                           "soundofff", size=24),
                ]),
        ]),
    ]}


def write(path, scene):
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def main(assets):
    scenes = os.path.join(assets, "scenes")
    write(os.path.join(scenes, "splash.json"), splash())
    # Copies of the first scene's long-lived objects, which give way to those: the menu also runs
    # with its click sounds and adverts when it is the first scene loaded.
    menu = main_menu_final()
    if add_ads:
        add_ads(menu)
    write(os.path.join(scenes, "main_menu_final.json"), menu)
    write(os.path.join(scenes, "main_menu.json"), main_menu())


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets")
