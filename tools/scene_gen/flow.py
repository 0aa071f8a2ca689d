"""The mission flow of the "GamePlay" scene: the outcome and pause controller with its pause, success
and failure panels, the gameplay sound switch on the pause panel, the kill tally, the crash and finish
triggers on the dragon, the finish object, the 60 scenery groups, the two roster rigs with their start
points and the 20 weapon sets, the control-settings panel, and the passing aircraft with their 25
spawn points. make_gameplay_scene.py calls add_flow(scene) once.
"""
import math

LAYOUTS = 60
DRAGONS = 20
AIRCRAFT_SPAWNS = 25
# The aircraft of a wave, in spawn order (templates in assets/templates/).
AIRCRAFT = ["PassengerPlane", "FighterJet", "TransportHeli", "GunshipHeli"]
FINISH_AT = (0.0, 150.0, 0.0)  # high over the middle of the map, away from every start point

# Screen layout (rectangles and panel backgrounds) for the window; off leaves the bare widgets.
UI_LAYOUT = True

PANEL_COLOR = [0.05, 0.07, 0.12, 0.85]
DIM_COLOR = [0, 0, 0, 0.55]
BUTTON_COLOR = [0.85, 0.45, 0.1, 1]
TALLY_COLOR = [0.1, 0.1, 0.1, 0.6]

FIRST_ROSTER = {0, 2, 4, 6, 8, 10, 12}  # the dragons whose weapon sets the first rig carries


def vec(*v):
    return [round(float(x), 3) for x in v]


def rect(anchor_min, anchor_max, offset_min=(0, 0), offset_max=(0, 0)):
    return {"type": "UiRect", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "offsetMin": list(offset_min), "offsetMax": list(offset_max)}


def ui(obj, layout=None, image=None):
    """Adds the screen rectangle and background of a widget when the layout is switched on."""
    if UI_LAYOUT:
        extra = []
        if layout:
            extra.append(layout)
        if image:
            extra.append({"type": "Image", "color": image})
        obj.setdefault("components", [])[:0] = extra
    return obj


def centred(width, height, dx=0, dy=0, ax=0.5, ay=0.5):
    """A rectangle of a fixed reference size around an anchor point of the parent."""
    return rect((ax, ay), (ax, ay), (dx - width / 2, dy - height / 2), (dx + width / 2, dy + height / 2))


def label(name, text, size=28, active=True, layout=None, color=(1, 1, 1, 1)):
    obj = {"name": name, "components": [{"type": "Label", "text": text, "fontSize": size, "color": list(color)}]}
    if not active:
        obj["active"] = False
    return ui(obj, layout)


def button(name, text, target, cls, operation, layout=None, active=True):
    obj = {"name": name, "components": [
        {"type": "Label", "text": text, "fontSize": 30},
        {"type": "Button", "onClick": [{"target": target, "class": cls, "operation": operation}]}]}
    if not active:
        obj["active"] = False
    return ui(obj, layout, BUTTON_COLOR)


def panel_buttons(rows, top=40):
    """A column of buttons in the lower part of a panel: (name, text, class, operation, target)."""
    out = []
    for i, (name, text, cls, op, target) in enumerate(rows):
        out.append(button(name, text, target, cls, op, centred(360, 70, 0, top + i * 90, 0.5, 0.3)))
    return out


def find(objects, path):
    head, _, rest = path.partition("/")
    for o in objects:
        if o["name"] == head:
            return o if not rest else find(o.get("children", []), rest)
    raise KeyError(path)


