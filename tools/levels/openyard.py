#!/usr/bin/env python3
"""Writes content/prefabs/character/Yard0.json, open level 0: a yard that exercises every motor
feature along a course running up +Z from the start (the level root), with more beside it.

    python3 tools/levels/openyard.py content

The course: a low step (below the step offset), a box to jump onto, flat ground to roll on, a
crawl tunnel with an auto-crouch area, open ground past it. Beside it: a step above the step
offset, a ramp under the character's slope limit up to a ledge for a hard landing and on to a
ledge high enough for fall damage, a ramp over the limit, an 80-degree wall, and a burning
patch that hurts while it is stood in. Past the tunnel, out of sight of the course: a grunt on
its patrol route, a crate stack to hide behind, then the last area with a group of three grunts
fought at once, and the navigation mesh they walk on (the ground is floor, every solid an
obstacle).
"""
import json
import math
import os
import sys

GROUND = [0.5, 0.56, 0.46]
STONE = [0.7, 0.68, 0.63]
WOOD = [0.6, 0.44, 0.28]
BRICK = [0.66, 0.4, 0.32]
RAMP = [0.62, 0.62, 0.56]
STEEP = [0.45, 0.48, 0.55]
FIRE = [0.95, 0.32, 0.08]


def box(name, center, size, color, rotation=(0, 0, 0), collider=True, shadows=True):
    o = {"name": name, "position": [round(v, 4) for v in center], "scale": [round(v, 4) for v in size],
         "components": [{"type": "MeshRenderer", "mesh": "box", "color": color}]}
    if any(rotation):
        o["rotation"] = [round(v, 4) for v in rotation]
    if not shadows:
        o["components"][0]["castShadows"] = False
    if collider:
        o["components"].append({"type": "BoxCollider"})
    return o


def block(name, x0, x1, z0, z1, height, color, base=0.0):
    """A solid block from the ground (or `base`) up to `height`."""
    return box(name, [(x0 + x1) / 2, base + (height - base) / 2, (z0 + z1) / 2],
               [x1 - x0, height - base, z1 - z0], color)


def ramp(name, x0, x1, z0, rise, degrees, color, base=0.0, thickness=0.4):
    """A ramp whose top surface starts at (z0, base) and climbs `rise` metres along +Z."""
    a = math.radians(degrees)
    length = rise / math.sin(a)
    zc = z0 + length / 2 * math.cos(a) + thickness / 2 * math.sin(a)
    yc = base + length / 2 * math.sin(a) - thickness / 2 * math.cos(a)
    return box(name, [(x0 + x1) / 2, yc, zc], [x1 - x0, thickness, length], color, rotation=(-degrees, 0, 0))


def trigger(name, center, size, tag, extra=None):
    o = {"name": name, "tag": tag, "position": center, "scale": size,
         "components": [{"type": "BoxCollider", "isTrigger": True}]}
    if extra:
        o["components"] += extra
    return o


# Where the fights are: a grunt past the tunnel, patrolling up and down the way on from it (so it
# meets a player coming out face to face), and past it the last area, where a group of three
# stands guard together: they see the player at once and fight it as a group, one striking at a
# time while the others circle.
GRUNTS = [
    {"name": "Grunt1", "at": [0, 0, 44], "route": [[0, 0, 41], [0, 0, 47]]},
    {"name": "Grunt2", "at": [0, 0, 57]},
    {"name": "Grunt3", "at": [-2.2, 0, 58.5]},
    {"name": "Grunt4", "at": [2.2, 0, 58.5]},
]


def navigable(objs):
    """The ground is floor; every other solid is an obstacle the grunts walk round."""
    for o in objs:
        comps = o.get("components", [])
        if not any(c["type"] == "BoxCollider" and not c.get("isTrigger") for c in comps):
            continue
        comps.append({"type": "NavMeshSource"} if o["name"] == "Ground" else {"type": "NavMeshSource", "walkable": False})


