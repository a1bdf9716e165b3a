#!/usr/bin/env python3
"""Writes the street-fight levels 1-4 from level 0: the same street with other colours, more
enemies per wave and sharper enemies each level.

    python3 tools/levels/levels.py content

Level 0 (content/prefabs/streetfight/Level0.json) is authored by hand; edit it, then run this to
carry its changes (layout, props, camera, screen) into the later levels."""
import copy
import json
import os
import re
import sys

# level -> (wave sizes, wave names, wall colour, floor colour, sun colour and intensity)
LEVELS = {
    1: ([3, 3, 4], ["Alley", "Yard", "Garage"], [0.36, 0.2, 0.17, 1], [0.33, 0.31, 0.3, 1], ([1, 0.9, 0.78, 1], 1.05)),
    2: ([3, 4, 4], ["Underpass", "Depot", "Rail yard"], [0.2, 0.24, 0.3, 1], [0.28, 0.3, 0.33, 1], ([0.85, 0.9, 1, 1], 0.95)),
    3: ([3, 4, 5], ["Car park", "Tunnel", "Loading bay"], [0.22, 0.28, 0.22, 1], [0.3, 0.32, 0.29, 1], ([0.95, 1, 0.88, 1], 1.0)),
    4: ([3, 5, 5], ["Night market", "Rooftops", "Harbour"], [0.27, 0.2, 0.32, 1], [0.26, 0.24, 0.3, 1], ([1, 0.8, 0.75, 1], 0.9)),
}
# each wave's stretch of street (between the previous area box and its own), world X
WAVE_SPANS = [(-2.5, -9.0), (-19.0, -29.0), (-38.5, -49.5)]
KINDS = ["Thug", "Punk", "Brute"]
DEPTHS = [0.0, -0.8, 0.8, -0.4, 0.4]


def load(path):
    with open(path) as f:
        text = f.read()
    return json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))


def sharpen(ai, level):
    """Faster, steadier enemies further on: attacks come sooner, more of them are blocked."""
    ai["attackInterval"] = round(ai["attackInterval"] * (1.0 - 0.03 * level), 3)
    ai["walkSpeed"] = round(ai["walkSpeed"] * (1.0 + 0.02 * level), 3)
    ai["defendChance"] = min(30, ai.get("defendChance", 0) + 3 * level)


def make(base, level):
    sizes, names, wall, floor, (sun_colour, sun_intensity) = LEVELS[level]
    d = copy.deepcopy(base)
    d["name"] = "Level%d" % level
    kids = d["children"]
    by_id = {c.get("id"): c for c in kids}
    # one enemy of each kind from level 0, as the model for this level's enemies
    models = {}
    for c in kids:
        if c.get("prefab", "").startswith("prefabs/streetfight/Enemy") and c["name"] not in models:
            models[c["name"]] = c
    first_enemy = next(i for i, c in enumerate(kids) if c.get("prefab", "").startswith("prefabs/streetfight/Enemy"))
    kids[:] = [c for c in kids if not c.get("prefab", "").startswith("prefabs/streetfight/Enemy")]
    enemies, waves = [], []
    for w, (count, span) in enumerate(zip(sizes, WAVE_SPANS)):
        ids = []
        for e in range(count):
            kind = KINDS[(e + w + level) % len(KINDS)]
            c = copy.deepcopy(models[kind])
            c["id"] = "w%de%d" % (w, e)
            x = span[0] + (span[1] - span[0]) * (e / max(1, count - 1))
            c["position"] = [round(x, 2), 0, DEPTHS[e % len(DEPTHS)]]
            for comp in c["components"]:
                if comp["type"] == "EnemyAI":
                    sharpen(comp, level)
            enemies.append(c)
            ids.append(c["id"])
        waves.append({"WaveName": names[w], "AreaCollider": "area%d" % w, "EnemyList": ids})
    kids[first_enemy:first_enemy] = enemies
    for comp in by_id["waves"]["components"]:
        if comp["type"] == "EnemyWaveSystem":
            comp["EnemyWaves"] = waves
    for c in kids:  # the street and its look-only ends
        colour = wall if c["name"].startswith("BackWall") else floor if c["name"].startswith("Floor") else None
        for comp in c.get("components", []) if colour else []:
            if comp["type"] == "MeshRenderer":
                comp["color"] = colour
    for comp in by_id["sun"]["components"]:
        if comp["type"] == "Light":
            comp["color"] = sun_colour
            comp["intensity"] = sun_intensity
    return d


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else "content"
    folder = os.path.join(content, "prefabs", "streetfight")
    base = load(os.path.join(folder, "Level0.json"))
    for level in LEVELS:
        d = make(base, level)
        sizes = LEVELS[level][0]
        with open(os.path.join(folder, "Level%d.json" % level), "w") as f:
            f.write("// Street-fight level %d: level 0's street with waves of %s enemies. Written by\n"
                    "// tools/levels/levels.py from Level0.json.\n" % (level, ", ".join(map(str, sizes))))
            f.write(json.dumps(d, indent=1) + "\n")


if __name__ == "__main__":
    main()