def panels():
    flow = "MissionFlow"
    ctl = "failedcompletepaused"
    paused = ui({"name": "Paused", "active": False, "children": [
        label("Title", "PAUSED", 56, layout=centred(600, 80, 0, -130)),
        *panel_buttons([
            ("Resume", "RESUME", ctl, "resumeFn", flow),
            ("Restart", "RESTART", ctl, "restartFn", flow),
            ("Menu", "MENU", ctl, "menuFn", flow),
        ], top=130),
        # The gameplay sound switch: the pair of buttons the switch on Canvas/SoundSwitch shows.
        button("SoundOn", "SOUND ON", "Canvas/SoundSwitch", "soundsbtn", "soundon",
               rect((1, 1), (1, 1), (-300, -110), (-40, -40))),
        button("SoundOff", "SOUND OFF", "Canvas/SoundSwitch", "soundsbtn", "soudoff",
               rect((1, 1), (1, 1), (-300, -110), (-40, -40)), active=False),
    ]}, rect((0, 0), (1, 1)), DIM_COLOR)
    completed_buttons = panel_buttons([
        ("Next", "NEXT", ctl, "nextFn", flow),
        ("WatchVideo", "+100 CASH (VIDEO)", ctl, "watchfreeCash", flow),
        ("Restart", "RESTART", ctl, "restartFn", flow),
        ("Menu", "MENU", ctl, "menuFn", flow),
    ])
    # Next also runs the level-complete handler that opens the next level of the six-level screen.
    next_click = completed_buttons[0]["components"][-1]["onClick"]
    next_click.append({"target": flow, "class": "completepenals", "operation": "completedd"})
    # The end screens dim the whole screen, as the pause panel does: the mission's own buttons (pause,
    # controls) under them take no presses once the mission is over.
    completed = ui({"name": "Completed", "active": False, "children": [
        ui({"name": "Box", "children": [
            label("Title", "WELL DONE", 48, layout=centred(600, 80, 0, -200)),
            # What the win paid (the controller pays it once a scene, on the success caption).
            label("Reward", "+100 CASH", 34, layout=centred(600, 50, 0, -140), color=(1, 0.85, 0.2, 1)),
            *completed_buttons,
        ]}, centred(720, 560, 0, 80), PANEL_COLOR),
    ]}, rect((0, 0), (1, 1)), DIM_COLOR)
    failed = ui({"name": "Failed", "active": False, "children": [
        ui({"name": "Box", "children": [
            label("Title", "TRY AGAIN", 48, layout=centred(600, 80, 0, -180)),
            *panel_buttons([
                ("Skip", "SKIP LEVEL (VIDEO)", ctl, "skipFn", flow),
                ("Restart", "RESTART", ctl, "restartFn", flow),
                ("Menu", "MENU", ctl, "menuFn", flow),
            ]),
        ]}, centred(720, 480, 0, 80), PANEL_COLOR),
    ]}, rect((0, 0), (1, 1)), DIM_COLOR)
    captions = [
        label("CompletedText", "MISSION COMPLETE", 64, active=False, layout=centred(660, 90, -25, 112, 0.5, 0),
              color=(1, 0.85, 0.2, 1)),
        label("FailedText", "MISSION FAILED", 64, active=False, layout=centred(660, 90, -25, 112, 0.5, 0),
              color=(0.95, 0.25, 0.2, 1)),
    ]
    return captions, [paused, completed, failed]


def tally():
    lines = [("VehicleBg", "Vehicle : 0"), ("HeliBg", "Heli : 0"), ("BoatBg", "Boat : 0")]
    children = []
    for i, (bg, text) in enumerate(lines):
        line = label("Text", text, 26, layout=rect((0, 0), (1, 1), (16, 0)))
        line["components"][-1]["align"] = "left"
        children.append(ui({"name": bg, "children": [line]},
                           rect((0, 0), (0, 0), (20, 70 + i * 56), (280, 118 + i * 56)), TALLY_COLOR))
    return {"name": "Tally", "components": [{
        "type": "enemieskilled",
        "vehicles": "Canvas/Tally/VehicleBg/Text",
        "helies": "Canvas/Tally/HeliBg/Text",
        "boats": "Canvas/Tally/BoatBg/Text",
        "threebgs": [f"Canvas/Tally/{bg}" for bg, _ in lines],
    }], "children": children}


