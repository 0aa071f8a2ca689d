#!/usr/bin/env python3
"""Writes the regular parts of the "GamePlay" scene: the map (road, river, ground), the dragon, the 60
start points and the inactive unit rosters (as many road vehicles, helicopters and boats as the mission
table names: 28, 26 and 8 today) with their health, parts, guns and routes. The game loads only the JSON this writes:

    python3 tools/make_gameplay_scene.py assets/scenes/gameplay.json
"""
import json
import math
import sys

from scene_gen import flight, routes
from scene_gen.ads import add_ads
from scene_gen.flow import add_flow
from scene_gen.looks import add_looks
from scene_gen.menus import add_menus
from scene_gen.mission_table import unit_counts

VEHICLES, HELIS, SHIPS = unit_counts(at_least=(28, 24, 8))
START_POINTS = 60
ROAD_Z = (-150.0, 150.0)  # two straight roads along x
RIVER_X = 300.0  # a river along z


def vec(*v):
    return [round(float(x), 3) for x in v]


def box(size, center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "size": vec(*size)}
    if any(center):
        c["center"] = vec(*center)
    if trigger:
        c["trigger"] = True
    return c


def kinematic(mass=1.0):
    return {"type": "RigidBody", "mass": mass, "kinematic": True, "gravity": False}


def renderer(mesh, color):
    return {"type": "Renderer", "mesh": mesh, "color": vec(*color)}


def unit(kind, name, path, position, rotation):
    """One enemy unit: body, health bar, explosion, four loose parts, a gun with a launcher, a route."""
    health = {"vehicle": "localhealthenemy", "ship": "localhealthenemyboat", "heli": "localhealthenemyheli"}[kind]
    tag = {"vehicle": "vehicle", "ship": "ship", "heli": "heli"}[kind]
    size = {"vehicle": (3, 2, 6), "ship": (5, 3, 12), "heli": (3, 3, 8)}[kind]
    spins = kind != "ship"  # wheels and rotors turn; a boat's parts do not
    parts = []
    for i in range(4):
        side = -1 if i % 2 == 0 else 1
        front = -1 if i < 2 else 1
        part = {
            "name": f"Part{i}",
            "position": vec(side * size[0] * 0.5, -size[1] * 0.4 if kind == "vehicle" else size[1] * 0.5,
                            front * size[2] * 0.3),
            "components": [
                renderer("box", (0.2, 0.2, 0.2, 1)),
                kinematic(5.0),
                box((0.8, 0.8, 0.8)),
                {"type": "addforse", "enabled": False, "x": side * 200, "y": 600, "z": front * 200},
            ],
        }
        if spins:
            spin = {"vehicle": {"xAngle": 10.0}, "heli": {"yAngle": 20.0}}[kind]
            part["components"].append({"type": "rotatescript", **spin})
        parts.append(part)
    children = [
        {"name": "HealthBar", "position": vec(0, size[1] + 1, 0),
         "components": [{"type": "Slider", "min": 0, "max": 100, "value": 100}]},
        {"name": "Explosion", "active": False,
         "components": [renderer("sphere", (1, 0.5, 0.1, 0.8)),
                        {"type": "AudioSource", "clip": "explosion", "playOnStart": True, "enabled": False},
                        {"type": "ExplosionSound"}]},
        *parts,
        {"name": "Gun", "position": vec(0, size[1] * 0.6, 0),
         "components": [renderer("box", (0.3, 0.3, 0.3, 1)),
                        {"type": "lookatplayer", "missilobj": "HomingMissile", "MissilePos": f"{path}/Gun/Muzzle"}],
         "children": [{"name": "Muzzle", "position": vec(0, 0.5, 1.5)}]},
        {"name": "Route", "components": []},
        # The engine or rotor, heard from where the unit is while it is one of the nearest (UnitSounds).
        {"name": "Sound", "components": [{"type": "AudioSource", "clip": "rotor_loop" if kind == "heli" else "engine_loop",
                                          "loop": True, "spatial": True, "volume": 0.8 if kind == "heli" else 0.6}]},
    ]
    fields = {
        "type": health,
        "healthBar": f"{path}/HealthBar",
        "explosion": f"{path}/Explosion",
        "parts": [f"{path}/Part{i}" for i in range(4)],
        "machinegun": f"{path}/Gun",
        "splineoff": f"{path}/Route",
    }
    if kind != "vehicle":
        children.append({"name": "Dead", "components": [renderer("box", (0.1, 0.1, 0.1, 1))] +
                         ([kinematic(20.0), box((1, 1, 1))] if kind == "heli" else [])})
        fields["mainenemydead"] = f"{path}/Dead"
    color = {"vehicle": (0.8, 0.7, 0.2, 1), "ship": (0.5, 0.5, 0.6, 1), "heli": (0.3, 0.5, 0.3, 1)}[kind]
    return {
        "name": name,
        "tag": tag,
        "active": False,
        "position": vec(*position),
        "rotation": vec(*rotation),
        "components": [renderer("box", color), kinematic(50.0), box(size), fields],
        "children": children,
    }


