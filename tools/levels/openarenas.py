#!/usr/bin/env python3
"""Writes open levels 1-4 next to the yard (content/prefabs/character/Arena1.json ... Arena4.json):

    python3 tools/levels/openarenas.py content

  1 Courtyard  walled square with a fountain, low walls and pillars for cover; two scrappers.
  2 Rooftop    two roofs over a street, joined by a plank bridge; open ledges all round, and a
               fall to the street is the end of the run. Three runners.
  3 Warehouse  racks in rows make narrow aisles; a mezzanine at the back whose guards jump down
               to the floor over the navigation links. Three bruisers; a bat by the aisles.
  4 Arena      the final ring of broken columns: three fighters, one after another, then their
               captain off the dais, and the brute last; a bat lies on the sand by the gate.

Each level's root is the player's start pose (the player looks along the level's +Z). Every level
is made of plain boxes (and a few round shapes for looks); the floors are navigation floor, every
other solid an obstacle; one navigation surface per level, built when the level is switched on
and kept in the navigation cache after that.

Enemies are the grunt prefab with a variant's tuning and colours laid over it (see VARIANTS). The
curve runs from the yard's two grunts (60 health, 10 a punch, see 6 m, run 3.2 m/s) through more
enemies per level that see further and run faster to the ring's fighters and their captain (100
health, 12 a punch, sees 11 m).
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from openyard import block, box, ramp, trigger  # noqa: E402  (the yard's box helpers)

GRUNT = "prefabs/opponents/Grunt.json"
BRUTE = "prefabs/opponents/Brute.json"
BAT = "prefabs/character/Bat.json"

# ---- enemy variants: the grunt prefab with its tuning and colours overridden
# name: health, damage a punch, sight range (m), run speed (m/s), shirt, trousers, band/fists; the
# brute keeps its own body, colours, speeds and haymaker (a variant without colours or speeds)
VARIANTS = {
    "Scrapper": dict(health=60, damage=10, sight=8, run=3.2, shirt=[0.18, 0.36, 0.62], trousers=[0.22, 0.22, 0.26],
                     accent=[0.95, 0.75, 0.15]),
    "Runner": dict(health=60, damage=10, sight=9, run=3.8, shirt=[0.1, 0.55, 0.55], trousers=[0.2, 0.2, 0.22],
                   accent=[0.95, 0.95, 0.95]),
    "Bruiser": dict(health=70, damage=10, sight=10, run=3.4, shirt=[0.28, 0.46, 0.26], trousers=[0.3, 0.26, 0.2],
                    accent=[0.9, 0.9, 0.9]),
    "Fighter": dict(health=60, damage=10, sight=8, run=3.6, shirt=[0.45, 0.2, 0.5], trousers=[0.18, 0.16, 0.2],
                    accent=[0.95, 0.8, 0.2]),
    "Captain": dict(health=90, damage=10, sight=9, run=3.4, shirt=[0.12, 0.12, 0.14], trousers=[0.12, 0.12, 0.14],
                    accent=[0.85, 0.1, 0.1]),
    "Brute": dict(prefab=BRUTE, health=120, sight=9),
}
SHIRT_MESHES = ["Graphics/Hips/Spine/Mesh", "Graphics/Hips/Spine/Chest/Mesh"]
TROUSER_MESHES = ["Graphics/Hips/Mesh"] + ["Graphics/Hips/%sUpperLeg/Mesh" % s for s in ("Left", "Right")] + \
                 ["Graphics/Hips/%sUpperLeg/%sLowerLeg/Mesh" % (s, s) for s in ("Left", "Right")]
ACCENT_MESHES = ["Graphics/Hips/Spine/Chest/Neck/Head/Band"] + \
                ["Graphics/Hips/Spine/Chest/%sShoulder/%sUpperArm/%sLowerArm/%sHand/Mesh" % (s, s, s, s)
                 for s in ("Left", "Right")]


def enemy(name, variant, route, pause=1.5, facing=180):
    """One enemy of a variant standing on the first point of `route` (level space), walking the
    route and staying `pause` seconds (one figure, or one per point) at each point."""
    at = route[0]
    pauses = pause if isinstance(pause, list) else [pause] * len(route)
    v = VARIANTS[variant]
    route_id = name + "Route"
    waypoints = {"id": route_id, "name": route_id, "components": [{"type": "tWaypointArea"}],
                 "children": [{"name": "Point%d" % i, "position": p,
                               "components": [{"type": "tWaypoint", "timeToStay": pauses[i]}]}
                              for i, p in enumerate(route)]}
    tuning = {"skControlAI._waypointArea": route_id, "skControlAI._maxHealth": v["health"],
              "skControlAI._maxDistanceToDetect": v["sight"]}
    if "run" in v:
        tuning["skControlAI.freeSpeed"] = {"rotationSpeed": 8, "walkSpeed": 1.6, "runningSpeed": v["run"],
                                           "sprintSpeed": v["run"] + 0.8, "crouchSpeed": 1.6}
        tuning["NavMeshAgent.speed"] = v["run"]
    if "damage" in v:
        tuning["tMeleeManager.defaultDamage"] = {"damageValue": v["damage"]}
    overrides = {"": tuning, "Target": {"skTarget.targetName": variant.upper()}}  # the lock-on label
    for paths, key in ((SHIRT_MESHES, "shirt"), (TROUSER_MESHES, "trousers"), (ACCENT_MESHES, "accent")):
        for p in paths if key in v else []:
            overrides[p] = {"MeshRenderer.color": v[key]}
    return [waypoints, {"prefab": v.get("prefab", GRUNT), "name": name, "position": at, "rotation": [0, facing, 0],
                        "overrides": overrides}]


def sun(rotation, colour, intensity):
    return {"name": "Sun", "position": [0, 20, 0], "rotation": rotation,
            "components": [{"type": "Light", "color": colour + [1], "intensity": intensity}]}


def round_shape(name, mesh, center, size, colour, collider=True, fill=0.8):
    """A cylinder or sphere to look at and, with `collider`, a box inside it (`fill` of its width)
    that is what bodies and the navigation mesh meet. Returns the objects."""
    look = box(name + "Look" if collider else name, center, size, colour, collider=False)
    look["components"][0]["mesh"] = mesh
    if mesh == "cylinder":  # the unit cylinder is 2 m tall
        look["scale"][1] = round(size[1] / 2, 4)
    if not collider:
        return [look]
    solid = {"name": name, "position": look["position"], "scale": [round(size[0] * fill, 4), size[1],
                                                                      round(size[2] * fill, 4)],
             "components": [{"type": "BoxCollider"}]}
    return [look, solid]


def navigate(objs, floors):
    """Floors (by name prefix) are walked on; every other solid blocks. Adds the level's surface."""
    for o in objs:
        comps = o.get("components", [])
        if not any(c["type"] == "BoxCollider" and not c.get("isTrigger") for c in comps):
            continue
        walk = any(o["name"].startswith(f) for f in floors)
        comps.append({"type": "NavMeshSource"} if walk else {"type": "NavMeshSource", "walkable": False})
    objs.append({"name": "NavMesh", "components": [{"type": "NavMeshSurface", "agentRadius": 0.3}]})