def fighters():
    objs = [block("Crates", -9, -6, 44, 46, 1.6, WOOD)]  # cover west of the first grunt's route
    for g in GRUNTS:
        grunt = {"prefab": "prefabs/opponents/Grunt.json", "name": g["name"], "position": g["at"],
                 "rotation": [0, 180, 0]}
        if "route" in g:
            route = g["name"] + "Route"
            objs.append({"id": route, "name": route, "components": [{"type": "tWaypointArea"}],
                         "children": [{"name": "Point%d" % i, "position": p,
                                       "components": [{"type": "tWaypoint", "timeToStay": 1.5}]}
                                      for i, p in enumerate(g["route"])]})
            grunt["overrides"] = {"": {"skControlAI._waypointArea": route}}
        objs.append(grunt)
    return objs


def yard():
    objs = [
        {"name": "Sun", "position": [0, 20, 0], "rotation": [52, -35, 0],
         "components": [{"type": "Light", "intensity": 1.1}]},
        box("Ground", [0, -0.5, 18], [70, 1, 90], GROUND, shadows=False),
    ]
    # ---- the course up +Z
    objs.append(block("LowStep", -2, 2, 4, 7, 0.3, STONE))          # 0.3 m: below the 0.5 m step offset
    objs.append(block("JumpBox", -2, 2, 10, 13, 0.8, WOOD))         # jump onto it, walk off its far side
    # crawl tunnel: walls, a roof 1.2 m up, and an area that crouches whoever is in it
    objs.append(block("TunnelWallLeft", -2.2, -1.2, 20, 27, 1.6, BRICK))
    objs.append(block("TunnelWallRight", 1.2, 2.2, 20, 27, 1.6, BRICK))
    objs.append(block("TunnelRoof", -2.2, 2.2, 20, 27, 1.6, BRICK, base=1.2))
    objs.append(trigger("CrawlArea", [0, 0.6, 23.5], [2.3, 1.2, 9.0], "AutoCrouch"))
    # ---- beside the course
    objs.append(block("HighStep", 3.5, 6.5, 4, 7, 0.8, STONE))      # 0.8 m: above the step offset
    # a 25-degree ramp (under the 45-degree limit) up to a 4 m ledge (a hard landing off its side),
    # on up to an 8.5 m ledge (a fall that hurts)
    objs.append(ramp("Ramp", -11, -8, 2, 4, 25, RAMP))
    run = 4 / math.tan(math.radians(25))
    objs.append(block("HardLandingLedge", -11, -8, 2 + run, 2 + run + 4, 4, STONE))
    objs.append(ramp("RampUpper", -11, -8, 2 + run + 4, 4.5, 25, RAMP, base=4))
    run2 = 4.5 / math.tan(math.radians(25))
    objs.append(block("HighLedge", -11, -8, 2 + run + 4 + run2, 2 + run + 4 + run2 + 4, 8.5, STONE))
    objs.append(ramp("SteepRamp", -16, -13, 4, 4, 55, STEEP))       # over the limit: stops the walk, slides
    # an 80-degree face (a slab leaning back 10 degrees) across the way at x = 9
    objs.append(box("Wall80", [10.2, 2.5, 12], [2, 6, 14], BRICK, rotation=(0, 0, -10)))
    # a burning patch: 10 damage every 0.5 s to the player standing in it
    objs.append(box("BurningPatch", [6.5, 0.02, 30], [3, 0.04, 3], FIRE, collider=False, shadows=False))
    objs.append(trigger("BurningArea", [6.5, 0.5, 30], [3, 1, 3], "Untagged", [
        {"type": "tObjectDamage", "continuousDamage": True, "damageFrequency": 0.5, "tags": ["Player"],
         "damage": {"damageValue": 10, "damageType": "Fire"}}]))
    objs += fighters()
    navigable(objs)
    objs.append({"name": "NavMesh", "components": [{"type": "NavMeshSurface", "agentRadius": 0.3}]})
    # counts the grunts allowed to strike, every frame (never more than one)
    return {"name": "Yard0", "components": [{"type": "skAttackerWatch"}], "children": objs}


def main(content):
    out = os.path.join(content, "prefabs", "character", "Yard0.json")
    with open(out, "w") as f:
        f.write("// Open level 0, the yard. Written by tools/levels/openyard.py.\n")
        json.dump(yard(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: openyard.py CONTENT_DIR")
    main(sys.argv[1])
