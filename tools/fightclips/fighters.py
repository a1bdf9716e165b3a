#!/usr/bin/env python3
"""Writes the street fighters' prefabs (content/prefabs/streetfight/*.json) and the effect
templates: the mannequin skeleton with a simple mesh on each bone, coloured per fighter.

    tools/fightclips/fighters.py CONTENT_DIR
"""
import json, os, sys

# bone, parent, local position (the mannequin skeleton, feet on the root's origin, facing +Z)
BONES = [
    ("Hips", None, (0, 1, 0)), ("Spine", "Hips", (0, 0.1, 0)), ("Chest", "Spine", (0, 0.18, 0)),
    ("Neck", "Chest", (0, 0.24, 0)), ("Head", "Neck", (0, 0.1, 0)),
    ("LeftShoulder", "Chest", (-0.04, 0.2, 0)), ("LeftUpperArm", "LeftShoulder", (-0.14, 0, 0)),
    ("LeftLowerArm", "LeftUpperArm", (0, -0.28, 0)), ("LeftHand", "LeftLowerArm", (0, -0.26, 0)),
    ("RightShoulder", "Chest", (0.04, 0.2, 0)), ("RightUpperArm", "RightShoulder", (0.14, 0, 0)),
    ("RightLowerArm", "RightUpperArm", (0, -0.28, 0)), ("RightHand", "RightLowerArm", (0, -0.26, 0)),
    ("LeftUpperLeg", "Hips", (-0.1, -0.05, 0)), ("LeftLowerLeg", "LeftUpperLeg", (0, -0.45, 0)),
    ("LeftFoot", "LeftLowerLeg", (0, -0.43, 0)), ("LeftToes", "LeftFoot", (0, -0.05, 0.14)),
    ("RightUpperLeg", "Hips", (0.1, -0.05, 0)), ("RightLowerLeg", "RightUpperLeg", (0, -0.45, 0)),
    ("RightFoot", "RightLowerLeg", (0, -0.43, 0)), ("RightToes", "RightFoot", (0, -0.05, 0.14)),
]

# bone -> (mesh, offset, scale, part); capsules are 1 wide and 2 tall at scale 1
MESHES = {
    "Hips": ("box", (0, 0.02, 0), (0.34, 0.18, 0.21), "pants"),
    "Spine": ("box", (0, 0.09, 0), (0.31, 0.2, 0.19), "shirt"),
    "Chest": ("box", (0, 0.12, 0), (0.42, 0.28, 0.23), "shirt"),
    "Neck": ("capsule", (0, 0.05, 0), (0.09, 0.06, 0.09), "skin"),
    "Head": ("sphere", (0, 0.1, 0.01), (0.22, 0.25, 0.23), "skin"),
    "UpperArm": ("capsule", (0, -0.14, 0), (0.11, 0.16, 0.11), "sleeve"),
    "LowerArm": ("capsule", (0, -0.13, 0), (0.09, 0.15, 0.09), "skin"),
    "Hand": ("sphere", (0, -0.05, 0.01), (0.11, 0.11, 0.11), "gloves"),
    "UpperLeg": ("capsule", (0, -0.22, 0), (0.16, 0.25, 0.16), "pants"),
    "LowerLeg": ("capsule", (0, -0.21, 0), (0.13, 0.24, 0.13), "pants"),
    "Foot": ("box", (0, -0.03, 0.05), (0.12, 0.08, 0.26), "shoes"),
}

FIGHTERS = [
    # file, name, tag, scale, colours, hp, controller
    ("Player", "Player", "Player", 1.0,
     dict(skin=[0.93, 0.74, 0.6], shirt=[0.95, 0.95, 0.95], sleeve=[0.93, 0.74, 0.6], pants=[0.12, 0.25, 0.6],
          gloves=[0.85, 0.1, 0.1], shoes=[0.15, 0.15, 0.15], eyes=[0.1, 0.1, 0.1], band=[0.85, 0.1, 0.1]), 30),
    ("EnemyThug", "Thug", "Enemy", 1.0,
     dict(skin=[0.78, 0.56, 0.42], shirt=[0.2, 0.55, 0.25], sleeve=[0.2, 0.55, 0.25], pants=[0.3, 0.3, 0.32],
          gloves=[0.78, 0.56, 0.42], shoes=[0.35, 0.2, 0.1], eyes=[0.1, 0.1, 0.1], band=[0.2, 0.55, 0.25]), 20),
    ("EnemyBrute", "Brute", "Enemy", 1.2,
     dict(skin=[0.55, 0.38, 0.28], shirt=[0.5, 0.12, 0.12], sleeve=[0.55, 0.38, 0.28], pants=[0.15, 0.15, 0.18],
          gloves=[0.1, 0.1, 0.1], shoes=[0.1, 0.1, 0.1], eyes=[0.1, 0.1, 0.1], band=[0.5, 0.12, 0.12]), 40),
    ("EnemyPunk", "Punk", "Enemy", 0.92,
     dict(skin=[0.96, 0.8, 0.68], shirt=[0.55, 0.2, 0.7], sleeve=[0.55, 0.2, 0.7], pants=[0.1, 0.1, 0.1],
          gloves=[0.9, 0.75, 0.1], shoes=[0.9, 0.9, 0.9], eyes=[0.1, 0.1, 0.1], band=[0.9, 0.75, 0.1]), 15),
]