def link(name, start, end, width=1.0, both=False):
    return {"name": name, "components": [{"type": "NavMeshLink", "startPoint": start, "endPoint": end,
                                          "width": width, "bidirectional": both}]}


# ---------------------------------------------------------------------------------------------
# 1: the courtyard
PAVING = [0.62, 0.6, 0.55]
PLASTER = [0.86, 0.8, 0.66]
HEDGE = [0.3, 0.5, 0.26]
WATER = [0.3, 0.55, 0.8]
TERRACOTTA = [0.72, 0.42, 0.28]


def courtyard():
    objs = [sun([50, -30, 0], [1, 0.95, 0.85], 1.1),
            box("Ground", [0, -0.5, 12], [36, 1, 40], PAVING, shadows=False)]
    # the surrounding walls, with an arch-less gap behind the start
    objs += [block("WallWest", -18, -17, -8, 32, 3.5, PLASTER), block("WallEast", 17, 18, -8, 32, 3.5, PLASTER),
             block("WallNorth", -18, 18, 31, 32, 3.5, PLASTER), block("WallSouthWest", -18, -3, -8, -7, 3.5, PLASTER),
             block("WallSouthEast", 3, 18, -8, -7, 3.5, PLASTER)]
    # the fountain in the middle: a basin, a pool, a column
    objs += round_shape("FountainBasin", "cylinder", [0, 0.35, 16], [5, 0.7, 5], PLASTER)
    objs += round_shape("FountainPool", "cylinder", [0, 0.71, 16], [4.2, 0.02, 4.2], WATER, collider=False)
    objs += round_shape("FountainColumn", "cylinder", [0, 1.2, 16], [0.8, 1.6, 0.8], PLASTER)
    # cover: low walls to crouch behind, pillars, planters
    objs += [block("LowWallLeft", -8, -4, 7, 7.6, 1.1, TERRACOTTA), block("LowWallRight", 5, 9, 9, 9.6, 1.1, TERRACOTTA),
             block("LowWallBack", -3, 3, 24, 24.6, 1.1, TERRACOTTA)]
    for i, (x, z) in enumerate([(-11, 4), (11, 4), (-11, 16), (11, 16), (-11, 27), (11, 27)]):
        objs.append(block("Pillar%d" % i, x - 0.5, x + 0.5, z - 0.5, z + 0.5, 3.2, PLASTER))
    for i, (x, z) in enumerate([(-14, 10), (14, 21), (-6, 28)]):
        objs.append(block("Planter%d" % i, x - 1, x + 1, z - 1, z + 1, 0.7, TERRACOTTA))
        objs += round_shape("Shrub%d" % i, "sphere", [x, 1.2, z], [1.6, 1.2, 1.6], HEDGE, collider=False)
    # one comes out from behind the low wall, the other from the fountain when the first is down
    objs += enemy("Scrapper1", "Scrapper", [[-1, 0, 11], [-1, 0, 4]], pause=[0.5, 2])
    objs += enemy("Scrapper2", "Scrapper", [[4, 0, 25], [2, 0, 6]], pause=[8, 2])
    navigate(objs, ["Ground"])
    return {"name": "Arena1", "children": objs}


