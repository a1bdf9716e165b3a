#!/usr/bin/env python3
"""Writes content/prefabs/character/Bat.json: a baseball bat lying on the ground, to be picked up in the
open mode. Walking into its pickup trigger puts it in the character's right hand as its right weapon
(held in both hands by the bat clips of tools/fightclips/OpenClips.cpp: attack id 1 picks the
two-handed swing for the weak attack and the overhead smash, which knocks its target down, for the
strong one).

    python3 tools/fightclips/bat.py content
"""
import json
import os
import sys

WOOD = [0.62, 0.42, 0.2]
GRIP = [0.15, 0.12, 0.1]
LENGTH = 0.85   # m from the grip (in the hand) to the tip, along the hand's -Y
DAMAGE = 22


def bat():
    return {
        "name": "Bat",
        "components": [
            {"type": "SphereCollider", "radius": 0.6, "isTrigger": True, "center": [0, 0.4, 0]},
            {"type": "AudioSource", "playOnAwake": False},
            {"type": "tWeaponPickup", "weapon": "batWeapon", "holdPosition": [0, -0.04, 0.02],
             "holdRotation": [0, 0, 0], "pickupSound": "sounds/PickupWeapon.wav"},
        ],
        "children": [{
            "id": "batWeapon",
            "name": "BatWeapon",
            "tag": "Weapon",
            # lying on the ground along X until it is picked up
            "position": [-LENGTH / 2, 0.05, 0],
            "rotation": [0, 0, 90],
            "components": [
                {"type": "tMeleeWeapon", "attackObjectName": "Bat", "damage": {"damageValue": DAMAGE},
                 "hitBoxes": ["batHitBox"], "meleeType": "OnlyAttack", "attackID": 1, "movesetID": 1,
                 "useStrongAttack": True, "distanceToAttack": 1.6},
                {"type": "tHitEffects", "audioSource": "prefabs/character/SoundSource.json",
                 "hitSounds": ["sounds/KickHit.wav"], "hitParticles": ["prefabs/character/HitSparks.json"]},
            ],
            "children": [
                {"name": "Grip", "position": [0, -0.12, 0], "scale": [0.045, 0.14, 0.045],
                 "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": GRIP}]},
                {"name": "Barrel", "position": [0, -0.26 - (LENGTH - 0.26) / 2, 0],
                 "scale": [0.075, (LENGTH - 0.26) / 2, 0.075],
                 "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": WOOD}]},
                {"id": "batHitBox", "name": "HitBox", "position": [0, -0.6, 0],
                 "components": [{"type": "BoxCollider", "size": [0.14, 0.55, 0.14], "isTrigger": True},
                                {"type": "tHitBox"}]},
            ],
        }],
    }


def main(content):
    path = os.path.join(content, "prefabs", "character", "Bat.json")
    with open(path, "w") as f:
        f.write("// A bat to pick up in the open mode. Written by tools/fightclips/bat.py.\n")
        json.dump(bat(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: bat.py CONTENT_DIR")
    main(sys.argv[1])