LAYERS = {"Player": 8, "Enemy": 9}


def mesh_child(bone, colours):
    key = bone
    for side in ("Left", "Right"):
        if bone.startswith(side):
            key = bone[len(side):]
    if key not in MESHES:
        return None
    mesh, off, scale, part = MESHES[key]
    return {"name": "Mesh", "position": list(off), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "mesh": mesh, "color": colours[part]}]}


def skeleton(colours):
    objs = {}
    for name, parent, pos in BONES:
        o = {"name": name, "position": list(pos), "children": []}
        if name == "Hips":
            o["id"] = "hips"
        m = mesh_child(name, colours)
        if m:
            o["children"].append(m)
        if name == "Head":  # eyes and a head band so the face reads at a distance
            for x in (-0.05, 0.05):
                o["children"].append({"name": "Eye", "position": [x, 0.12, 0.11], "scale": [0.04, 0.04, 0.02],
                                      "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": colours["eyes"]}]})
            o["children"].append({"name": "Band", "position": [0, 0.17, 0], "scale": [0.235, 0.04, 0.24],
                                  "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": colours["band"]}]})
        objs[name] = o
        if parent:
            objs[parent]["children"].append(o)
    return objs["Hips"]


def effect(name, colour, count, speed, size, lifetime, shape_angle, gravity):
    return {"name": name, "components": [
        {"type": "ParticleSystem", "duration": 0.5, "looping": False, "startLifetime": lifetime,
         "startSpeed": speed, "startSize": size, "startColor": colour, "gravityModifier": gravity,
         "simulationSpace": "World", "maxParticles": count,
         "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": count}]},
         "shape": {"shapeType": "Sphere" if shape_angle == 0 else "Cone", "radius": 0.1, "angle": shape_angle},
         "sizeOverLifetime": {"enabled": True, "start": 1, "end": 0},
         "colorOverLifetime": {"enabled": True, "start": colour, "end": colour[:3] + [0]}},
        {"type": "TimeToLive", "LifeTime": lifetime + 0.2}]}


def attack(trigger, damage, duration, size=1.0, distance=0.7, height=1.3, sfx="PunchHit", **extra):
    d = {"animTrigger": trigger, "damage": damage, "duration": duration, "comboResetTime": 0.45,
         "hitSFX": sfx, "CollSize": size, "collDistance": distance, "collHeight": height}
    d.update(extra)
    return d


def player_controllers():
    """The player's state, movement and combat, with its attack lists (timed to the clips)."""
    return [
        {"type": "UnitState"},
        {"type": "PlayerMovement", "walkSpeed": 3, "runSpeed": 6, "ZSpeed": 1.5, "JumpForce": 8,
         "CollisionLayer": {"value": 1 | (1 << 11)}},
        {"type": "PlayerCombat", "hitZRange": 2, "comboContinueOnHit": True,
         "PunchCombo": [attack("Punch1", 2, 0.34), attack("Punch2", 2, 0.39),
                        attack("Punch3", 4, 0.53, size=1.1, knockDown=True, slowMotionEffect=False)],
         "KickCombo": [attack("Kick1", 3, 0.44, height=0.9, sfx="KickHit"), attack("Kick2", 3, 0.44, height=1.2, sfx="KickHit"),
                       attack("Kick3", 5, 0.58, size=1.2, height=1.0, sfx="KickHit", knockDown=True)],
         "RunningPunch": attack("RunningPunch", 4, 0.49, size=1.2, distance=0.8, knockDown=True, forwardForce=4),
         "RunningKick": attack("RunningKick", 4, 0.53, size=1.2, distance=0.8, sfx="KickHit", knockDown=True, forwardForce=4),
         "JumpKickData": attack("JumpKick", 4, 0.4, size=1.3, distance=0.6, height=0.9, sfx="KickHit", knockDown=True),
         "GroundPunchData": attack("GroundPunch", 3, 0.49, size=1.4, distance=0.8, height=0.3, isGroundAttack=True),
         "GroundKickData": attack("GroundKick", 3, 0.49, size=1.4, distance=0.8, height=0.3, sfx="KickHit",
                                  isGroundAttack=True),
         "hitVoiceSFX": "Hurt", "knockdownVoiceSFX": "Hurt", "deathVoiceSFX": "Hurt", "defenceHitSFX": "DefendHit",
         "dropSFX": "Drop"},
    ]