# ---------------------------------------------------------------------------------------------
# 2: the rooftop. Level space: the roof the player starts on has its top at y = 0; the street is
# 14 m below. A fall there kills (the fall itself, and the street's area to make sure).
ROOF = [0.5, 0.5, 0.52]
TAR = [0.28, 0.28, 0.3]
PARAPET = [0.62, 0.56, 0.5]
STREET = [0.22, 0.22, 0.24]
PLANK = [0.55, 0.4, 0.24]
VENT = [0.72, 0.74, 0.76]
STREET_Y = -14


def rooftop():
    objs = [sun([35, 60, 0], [1, 0.78, 0.6], 1.15),
            box("Street", [0, STREET_Y - 0.5, 14], [60, 1, 70], STREET, shadows=False),
            trigger("FallArea", [0, STREET_Y + 1.5, 14], [60, 3, 70], "Untagged", [
                {"type": "tObjectDamage", "continuousDamage": True, "damageFrequency": 0.5, "tags": ["Player"],
                 "damage": {"damageValue": 200, "damageType": "Fall"}}])]
    # roof A (start) and roof B (0.3 m higher) with a 2 m gap between, a plank bridge across it
    objs += [block("RoofA", -7, 7, -6, 13, 0, ROOF, base=STREET_Y),
             block("RoofB", -9, 6, 15, 36, 0.3, TAR, base=STREET_Y),
             block("RoofBridge", -0.8, 0.8, 12.8, 15.2, 0.15, PLANK, base=0.0)]
    # parapets only along part of each roof: the rest are open ledges
    objs += [block("ParapetA", -7, -6.7, -6, 4, 0.6, PARAPET), block("ParapetAback", -7, 7, -6.3, -6, 0.6, PARAPET),
             block("ParapetB", 5.7, 6, 24, 36, 0.9, PARAPET), block("ParapetBfar", -9, 6, 35.7, 36, 0.9, PARAPET)]
    # things on the roofs: vents, a water tank, an access hut
    objs += [block("VentA", 3, 5, 4, 6, 1.0, VENT), block("VentB", -6, -4, 22, 24, 1.3, VENT, base=0.3),
             block("AccessHut", 1, 5, 29, 33, 2.8, PARAPET, base=0.3)]
    objs += round_shape("WaterTank", "cylinder", [-5.5, 2.3, 31], [3, 4, 3], [0.55, 0.36, 0.25])
    # the buildings across the street, for something to look at
    # lower roofs across the street to look down on, and a tower block beyond the far roof
    objs += [block("FarBlockWest", -30, -16, -10, 40, -5, [0.6, 0.48, 0.42], base=STREET_Y),
             block("FarBlockEast", 14, 28, -10, 40, -8, [0.52, 0.58, 0.64], base=STREET_Y),
             block("Tower", -12, 4, 48, 58, 16, [0.7, 0.66, 0.6], base=STREET_Y)]
    # one on the near roof; the others cross the bridge, one after the other
    objs += enemy("Runner1", "Runner", [[1, 0, 10], [1, 0, 3]], pause=[0.5, 2])
    objs += enemy("Runner2", "Runner", [[-1, 0.3, 22], [0, 0, 5]], pause=[6, 2])
    objs += enemy("Runner3", "Runner", [[0, 0.3, 26], [0, 0, 4]], pause=[12, 2])
    navigate(objs, ["Roof"])
    return {"name": "Arena2", "children": objs}


