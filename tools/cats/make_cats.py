"""Makes the cats: a skinned body (skeleton, lofted fur mesh, eyes, joints and weights) written as a
.glb, the body template whose child objects are the bones, and the animation controller whose
clips are key frames on those bones. The pet and the hostile cat are the same generator with other
proportions, so skeleton, mesh and clips always agree.

    python3 tools/cats/make_cats.py            # writes assets/models/cats, templates/cats, animation

The cat faces -z (the engine's forward) and stands with its origin on the floor between its paws.
Every bone rests unrotated, so a clip's Euler angles are the bone's turn away from the rest pose.
Legs are posed by a small two-bone solver that puts the paws where a pose wants them.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from cat_body import ENEMY, PET, Cat, build_mesh, write_skinned_glb  # noqa: E402
from cat_clips import bone_paths, enemy_clips, make_clip, pet_clips  # noqa: E402


# ---- Controllers, templates, materials -----------------------------------------------------------

FADE = True  # transitions carry cross-fade durations


def tr(frm, to, when=None, exit_time=None, fade=0.15):
    t = {"from": frm, "to": to}
    if when is not None:
        t["when"] = when
    if exit_time is not None:
        t["exitTime"] = exit_time
    if FADE and fade > 0:
        t["duration"] = fade
    return t


PET_CONTROLLER = {
    "parameters": {"Walk": "bool", "Run": "bool", "Sit": "bool", "Lie": "bool", "Sleep": "bool", "Eat": "bool",
                   "Air": "bool", "Jump": "trigger", "Meow": "trigger", "Purr": "trigger", "Sulk": "trigger",
                   "Pounce": "trigger", "LookUp": "trigger"},
    "transitions": [
        tr("Any", "JumpTakeOff", "Jump", fade=0.08),
        tr("Any", "Pounce", "Pounce", fade=0.2),
        tr("Any", "Meow", "Meow", fade=0.15),
        tr("Any", "Purr", "Purr", fade=0.25),
        tr("Any", "Sulk", "Sulk", fade=0.25),
        tr("Any", "LookUp", "LookUp", fade=0.25),
        tr("JumpTakeOff", "JumpAir", "Air", exit_time=1, fade=0.1),
        tr("JumpTakeOff", "JumpLand", "!Air", exit_time=1, fade=0.1),
        tr("JumpAir", "JumpLand", "!Air", fade=0.06),
        tr("JumpLand", "Idle", None, exit_time=1, fade=0.15),
        tr("Idle", "Run", "Run", fade=0.2), tr("Idle", "Walk", "Walk", fade=0.2),
        tr("Walk", "Run", "Run", fade=0.2), tr("Walk", "Idle", "!Walk", fade=0.25),
        tr("Run", "Walk", ["!Run", "Walk"], fade=0.2), tr("Run", "Idle", ["!Run", "!Walk"], fade=0.25),
        tr("Idle", "Sleep", "Sleep", fade=0.8), tr("Idle", "Lie", "Lie", fade=0.6), tr("Idle", "Sit", "Sit", fade=0.5),
        tr("Idle", "Eat", "Eat", fade=0.35),
        tr("Sit", "Sleep", "Sleep", fade=0.8), tr("Sit", "Lie", "Lie", fade=0.6), tr("Sit", "Idle", "!Sit", fade=0.45),
        tr("Lie", "Sleep", "Sleep", fade=0.8), tr("Lie", "Idle", "!Lie", fade=0.6),
        tr("Sleep", "Lie", ["!Sleep", "Lie"], fade=0.8), tr("Sleep", "Idle", ["!Sleep", "!Lie"], fade=0.8),
        tr("Eat", "Idle", "!Eat", fade=0.35),
        tr("Meow", "Idle", None, exit_time=1, fade=0.2), tr("Purr", "Idle", None, exit_time=1, fade=0.3),
        tr("Sulk", "Idle", None, exit_time=1, fade=0.3), tr("Pounce", "Idle", None, exit_time=1, fade=0.2),
        tr("LookUp", "Idle", None, exit_time=1, fade=0.3),
    ],
}

ENEMY_CONTROLLER = {
    "parameters": {"Walk": "bool", "Run": "bool", "Asleep": "bool", "Attack": "trigger", "Sniff": "trigger",
                   "LookAround": "trigger", "Hiss": "trigger", "Wake": "trigger", "Greet": "trigger"},
    "transitions": [
        tr("Any", "Attack", "Attack", fade=0.08),
        tr("Asleep", "WakeStretch", "Wake", fade=0.3),
        tr("Asleep", "WakeStretch", "!Asleep", fade=0.3),
        tr("Any", "Hiss", "Hiss", fade=0.15),
        tr("Any", "Sniff", "Sniff", fade=0.3),
        tr("Any", "LookAround", "LookAround", fade=0.3),
        tr("Any", "Greet", "Greet", fade=0.3),
        tr("Idle", "Asleep", "Asleep", fade=0.8), tr("Prowl", "Asleep", "Asleep", fade=0.8),
        tr("Idle", "Run", "Run", fade=0.2), tr("Idle", "Prowl", "Walk", fade=0.25),
        tr("Prowl", "Run", "Run", fade=0.2), tr("Prowl", "Idle", "!Walk", fade=0.3),
        tr("Run", "Prowl", ["!Run", "Walk"], fade=0.25), tr("Run", "Idle", ["!Run", "!Walk"], fade=0.3),
        tr("Attack", "Idle", None, exit_time=1, fade=0.15), tr("Sniff", "Idle", None, exit_time=1, fade=0.3),
        tr("LookAround", "Idle", None, exit_time=1, fade=0.3), tr("Hiss", "Idle", None, exit_time=1, fade=0.25),
        tr("WakeStretch", "Idle", None, exit_time=1, fade=0.3), tr("Greet", "Idle", None, exit_time=1, fade=0.3),
    ],
}

# Key-frame events of the clips: each calls an operation of the body's components.
# The pounce lands at 0.42 s (its leap peaks between 0.38 and 0.5 s): the hit belongs there.
EVENTS = {
    "pet_cat": {},
    "enemy_cat": {"Attack": [{"time": 0.42, "function": "AttackEnd"}]},
}

HEADERS = {
    "pet_cat": ("The pet cat, written by tools/cats/make_cats.py (do not edit: change the generator and run it).\n"
                "// The clips turn the bones of templates/cats/pet_cat_body.json; none of them moves the root.\n"
                "// At Animator speed 1 the paws keep pace with 0.30 m/s (Walk) and 1.39 m/s (Run): to keep them\n"
                "// from sliding, set the speed to the cat's pace over these."),
    "enemy_cat": ("The hostile cat, written by tools/cats/make_cats.py (do not edit: change the generator and run it).\n"
                  "// The clips turn the bones of templates/cats/enemy_cat_body.json; none of them moves the root.\n"
                  "// At Animator speed 1 the paws keep pace with 0.52 m/s (Prowl) and 2.33 m/s (Run).\n"
                  "// Waking: clear Asleep (and set Wake); the cat stretches, then stands.\n"
                  "// The pounce's hit calls AttackEnd() on the body (CatEnemyAnimationEvents passes it on)."),
}


def compact(obj):
    """JSON with one key frame list per line, so the files stay readable and diffable."""
    return json.dumps(obj, separators=(", ", ": "))


def write_controller(cat, clips, wiring, path):
    states = []
    for name, (length, loop, fn) in clips.items():
        states.append({"name": name, "loop": loop, "clip": make_clip(cat, length, loop, fn)})
    doc = {"parameters": wiring["parameters"], "defaultState": "Idle", "states": states,
           "transitions": wiring["transitions"]}
    events = EVENTS[cat.p["name"]]
    lines = ["// " + HEADERS[cat.p["name"]], "{", '  "parameters": ' + compact(doc["parameters"]) + ",",
             '  "defaultState": "Idle",', '  "states": [']
    for i, s in enumerate(states):
        lines.append('    { "name": "%s", "loop": %s, "clip": { "length": %s, "curves": [' %
                     (s["name"], "true" if s["loop"] else "false", s["clip"]["length"]))
        cs = s["clip"]["curves"]
        for j, c in enumerate(cs):
            lines.append("        " + compact(c) + ("," if j < len(cs) - 1 else ""))
        tail = "    ]"
        if s["name"] in events:
            tail += ",\n      \"events\": " + compact(events[s["name"]])
        lines.append(tail + " } }" + ("," if i < len(states) - 1 else ""))
    lines.append("  ],")
    lines.append('  "transitions": [')
    for i, t in enumerate(doc["transitions"]):
        lines.append("    " + compact(t) + ("," if i < len(doc["transitions"]) - 1 else ""))
    lines.append("  ]")
    lines.append("}")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def bone_object(cat, b):
    o = {"name": b, "position": [round(v, 5) for v in cat.offset(b)]}
    kids = [bone_object(cat, c) for c in cat.children[b]]
    if kids:
        o["children"] = kids
    return o


def write_template(cat, kind, path):
    name = cat.p["name"]
    paths = bone_paths(cat)
    pet = kind == "pet"
    materials = (["materials/cats/black_fur.json", "materials/cats/pet_eyes.json", "materials/cats/black_skin.json"]
                 if pet else
                 ["materials/cats/enemy_black_fur.json", "materials/cats/enemy_eyes.json", "materials/cats/black_skin.json"])
    comps = [
        {"type": "SkinnedMeshRenderer", "_mesh": f"models/cats/{name}.glb", "_materials": materials,
         "_bones": ["@body/" + paths[b] for b in cat.order]},
        {"type": "Animator", "_controller": f"animation/{name}.controller.json"},
    ]
    comps += DRESSERS[kind]
    doc = {"object": {"name": "Body", "id": "body", "components": comps, "children": [bone_object(cat, "Hips")]}}
    head = ("// The pet cat's body: the skinned model, its bones (child objects) and its Animator. Written by\n"
            "// tools/cats/make_cats.py. The origin is on the floor between the paws; the cat faces -z.\n"
            if pet else
            "// The hostile cat's body: the pet's skeleton, larger and gaunt, with glowing eyes. Written by\n"
            "// tools/cats/make_cats.py. The origin is on the floor between the paws; the cat faces -z.\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write(head + json.dumps(doc, indent=1) + "\n")


# The dressers: the type's fur (and the enemy's eyes) on the renderer, its add-on on the head. The
# types listed here are used when a scene has no CatTypeController of its own.
CAT_TYPES = ["cats/black.json", "cats/white.json"]
HEAD = "@body/Hips/Spine/Chest/Neck/Head"
DRESSERS = {
    "pet": [{"type": "CatMeshIncluder"}, {"type": "CatGOAddon", "_parentContainer": HEAD},
            {"type": "CatPetMaterialChanger", "_catTypes": CAT_TYPES}],
    "enemy": [{"type": "CatMeshIncluder"}, {"type": "CatGOAddon", "_parentContainer": HEAD},
              {"type": "CatEnemyMaterialChanger", "_catTypes": CAT_TYPES}, {"type": "CatEnemyAnimationEvents"}],
}

MATERIALS = {
    # Fur: the type's two tones are the colour and the texture's streaks (procedural "fur").
    "black_fur": {"color": "#302d32", "texture": "procedural:fur", "tiling": [6, 6], "smoothness": 0.15},
    "white_fur": {"color": "#ece6dc", "texture": "procedural:fur", "tiling": [6, 6], "smoothness": 0.12},
    "enemy_black_fur": {"color": "#2a272b", "texture": "procedural:fur", "tiling": [4, 4], "smoothness": 0.08},
    "enemy_white_fur": {"color": "#b9b4ab", "texture": "procedural:fur", "tiling": [4, 4], "smoothness": 0.08},
    "black_skin": {"color": "#3a2a2c", "smoothness": 0.5},
    # The pet's eyes catch the light: glossy, a faint glow of their own.
    "pet_eyes": {"color": "#b5c22a", "smoothness": 1.0, "emission": [0.05, 0.06, 0.0]},
    "pet_eyes_blue": {"color": "#5aa8d8", "smoothness": 1.0, "emission": [0.02, 0.05, 0.08]},
    # The hostile cat's eyes glow in the dark.
    "enemy_eyes": {"color": "#ffb020", "emission": [2.4, 0.9, 0.1], "unlit": True},
    "enemy_eyes_red": {"color": "#ff3020", "emission": [2.6, 0.25, 0.1], "unlit": True},
}


def main():
    root = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
    for d in ("models/cats", "templates/cats", "materials/cats"):
        os.makedirs(os.path.join(root, d), exist_ok=True)
    for kind, params, clips, wiring in (("pet", PET, pet_clips, PET_CONTROLLER), ("enemy", ENEMY, enemy_clips, ENEMY_CONTROLLER)):
        cat = Cat(params)
        mesh = build_mesh(cat)
        name = params["name"]
        write_skinned_glb(mesh, cat, os.path.join(root, "models", "cats", f"{name}.glb"))
        write_controller(cat, clips(cat), wiring, os.path.join(root, "animation", f"{name}.controller.json"))
        write_template(cat, kind, os.path.join(root, "templates", "cats", f"{name}_body.json"))
        print(f"{name}: {len(mesh.pos)} vertices, {mesh.triangle_count()} triangles, {len(cat.order)} bones")
    for name, m in MATERIALS.items():
        with open(os.path.join(root, "materials", "cats", f"{name}.json"), "w", encoding="utf-8") as f:
            f.write(json.dumps(m, indent=1) + "\n")


if __name__ == "__main__":
    main()