def fighter(name, tag, scale, colours, hp, controller):
    # Bodies are turned a quarter sideways so the side camera sees them in profile. The player's
    # controllers turn the unit to +Z for a right facing and the enemies' to -Z, so the two kinds
    # of body are turned opposite ways.
    yaw = -90 if tag == "Player" else 90
    graphics = {"name": "Graphics", "id": "graphics", "rotation": [0, yaw, 0], "scale": [scale] * 3, "components": [
        {"type": "Animator", "runtimeAnimatorController": controller},
        {"type": "UnitAnimator",
         "HitEffect": "@prefabs/streetfight/HitEffect.json", "DefendEffect": "@prefabs/streetfight/DefendEffect.json",
         "DustEffectLand": "@prefabs/streetfight/DustEffectLand.json",
         "DustEffectJump": "@prefabs/streetfight/DustEffectJump.json"}],
        "children": [skeleton(colours)]}
    shadow = {"name": "BlobShadow", "components": [{"type": "SimpleBlobShadow", "FollowBone": "hips",
                                                    "BlobShadowSize": 0.8 * scale, "DistanceScale": 4,
                                                    "Yoffset": 0.01, "GroundLayerMask": {"value": 1}}],
              "children": [{"name": "Disc", "scale": [0.7, 0.005, 0.7], "components": [
                  {"type": "MeshRenderer", "mesh": "cylinder", "color": [0, 0, 0, 0.45], "transparent": True,
                   "lit": False, "castShadows": False}]}]}
    comps = [{"type": "Rigidbody", "mass": 1, "constraints": 112},
             {"type": "CapsuleCollider", "radius": 0.3 * scale, "height": 1.8 * scale, "center": [0, 0.9 * scale, 0]},
             {"type": "HealthSystem", "MaxHp": hp, "CurrentHp": hp, "PlayerName": name}]
    if tag == "Player":
        comps[-1]["HUDPortrait"] = "ui/PlayerPortrait.png"
    if tag == "Player":
        comps += player_controllers()
    # layers by number until content can name them: 8 "Player", 9 "Enemy"
    return {"name": name, "tag": tag, "layer": LAYERS[tag], "components": comps, "children": [graphics, shadow]}


def write(path, comment, obj):
    with open(path, "w") as f:
        f.write("// " + comment + " Written by tools/fightclips/fighters.py.\n")
        f.write(json.dumps(obj, indent=1) + "\n")


def main():
    content = sys.argv[1]
    out = os.path.join(content, "prefabs", "streetfight")
    os.makedirs(out, exist_ok=True)
    for file, name, tag, scale, colours, hp in FIGHTERS:
        ctrl = "anim/fighter/PlayerController.json" if tag == "Player" else "anim/fighter/EnemyController.json"
        write(os.path.join(out, file + ".json"), "A street fighter: " + name + ".",
              fighter(name, tag, scale, colours, hp, ctrl))
    effects = {
        "HitEffect": effect("HitEffect", [1, 0.85, 0.3, 1], 14, 3.5, 0.12, 0.25, 0, 0),
        "DefendEffect": effect("DefendEffect", [0.5, 0.8, 1, 1], 10, 2.5, 0.1, 0.25, 0, 0),
        "DustEffectLand": effect("DustEffectLand", [0.75, 0.7, 0.6, 0.8], 12, 1.2, 0.25, 0.5, 80, -0.1),
        "DustEffectJump": effect("DustEffectJump", [0.75, 0.7, 0.6, 0.8], 8, 1.0, 0.2, 0.4, 60, -0.1),
    }
    for n, e in effects.items():
        write(os.path.join(out, n + ".json"), "Effect template.", e)
    write(os.path.join(content, "resources", "HitEffect.json"), "The enemies' hit spark (resource \"HitEffect\").",
          effects["HitEffect"])


if __name__ == "__main__":
    main()