# ---------------------------------------------------------------------------------------------
# 3: the warehouse
CONCRETE = [0.52, 0.52, 0.5]
SHEET = [0.4, 0.46, 0.5]
RACK = [0.25, 0.38, 0.62]
CRATE = [0.66, 0.5, 0.3]
STEEL = [0.55, 0.57, 0.6]
MEZZ_Y = 1.6


def warehouse():
    objs = [sun([60, 20, 0], [0.92, 0.95, 1], 1.0),
            box("Floor", [0, -0.5, 14], [30, 1, 40], CONCRETE, shadows=False)]
    objs += [block("WallWest", -15, -14, -6, 34, 6, SHEET), block("WallEast", 14, 15, -6, 34, 6, SHEET),
             block("WallBack", -15, 15, 33, 34, 6, SHEET), block("WallFrontWest", -15, -2.5, -6, -5, 6, SHEET),
             block("WallFrontEast", 2.5, 15, -6, -5, 6, SHEET)]
    # the roof's steel trusses (open between them, so the daylight falls through in stripes)
    for i, z in enumerate(range(-4, 34, 4)):
        objs.append(box("Truss%d" % i, [0, 6.3, z], [30, 0.5, 0.6], STEEL, collider=False))
    objs.append(box("RoofBeam", [0, 6.7, 14], [0.6, 0.4, 40], STEEL, collider=False))
    # rows of racks along +Z, 2 m aisles between them; crates on the shelves and floor
    for i, x in enumerate([-8.2, -5, -1.8, 1.8, 5, 8.2]):
        objs.append(block("Rack%d" % i, x - 0.6, x + 0.6, 3, 17, 3.2, RACK))
        for j, z in enumerate([5, 9, 13]):
            objs.append(box("Shelf%d_%d" % (i, j), [x, 3.35, z], [1.1, 0.3, 1.4], CRATE, collider=False))
    objs += [block("CrateStackWest", -4.4, -2.8, 11, 12.5, 1.2, CRATE),  # half-block the side aisles
             block("CrateStackEast", 2.8, 4.4, 6, 7.5, 1.2, CRATE)]
    # the mezzanine at the back, 1.6 m up; its guards jump down over the links
    objs += [block("MezzanineFloor", -14, 14, 24, 33, MEZZ_Y, STEEL),
             block("MezzRailWest", -9.3, -6, 24, 24.2, MEZZ_Y + 1.0, STEEL, base=MEZZ_Y),  # open at the ramp's top
             block("MezzRailCorner", -14, -12.7, 24, 24.2, MEZZ_Y + 1.0, STEEL, base=MEZZ_Y),
             block("MezzRailEast", 6, 14, 24, 24.2, MEZZ_Y + 1.0, STEEL, base=MEZZ_Y),
             block("MezzCrates", 8, 11, 28, 31, MEZZ_Y + 1.4, CRATE, base=MEZZ_Y)]
    # jumps down from the open middle of the mezzanine edge (and a ramp up for whoever follows)
    for i, x in enumerate([-4, 0, 4]):
        objs.append(link("JumpDown%d" % i, [x, MEZZ_Y, 24.6], [x, 0, 22.4], width=1.0))
    objs.append(ramp("FloorRamp", -12.5, -9.5, 24 - MEZZ_Y / math.tan(math.radians(14)), MEZZ_Y, 14, CONCRETE))
    objs.append({"prefab": BAT, "name": "Bat", "position": [-3.4, 0, 1.5], "rotation": [0, 30, 0]})  # by the aisles
    # one down the middle aisle; the mezzanine's two jump down and follow it, one at a time
    objs += enemy("Bruiser1", "Bruiser", [[0, 0, 8], [0, 0, 2]], pause=[0.5, 2])
    objs += enemy("Bruiser2", "Bruiser", [[-3, MEZZ_Y, 28], [0, 0, 9]], pause=[7, 3])
    objs += enemy("Bruiser3", "Bruiser", [[3, MEZZ_Y, 28], [0, 0, 9]], pause=[16, 3])
    navigate(objs, ["Floor", "Mezzanine"])
    return {"name": "Arena3", "children": objs}


