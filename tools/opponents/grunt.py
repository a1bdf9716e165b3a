#!/usr/bin/env python3
"""Writes content/prefabs/opponents/Grunt.json: the open-mode grunt, a mannequin body in the grunt's
own colours (meshes only: the body is one capsule) with a rigid body, a navigation agent, the AI
controller and its behaviour graph, the fists, chest and head receivers and melee manager of
tools/fightclips/melee.py (its punches hurt the player), and the level glue.

  python3 tools/opponents/grunt.py content
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fightclips"))
import melee  # noqa: E402

SHIRT = [0.55, 0.16, 0.12]     # the mannequin's white shirt
TROUSERS = [0.33, 0.3, 0.2]    # its blue trousers
PHYSICS = ("Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "CharacterJoint")
PLAYER_LAYER = 8
ENEMY_LAYER = 9

# How a grunt fights: a pause of 1.2-2.5 s before each series of one to three punches, a guard now and
# then while it waits its turn (and sometimes when hit), held 1-2 s; it keeps 2-3.2 m away while
# another grunt has the player's attention and circles.
FIGHT = {
    "_minAttackTime": 1.2, "_maxAttackTime": 2.5, "_minAttackCount": 1, "_maxAttackCount": 3,
    "_attackDistance": 1.0, "_combatBlockingChance": 40, "_onDamageBlockingChance": 25,
    "_minStayBlockingTime": 1.0, "_maxStayBlockingTime": 2.0, "_minTimeToTryBlock": 3.0, "_maxTimeToTryBlock": 6.0,
    "_minDistanceOfTheTarget": 2.0, "_combatDistance": 4.0, "_strafeCombatMovement": True,
    "_minTimeToChangeStrafeSide": 1.0, "_maxTimeToChangeStrafeSide": 3.0,
}
# The guard: takes half of a blocked hit within 90 degrees of the front and parries (the attacker recoils).
GUARD = {"defenseRate": 50, "defenseRange": 90, "breakAttack": True, "recoilID": 0}


def load(path):
    with open(path) as f:
        text = re.sub(r"^\s*//.*$", "", f.read(), flags=re.M)
    return json.loads(text)


def recolour(node):
    comps = [c for c in node.get("components", []) if c["type"] not in PHYSICS]
    for c in comps:
        if c["type"] == "MeshRenderer" and "color" in c:
            col = [round(v, 2) for v in c["color"][:3]]
            if col == [0.95, 0.95, 0.95]:
                c["color"] = SHIRT
            elif col == [0.12, 0.25, 0.6]:
                c["color"] = TROUSERS
    if comps:
        node["components"] = comps
    else:
        node.pop("components", None)
    node.pop("id", None)
    for child in node.get("children", []):
        recolour(child)


def grunt(mannequin):
    body = mannequin
    body["name"] = "Graphics"
    body.pop("components", None)  # the animator sits on the grunt itself, where its motor finds it
    for child in body.get("children", []):
        recolour(child)
    return {
        "name": "Grunt",
        "tag": "Enemy",
        "layer": ENEMY_LAYER,
        "components": [
            {"type": "Animator", "runtimeAnimatorController": "anim/opponents/GruntController.json"},
            {"type": "Rigidbody", "mass": 60, "constraints": 112},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "NavMeshAgent", "radius": 0.3, "height": 1.8, "speed": 3, "acceleration": 12},
            {"type": "skControlAIMelee", "_maxHealth": 60, "_detectLayer": {"value": 1 << PLAYER_LAYER},
             "_detectTags": ["Player"], "_obstacles": {"value": 1}, "_randomWaypoint": False,
             "startUsingNearWayPoint": True, "disableAgentOnStart": False,
             "freeSpeed": {"rotationSpeed": 8, "walkSpeed": 1.6, "runningSpeed": 3.2, "sprintSpeed": 4,
                           "crouchSpeed": 1.6},
             "strafeSpeed": {"rotationSpeed": 8, "walkSpeed": 1.4, "runningSpeed": 2.4, "sprintSpeed": 3,
                             "crouchSpeed": 1.4},
             **FIGHT},
            {"type": "tFSMBehaviourController", "_fsmBehaviour": "ai/GruntPatrolChase.json"},
            {"type": "CustomEnemyManager", "IsMelee": True},
            dict(melee.manager(10, ["Player"]), defaultDefenseRate=GUARD["defenseRate"]),
        ],
        "children": [body, {
            # what the player's lock-on aims at, where its marker shows: just above the head
            "name": "Target", "position": [0, 2.15, 0],
            "components": [{"type": "skTarget", "targetName": "GRUNT", "debugMode": False}],
        }],
    }


def guard(root):
    """The left forearm raised in a block: halves a hit from the front and throws the attacker back."""
    arm = melee.find(root, "LeftLowerArm")
    arm.setdefault("children", []).append({
        "name": "Guard",
        "components": [dict({"type": "tMeleeWeapon", "attackObjectName": "Guard", "meleeType": "OnlyDefense"},
                            **GUARD)],
    })


# ---- ragdoll: the mannequin's bone bodies and joints back on the recoloured body, a tRagdoll on
# the grunt, and a death that falls limp
def _bones(node, out):
    out[node["name"]] = node
    for child in node.get("children", []):
        _bones(child, out)
    return out


def ragdoll(enemy, mannequin, layer, death="Ragdoll"):
    """Gives the body of `enemy` the collider, body and joint of every mannequin bone (on `layer`)."""
    source = _bones(mannequin, {})
    target = _bones(enemy["children"][0], {})
    for name, bone in source.items():
        physics = [c for c in bone.get("components", []) if c["type"] in PHYSICS]
        if not physics or name not in target:
            continue
        node = target[name]
        node["id"] = bone["id"]
        node["layer"] = layer
        node["components"] = node.get("components", []) + json.loads(json.dumps(physics))
    enemy["components"].append({"type": "tRagdoll", "collisionClip": "sounds/Drop.wav", "removePhysicsAfterDie": True})
    for c in enemy["components"]:
        if c["type"] in ("skControlAI", "skControlAIMelee"):
            c["deathBy"] = death


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "content"
    mannequin = load(os.path.join(root, "prefabs/Mannequin.json"))
    out = grunt(json.loads(json.dumps(mannequin)))
    ragdoll(out, mannequin, ENEMY_LAYER)
    melee.arm_fists(out, "grunt", ENEMY_LAYER)
    melee.receivers(out, "Enemy", ENEMY_LAYER)
    guard(out)
    path = os.path.join(root, "prefabs/opponents/Grunt.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("// The open-mode grunt. Written by tools/opponents/grunt.py.\n")
        f.write(json.dumps(out, indent=1) + "\n")


if __name__ == "__main__":
    main()
