"""Helpers for the modules that add their parts to the "GamePlay" scene dictionary."""


def vec(*v):
    return [round(float(x), 3) for x in v]


def find(objects, path):
    """The object at a slash-separated path in a list of root objects (None when missing)."""
    head, _, rest = path.partition("/")
    for o in objects:
        if o["name"] == head:
            return find(o.get("children", []), rest) if rest else o
    return None


def component(obj, kind):
    for c in obj.get("components", []):
        if c["type"] == kind:
            return c
    return None
