#!/usr/bin/env python3
"""Every include between the game's libraries follows a link arrow: a file of one library
(src/<folder>/CMakeLists.txt: korvalen_library and its target_link_libraries) includes headers only
of its own folder and of the libraries it links, directly or through them, so the arrows point one
way and a header cannot quietly reach up a layer.

    include_arrows.py SRC_DIR
"""
import os
import re
import sys

src = sys.argv[1]
libs = {}  # folder -> (library, [linked libraries])
for root, _, files in os.walk(src):
    if "CMakeLists.txt" not in files:
        continue
    text = open(os.path.join(root, "CMakeLists.txt")).read()
    m = re.search(r"korvalen_library\((\w+)\)", text)
    if not m:
        continue
    name = m.group(1)
    links = re.search(r"target_link_libraries\(\s*" + name + r"\s+PUBLIC([^)]*)\)", text)
    deps = [d for d in (links.group(1).split() if links else []) if d.startswith("korvalen_")]
    libs[os.path.relpath(root, src)] = (name, deps)

by_name = {name: folder for folder, (name, _) in libs.items()}


def reach(name, seen=None):
    seen = set() if seen is None else seen
    for dep in libs[by_name[name]][1]:
        if dep in by_name and dep not in seen:
            seen.add(dep)
            reach(dep, seen)
    return seen


def folder_of(include):
    # The longest library folder the included path lies in (platform/sqlite before platform).
    best = None
    for folder in libs:
        if include.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


faults = []
for folder, (name, _) in sorted(libs.items()):
    allowed = reach(name) | {name}
    for root, _, files in os.walk(os.path.join(src, folder)):
        for f in files:
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, f)
            for n, line in enumerate(open(path), 1):
                m = re.match(r'\s*#include "([^"]+)"', line)
                if not m:
                    continue
                target = folder_of(m.group(1))
                if target and libs[target][0] not in allowed:
                    faults.append(f"{os.path.relpath(path, src)}:{n}: includes {m.group(1)}, but {name} does "
                                  f"not link {libs[target][0]}")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
