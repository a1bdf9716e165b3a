#!/usr/bin/env python3
"""Writes content/prefabs/Mannequin.json: the fighters' skeleton and meshes with a collider, a
kinematic body and a joint per bone, so a ragdoll can take over bone by bone.

  python3 tools/fightclips/mannequin.py content
"""
import json
import os
import re
import sys

# bone: (collider, size/radius/height, centre); capsules run along the bone (Y)
SHAPES = {
    "Hips": ("box", [0.34, 0.2, 0.2], [0, 0.02, 0]),
    "Spine": ("box", [0.3, 0.18, 0.18], [0, 0.09, 0]),
    "Chest": ("box", [0.38, 0.24, 0.22], [0, 0.12, 0]),
    "Head": ("sphere", 0.12, [0, 0.1, 0.01]),
    "UpperArm": ("capsule", (0.055, 0.3), [0, -0.14, 0]),
    "LowerArm": ("capsule", (0.05, 0.3), [0, -0.14, 0]),
    "UpperLeg": ("capsule", (0.075, 0.46), [0, -0.22, 0]),
    "LowerLeg": ("capsule", (0.065, 0.44), [0, -0.21, 0]),
    "Foot": ("box", [0.1, 0.07, 0.22], [0, -0.03, 0.05]),
}
# twist (low, high) and swing limits in degrees
LIMITS = {"Spine": (-15, 15, 20), "Chest": (-15, 15, 20), "Head": (-40, 40, 30), "UpperArm": (-60, 60, 80),
          "LowerArm": (-5, 120, 10), "UpperLeg": (-30, 60, 40), "LowerLeg": (-120, 5, 10), "Foot": (-20, 30, 15)}


def kind(name):
    for k in SHAPES:
        if name.endswith(k):
            return k
    return None


def equip(bone, parent_id):
    k = kind(bone["name"])
    if not k:
        return
    shape, dims, centre = SHAPES[k]
    comps = bone.setdefault("components", [])
    if shape == "box":
        comps.append({"type": "BoxCollider", "size": dims, "center": centre})
    elif shape == "sphere":
        comps.append({"type": "SphereCollider", "radius": dims, "center": centre})
    else:
        comps.append({"type": "CapsuleCollider", "radius": dims[0], "height": dims[1], "direction": 1, "center": centre})
    comps.append({"type": "Rigidbody", "mass": 6 if k in ("Hips", "Chest") else 2, "isKinematic": True})
    if parent_id and k in LIMITS:
        low, high, swing = LIMITS[k]
        comps.append({"type": "CharacterJoint", "connectedBody": parent_id, "lowTwistLimit": low, "highTwistLimit": high,
                      "swing1Limit": swing, "swing2Limit": swing})
    bone["id"] = "bone" + bone["name"]


def walk(bone, parent_id):
    if bone["name"] in ("Mesh", "Eye", "Band"):
        return
    equip(bone, parent_id)
    me = bone.get("id", parent_id)
    for child in bone.get("children", []):
        walk(child, me)


def main():
    content = sys.argv[1]
    text = open(os.path.join(content, "prefabs", "streetfight", "Player.json")).read()
    player = json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))
    graphics = player["children"][0]
    hips = graphics["children"][0]
    hips.pop("id", None)
    walk(hips, None)
    mannequin = {"name": "Mannequin", "components": [
        {"type": "Animator", "runtimeAnimatorController": "anim/MannequinController.json"}], "children": [hips]}
    with open(os.path.join(content, "prefabs", "Mannequin.json"), "w") as f:
        f.write("// The humanoid mannequin: a mesh, a collider, a kinematic body and a joint per bone.\n"
                "// Written by tools/fightclips/mannequin.py.\n")
        f.write(json.dumps(mannequin, indent=1) + "\n")


if __name__ == "__main__":
    main()