def main(out_path):
    vehicles = []
    for i in range(VEHICLES):
        road = ROAD_Z[i % 2]
        x = -270 + (i // 2) * 40
        vehicles.append(unit("vehicle", f"Vehicle{i:02d}", f"Units/Vehicles/Vehicle{i:02d}",
                             (x, 1.0, road), (0, 90 if i % 2 == 0 else 270, 0)))
    helis = []
    for i in range(HELIS):
        angle = 2 * math.pi * i / HELIS
        helis.append(unit("heli", f"Heli{i:02d}", f"Units/Helis/Heli{i:02d}",
                          (220 * math.cos(angle), 45 + 10 * (i % 4), 220 * math.sin(angle)),
                          (0, math.degrees(-angle), 0)))
    ships = []
    for i in range(SHIPS):
        ships.append(unit("ship", f"Ship{i:02d}", f"Units/Ships/Ship{i:02d}",
                          (RIVER_X, 0.5, -210 + i * 60), (0, 0 if i % 2 == 0 else 180, 0)))

    start_points = []
    for k in range(START_POINTS):
        angle = 2 * math.pi * k / START_POINTS
        start_points.append({"name": f"Start{k:02d}",
                             "position": vec(160 * math.cos(angle), 30 + (k % 5) * 4, 160 * math.sin(angle)),
                             "rotation": vec(0, (math.degrees(-angle) + 270) % 360, 0)})

    ground = {"name": "Map", "children": [
        {"name": "Ground", "tag": "earth", "position": vec(0, -1, 0),
         "components": [renderer("box", (0.25, 0.45, 0.2, 1)), box((1200, 2, 1200))]},
        {"name": "RoadNorth", "tag": "Road", "position": vec(0, 0.05, ROAD_Z[1]),
         "components": [renderer("box", (0.2, 0.2, 0.22, 1)), box((800, 0.1, 14))]},
        {"name": "RoadSouth", "tag": "Road", "position": vec(0, 0.05, ROAD_Z[0]),
         "components": [renderer("box", (0.2, 0.2, 0.22, 1)), box((800, 0.1, 14))]},
        {"name": "River", "position": vec(RIVER_X, 0.0, 0),
         "components": [renderer("box", (0.1, 0.3, 0.6, 1)), box((40, 0.1, 600))]},
    ]}

    dragon = {
        "name": "Dragon", "tag": "Player", "position": vec(0, 30, 0),
        "components": [
            renderer("capsule", (0.6, 0.1, 0.1, 1)),
            {"type": "RigidBody", "mass": 10, "kinematic": False, "gravity": False},
            {"type": "CapsuleCollider", "radius": 1.5, "height": 6},
            {"type": "localhealthPlayer", "healthBar": "Canvas/PlayerHealth", "explosion": "Dragon/Explosion"},
        ],
        "children": [
            {"name": "Explosion", "active": False,
             "components": [renderer("sphere", (1, 0.6, 0.1, 0.8)),
                            {"type": "AudioSource", "clip": "explosion", "playOnStart": True, "enabled": False},
                            {"type": "ExplosionSound"}]},
        ],
    }

    scene = {
        "name": "GamePlay",
        "objects": [
            {"name": "SoundEffects", "keep": True,
             "components": [{"type": "AudioSource"},
                            {"type": "Bgsoundscript", "impact": "click", "completedsound": "success",
                             "failedsound": "failure", "explusionsoundshort": "explosion_short",
                             "collisionsoundfruits": "collision", "explusionsound": "explosion",
                             "painsmall": "pain"}]},
            {"name": "SoundModes", "components": [{"type": "SoundManager"}]},
            ground,
            dragon,
            {"name": "Canvas", "children": [
                {"name": "PlayerHealth", "components": [{"type": "Slider", "min": 0, "max": 100, "value": 100}]},
                {"name": "SoundSwitch",
                 "components": [{"type": "soundsbtn", "so": "Canvas/SoundSwitch/SoundOn",
                                 "sof": "Canvas/SoundSwitch/SoundOff"}],
                 "children": [
                     {"name": "SoundOn", "components": [
                         {"type": "Label", "text": "SOUND ON"},
                         {"type": "Button", "onClick": [{"target": "Canvas/SoundSwitch", "class": "soundsbtn",
                                                         "operation": "soundon"}]}]},
                     {"name": "SoundOff", "active": False, "components": [
                         {"type": "Label", "text": "SOUND OFF"},
                         {"type": "Button", "onClick": [{"target": "Canvas/SoundSwitch", "class": "soundsbtn",
                                                         "operation": "soudoff"}]}]},
                 ]},
            ]},
            {"name": "StartPoints", "children": start_points},
            {"name": "Units", "children": [
                {"name": "Vehicles", "children": vehicles},
                {"name": "Helis", "children": helis},
                {"name": "Ships", "children": ships},
            ]},
            {"name": "FiringClock", "components": [{"type": "firingtimer"}]},
            {"name": "CameraRig", "position": vec(0, 40, -30),
             "components": [{"type": "lookingintoplayers", "camm": "CameraRig/MainCamera"}],
             "children": [{"name": "MainCamera", "components": [{"type": "Camera", "main": True, "depth": 0}]}]},
            {"name": "ShakeRig", "position": vec(0, 200, 0),
             "components": [{"type": "RigidBody", "mass": 100, "kinematic": False, "gravity": False},
                            box((1, 1, 1)),
                            {"type": "distroyingVehicles"}]},
            {"name": "Mission", "components": [{
                "type": "missionactivations",
                "vehicle": [f"Units/Vehicles/Vehicle{i:02d}" for i in range(VEHICLES)],
                "heli": [f"Units/Helis/Heli{i:02d}" for i in range(HELIS)],
                "ship": [f"Units/Ships/Ship{i:02d}" for i in range(SHIPS)],
                "dragonz": "StartPoints",
                "playersz": "Dragon",
            }]},
        ],
    }
    routes.add_routes(scene)
    flight.add_flight(scene)
    add_flow(scene)
    add_ads(scene)
    add_menus(scene)
    add_looks(scene)
    with open(out_path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/scenes/gameplay.json")
