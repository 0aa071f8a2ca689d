"""The dragon's flight in "GamePlay": the flight controller and fire attack on the dragon with its
mouth, the follow camera on the camera rig, the shake rig sprung back to rest, the on-screen sticks
and fire button, the beacon and arrow that point at the finish once no target is left, the target brackets
and the edge arrow that points the way to the nearest target, and the missile warning, hit flash and
kill pop-ups."""
from scene_gen.common import component, find, vec

TOUCH = "Canvas/TouchControls"


def ui_rect(anchor, centre, half):
    """A square of `half` reference pixels each side of `centre`, an offset from `anchor`."""
    return {"type": "UiRect", "anchorMin": vec(*anchor), "anchorMax": vec(*anchor),
            "offsetMin": vec(centre[0] - half, centre[1] - half), "offsetMax": vec(centre[0] + half, centre[1] + half)}


def stick(name, anchor, centre):
    return {"name": name, "components": [ui_rect(anchor, centre, 110), {"type": "Image", "color": vec(1, 1, 1, 0.18)}],
            "children": [{"name": "Knob", "components": [ui_rect((0.5, 0.5), (0, 0), 45),
                                                         {"type": "Image", "color": vec(1, 1, 1, 0.45)}]}]}


def touch_controls():
    """Steering bottom left, climb and dive bottom right, the fire button above the right stick."""
    return {"name": "TouchControls",
            "components": [{"type": "TouchControls", "steerStick": f"{TOUCH}/SteerStick",
                            "climbStick": f"{TOUCH}/ClimbStick", "fireButton": f"{TOUCH}/FireButton",
                            "steerKnob": f"{TOUCH}/SteerStick/Knob", "climbKnob": f"{TOUCH}/ClimbStick/Knob"}],
            "children": [
                stick("SteerStick", (0, 1), (170, -170)),
                stick("ClimbStick", (1, 1), (-170, -170)),
                {"name": "FireButton", "components": [ui_rect((1, 1), (-170, -400), 70),
                                                      {"type": "Image", "color": vec(1, 0.4, 0.1, 0.5)},
                                                      {"type": "Label", "text": "FIRE"}]},
            ]}


def target_guide():
    """The brackets round the targets in view and the edge arrow that points the way to the nearest
    one, drawn over the world from what the camera sees; the missile warning, hit flash and kill
    pop-ups; the new player's flying hints."""
    return {"name": "TargetGuide",
            "components": [{"type": "TargetGuide", "dragon": "Dragon", "camera": "CameraRig/MainCamera",
                            "finishGuide": "FinishGuide"},
                           {"type": "CombatFeedback", "dragon": "Dragon", "camera": "CameraRig/MainCamera",
                            "cameraRig": "CameraRig"},
                           {"type": "FlightHints", "dragon": "Dragon"}]}


def add_flight(scene):
    objects = scene["objects"]
    dragon = find(objects, "Dragon")
    dragon["components"] += [
        {"type": "FlightController", "touchControls": TOUCH},
        {"type": "DragonFire", "mouth": "Dragon/Mouth", "touchControls": TOUCH},
    ]
    dragon["children"].append({"name": "Mouth", "position": vec(0, 0.5, 4)})
    dragon["components"].append({"type": "DragonSounds", "wings": "Dragon/Sounds/Wings", "wind": "Dragon/Sounds/Wind",
                                 "fire": "Dragon/Sounds/Fire"})
    dragon["children"].append({"name": "Sounds", "children": [
        {"name": "Wings", "components": [{"type": "AudioSource", "volume": 0.7}]},
        {"name": "Wind", "components": [{"type": "AudioSource", "clip": "wind_loop", "loop": True, "volume": 0.1}]},
        {"name": "Fire", "components": [{"type": "AudioSource", "clip": "fire_loop", "loop": True, "volume": 0.7}]},
    ]})

    rig = find(objects, "CameraRig")
    rig["components"] = [{"type": "FollowCamera", "shake": "ShakeRig"}]

    # The wreck and missile kicks swing this body; the spring brings it back and the camera shows it.
    shake = find(objects, "ShakeRig")
    shake["components"] = [{"type": "RigidBody", "mass": 2000, "kinematic": False, "gravity": False},
                           component(shake, "distroyingVehicles"), {"type": "ShakeSpring"}]

    canvas = find(objects, "Canvas")
    canvas["children"].append(touch_controls())
    canvas["children"].append(target_guide())

    # The mission's music and the nearest units' engines and rotors.
    objects.append({"name": "Ambience", "components": [{"type": "UnitSounds", "dragon": "Dragon"}], "children": [
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "theme_mission", "loop": True,
                                          "playOnStart": True, "volume": 0.35}]}]})

    # The arrow on the dragon that points at the finish shows only when the guide says so.
    objects.append({"name": "FinishGuide", "components": [
        {"type": "FinishGuide", "beacon": "FinishGuide/Beacon", "arrow": "Dragon/FinishArrow"}], "children": [
        {"name": "Beacon", "active": False, "components": [
            {"type": "Renderer", "mesh": "box", "color": vec(1, 0.9, 0.2, 0.6)}],
         "children": [{"name": "Column", "position": vec(0, 40, 0), "scale": vec(2, 80, 2),
                       "components": [{"type": "Renderer", "mesh": "box", "color": vec(1, 0.9, 0.2, 0.5)}]}]},
    ]})
