"""The looks of the "GamePlay" scene: which mesh each renderer draws (the models are built in code by
the renderer, see src/platform/gl/mesh_catalogue.cpp), the dragon's skin material, where a
helicopter's rotors and gun sit, and a screen rectangle for the player's health bar. Runs after every
other module has added its objects; make_gameplay_scene.py calls add_looks(scene) once, last.
"""
import re

# (path pattern with numbers as \d+, mesh). The first match wins.
MESHES = [
    (r"Dragon", "dragon"),
    (r"Dragon/Explosion", "explosion"),
    (r"Dragon/FinishArrow", "arrow"),
    (r"Map/Ground", "terrain"),
    (r"Map/Road\w+", "road"),
    (r"Map/River", "river"),
    (r"Levels/Layout\d+/Tower\d+", "building"),
    (r"Units/Vehicles/Vehicle\d+/Part\d+", "wheel"),
    (r"Units/Helis/Heli\d+/Part[01]", "rotor"),
    (r"Units/Helis/Heli\d+/Part[23]", "tail_rotor"),
    (r"Units/Ships/Ship\d+/Part\d+", "crate"),
    (r"Units/\w+/\w+/Gun", "launcher"),
    (r"Units/\w+/\w+/Explosion", "explosion"),
    (r"Units/Helis/Heli\d+", "heli"),
    (r"Units/Ships/Ship\d+", "boat"),
]

# Road vehicles alternate between two models.
VEHICLE_MODELS = ["truck", "truck", "tanker"]

# A helicopter's four loose parts: two main rotors on the mast, a tail rotor on each side of the fin
# (turned so that they spin about the tail's cross axis); its gun sits under the nose.
HELI_PARTS = [((0, 1.85, 0.6), None), ((0, 2.0, 0.6), None), ((0.3, 0.9, -3.9), (0, 0, 90)),
              ((-0.3, 0.9, -3.9), (0, 0, 90))]
HELI_GUN = (0, -1.1, 2.6)

DRAGON_SKIN = "skin00"
DRAGON_MATERIAL = "DragonSkin"


def renderer_of(obj):
    for c in obj.get("components", []):
        if c["type"] == "Renderer":
            return c
    return None


def has(obj, kind):
    return any(c["type"] == kind for c in obj.get("components", []))


def walk(objects, prefix=""):
    for o in objects:
        path = f"{prefix}/{o['name']}" if prefix else o["name"]
        yield path, o
        yield from walk(o.get("children", []), path)


def mesh_for(path):
    m = re.fullmatch(r"Units/Vehicles/Vehicle(\d+)", path)
    if m:
        return VEHICLE_MODELS[int(m.group(1)) % len(VEHICLE_MODELS)]
    for pattern, mesh in MESHES:
        if re.fullmatch(pattern, path):
            return mesh
    return None


def place_heli_parts(heli):
    for child in heli.get("children", []):
        m = re.fullmatch(r"Part(\d)", child["name"])
        if m:
            position, rotation = HELI_PARTS[int(m.group(1))]
            child["position"] = [float(v) for v in position]
            if rotation:
                child["rotation"] = [float(v) for v in rotation]
        elif child["name"] == "Gun":
            child["position"] = [float(v) for v in HELI_GUN]


def add_looks(scene):
    for path, obj in walk(scene["objects"]):
        r = renderer_of(obj)
        mesh = mesh_for(path)
        if r is not None and mesh is not None:
            r["mesh"] = mesh
        if re.fullmatch(r"Units/Helis/Heli\d+", path):
            place_heli_parts(obj)
        if path == "Dragon" and r is not None:
            # The skin shows in its own colours; the skin changer swaps the shared material's texture.
            r["color"] = [1.0, 1.0, 1.0, 1.0]
            r["texture"] = DRAGON_SKIN
            r["material"] = DRAGON_MATERIAL
        if path == "Canvas/PlayerHealth" and not has(obj, "UiRect"):
            # On the screen, bottom left (the tally has the top left): without a rectangle a slider
            # is a health bar in the world.
            obj.setdefault("components", []).insert(0, {
                "type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1],
                "offsetMin": [24, -52], "offsetMax": [344, -24]})
