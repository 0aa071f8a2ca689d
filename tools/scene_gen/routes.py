"""Routes of the "GamePlay" units: each unit's "Route" object gets a route follower whose points are
the children of an object under "RoutePaths". Road vehicles drive a loop along their road (out on one
lane, back on the other), boats a loop up and down the river, and each helicopter a circuit of its
own through the place it hovers. Every vehicle of a road, and every boat, shares one loop at one
speed, so they keep their spacing and never run into each other."""
import math

from scene_gen.common import find, vec

VEHICLE_SPEED, HELI_SPEED, SHIP_SPEED = 9.0, 12.0, 6.0
ROAD_END = 385.0  # the roads run from -400 to 400 in x
HELI_CIRCUIT = 30.0  # radius of a helicopter's circuit


def points(name, pts):
    return {"name": name, "children": [{"name": f"P{i:02d}", "position": vec(*p)} for i, p in enumerate(pts)]}


def road_loop(z, heading_plus_x, y=1.0, lane=6.0):
    """Out along the road's centre line in the units' own direction, back on a lane beside it."""
    xs = [-ROAD_END + i * (2 * ROAD_END / 6) for i in range(7)]
    side = 1 if heading_plus_x else -1
    back_z = z + side * lane
    if heading_plus_x:
        out = [(x, y, z) for x in xs]
        back = [(x, y, back_z) for x in reversed(xs)]
        turn_a, turn_b = (ROAD_END + 10, y, z + side * lane / 2), (-ROAD_END - 10, y, z + side * lane / 2)
    else:
        out = [(x, y, z) for x in reversed(xs)]
        back = [(x, y, back_z) for x in xs]
        turn_a, turn_b = (-ROAD_END - 10, y, z + side * lane / 2), (ROAD_END + 10, y, z + side * lane / 2)
    return out + [turn_a] + back + [turn_b]


def river_loop(x, y=0.5, half=270.0, lane=6.0):
    zs = [-half + i * (2 * half / 6) for i in range(7)]
    return ([(x - lane / 2, y, z) for z in zs] + [(x, y, half + 12)] +
            [(x + lane / 2 + 3, y, z) for z in reversed(zs)] + [(x, y, -half - 12)])


def heli_circuit(position, count=8):
    """A circle through the helicopter's own place, its centre towards the map's middle."""
    px, py, pz = position
    r = math.hypot(px, pz) or 1.0
    cx, cz = px - px / r * HELI_CIRCUIT, pz - pz / r * HELI_CIRCUIT
    start = math.atan2(pz - cz, px - cx)
    return [(cx + HELI_CIRCUIT * math.cos(start + 2 * math.pi * k / count), py,
             cz + HELI_CIRCUIT * math.sin(start + 2 * math.pi * k / count)) for k in range(count)]


def follow(unit, path, speed):
    route = find(unit["children"], "Route")
    route["components"] = [{"type": "RouteFollower", "path": path, "speed": speed, "loop": True}]


def add_routes(scene):
    objects = scene["objects"]
    paths = []
    vehicles = find(objects, "Units/Vehicles")["children"]
    roads = {}
    for v in vehicles:
        z = v["position"][2]
        heading_plus_x = round(v["rotation"][1]) % 360 == 90
        name = "NorthRoad" if z > 0 else "SouthRoad"
        if name not in roads:
            roads[name] = points(name, road_loop(z, heading_plus_x, y=v["position"][1]))
            paths.append(roads[name])
        follow(v, f"RoutePaths/{name}", VEHICLE_SPEED)
    ships = find(objects, "Units/Ships")["children"]
    if ships:
        paths.append(points("River", river_loop(ships[0]["position"][0], y=ships[0]["position"][1])))
        for s in ships:
            follow(s, "RoutePaths/River", SHIP_SPEED)
    for h in find(objects, "Units/Helis")["children"]:
        paths.append(points(h["name"], heli_circuit(h["position"])))
        follow(h, f"RoutePaths/{h['name']}", HELI_SPEED)
    objects.append({"name": "RoutePaths", "children": paths})