def control_settings():
    panel_path = "Canvas/ControlSettings"
    settings = "FlightSettingsPanel"

    def setting(name, text, operation, layout):
        return button(name, text, panel_path, settings, operation, layout)

    panel = ui({"name": "ControlSettings", "active": False, "components": [{
        # The player's flight settings: each button switches one, its label says how it stands.
        "type": settings,
        "invertLabel": f"{panel_path}/InvertPitch",
        "assistLabel": f"{panel_path}/AimAssist",
        "sensitivityLabel": f"{panel_path}/Sensitivity",
        "qualityLabel": f"{panel_path}/Quality",
    }], "children": [
        label("Title", "CONTROLS", 44, layout=centred(560, 70, 0, -250)),
        # What the on-screen controls do (the left stick steers, the right one climbs and dives), and
        # the keys of a desktop.
        label("Steer", "LEFT STICK: STEER", 26, layout=centred(560, 40, 0, -195)),
        label("Climb", "RIGHT STICK: CLIMB AND DIVE", 26, layout=centred(560, 40, 0, -155)),
        label("Fire", "FIRE BUTTON: FIRE", 26, layout=centred(560, 40, 0, -115)),
        label("Keys", "KEYS: ARROWS OR WASD, SPACE FIRES, SHIFT BOOSTS", 22, layout=centred(560, 36, 0, -72)),
        setting("InvertPitch", "INVERT PITCH: OFF", "toggleInvertPitch", centred(440, 60, 0, -10)),
        setting("AimAssist", "AIM ASSIST: ON", "toggleAimAssist", centred(440, 60, 0, 62)),
        setting("SensitivityDown", "-", "sensitivityDown", centred(80, 60, -220, 134)),
        label("Sensitivity", "SENSITIVITY: 1.00", 28, layout=centred(340, 60, 0, 134)),
        setting("SensitivityUp", "+", "sensitivityUp", centred(80, 60, 220, 134)),
        # Graphics: low, medium, high in turn (shadows, anti-aliasing, effects, draw distance).
        setting("Quality", "QUALITY: MEDIUM", "stepQuality", centred(440, 60, 0, 206)),
        button("Close", "CLOSE", "Roster", "setingbtns", "controlss", centred(300, 64, 0, 280)),
    ]}, centred(600, 680), PANEL_COLOR)
    toggle = button("ControlsButton", "CONTROLS", "Roster", "setingbtns", "controlss",
                    rect((1, 0), (1, 0), (-330, 70), (-130, 140)))
    return toggle, panel


def scenery_groups():
    groups = []
    for k in range(LAYOUTS):
        angle = 2 * math.pi * k / LAYOUTS
        pieces = []
        for j in range(3):
            a = angle + (j - 1) * 0.35
            r = 90 + 25 * j + (k % 7) * 6
            height = 8 + ((k * 5 + j * 3) % 11) * 2
            pieces.append({"name": f"Tower{j}", "position": vec(r * math.cos(a), height / 2, r * math.sin(a)),
                           "scale": vec(6, height, 6),
                           "components": [{"type": "Renderer", "mesh": "box",
                                           "color": vec(0.55 + 0.05 * j, 0.5, 0.45, 1)}]})
        groups.append({"name": f"Layout{k:02d}", "active": False, "children": pieces})
    return {"name": "Levels", "components": [{"type": "activationz", "Levels": "Levels"}], "children": groups}


def rosters():
    starts = []
    for k in range(LAYOUTS):
        angle = 2 * math.pi * k / LAYOUTS
        starts.append({"name": f"RigStart{k:02d}",
                       "position": vec(160 * math.cos(angle), 26 + (k % 5) * 4, 160 * math.sin(angle)),
                       "rotation": vec(0, (math.degrees(-angle) + 270) % 360, 0)})

    def weapon_set(d):
        return {"name": f"WeaponSet{d:02d}", "active": False, "children": [
            {"name": "Pod", "position": vec(0, -1, 1),
             "components": [{"type": "Renderer", "mesh": "box", "color": vec(0.3, 0.3, 0.35, 1)}]}]}

    def rig(name, dragons, active):
        obj = {"name": name, "position": vec(0, 26, 160), "children": [
            {"name": "Perch", "components": [{"type": "Renderer", "mesh": "box", "color": vec(0.4, 0.3, 0.2, 1)}]},
            *[weapon_set(d) for d in dragons]]}
        if not active:
            obj["active"] = False
        return obj

    first = [d for d in range(DRAGONS) if d in FIRST_ROSTER]
    second = [d for d in range(DRAGONS) if d not in FIRST_ROSTER]
    path_of = {d: f"Rosters/{'FirstRoster' if d in FIRST_ROSTER else 'SecondRoster'}/WeaponSet{d:02d}"
               for d in range(DRAGONS)}
    both = ["Rosters/FirstRoster", "Rosters/SecondRoster"]
    roster = {"name": "Roster", "components": [
        {"type": "carpositions", "carps": "RigStarts", "playersz": both},
        {"type": "selectedwareheads", "Allplayers": both, "allwarhead": [path_of[d] for d in range(DRAGONS)]},
        {"type": "setingbtns", "controlbg": "Canvas/ControlSettings", "Allplayers": both},
    ]}
    return [
        {"name": "RigStarts", "children": starts},
        {"name": "Rosters", "children": [rig("FirstRoster", first, True), rig("SecondRoster", second, False)]},
        roster,
    ]


