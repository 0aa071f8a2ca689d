"""The mission table as the game holds it (src/mission/mission_table.cpp), read so that the scene's
unit arrays are sized to every element any row names. The C++ table is the one place the missions
live; this reads its rows and refuses to guess when it cannot."""
import os
import re

TABLE = os.path.join(os.path.dirname(__file__), "..", "..", "src", "mission", "mission_table.cpp")
ROW = re.compile(r'\{\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*"([^"]*)"\s*,\s*"([^"]*)"\s*,\s*"([^"]*)"\s*,'
                 r'\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*\}')


def indices(text):
    """ "5-7, 9" -> [5, 6, 7, 9]; "" -> []."""
    out = []
    for part in filter(None, (p.strip() for p in text.split(","))):
        first, _, last = part.partition("-")
        out.extend(range(int(first), int(last or first) + 1))
    return out


def rows(path=TABLE):
    with open(path) as f:
        text = f.read()
    body = text[text.index("kRows[]"):text.index("};", text.index("kRows[]"))]
    found = [(int(m[1]), int(m[2]), indices(m[3]), indices(m[4]), indices(m[5])) for m in ROW.finditer(body)]
    if len(found) < 61:
        raise SystemExit(f"{path}: found only {len(found)} mission rows; has the table's form changed?")
    return found


def unit_counts(at_least=(0, 0, 0)):
    """Array lengths for road vehicles, helicopters and boats: one past the highest element named."""
    counts = list(at_least)
    for _, _, *lists in rows():
        for k, named in enumerate(lists):
            if named:
                counts[k] = max(counts[k], max(named) + 1)
    return tuple(counts)
