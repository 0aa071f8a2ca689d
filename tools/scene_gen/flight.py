"""The dragon's flight in "GamePlay": the flight controller and fire attack on the dragon with its
mouth, the follow camera on the camera rig, the shake rig sprung back to rest, the on-screen sticks
and fire button, and the beacon and arrow that point at the finish once no target is left."""
from scene_gen.common import component, find, vec

TOUCH = "Canvas/TouchControls"


def add_flight(scene):
    objects = scene["objects"]
    dragon = find(objects, "Dragon")
    dragon["components"] += [
        {"type": "FlightController", "touchControls": TOUCH},
        {"type": "DragonFire", "mouth": "Dragon/Mouth", "touchControls": TOUCH},
    ]
    dragon["children"].append({"name": "Mouth", "position": vec(0, 0.5, 4)})

    rig = find(objects, "CameraRig")
    rig["components"] = [{"type": "FollowCamera", "shake": "ShakeRig"}]

    # The wreck and missile kicks swing this body; the spring brings it back and the camera shows it.
    shake = find(objects, "ShakeRig")
    shake["components"] = [{"type": "RigidBody", "mass": 2000, "kinematic": False, "gravity": False},
                           component(shake, "distroyingVehicles"), {"type": "ShakeSpring"}]

    canvas = find(objects, "Canvas")
    canvas["children"].append({"name": "TouchControls", "components": [{"type": "TouchControls"}], "children": [
        {"name": "SteerStick"}, {"name": "ClimbStick"},
        {"name": "FireButton", "components": [{"type": "Label", "text": "FIRE"}]},
    ]})

    objects.append({"name": "FinishGuide", "components": [
        {"type": "FinishGuide", "beacon": "FinishGuide/Beacon", "arrow": "FinishGuide/Arrow"}], "children": [
        {"name": "Beacon", "active": False, "components": [
            {"type": "Renderer", "mesh": "box", "color": vec(1, 0.9, 0.2, 0.6)}],
         "children": [{"name": "Column", "position": vec(0, 40, 0), "scale": vec(2, 80, 2),
                       "components": [{"type": "Renderer", "mesh": "box", "color": vec(1, 0.9, 0.2, 0.5)}]}]},
        {"name": "Arrow", "active": False, "components": [
            {"type": "Renderer", "mesh": "capsule", "color": vec(1, 0.9, 0.2, 1)}, {"type": "arrowsss"}]},
    ]})
