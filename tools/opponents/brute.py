#!/usr/bin/env python3
"""Writes content/prefabs/opponents/Brute.json: the heavy open-mode enemy. It is the grunt of
tools/opponents/grunt.py (same body, AI graph and fighting kit), a fifth bigger, slower and tougher,
in its own colours, on the brute's controller and the grunt's behaviour graph with slower attacks, whose only attack is a slow haymaker that knocks its
target down (the hit ragdolls the target for a second).

  python3 tools/opponents/brute.py content
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fightclips"))
import grunt  # noqa: E402
import melee  # noqa: E402

SCALE = 1.2                      # of the whole body: 2.16 m tall
VEST = [0.2, 0.32, 0.16]         # dark green where the mannequin wears its white shirt
TROUSERS = [0.12, 0.12, 0.14]    # near black where it wears blue
HEALTH = 150
PUNCH = 10                       # damage of the haymaker before its x2 multiplier
ATTACK_TIMES = (3.5, 5.0)        # s between haymakers (the grunt punches every 1.2 to 2 s)
GRAPH = "ai/BrutePatrolChase.json"


def graph(root):
    """The grunt's behaviour graph, tuned: the brute swings far less often."""
    g = grunt.load(os.path.join(root, "ai/GruntPatrolChase.json"))
    g["graphName"] = g.get("graphName", "").replace("Grunt", "Brute")
    # No circling fight: it chases and swings its haymaker within reach (when it is the one the
    # player's target registry lets strike).
    fight = ("Combat", "Recover")
    g["states"] = [s for s in g["states"] if s["Name"] not in fight]
    for state in g["states"]:
        state["transitions"] = [t for t in state.get("transitions", []) if t.get("trueState") not in fight]
        if state["Name"] == "Chase":
            state["actions"].append({"type": "tMeleeAttackAction", "attackDistance": 1.0})
        for action in state.get("actions", []):
            if action["type"] == "tMeleeAttackAction":
                action["minAttackTime"], action["maxAttackTime"] = ATTACK_TIMES
    path = os.path.join(root, GRAPH)
    with open(path, "w") as f:
        f.write("// The brute's behaviour: the grunt's graph (ai/GruntPatrolChase.json) with slower attacks.\n"
                "// Written by tools/opponents/brute.py.\n")
        f.write(json.dumps(g, indent=1) + "\n")


def relabel(node, label):
    """The lock-on label the grunt's target point carries, renamed."""
    for c in node.get("components", []):
        if c["type"] == "skTarget":
            c["targetName"] = label
    for child in node.get("children", []):
        relabel(child, label)


def brute(mannequin):
    grunt.SHIRT, grunt.TROUSERS = VEST, TROUSERS
    out = grunt.grunt(json.loads(json.dumps(mannequin)))
    out["name"] = "Brute"
    out["scale"] = [SCALE, SCALE, SCALE]
    relabel(out, "BRUTE")
    for c in out["components"]:
        if c["type"] == "Animator":
            c["runtimeAnimatorController"] = "anim/opponents/BruteController.json"
        elif c["type"] == "Rigidbody":
            c["mass"] = 110
        elif c["type"] == "NavMeshAgent":
            c.update({"radius": 0.3 * SCALE, "height": 1.8 * SCALE, "speed": 2.4, "acceleration": 8})
        elif c["type"] == "tFSMBehaviourController":
            c["_fsmBehaviour"] = GRAPH
        elif c["type"] in ("skControlAI", "skControlAIMelee"):
            c["_maxHealth"] = HEALTH
            # one haymaker a series, a long pause before each
            c["_minAttackTime"], c["_maxAttackTime"] = ATTACK_TIMES
            c["_minAttackCount"] = c["_maxAttackCount"] = 1
            c["freeSpeed"] = {"rotationSpeed": 5, "walkSpeed": 1.3, "runningSpeed": 2.5, "sprintSpeed": 3,
                              "crouchSpeed": 1.3}
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "content"
    mannequin = grunt.load(os.path.join(root, "prefabs/Mannequin.json"))
    graph(root)
    out = brute(mannequin)
    grunt.ragdoll(out, mannequin, grunt.ENEMY_LAYER)
    melee.arm_fists(out, "brute", grunt.ENEMY_LAYER)
    melee.receivers(out, "Enemy", grunt.ENEMY_LAYER)
    for i, c in enumerate(out["components"]):
        if c["type"] == "tMeleeManager":
            out["components"][i] = melee.manager(PUNCH, ["Player"])
            out["components"][i]["ragdollPush"] = 4
    path = os.path.join(root, "prefabs/opponents/Brute.json")
    with open(path, "w") as f:
        f.write("// The open-mode brute. Written by tools/opponents/brute.py.\n")
        f.write(json.dumps(out, indent=1) + "\n")


if __name__ == "__main__":
    main()
