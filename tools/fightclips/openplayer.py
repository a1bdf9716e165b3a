#!/usr/bin/env python3
"""Writes content/prefabs/character/Player.json: the open-mode player on the mannequin skeleton of
content/prefabs/Mannequin.json (its collider and kinematic body per bone kept for later ragdoll
use, on the player's layer so the character's ground and camera probes never see them), in its
own colours, with the body capsule, the rigid body, the animator, the third-person controller,
its input with the melee controls, the fists and body-part receivers of tools/fightclips/melee.py,
and the level glue.

    python3 tools/fightclips/openplayer.py content
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import melee  # noqa: E402

PLAYER_LAYER = 8
# colour by the bone a mesh hangs on
COLOURS = {
    "Hips": [0.2, 0.22, 0.3], "UpperLeg": [0.2, 0.22, 0.3], "LowerLeg": [0.2, 0.22, 0.3],
    "Spine": [0.92, 0.46, 0.12], "Chest": [0.92, 0.46, 0.12], "UpperArm": [0.92, 0.46, 0.12],
    "LowerArm": [0.86, 0.68, 0.55], "Neck": [0.86, 0.68, 0.55], "Head": [0.86, 0.68, 0.55],
    "Hand": [0.18, 0.18, 0.2], "Foot": [0.12, 0.12, 0.12],
}
# the controller's settings that differ from its defaults, for this yard's player
CONTROLLER = {
    "type": "skThirdPersonController",
    "_maxHealth": 100,
    "_slopeLimit": 45,
    "freeSpeed": {"walkSpeed": 2, "runningSpeed": 4.2, "sprintSpeed": 6.5, "crouchSpeed": 1.6, "rotationSpeed": 12},
    "strafeSpeed": {"walkSpeed": 1.8, "runningSpeed": 3.2, "sprintSpeed": 4.5, "crouchSpeed": 1.4,
                    "rotationSpeed": 16},
}
# hard landings and heavy hits hand the body to its bones; it gets up by the stand-up clips
RAGDOLL = {"type": "tRagdoll", "collisionClip": "sounds/Drop.wav"}


def strip_comments(text):
    return re.sub(r"^\s*//.*$", "", text, flags=re.M)


def bone_kind(name):
    for side in ("Left", "Right"):
        if name.startswith(side):
            return name[len(side):]
    return name


def dress(obj, bone):
    """Recolours the meshes of a bone and puts every object on the player's layer."""
    obj["layer"] = PLAYER_LAYER
    for c in obj.get("components", []):
        if c["type"] == "MeshRenderer" and obj["name"] == "Mesh" and bone_kind(bone) in COLOURS:
            c["color"] = COLOURS[bone_kind(bone)]
    for child in obj.get("children", []):
        dress(child, obj["name"] if obj["name"] not in ("Mesh", "Eye", "Band") else bone)


def main(content):
    with open(os.path.join(content, "prefabs", "Mannequin.json")) as f:
        mannequin = json.loads(strip_comments(f.read()))
    skeleton = mannequin["children"]
    for bone in skeleton:
        dress(bone, bone["name"])
    player = {
        "name": "Player",
        "tag": "Player",
        "layer": PLAYER_LAYER,
        "components": [
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "Rigidbody", "mass": 70, "constraints": 112},
            {"type": "Animator", "runtimeAnimatorController": "anim/character/CharacterController.json"},
            CONTROLLER,
            {"type": "skMeleeCombatInput"},
            melee.manager(12, ["Enemy"]),
            {"type": "CustomPlayerManager"},
            # lock-on: the LOCK touch button, middle mouse or the left trigger; swipes, Z/X or the d-pad move it
            {"type": "skLockOnMelee", "lockOnInput": {"keyboard": "Mouse2", "joystick": "LT", "joystickAxis": True,
                                                      "mobile": "LockOn"}},
            RAGDOLL,
        ],
        "children": skeleton,
    }
    melee.arm_fists(player, "player", PLAYER_LAYER)
    melee.receivers(player, "Player", PLAYER_LAYER)
    melee.write_sparks(content)
    out = os.path.join(content, "prefabs", "character", "Player.json")
    with open(out, "w") as f:
        f.write("// The open-mode player. Written by tools/fightclips/openplayer.py from prefabs/Mannequin.json.\n")
        json.dump(player, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: openplayer.py CONTENT_DIR")
    main(sys.argv[1])