def aircraft():
    spawns = []
    for i in range(AIRCRAFT_SPAWNS):
        phi = 2 * math.pi * i / AIRCRAFT_SPAWNS
        # Heading across the map, past its middle by up to 20 degrees either side.
        inward = math.degrees(math.atan2(-math.cos(phi), -math.sin(phi)))
        heading = inward + ((i * 7) % 5 - 2) * 10
        spawns.append({"name": f"Spawn{i:02d}",
                       "position": vec(560 * math.cos(phi), 60 + (i % 6) * 10, 560 * math.sin(phi)),
                       "rotation": vec(0, heading % 360, 0)})
    return [
        {"name": "AircraftSpawns", "children": spawns},
        {"name": "Aircraft", "components": [{
            "type": "planeactivations",
            "planess": AIRCRAFT,
            "planepos": [f"AircraftSpawns/Spawn{i:02d}" for i in range(AIRCRAFT_SPAWNS)],
        }]},
    ]


def add_flow(scene):
    objects = scene["objects"]

    dragon = find(objects, "Dragon")
    dragon["components"] += [
        {"type": "detectfailed", "explosionPrefab": "Explosion", "camerobj": "Dragon/CrashCamera", "car": "Dragon"},
        {"type": "detectfailedcompleted"},
    ]
    dragon.setdefault("children", []).append(
        {"name": "CrashCamera", "active": False, "position": vec(0, 12, -25), "rotation": vec(20, 0, 0),
         "components": [{"type": "Camera", "depth": 1}]})
    dragon["children"].append(
        {"name": "FinishArrow", "position": vec(0, 4, 0), "scale": vec(0.4, 0.4, 3),
         "components": [{"type": "Renderer", "mesh": "box", "color": vec(1, 0.8, 0.1, 1)}, {"type": "arrowsss"}]})

    canvas = find(objects, "Canvas")
    # The sound switch keeps its place (so the remembered choice applies from the first frame); its two
    # buttons live on the pause panel.
    switch = find(canvas["children"], "SoundSwitch")
    switch["components"][0].update({"so": "Canvas/Paused/SoundOn", "sof": "Canvas/Paused/SoundOff"})
    switch.pop("children", None)
    captions, screens = panels()
    toggle, settings = control_settings()
    canvas["children"] += [
        tally(),
        label("Hint", "DESTROY EVERY TARGET", 36, layout=centred(600, 70, 0, 140, 0.5, 0)),
        button("PauseButton", "II", "MissionFlow", "failedcompletepaused", "pausedFN",
               rect((1, 0), (1, 0), (-110, 70), (-20, 140))),
        toggle,
        settings,
        *screens,
        *captions,  # over the end screens' dim
    ]
    find(canvas["children"], "Hint")["components"] += [{"type": "falsee"}, {"type": "destt"}]

    # The controller comes after the units and the dragon in the scene; it decides after every
    # per-frame hook in any case.
    objects += [
        {"name": "MissionFlow", "components": [{
            "type": "failedcompletepaused",
            "failed": "Canvas/Failed",
            "completed": "Canvas/Completed",
            "paused": "Canvas/Paused",
            "failedtext": "Canvas/FailedText",
            "completedtext": "Canvas/CompletedText",
        }, {"type": "completepenals"},
            # Keeps the renderer at the player's graphics quality (measured on the first run).
            {"type": "RenderQualityKeeper"}]},
        {"name": "Finish", "tag": "Finish", "position": vec(*FINISH_AT),
         "components": [{"type": "Renderer", "mesh": "box", "color": vec(1, 0.8, 0.1, 0.5)},
                        {"type": "BoxCollider", "size": vec(24, 24, 24), "trigger": True}]},
        scenery_groups(),
        *rosters(),
        *aircraft(),
    ]