# ---------------------------------------------------------------------------------------------
# 4: the arena
SAND = [0.78, 0.68, 0.5]
STONEWORK = [0.6, 0.56, 0.5]
BANNER = [0.7, 0.12, 0.12]


def arena():
    objs = [sun([45, -50, 0], [1, 0.9, 0.8], 1.15),
            box("Ground", [0, -0.5, 12], [44, 1, 44], SAND, shadows=False)]
    # a ring of wall segments round the sand (16 sides), banners on every other one
    r, n = 21, 16
    for i in range(n):
        a = 2 * math.pi * i / n
        c = [r * math.sin(a), 2, 12 + r * math.cos(a)]
        seg = box("Wall%d" % i, c, [2 * r * math.tan(math.pi / n) + 0.2, 4, 1], STONEWORK,
                  rotation=(0, math.degrees(a), 0))
        objs.append(seg)
        if i % 2:
            objs.append(box("Banner%d" % i, [(r - 0.55) * math.sin(a), 2.6, 12 + (r - 0.55) * math.cos(a)],
                            [1.2, 2, 0.05], BANNER, rotation=(0, math.degrees(a), 0), collider=False))
    # broken columns to fight round
    for i, (x, z, h) in enumerate([(-7, 6, 3.5), (7, 6, 2.2), (-8, 17, 1.4), (8, 18, 3.5), (0, 25, 2.8)]):
        objs += round_shape("Column%d" % i, "cylinder", [x, h / 2, z], [1.2, h, 1.2], STONEWORK)
    objs.append(block("Dais", -3, 3, 28, 31, 0.4, STONEWORK))
    objs.append({"prefab": BAT, "name": "Bat", "position": [-6, 0, 2], "rotation": [0, 70, 0]})  # for the brute
    # the fighters come one after another, each as the one before tires; the captain steps off the
    # dais, and the brute follows him
    objs += enemy("Fighter1", "Fighter", [[-1, 0, 10], [-1, 0, 3]], pause=[0.5, 2])
    objs += enemy("Fighter2", "Fighter", [[1, 0, 13], [0, 0, 4]], pause=[6, 2])
    objs += enemy("Fighter3", "Fighter", [[-2, 0, 20], [0, 0, 5]], pause=[12, 2])
    objs += enemy("Captain", "Captain", [[0, 0.4, 29.5], [0, 0, 6]], pause=[24, 2])
    objs += enemy("Brute", "Brute", [[14, 0, 20], [3, 0, 15], [0, 0, 4]], pause=[33, 1, 2])
    navigate(objs, ["Ground", "Dais"])
    return {"name": "Arena4", "children": objs}


LEVELS = [(1, "the courtyard", courtyard), (2, "the rooftop", rooftop), (3, "the warehouse", warehouse),
          (4, "the arena", arena)]


def main(content):
    for number, title, make in LEVELS:
        out = os.path.join(content, "prefabs", "character", "Arena%d.json" % number)
        with open(out, "w") as f:
            f.write("// Open level %d, %s. Written by tools/levels/openarenas.py.\n" % (number, title))
            json.dump(make(), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: openarenas.py CONTENT_DIR")
    main(sys.argv[1])
