#!/usr/bin/env python3
"""Writes the street fighters' prefabs (content/prefabs/streetfight/*.json) and the effect
templates: the mannequin skeleton with a simple mesh on each bone, coloured per fighter.

    tools/fightclips/fighters.py CONTENT_DIR
"""
import json, os, struct, sys, zlib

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
    # file, name, tag, scale, colours, hp
    ("Player", "Max", "Player", 1.0,
     dict(skin=[0.93, 0.74, 0.6], shirt=[0.95, 0.95, 0.95], sleeve=[0.93, 0.74, 0.6], pants=[0.12, 0.25, 0.6],
          gloves=[0.85, 0.1, 0.1], shoes=[0.15, 0.15, 0.15], eyes=[0.1, 0.1, 0.1], band=[0.85, 0.1, 0.1]), 30),
    ("PlayerLina", "Lina", "Player", 0.94,
     dict(skin=[0.82, 0.6, 0.45], shirt=[0.1, 0.62, 0.62], sleeve=[0.1, 0.62, 0.62], pants=[0.12, 0.12, 0.14],
          gloves=[0.95, 0.95, 0.95], shoes=[0.95, 0.45, 0.1], eyes=[0.1, 0.1, 0.1], band=[0.12, 0.08, 0.05]), 24),
    ("PlayerBruno", "Bruno", "Player", 1.1,
     dict(skin=[0.6, 0.42, 0.3], shirt=[0.9, 0.5, 0.1], sleeve=[0.6, 0.42, 0.3], pants=[0.25, 0.22, 0.2],
          gloves=[0.2, 0.2, 0.2], shoes=[0.3, 0.18, 0.08], eyes=[0.1, 0.1, 0.1], band=[0.2, 0.25, 0.45]), 40),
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

# The player fighters' build (torso width), headgear and feel: speeds (m/s), extra damage per
# attack, price in coins (0: free) and the line the selection shows.
PLAYER_KINDS = {
    "Player": dict(width=1.0, headgear="band", walk=3.0, run=6.0, power=0, price=0,
                   feel="All-rounder. Speed 3, power 3, health 30."),
    "PlayerLina": dict(width=0.88, headgear="cap", walk=3.6, run=7.2, power=-1, price=150,
                       feel="Quick and light. Speed 4, power 2, health 24."),
    "PlayerBruno": dict(width=1.2, headgear="beanie", walk=2.5, run=5.2, power=2, price=300,
                        feel="Slow and mighty. Speed 2, power 5, health 40."),
}

LAYERS = {"Player": 8, "Enemy": 9}


def mesh_child(bone, colours, width=1.0):
    key = bone
    for side in ("Left", "Right"):
        if bone.startswith(side):
            key = bone[len(side):]
    if key not in MESHES:
        return None
    mesh, off, scale, part = MESHES[key]
    if key in ("Hips", "Spine", "Chest", "UpperArm"):
        scale = (round(scale[0] * width, 3), scale[1], round(scale[2] * (1 + (width - 1) * 0.5), 3))
    return {"name": "Mesh", "position": list(off), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "mesh": mesh, "color": colours[part]}]}


def headgear(kind, colour):
    """What the fighter wears on its head: a band, a cap with a peak, or a beanie."""
    def part(name, mesh, pos, scale):
        return {"name": name, "position": pos, "scale": scale,
                "components": [{"type": "MeshRenderer", "mesh": mesh, "color": colour}]}
    if kind == "cap":
        return [part("Cap", "sphere", [0, 0.15, -0.005], [0.235, 0.16, 0.245]),
                part("Peak", "box", [0, 0.15, 0.13], [0.2, 0.025, 0.12])]
    if kind == "beanie":
        return [part("Beanie", "sphere", [0, 0.17, 0], [0.24, 0.2, 0.25]),
                part("Brim", "cylinder", [0, 0.135, 0], [0.245, 0.03, 0.255])]
    return [part("Band", "cylinder", [0, 0.17, 0], [0.235, 0.04, 0.24])]


