"""Menu content shared by the menu scenes and "GamePlay": the dragon skins and the shared material
the dragon bodies are drawn with, and the skin changer on the GamePlay dragon (so the dragon in use
flies in its own skin). make_gameplay_scene.py calls add_menus(scene) once.
"""

DRAGONS = 20
SKINS = [f"skin{i:02d}" for i in range(DRAGONS)]  # textures made by the render tools, in roster order
SKIN_MATERIAL = "DragonSkin"  # every dragon body draws with this shared material


def skin_changer():
    return {"type": "changetexture", "m_MainTexture": list(SKINS)}


def find(objects, name):
    for o in objects:
        if o["name"] == name:
            return o
    raise KeyError(name)


def add_menus(scene):
    dragon = find(scene["objects"], "Dragon")
    for c in dragon["components"]:
        if c["type"] == "Renderer":
            c["material"] = SKIN_MATERIAL
            c["texture"] = SKINS[0]
    dragon["components"].append(skin_changer())
