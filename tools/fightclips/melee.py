"""The fighting kit the open-mode mannequins share: an attack object on each lower arm with a
trigger hit box at the fist, hit sounds and sparks beside it, the melee manager that names the
two arms, body-part receivers on the chest and head, and the sparks template.

Used by tools/fightclips/openplayer.py (the player) and tools/opponents/grunt.py (the grunt).
"""
import json
import os

SPARKS = "prefabs/character/HitSparks.json"
SOUND_SOURCE = "prefabs/character/SoundSource.json"
ARMS = ("RightLowerArm", "LeftLowerArm")


def find(node, name):
    if node.get("name") == name:
        return node
    for child in node.get("children", []):
        hit = find(child, name)
        if hit:
            return hit
    return None


def arm_fists(root, prefix, layer):
    """Gives both lower arms of the skeleton under `root` an attack object and a fist hit box."""
    for arm in ARMS:
        bone = find(root, arm)
        hand = find(bone, arm.replace("LowerArm", "Hand"))
        box_id = prefix + arm + "Fist"
        hand.setdefault("children", []).append({
            "id": box_id,
            "name": "FistHitBox",
            "layer": layer,
            "components": [
                {"type": "SphereCollider", "radius": 0.13, "isTrigger": True},
                {"type": "tHitBox"},
            ],
        })
        bone.setdefault("components", []).extend([
            {"type": "tMeleeAttackObject", "attackObjectName": arm, "hitBoxes": [box_id]},
            {"type": "tHitEffects", "audioSource": SOUND_SOURCE,
             "hitSounds": ["sounds/PunchHit.wav", "sounds/KickHit.wav"], "recoilSounds": ["sounds/DefendHit.wav"],
             "hitParticles": [SPARKS], "recoilParticles": [SPARKS]},
        ])


def receivers(root, tag, layer):
    """Trigger volumes on the chest and head that pass hits on to the character's health."""
    for bone, radius in (("Chest", 0.2), ("Head", 0.14)):
        node = find(root, bone)
        node["children"] = node.get("children", []) + [{
            "name": bone + "Receiver",
            "tag": tag,
            "layer": layer,
            "components": [
                {"type": "SphereCollider", "radius": radius, "isTrigger": True},
                {"type": "tDamageReceiver"},
            ],
        }]


def manager(damage, tags):
    return {"type": "tMeleeManager", "Members": [{"bodyPart": arm} for arm in ARMS],
            "defaultDamage": {"damageValue": damage}, "hitProperties": {"hitDamageTags": tags}}


def write_sparks(content):
    """The spark burst of a punch that lands."""
    sparks = {
        "name": "HitSparks",
        "components": [
            # Big and hot enough to read at phone size past the fighters' heads and shoulders.
            {"type": "ParticleSystem", "duration": 0.4, "looping": False, "startLifetime": 0.35, "startSpeed": 5.5,
             "startSize": 0.15, "startColor": [1, 0.7, 0.15, 1], "gravityModifier": 0.6,
             "simulationSpace": "World", "maxParticles": 32,
             "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 32}]},
             "shape": {"shapeType": "Sphere", "radius": 0.1, "angle": 0},
             "sizeOverLifetime": {"enabled": True, "start": 1, "end": 0.2},
             "colorOverLifetime": {"enabled": True, "start": [1, 0.7, 0.15, 1], "end": [0.95, 0.25, 0.02, 0]}},
        ],
    }
    path = os.path.join(content, SPARKS)
    with open(path, "w") as f:
        f.write("// Sparks of a landed punch. Written by tools/fightclips/melee.py.\n")
        json.dump(sparks, f, indent=1)
        f.write("\n")