def skeleton(colours, width=1.0, gear="band", hand_id=False):
    objs = {}
    for name, parent, pos in BONES:
        o = {"name": name, "position": list(pos), "children": []}
        if name == "Hips":
            o["id"] = "hips"
        if name == "RightHand" and hand_id:
            o["id"] = "rightHand"  # the weapon bone
        m = mesh_child(name, colours, width)
        if m:
            o["children"].append(m)
        if name == "Head":  # eyes and a head band so the face reads at a distance
            for x in (-0.05, 0.05):
                o["children"].append({"name": "Eye", "position": [x, 0.12, 0.11], "scale": [0.04, 0.04, 0.02],
                                      "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": colours["eyes"]}]})
            o["children"] += headgear(gear, colours["band"])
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


def base_attack(trigger, damage, duration, size=1.0, distance=0.7, height=1.3, sfx="PunchHit", **extra):
    d = {"animTrigger": trigger, "damage": damage, "duration": duration, "comboResetTime": 0.45,
         "hitSFX": sfx, "CollSize": size, "collDistance": distance, "collHeight": height}
    d.update(extra)
    return d


def player_controllers(kind):
    """The player's state, movement and combat, with its attack lists (timed to the clips)."""
    p = kind["power"]

    def attack(trigger, damage, duration, **extra):
        return base_attack(trigger, max(1, damage + p), duration, **extra)
    return [
        {"type": "UnitState"},
        {"type": "PlayerMovement", "walkSpeed": kind["walk"], "runSpeed": kind["run"], "ZSpeed": 1.5, "JumpForce": 8,
         "CollisionLayer": {"value": 1 | (1 << 11)}},
        {"type": "PlayerCombat", "hitZRange": 2, "comboContinueOnHit": True, "weaponBone": "rightHand",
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


def fighter(file, name, tag, scale, colours, hp, controller):
    kind = PLAYER_KINDS.get(file, dict(width=1.0, headgear="band"))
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
        "children": [skeleton(colours, kind["width"], kind["headgear"], tag == "Player")]}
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
        comps[-1]["HUDPortrait"] = "ui/Portrait" + file + ".png"
        comps += player_controllers(kind)
    # layers by number until content can name them: 8 "Player", 9 "Enemy"
    # every player fighter's object is called "Player", whoever it is
    return {"name": "Player" if tag == "Player" else name, "tag": tag, "layer": LAYERS[tag], "components": comps,
            "children": [graphics, shadow]}


def png(path, size, pixel):
    """Writes an RGBA PNG; pixel(x, y) gives (r, g, b, a) in 0..255 (y down)."""
    rows = b"".join(b"\0" + bytes(c for x in range(size) for c in pixel(x, y)) for y in range(size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def portrait(path, colours, kind, size=64):
    """The fighter's face in a round frame: skin, eyes, mouth, shoulders in its shirt, headgear."""
    def rgb(c, a=255):
        return tuple(int(round(v * 255)) for v in c[:3]) + (a,)
    skin, shirt, gear, eyes = rgb(colours["skin"]), rgb(colours["shirt"]), rgb(colours["band"]), rgb(colours["eyes"])
    back = (40, 48, 60, 255)
    w = kind["width"]

    def pixel(x, y):
        u, v = (x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1  # -1..1, v down
        r2 = u * u + v * v
        if r2 > 1.0:
            return (0, 0, 0, 0)
        if r2 > 0.86:
            return (20, 22, 28, 255)  # frame
        if v > 0.55 and abs(u) < 0.75 * w:  # shoulders
            return shirt
        head = (u / 0.42) ** 2 + ((v + 0.02) / 0.5) ** 2 < 1.0
        if kind["headgear"] == "band" and head and -0.42 < v < -0.3:
            return gear
        if kind["headgear"] == "cap" and ((head and v < -0.22) or (-0.3 < v < -0.2 and 0 < u < 0.62)):
            return gear
        if kind["headgear"] == "beanie" and ((u / 0.46) ** 2 + ((v + 0.25) / 0.36) ** 2 < 1.0 and v < -0.16):
            return gear
        if head:
            if abs(v + 0.02) < 0.06 and 0.1 < abs(u) < 0.22:
                return eyes
            if abs(v - 0.24) < 0.025 and abs(u) < 0.12:
                return (110, 50, 40, 255)  # mouth
            return skin
        if v > 0.35 and abs(u) < 0.13:  # neck
            return skin
        return back
    png(path, size, pixel)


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
              fighter(file, name, tag, scale, colours, hp, ctrl))
        if tag == "Player":
            portrait(os.path.join(content, "ui", "Portrait" + file + ".png"), colours, PLAYER_KINDS[file])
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
