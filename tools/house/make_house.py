#!/usr/bin/env python3
"""Writes the house template (assets/templates/house/house.json): the geometry of every room of the
game and the named places that gameplay is put at. The output is authored data and is committed;
run this again after changing the plan below.

It also writes the generated meshes the house shows (assets/models/house/: door leaves, window
frames, curtains, lamps, the bed cover and one clutter mesh per storey, built with meshlib.py from
the shapes in props.py) and the props that later become items (assets/models/props/ and one
template each in assets/templates/props/; a template's hand-added components are kept).

The house holds no gameplay: walls, floors, stairs, furniture meshes, colliders, lights and empty
anchor objects only, grouped by room as House/<Room>/{Floor, Walls, Furniture, Lights, Anchors}.
Items, doors, triggers and cats live in assets/templates/rooms/ and assets/templates/days/ and sit
at anchors ("anchor": "House/Kitchen/Anchors/Sink"). Anchors hold a position and a rotation only.

A door frame's anchor (Anchors/Door<To>, in the room the door belongs to) stands on the floor in
the middle of the doorway, its +z facing the side the door swings to; its child Hinge stands at the
hinge post with the same rotation.

Coordinates: metres, x to the east, z to the south (the front door is on the south wall), y up.
Levels: the ground floor at y 0, the upper floor at 3, the loft at 6, the cellar at -3 and the
underground at -10 (reached only by the portal, so nothing walks there from the house).
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import meshlib  # noqa: E402
import props  # noqa: E402

WALL = 0.15          # wall thickness
STOREY = 3.0         # floor-to-floor height
CEILING = 2.8        # room height
SLAB = 0.2           # thickness of the floors between levels
Y_UP = STOREY
Y_LOFT = 2 * STOREY
Y_CELLAR = -STOREY
Y_UNDER = -10.0
LOFT_HEIGHT = 2.3
UNDER_HEIGHT = 3.4

DOOR = (0.0, 2.1)        # door opening bottom and top
WINDOW = (0.9, 2.1)


def r3(v):
    return [round(c, 3) for c in v]


# Generated meshes, written under assets/models/ when the house is written; name -> meshlib.Mesh.
MODELS = {}
ROOMS = []


def model(path, build):
    """A generated mesh, built once and shared by every object that shows it (the renderer draws
    the copies in one batch)."""
    if path not in MODELS:
        MODELS[path] = build()
    return path


def mesh_object(name, pos, path, materials, rotation=None, collider=None, layer=None, shadows=False):
    """An object showing a generated mesh. Only big things cast shadows: every caster is drawn
    again for each shadowed light, and small clutter would double the house's draws for nothing."""
    renderer = {"type": "MeshRenderer", "_materials": [f"materials/{m}.json" for m in materials]}
    if not shadows:
        renderer["_castShadows"] = False
    o = {"name": name, "position": r3(pos), "components": [{"type": "MeshFilter", "_mesh": path}, renderer]}
    if rotation:
        o["rotation"] = rotation
    if collider:
        size, centre = collider
        o["components"].append({"type": "BoxCollider", "size": r3(size), "center": r3(centre)})
    if layer:
        o["layer"] = layer
    return o


def box(name, centre, size, material, *, collider=True, layer=None, rotation=None):
    o = {"name": name, "position": r3(centre),
         "components": [
             {"type": "MeshFilter", "_mesh": "Box"},
             {"type": "MeshRenderer", "_materials": [f"materials/{material}.json"]},
         ], "scale": r3(size)}
    if rotation:
        o["rotation"] = rotation
    if collider:
        o["components"].append({"type": "BoxCollider"})
    if layer:
        o["layer"] = layer
    return o


class Group:
    def __init__(self, name, position=(0, 0, 0), rotation=None):
        self.o = {"name": name, "children": []}
        if any(position):
            self.o["position"] = r3(position)
        if rotation:
            self.o["rotation"] = rotation

    def add(self, child):
        self.o["children"].append(child)
        return child

    def group(self, name, position=(0, 0, 0), rotation=None):
        g = Group(name, position, rotation)
        self.add(g.o)
        return g


class Room:
    """One room's group: its floor, walls, furniture, lights and anchors."""

    def __init__(self, house, name):
        self.name = name
        self.g = house.group(name)
        self.parts = {}
        self.floors = []
        self.clutter_mesh = None
        self.clutter_slots = []
        self.curtains = None  # the cloth of the room's curtains, if it has any
        ROOMS.append(self)

    def clutter(self, piece, pos, material, yaw=0.0, materials=None, pitch=0.0, roll=0.0):
        """Small things with no collider, gathered into one mesh for the room (a draw per material)."""
        if self.clutter_mesh is None:
            self.clutter_mesh = meshlib.Mesh(0)
        mats = [self.palette(m) for m in (materials or [material])]
        for m in mats:
            if m not in self.clutter_slots:
                self.clutter_slots.append(m)
        self.clutter_mesh.add(piece, pos, yaw=yaw, pitch=pitch, roll=roll,
                              slot=[self.clutter_slots.index(m) for m in mats])

    # Clutter keeps to four materials a room (a draw each): the small things' own colours are
    # folded into china, card, dark wood and the room's one fabric.
    PALETTE = {"fabric_white": "porcelain", "plaster_old": "porcelain", "wood": "cardboard", "metal": "wood_dark",
               "metal_dark": "wood_dark", "glass_night": "wood_dark"}

    def palette(self, material):
        if material.startswith("fabric_"):
            return self.curtains or "fabric_red"
        return self.PALETTE.get(material, material)

    def centre(self):
        if not self.floors:
            return (0, 0, 0)
        xs = [x for f in self.floors for x in f[:2]]
        ys = [f[4] for f in self.floors]
        zs = [z for f in self.floors for z in f[2:4]]
        return ((min(xs) + max(xs)) / 2, min(ys), (min(zs) + max(zs)) / 2)

    def extent(self):
        xs = [x for f in self.floors for x in f[:2]]
        zs = [z for f in self.floors for z in f[2:4]]
        return (max(xs) - min(xs), max(zs) - min(zs))

    def part(self, kind):
        if kind not in self.parts:
            self.parts[kind] = self.g.group(kind)
        return self.parts[kind]

    def add(self, kind, child):
        return self.part(kind).add(child)

    def anchor(self, name, pos, yaw=0):
        o = {"name": name, "position": r3(pos)}
        if yaw:
            o["rotation"] = [0, yaw, 0]
        return self.part("Anchors").add(o)

    def floor(self, name, x0, x1, z0, z1, y, material, thickness=SLAB):
        self.floors.append((x0, x1, z0, z1, y))
        o = box(name, ((x0 + x1) / 2, y - thickness / 2, (z0 + z1) / 2), (x1 - x0, thickness, z1 - z0), material,
                layer="Ground")
        # What falls on it knows which storey it fell on: 1 the ground floor, 2 the upper, 0 below ground.
        o.setdefault("components", []).append({"type": "Floor", "_levelNum": 2 if y >= Y_UP - 0.01 else 1 if y > -0.5 else 0})
        self.add("Floor", o)

    def ceiling(self, name, x0, x1, z0, z1, y, material):
        self.add("Floor", box(name, ((x0 + x1) / 2, y + 0.05, (z0 + z1) / 2), (x1 - x0, 0.1, z1 - z0), material,
                              collider=False))

    def wall_x(self, name, x, z0, z1, y0, material, openings=(), height=CEILING):
        """A wall along z at constant x; openings are (za, zb, bottom, top) in wall-local heights."""
        segments(self.part("Walls"), name, "x", x, z0, z1, y0, material, openings, height, self)

    def wall_z(self, name, z, x0, x1, y0, material, openings=(), height=CEILING):
        segments(self.part("Walls"), name, "z", z, x0, x1, y0, material, openings, height, self)

    def door_frame(self, to, axis, at, a, y0, swing, hinge, width=1.0):
        """A frame in a doorway of a wall at constant `axis` = at, centred on a. swing is +1 or -1:
        the door opens towards +axis or -axis of the wall's normal; hinge is -1 or +1 along the wall."""
        f = self.part("Furniture").add({"name": f"Frame{to}", "children": []})
        fg = Group("f"); fg.o = f
        half = width / 2
        depth = WALL + 0.04
        for i, s in enumerate((-1, 1)):
            c = (at, y0 + DOOR[1] / 2, a + s * (half - 0.03)) if axis == "x" else (a + s * (half - 0.03), y0 + DOOR[1] / 2, at)
            size = (depth, DOOR[1], 0.06) if axis == "x" else (0.06, DOOR[1], depth)
            fg.add(box(f"Jamb{i}", c, size, "wood_dark", collider=False))
        c = (at, y0 + DOOR[1] - 0.03, a) if axis == "x" else (a, y0 + DOOR[1] - 0.03, at)
        size = (depth, 0.06, width) if axis == "x" else (width, 0.06, depth)
        fg.add(box("Lintel", c, size, "wood_dark", collider=False))
        # Facing: +z of the anchor towards the swing side.
        if axis == "z":
            yaw = 0 if swing > 0 else 180
            centre = (a, y0, at)
        else:
            yaw = 90 if swing > 0 else -90
            centre = (at, y0, a)
        anchor = self.anchor(f"Door{to}", centre, yaw)
        # The hinge in the anchor's own frame: along its x axis.
        local_x = hinge * half * (1 if (axis == "z") == (swing > 0) else -1)
        anchor["children"] = [{"name": "Hinge", "position": r3((local_x, 0, 0))}]
        # The leaf itself is the door's (templates/doors/*.json, placed by the room templates at the
        # Hinge); the house only makes its model.
        model("models/house/door_leaf.glb", props.door_leaf)
        model("models/house/door_leaf_bare.glb", lambda: props.door_leaf(knobs=False))


# Papered and plastered walls get a skirting board along the floor on both faces; bare stone,
# concrete and planks do not.
SKIRTED = ("wallpaper_", "plaster", "tiles_wall")


def skirting(room, axis, at, pa, pb, y0):
    length = pb - pa
    for side in (-1, 1):
        face = at + side * WALL / 2
        if axis == "x":
            pos, yaw = ((face, y0, pb), 90) if side > 0 else ((face, y0, pa), -90)
        else:
            pos, yaw = ((pa, y0, face), 0) if side > 0 else ((pb, y0, face), 180)
        room.clutter(props.skirting(length), pos, "wood_dark", yaw=yaw)


def segments(group, name, axis, at, a0, a1, y0, material, openings, height, room=None):
    cuts = sorted(openings)
    pieces = []
    cursor = a0
    for (oa, ob, bottom, top) in cuts:
        if oa > cursor:
            pieces.append((cursor, oa, 0, height))
        if bottom > 0:
            pieces.append((oa, ob, 0, bottom))
        if top < height:
            pieces.append((oa, ob, top, height))
        cursor = ob
    if cursor < a1:
        pieces.append((cursor, a1, 0, height))
    for i, (pa, pb, h0, h1) in enumerate(pieces):
        length, h = pb - pa, h1 - h0
        if length < 0.01 or h < 0.01:
            continue
        mid = (pa + pb) / 2
        y = y0 + (h0 + h1) / 2
        if room is not None and h0 == 0 and material.startswith(SKIRTED):
            skirting(room, axis, at, pa, pb, y0)
        if axis == "x":
            group.add(box(f"{name}_{i}", (at, y, mid), (WALL, h, length), material, layer="Wall"))
        else:
            group.add(box(f"{name}_{i}", (mid, y, at), (length, h, WALL), material, layer="Wall"))


def door(a, width=1.0):
    return (a - width / 2, a + width / 2, DOOR[0], DOOR[1])


def window(a, width=1.2):
    return (a - width / 2, a + width / 2, WINDOW[0], WINDOW[1])


MOON_PATCHES = meshlib.Mesh(1)


def pane(room, name, axis, at, a, y0, width=1.2):
    """Dark glass with a cold moonlit tint in a window opening, and its crossbar."""
    y = y0 + (WINDOW[0] + WINDOW[1]) / 2
    size = (0.02, WINDOW[1] - WINDOW[0], width) if axis == "x" else (width, WINDOW[1] - WINDOW[0], 0.02)
    pos = (at, y, a) if axis == "x" else (a, y, at)
    room.add("Walls", box(f"{name}Pane", pos, size, "glass_night", layer="Wall"))
    # The frame, sill and curtains face the room: yaw turns the model's +z towards its centre.
    c = room.centre()
    if axis == "z":
        yaw = 0 if c[2] > at else 180
    else:
        yaw = 90 if c[0] > at else -90
    base = (at, y0 + WINDOW[0], a) if axis == "x" else (a, y0 + WINDOW[0], at)
    height = WINDOW[1] - WINDOW[0]
    wname = f"models/house/window_{int(round(width * 100))}.glb"
    room.add("Walls", mesh_object(f"{name}Frame", base, model(wname, lambda: props.window_frame(width, height)),
                                  ["wood_dark"], rotation=[0, yaw, 0]))
    # The moon through the window: its pale print on the floor in front of it. A spot light at every
    # window would take the lamps' places among the few lights an object gets, darkening rooms
    # instead (two rooms have one, by hand); the print costs no light, and all of them go into one
    # mesh, a single draw for the house.
    MOON_PATCHES.add(props.moon_patch(width), (base[0], y0 + 0.012, base[2]), yaw=yaw)
    if room.curtains:
        cname = f"models/house/curtains_{int(round(width * 100))}.glb"
        top = (base[0], y0 + WINDOW[1] + 0.15, base[2])
        room.add("Walls", mesh_object(f"{name}Curtains", top, model(cname, lambda: props.curtain_pair(width, height + 0.3)),
                                      [room.curtains], rotation=[0, yaw, 0]))


def light(name, pos, kind="Point", color="#ffcf8a", intensity=1.0, rng=5.0, angle=None, rotation=None, shadows="None"):
    comp = {"type": "Light", "_type": kind, "_color": color, "_intensity": intensity, "_range": rng, "_shadows": shadows}
    if angle is not None:
        comp["_spotAngle"] = angle
    o = {"name": name, "position": r3(pos), "components": [comp]}
    if rotation:
        o["rotation"] = rotation
    return o


def lamp(room, name, pos, intensity=1.0, rng=5.0, color="#ffc97a", hanging=True, shadows="None"):
    """A ceiling lamp (or a table lamp when not hanging) with a glowing shade and a point light."""
    lg = room.part("Lights").group(name, pos)
    if hanging:
        lg.add(box("Cord", (0, 0.25, 0), (0.01, 0.5, 0.01), "wood_dark", collider=False))
        lg.add(mesh_object("Shade", (0, 0.09, 0), model("models/house/lamp_shade.glb", props.lamp_shade),
                           ["lamp_shade", "lamp_bulb"]))
        lg.add(light("Light", (0, -0.2, 0), color=color, intensity=intensity, rng=rng, shadows=shadows))
    else:
        lg.add(mesh_object("Lamp", (0, 0, 0), model("models/house/table_lamp.glb", props.table_lamp),
                           ["metal_dark", "lamp_shade"]))
        lg.add(light("Light", (0, 0.45, 0), color=color, intensity=intensity, rng=rng, shadows=shadows))


def bulb(room, name, pos, intensity=0.6, rng=4.0, color="#ffb86b"):
    """A bare bulb on a short cord, for cellars and the loft."""
    lg = room.part("Lights").group(name, pos)
    lg.add(box("Cord", (0, 0.15, 0), (0.01, 0.3, 0.01), "wood_dark", collider=False))
    lg.add(box("Bulb", (0, 0, 0), (0.08, 0.1, 0.08), "lamp_bulb", collider=False))
    lg.add(light("Light", (0, -0.1, 0), color=color, intensity=intensity, rng=rng))


def table(room, name, x, z, sx, sz, height=0.75, y=0.0, material="wood"):
    room.add("Furniture", box(name, (x, y + height - 0.03, z), (sx, 0.06, sz), material))
    for i, (dx, dz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        room.add("Furniture", box(f"{name}Leg{i}", (x + dx * (sx / 2 - 0.06), y + (height - 0.06) / 2, z + dz * (sz / 2 - 0.06)),
                                  (0.06, height - 0.06, 0.06), material, collider=False))


def chair(room, name, x, z, rot, y=0.0):
    c = room.part("Furniture").group(name, (x, y, z), [0, rot, 0])
    c.add(box("Seat", (0, 0.45, 0), (0.45, 0.05, 0.45), "wood"))
    c.add(box("Back", (0, 0.75, 0.2), (0.45, 0.55, 0.04), "wood"))
    for i, (dx, dz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        c.add(box(f"Leg{i}", (dx * 0.19, 0.21, dz * 0.19), (0.04, 0.42, 0.04), "wood", collider=False))


def flight(room, name, x0, x1, z_from, z_to, y_from, y_to, steps, material="wood_stairs", base=None):
    """A straight flight of solid steps from (z_from, y_from) to (z_to, y_to) across x0..x1; each
    step is a box standing on `base` (the lower end's level unless given)."""
    sg = room.part("Furniture").group(name)
    rise = (y_to - y_from) / steps
    run = (z_to - z_from) / steps
    low = min(y_from, y_to) if base is None else base
    for i in range(steps):
        top = y_from + (i + 1) * rise
        z = z_from + (i + 0.5) * run
        h = top - low
        if h < 0.02:
            continue
        sg.add(box(f"Step{i:02d}", ((x0 + x1) / 2, low + h / 2, z), (x1 - x0, h, abs(run)), material, layer="Ground"))
    return sg


# ---- Ground floor -------------------------------------------------------------------------------

def hallway(h):
    r = Room(h, "Hallway")
    r.curtains = "fabric_red"
    # The floor leaves out the cellar stairwell (x 5..6.3, z 6.8..12).
    r.floor("FloorNorth", 5, 9, 3, 6.8, 0, "wood_floor")
    r.floor("FloorSouth", 6.3, 9, 6.8, 12, 0, "wood_floor")
    r.wall_x("WallWest", 5, 3, 6.8, 0, "wallpaper_beige", [door(4.0), door(6.0)])
    r.wall_x("WallEast", 9, 3, 12, 0, "wallpaper_beige", [door(4.5)])
    r.wall_z("WallSouth", 12, 6.3, 9, 0, "wallpaper_green", [door(7.0), window(8.45, 1.0)])
    pane(r, "Window", "z", 12, 8.45, 0, 1.0)
    # The stairs up, along x 7.9..9 from z 11.5 (bottom) to z 6.8 (top).
    flight(r, "Stairs", 7.9, 9.0, 11.5, 6.8, 0, STOREY, 16)
    length = math.hypot(11.5 - 6.8, STOREY)
    angle = math.degrees(math.atan2(STOREY, 11.5 - 6.8))
    r.add("Furniture", box("Handrail", (7.9, STOREY / 2 + 0.9, (11.5 + 6.8) / 2), (0.05, 0.05, length), "wood_dark",
                           collider=False, rotation=[angle, 0, 0]))
    # The wardrobe the player hides in: a shell open towards the hall (its wings are gameplay).
    # Tall enough for the player standing inside (the capsule is 2 m high).
    r.add("Furniture", box("WardrobeSideNorth", (8.55, 1.12, 5.28), (0.9, 2.24, 0.04), "wood_dark"))
    r.add("Furniture", box("WardrobeSideSouth", (8.55, 1.12, 6.52), (0.9, 2.24, 0.04), "wood_dark"))
    r.add("Furniture", box("WardrobeTop", (8.55, 2.26, 5.9), (0.9, 0.04, 1.28), "wood_dark"))
    r.add("Furniture", box("WardrobeBack", (8.98, 1.12, 5.9), (0.04, 2.24, 1.2), "wood_dark", collider=False))
    r.add("Furniture", box("VaseStand", (8.75, 0.4, 3.45), (0.4, 0.8, 0.5), "wood"))
    r.add("Furniture", box("Doormat", (7.0, 0.005, 11.4), (1.0, 0.01, 0.6), "carpet_red", collider=False))
    lamp(r, "HallLamp", (7.0, 2.35, 7.5), intensity=1.1, rng=6.0, shadows="Soft")
    r.door_frame("Porch", "z", 12, 7.0, 0, swing=-1, hinge=-1)
    r.door_frame("Kitchen", "x", 9, 4.5, 0, swing=1, hinge=-1)
    r.door_frame("LivingRoom", "x", 5, 6.0, 0, swing=-1, hinge=1)
    r.door_frame("StorageRoom", "x", 5, 4.0, 0, swing=-1, hinge=-1)
    r.door_frame("Bathroom", "z", 3, 6.8, 0, swing=-1, hinge=1)
    r.door_frame("CellarStairs", "z", 6.8, 5.65, 0, swing=-1, hinge=-1)
    r.anchor("PetPoint", (7.0, 0, 5.0))
    r.anchor("DeliverySpot", (7.0, 0, 10.6))
    r.anchor("ExitTrigger", (7.0, 0, 9.4))
    r.anchor("Vase", (8.75, 0.8, 3.45))
    r.anchor("Wardrobe", (8.1, 0, 5.9), -90)
    r.anchor("WardrobeInside", (8.6, 0, 5.9), 90)
    r.anchor("WardrobeOutside", (7.4, 0, 5.9), -90)
    r.anchor("BathroomHandle", (8.75, 0.8, 3.7))
    r.anchor("BathroomDoorFront", (7.2, 0, 3.75))
    r.anchor("WindowSill", (8.45, 0.9, 11.85), 180)
    r.anchor("StopHolder", (7.1, 0, 8.5))
    r.anchor("ScreamCat", (6.0, 0, 4.6))
    r.anchor("StairsBottom", (8.45, 0, 11.9))
    r.anchor("StairsTop", (8.45, STOREY, 6.4))
    for i, p in enumerate([(7.0, 0, 11.0), (7.0, 0, 7.2), (6.0, 0, 3.8)]):
        r.anchor(f"Patrol{i}", p)


def cellar_stairs(h):
    r = Room(h, "CellarStairs")
    # The stairwell on the ground floor: a closed shaft beside the hallway, its door at the north end.
    r.wall_x("WallShaft", 6.3, 6.8, 12, 0, "wallpaper_beige")
    r.wall_z("WallShaftSouth", 12, 5, 6.3, 0, "wallpaper_green")
    r.wall_z("WallShaftNorth", 6.8, 5, 6.3, 0, "wallpaper_beige", [(5.15, 6.15, DOOR[0], DOOR[1])])
    # The flight down, along x 5..6.3 from z 6.8 (top) to z 11 (bottom).
    flight(r, "Stairs", 5.0, 6.3, 6.8, 11.0, 0, Y_CELLAR, 16, base=Y_CELLAR)
    # The lobby at the foot of the stairs, with the doors to the cellar rooms.
    y = Y_CELLAR
    r.floor("Floor", 5, 9, 6.8, 12, y, "concrete")
    r.wall_x("WallStairSide", 6.3, 6.8, 10.6, y, "concrete", height=STOREY - SLAB)
    r.wall_x("WallWest", 5, 6.8, 12, y, "concrete", [door(11.5)])
    r.wall_x("WallEast", 9, 6.8, 12, y, "concrete", [door(10.0)])
    r.wall_z("WallNorth", 6.8, 6.3, 9, y, "concrete", [door(7.8)])
    r.wall_z("WallSouth", 12, 5, 9, y, "stone")
    r.wall_z("WallStairHead", 6.8, 5, 6.3, y, "concrete", height=STOREY - SLAB)
    r.add("Furniture", box("WoodenCrate", (8.4, y + 0.3, 11.4), (0.7, 0.6, 0.6), "cardboard"))
    r.add("Furniture", box("Shelf", (8.75, y + 1.2, 7.8), (0.35, 0.04, 1.2), "wood"))
    bulb(r, "StairLamp", (7.6, y + 2.5, 9.6), intensity=0.5, rng=5.0)
    r.door_frame("CellarRoom", "x", 5, 11.5, y, swing=-1, hinge=-1)
    r.door_frame("Laundry", "x", 9, 10.0, y, swing=1, hinge=1)
    r.door_frame("BoilerCorridor", "z", 6.8, 7.8, y, swing=-1, hinge=-1)
    r.anchor("PetPoint", (7.6, y, 10.0))
    r.anchor("TopOfStairs", (5.65, 0, 6.6), 180)
    r.anchor("BottomOfStairs", (5.65, y, 11.5))
    r.anchor("Wrench", (8.75, y + 1.22, 7.8))
    r.anchor("WoodenCrate", (8.4, y + 0.6, 11.4))
    r.anchor("MouseRunStart", (5.65, -1.5, 8.9))
    r.anchor("MouseRunEnd", (7.6, y, 11.5))
    r.anchor("EnemyTrigger", (5.65, -0.5, 7.6))
    r.anchor("BoxTrap", (5.2, y + 2.2, 11.5), -90)
    r.anchor("ShaftAcoustics", (5.65, y + 2.9, 9.4))  # the stairwell from the hallway down to the lobby


def kitchen(h):
    r = Room(h, "Kitchen")
    r.curtains = "fabric_white"
    r.floor("Floor", 9, 14, 3, 12, 0, "tiles_kitchen")
    r.wall_x("WallEast", 14, 3, 12, 0, "tiles_wall", [window(6.0)])
    r.wall_z("WallSouth", 12, 9, 14, 0, "wallpaper_green", [window(11.5)])
    pane(r, "WindowEast", "x", 14, 6.0, 0)
    pane(r, "WindowSouth", "z", 12, 11.5, 0)
    f = "Furniture"
    r.add(f, box("Counter", (13.6, 0.45, 7.0), (0.7, 0.9, 5.0), "counter"))
    r.add(f, box("CounterTop", (13.6, 0.92, 7.0), (0.75, 0.05, 5.1), "stone"))
    r.add(f, box("Fridge", (13.55, 0.95, 3.9), (0.8, 1.9, 0.8), "fridge"))
    r.add(f, box("Cooker", (13.6, 0.47, 10.1), (0.7, 0.94, 0.7), "metal_dark"))
    r.add(f, box("CookerTop", (13.6, 0.95, 10.1), (0.7, 0.02, 0.7), "metal"))
    r.add(f, box("Sink", (13.6, 0.9, 8.2), (0.5, 0.06, 0.6), "metal"))
    # The tap is a prop (templates/props/tap.json), placed by the kitchen at Anchors/Tap.
    r.add(f, box("Pipe", (13.9, 0.45, 8.6), (0.06, 0.9, 0.06), "metal_dark", collider=False))
    r.add(f, box("WallCupboard", (13.75, 1.9, 9.2), (0.4, 0.7, 1.4), "wood"))
    r.add(f, box("Bin", (9.4, 0.3, 11.5), (0.4, 0.6, 0.4), "metal_dark"))
    table(r, "KitchenTable", 11.2, 9.0, 1.4, 0.9)
    for i, (cx, cz, rot) in enumerate([(10.3, 9.0, 90), (12.1, 9.0, -90), (11.2, 9.9, 180)]):
        chair(r, f"KitchenChair{i}", cx, cz, rot)
    r.add(f, box("WallShelf", (13.85, 1.7, 6.0), (0.3, 0.03, 1.6), "wood"))
    lamp(r, "KitchenLamp", (11.5, 2.35, 8.0), intensity=1.0, rng=6.5, color="#ffe0a8")
    r.anchor("PetPoint", (11.2, 0, 6.0))
    r.anchor("Sink", (13.6, 0.93, 8.2), -90)
    r.anchor("Tap", (13.85, 1.15, 8.2), -90)
    r.anchor("Pipe", (13.9, 0.5, 8.6), -90)
    r.anchor("BowlPlace", (12.6, 0, 7.4))
    r.anchor("FoodPoint", (12.3, 0, 7.9))
    r.anchor("FridgeNote", (13.1, 1.3, 3.9), -90)
    r.anchor("CookSetCupboard", (13.5, 1.9, 9.2), -90)
    r.anchor("NoteA", (11.0, 0.76, 8.8))
    r.anchor("Hammer", (13.85, 1.73, 6.0))
    r.anchor("Snacks", (11.5, 0.76, 9.2))
    r.anchor("Breakfast", (11.2, 0.76, 9.0))
    for i, p in enumerate([(9.4, 0.6, 11.5), (13.55, 0.0, 4.6), (9.3, 0.0, 3.4)]):
        r.anchor(f"Bin{i}", p)
    # Mouse holes at the foot of the walls, facing into the kitchen.
    for i, (p, yaw) in enumerate([((13.92, 0, 5.2), -90), ((10.5, 0, 11.92), 180), ((9.08, 0, 8.0), 90)]):
        r.anchor(f"MouseHole{i}", p, yaw)
    for i, p in enumerate([(10.0, 0, 5.0), (12.5, 0, 11.0)]):
        r.anchor(f"Patrol{i}", p)


def living_room(h):
    r = Room(h, "LivingRoom")
    r.curtains = "fabric_red"
    r.floor("Floor", 0, 5, 5, 12, 0, "wood_floor")
    r.wall_x("WallWest", 0, 5, 12, 0, "wallpaper_green", [door(5.8), window(8.5)])
    r.wall_x("WallEast", 5, 6.8, 12, 0, "wallpaper_green")
    r.wall_z("WallSouth", 12, 0, 5, 0, "wallpaper_green", [window(2.5), door(4.1)])
    pane(r, "WindowWest", "x", 0, 8.5, 0)
    pane(r, "WindowSouth", "z", 12, 2.5, 0)
    f = "Furniture"
    r.add(f, box("SofaBase", (1.0, 0.25, 8.5), (0.9, 0.5, 2.2), "fabric_red"))
    r.add(f, box("SofaBack", (0.6, 0.65, 8.5), (0.2, 0.8, 2.2), "fabric_red"))
    r.add(f, box("SofaArmN", (1.0, 0.45, 7.45), (0.9, 0.4, 0.15), "fabric_red"))
    r.add(f, box("SofaArmS", (1.0, 0.45, 9.55), (0.9, 0.4, 0.15), "fabric_red"))
    table(r, "CoffeeTable", 2.5, 8.5, 0.6, 1.1, height=0.4)
    r.add(f, box("TvStand", (4.5, 0.3, 8.5), (0.5, 0.6, 1.6), "wood_dark"))
    r.add(f, box("Bookshelf", (2.5, 1.0, 11.7), (1.8, 2.0, 0.35), "wood_dark"))
    r.add(f, box("Rug", (2.3, 0.005, 8.5), (2.4, 0.01, 2.8), "carpet_red", collider=False))
    r.add(f, box("PcDesk", (2.2, 0.72, 5.4), (1.0, 0.05, 0.6), "wood"))
    r.add(f, box("PcDeskLeg", (2.2, 0.35, 5.4), (0.05, 0.7, 0.5), "wood", collider=False))
    r.add(f, box("PcMonitor", (2.2, 1.0, 5.2), (0.6, 0.4, 0.06), "monitor"))
    r.add(f, box("BoomBoxShelf", (0.3, 0.45, 10.9), (0.45, 0.9, 0.8), "wood_dark"))
    lamp(r, "LivingLamp", (4.4, 0.6, 11.5), intensity=0.8, rng=4.5, hanging=False)
    r.add("Lights", light("MoonBeam", (0.4, 2.4, 8.5), kind="Spot", color="#7d95c9", intensity=0.9, rng=7.0, angle=50,
                          rotation=[-35, -90, 0]))
    r.door_frame("CraftRoom", "x", 0, 5.8, 0, swing=-1, hinge=1)
    r.door_frame("Back", "z", 12, 4.1, 0, swing=1, hinge=1)
    r.anchor("PetPoint", (3.2, 0, 10.0))
    r.anchor("Tv", (4.5, 0.6, 8.5), -90)
    r.anchor("BoomBox", (0.3, 0.9, 10.9), 90)
    r.anchor("PcShop", (2.2, 0.75, 5.4))
    r.anchor("AdvertSafe", (4.55, 0.0, 10.3), -90)
    r.anchor("Tree", (1.5, 0, 10.9))
    r.anchor("TreeHatch", (3.2, 0, 6.6))
    r.anchor("BehindSofa", (0.25, 0, 6.6))
    for i, p in enumerate([(2.5, 0, 10.2), (2.0, 0, 6.8), (3.6, 0, 8.5)]):
        r.anchor(f"ToyZone{i}", p)
    for i, p in enumerate([(3.5, 0, 10.5), (1.5, 0, 6.2)]):
        r.anchor(f"Patrol{i}", p)


def bathroom(h):
    r = Room(h, "Bathroom")
    r.floor("Floor", 5, 14, 0, 3, 0, "tiles_bath")
    r.wall_z("WallNorth", 0, 5, 14, 0, "plaster_old", [window(10.0, 0.8)])
    r.wall_x("WallEast", 14, 0, 3, 0, "tiles_wall")
    r.wall_x("WallWest", 5, 0, 3, 0, "wallpaper_beige")
    r.wall_z("WallSouth", 3, 5, 14, 0, "tiles_wall", [door(6.8)])
    pane(r, "Window", "z", 0, 10.0, 0, 0.8)
    f = "Furniture"
    r.add(f, box("Bathtub", (12.8, 0.3, 1.2), (2.0, 0.6, 1.0), "porcelain"))
    r.add(f, box("BathtubWater", (12.8, 0.52, 1.2), (1.8, 0.02, 0.8), "water", collider=False))
    r.add(f, box("Washbasin", (9.0, 0.85, 0.35), (0.6, 0.15, 0.45), "porcelain"))
    r.add(f, box("WashbasinLeg", (9.0, 0.4, 0.35), (0.2, 0.8, 0.2), "porcelain"))
    r.add(f, box("Mirror", (9.0, 1.55, 0.09), (0.6, 0.8, 0.02), "mirror", collider=False))
    r.add(f, box("Toilet", (6.0, 0.22, 0.45), (0.4, 0.44, 0.6), "porcelain"))
    r.add(f, box("ToiletTank", (6.0, 0.6, 0.15), (0.4, 0.4, 0.18), "porcelain"))
    r.add(f, box("GridFrame", (13.92, 0.35, 2.4), (0.06, 0.5, 0.6), "metal_dark", collider=False))
    r.add(f, box("PipeRiser", (11.0, 0.6, 0.12), (0.06, 1.2, 0.06), "metal", collider=False))
    lamp(r, "BathLamp", (10.0, 2.35, 1.5), intensity=0.55, rng=4.0, color="#d8e6ff")
    r.anchor("PetPoint", (8.0, 0, 1.8))
    r.anchor("InsideDoor", (6.8, 0, 1.5))
    r.anchor("PipeHandle", (11.0, 0.8, 0.2))
    r.anchor("Grid", (13.9, 0.35, 2.4), -90)
    r.anchor("Fire", (14.2, 0.2, 2.4), -90)
    r.anchor("Extinguisher", (5.3, 0, 2.6), 90)
    r.anchor("LowSpace", (12.8, 0, 2.2))
    r.anchor("BirdSill", (10.0, 0.9, 0.12))


def storage_room(h):
    r = Room(h, "StorageRoom")
    r.floor("Floor", 0, 5, 0, 5, 0, "concrete")
    r.wall_z("WallNorth", 0, 0, 5, 0, "plaster_old")
    r.wall_x("WallWest", 0, 0, 5, 0, "wallpaper_green", [door(2.5)])
    r.wall_z("WallSouth", 5, 0, 5, 0, "plaster_old")
    f = "Furniture"
    for i in range(3):
        r.add(f, box(f"Shelf{i}", (2.5, 0.4 + i * 0.6, 0.35), (3.4, 0.04, 0.5), "wood"))
    r.add(f, box("ShelfPostA", (0.8, 0.9, 0.35), (0.05, 1.8, 0.5), "wood"))
    r.add(f, box("ShelfPostB", (4.2, 0.9, 0.35), (0.05, 1.8, 0.5), "wood"))
    for i, (bx, bz, sz) in enumerate([(3.8, 1.4, 0.6), (4.4, 2.2, 0.45), (3.9, 2.1, 0.5), (1.5, 4.3, 0.55)]):
        r.add(f, box(f"Box{i}", (bx, sz / 2, bz), (sz, sz, sz), "cardboard"))
    # The cupboard is a prop (templates/props/cupboard.json) that the room's template puts at Anchors/Cupboard.
    r.add(f, box("Pallet", (2.6, 0.07, 3.3), (1.2, 0.14, 0.8), "wood"))
    lamp(r, "StorageLamp", (2.5, 2.35, 2.5), intensity=0.35, rng=3.5, color="#ffb86b")
    r.anchor("PetPoint", (2.5, 0, 2.0))
    r.anchor("TriggerCloseDoor", (3.8, 0, 3.8))
    r.anchor("Shelf", (2.5, 0, 0.6))
    r.anchor("Cupboard", (0.7, 0, 4.2), 90)
    r.anchor("Pallet", (2.6, 0.14, 3.3))
    r.anchor("Ladder", (4.6, 0, 0.6))
    r.anchor("HookStick", (4.6, 2.3, 0.3))
    r.anchor("StickMouseHole", (0.08, 0, 1.2), 90)
    for i, p in enumerate([(1.5, 0.4, 0.35), (2.5, 1.0, 0.35), (3.5, 1.6, 0.35)]):
        r.anchor(f"Drawer{i}", p)
    r.anchor("Patrol0", (3.0, 0, 2.8))  # added to the hostile cat's round when the storage door turns


def craft_room(h):
    r = Room(h, "CraftRoom")
    r.curtains = "fabric_green"
    # A one-storey room built on to the west of the house, between the storage and living rooms.
    r.floor("Floor", -4, 0, 0, 6.5, 0, "wood_floor")
    r.ceiling("Ceiling", -4, 0, 0, 6.5, CEILING, "plaster")
    r.add("Floor", box("Roof", (-2.0, CEILING + 0.2, 3.25), (4.3, 0.2, 6.8), "wood_dark"))
    r.wall_z("WallNorth", 0, -4, 0, 0, "plaster_old")
    r.wall_x("WallWest", -4, 0, 6.5, 0, "plaster_old", [window(1.5)])
    r.wall_z("WallSouth", 6.5, -4, 0, 0, "plaster_old")
    pane(r, "Window", "x", -4, 1.5, 0)
    f = "Furniture"
    # The craft table and its vice are props (templates/props/craft_table.json, vice.json).
    r.add(f, box("Workbench", (-3.45, 0.45, 4.0), (0.9, 0.9, 2.0), "wood"))
    r.add(f, box("ToolBoard", (-3.9, 1.5, 4.0), (0.05, 0.9, 1.8), "wood_dark"))
    r.add(f, box("BookShelf", (-0.4, 0.6, 4.6), (0.45, 1.2, 1.0), "wood_dark"))
    r.add(f, box("Stool", (-2.0, 0.25, 1.5), (0.4, 0.5, 0.4), "wood"))
    lamp(r, "CraftLamp", (-2.0, 2.35, 2.8), intensity=0.8, rng=5.0)
    r.door_frame("StorageRoom", "x", 0, 2.5, 0, swing=-1, hinge=-1)
    r.anchor("PetPoint", (-2.0, 0, 3.2))
    r.anchor("CraftTable", (-2.0, 0.9, 0.6))
    r.anchor("Vice", (-1.35, 1.06, 0.45))
    r.anchor("TableFront", (-2.55, 0, 1.4))
    r.anchor("Book", (-0.4, 1.2, 4.6), 90)
    r.anchor("Pliers", (-2.5, 0.9, 0.5))
    r.anchor("SmallHammer", (-3.45, 0.9, 3.4))
    r.anchor("Specimens", (-3.45, 0.9, 4.2))
    r.anchor("Wire", (-3.45, 0.9, 4.7))
    r.anchor("Plate", (-2.6, 0, 5.9))
    r.anchor("Stick", (-3.8, 0, 2.6))
    r.anchor("Patrol0", (-1.6, 0, 5.6))


# ---- Upper floor -------------------------------------------------------------------------------

def bedroom(h):
    y = Y_UP
    r = Room(h, "Bedroom")
    r.curtains = "fabric_blue"
    r.floor("Floor", 0, 5, 5, 12, y, "carpet_bedroom")
    r.wall_x("WallWest", 0, 5, 12, y, "wallpaper_blue", [window(8.5)])
    r.wall_z("WallSouth", 12, 0, 5, y, "wallpaper_blue", [window(2.5)])
    r.wall_x("WallEast", 5, 5, 12, y, "wallpaper_blue", [door(8.0)])
    r.wall_z("WallNorth", 5, 0, 5, y, "plaster")
    pane(r, "WindowWest", "x", 0, 8.5, y)
    pane(r, "WindowSouth", "z", 12, 2.5, y)
    f = "Furniture"
    # The bed's collider and what it does come with the bedroom's template (Bedroom/Bed).
    # The frame stands on four legs with 0.28 m under it, room for a player lying flat.
    r.add(f, box("BedFrame", (1.1, y + 0.34, 7.3), (1.6, 0.12, 2.1), "wood_dark", collider=False))
    for i, (lx, lz) in enumerate(((0.34, 6.29), (1.86, 6.29), (0.34, 8.31), (1.86, 8.31))):
        r.add(f, box(f"BedLeg{i}", (lx, y + 0.14, lz), (0.08, 0.28, 0.08), "wood_dark"))
    r.add(f, box("Mattress", (1.1, y + 0.47, 7.35), (1.5, 0.16, 1.95), "fabric_white", collider=False))
    r.add(f, mesh_object("Blanket", (1.1, y + 0.555, 7.6), model("models/house/bed_cover.glb",
                                                                  lambda: props.bed_cover(1.5, 1.55, 0.3)), ["fabric_blue"]))
    r.add(f, box("Pillow", (1.1, y + 0.6, 6.6), (1.0, 0.12, 0.4), "fabric_white", collider=False))
    r.add(f, box("Headboard", (1.1, y + 0.6, 6.22), (1.6, 1.2, 0.08), "wood_dark"))
    r.add(f, box("Nightstand", (2.25, y + 0.3, 6.5), (0.5, 0.6, 0.45), "wood"))
    r.add(f, box("Wardrobe", (0.35, y + 1.05, 10.6), (0.6, 2.1, 1.6), "wood_dark"))
    r.add(f, box("Desk", (4.5, y + 0.38, 10.2), (0.8, 0.05, 1.4), "wood"))
    r.add(f, box("DeskLegA", (4.5, y + 0.18, 9.6), (0.7, 0.36, 0.05), "wood"))
    r.add(f, box("DeskLegB", (4.5, y + 0.18, 10.8), (0.7, 0.36, 0.05), "wood"))
    r.add(f, box("Monitor", (4.75, y + 0.65, 10.2), (0.06, 0.4, 0.6), "monitor"))
    chair(r, "DeskChair", 3.8, 10.2, 90, y=y)
    r.add(f, box("Picture", (2.6, y + 1.5, 5.09), (0.6, 0.45, 0.03), "wood_dark", collider=False))
    r.add(f, box("BedroomRug", (2.5, y + 0.005, 9.0), (2.0, 0.01, 1.6), "carpet_blue", collider=False))
    lamp(r, "BedsideLamp", (2.25, y + 0.6, 6.5), intensity=1.6, rng=6.0, hanging=False, shadows="Soft")
    lamp(r, "BedroomLamp", (2.5, y + 2.35, 9.5), intensity=0.7, rng=5.5)
    r.add("Lights", light("MoonBeam", (0.4, y + 2.4, 8.5), kind="Spot", color="#7d95c9", intensity=0.8, rng=7.0,
                          angle=50, rotation=[-35, -90, 0]))
    r.door_frame("Landing", "x", 5, 8.0, y, swing=-1, hinge=-1)
    r.anchor("PetPoint", (3.0, y, 8.6))
    r.anchor("Bed", (1.1, y + 0.2, 7.3))
    r.anchor("BedSide", (2.4, y, 7.3), -90)
    r.anchor("PlayerStart", (2.4, y + 0.02, 7.3), -90)
    r.anchor("UnderBed", (1.1, y, 8.0))
    r.anchor("LoungerPlace", (3.6, y, 6.2))
    r.anchor("Backpack", (4.3, y, 11.5))
    r.anchor("AlarmClock", (2.25, y + 0.6, 6.45))
    r.anchor("PiggyBank", (4.5, y + 0.41, 10.6))
    r.anchor("SafePicture", (2.6, y + 1.5, 5.11))
    r.anchor("CodeSafe", (2.6, y + 1.5, 5.08))
    r.anchor("NoteB", (4.4, y + 0.41, 9.8))
    r.anchor("SecondBook", (2.2, y + 0.61, 6.55))
    r.anchor("Wardrobe", (0.7, y, 10.6), 90)
    r.anchor("CheeseHunter", (3.8, y, 11.6))
    r.anchor("Trap", (3.2, y, 11.2))


def landing(h):
    y = Y_UP
    r = Room(h, "Landing")
    r.curtains = "fabric_green"
    # The stair hall, the corridor along the north side (with the loft hatch) and the sitting nook.
    r.floor("FloorNorth", 0, 14, 0, 5, y, "wood_floor")
    r.floor("FloorWest", 5, 7.85, 5, 12, y, "wood_floor")
    r.floor("FloorStairSouth", 7.85, 9, 11.5, 12, y, "wood_floor")
    r.floor("FloorStairNorth", 7.85, 9, 5, 6.8, y, "wood_floor")
    r.floor("FloorNook", 9, 14, 5, 12, y, "wood_floor")
    r.add("Walls", box("LandingRail", (7.85, y + 0.5, 9.15), (0.05, 1.0, 4.7), "wood_dark"))
    r.wall_z("WallNorth", 0, 0, 14, y, "plaster")
    r.wall_x("WallWest", 0, 0, 5, y, "wallpaper_blue")
    r.wall_x("WallEast", 14, 0, 12, y, "wallpaper_beige", [window(8.5)])
    r.wall_z("WallSouth", 12, 5, 14, y, "wallpaper_blue", [window(11.5)])
    r.wall_z("WallMiddle", 5, 5, 14, y, "plaster", [door(6.5)])
    r.wall_x("WallNook", 9, 5, 12, y, "wallpaper_beige", [door(5.8)])
    pane(r, "WindowEast", "x", 14, 8.5, y)
    pane(r, "WindowSouth", "z", 12, 11.5, y)
    f = "Furniture"
    r.add(f, box("Armchair", (10.2, y + 0.3, 11.2), (0.9, 0.6, 0.9), "fabric_green"))
    r.add(f, box("Stool", (12.6, y + 0.25, 9.2), (0.4, 0.5, 0.4), "wood"))
    r.add(f, box("Chest", (13.4, y + 0.3, 6.2), (0.8, 0.6, 1.2), "wood_dark"))
    r.add(f, box("HatchFrame", (7.0, Y_LOFT - SLAB - 0.02, 2.5), (1.1, 0.04, 1.1), "wood_dark", collider=False))
    lamp(r, "LandingLamp", (6.5, y + 2.35, 9.0), intensity=0.6, rng=5.0)
    lamp(r, "CorridorLamp", (10.5, y + 2.35, 2.5), intensity=0.5, rng=5.0)
    lamp(r, "NookLamp", (11.5, y + 2.35, 8.5), intensity=0.8, rng=5.5)
    r.anchor("PetPoint", (6.4, y, 9.0))
    r.anchor("Hatch", (7.0, Y_LOFT - SLAB, 2.5))
    r.anchor("LadderPlace", (7.0, y, 3.1))
    r.anchor("ToyScare", (6.4, y, 10.8))
    r.anchor("LeapingCat", (11.5, y, 3.0), -90)
    r.anchor("Corridor", (3.0, y, 2.5))


# ---- Loft --------------------------------------------------------------------------------------

def loft(h):
    y = Y_LOFT
    r = Room(h, "Loft")
    # The floor (with the upper floor's plaster ceiling under it) leaves the hatch open: x 6.45..7.55, z 1.95..3.05.
    hx0, hx1, hz0, hz1 = 6.45, 7.55, 1.95, 3.05
    pieces = [(0, 14, 0, hz0), (0, 14, hz1, 12), (0, hx0, hz0, hz1), (hx1, 14, hz0, hz1)]
    for i, (x0, x1, z0, z1) in enumerate(pieces):
        r.floor(f"Floor{i}", x0, x1, z0, z1, y, "wood", thickness=0.1)
        r.add("Floor", box(f"UpperCeiling{i}", ((x0 + x1) / 2, y - SLAB + 0.05, (z0 + z1) / 2), (x1 - x0, 0.1, z1 - z0),
                           "plaster", collider=False))
    r.ceiling("Ceiling", 0, 14, 0, 12, y + LOFT_HEIGHT, "wood_dark")
    r.wall_z("WallNorth", 0, 0, 14, y, "wood_dark", height=LOFT_HEIGHT)
    r.wall_z("WallSouth", 12, 0, 14, y, "wood_dark", [(10.0, 11.0, 0.8, 2.0)], height=LOFT_HEIGHT)
    r.wall_x("WallWest", 0, 0, 12, y, "wood_dark", height=LOFT_HEIGHT)
    r.wall_x("WallEast", 14, 0, 12, y, "wood_dark", height=LOFT_HEIGHT)
    # The pigeon room behind a thin wall; the broken-wall place is the gap in it.
    r.wall_x("WallPigeonRoom", 4, 0, 12, y, "plaster_old", [(5.5, 6.5, 0, 2.0)], height=LOFT_HEIGHT)
    pane(r, "Window", "z", 12, 10.5, y - 0.1, 1.0)
    f = "Furniture"
    r.add(f, box("Crate", (12.8, y + 0.35, 1.2), (0.9, 0.7, 0.7), "cardboard"))
    # The closet is hollow, open towards the west where its pick-locked door hangs; the pumpkin of
    # the last day sits on its low shelf.
    for name, centre, size in [("ClosetBack", (13.88, 1.0, 6.5), (0.04, 2.0, 1.4)),
                               ("ClosetSideN", (13.5, 1.0, 5.82), (0.8, 2.0, 0.04)),
                               ("ClosetSideS", (13.5, 1.0, 7.18), (0.8, 2.0, 0.04)),
                               ("ClosetTop", (13.5, 1.98, 6.5), (0.8, 0.04, 1.4)),
                               ("ClosetShelf", (13.5, 0.45, 6.5), (0.76, 0.04, 1.32)),
                               ("ClosetPlinth", (13.5, 0.2, 6.5), (0.76, 0.4, 1.32))]:
        r.add(f, box(name, (centre[0], y + centre[1], centre[2]), size, "wood_dark"))
    r.add(f, box("Beam", (7.0, y + LOFT_HEIGHT - 0.15, 6.0), (14.0, 0.2, 0.2), "wood_dark", collider=False))
    for i, z in enumerate([3.0, 6.0, 9.0]):
        r.add(f, box(f"Pedestal{i}", (1.2, y + 0.4, z), (0.4, 0.8, 0.4), "stone"))
    # The lamps of the floor below reach this floor's boxes too, and each box takes only its nearest
    # few lights: the loft's bulbs hang low and bright so that they are the ones that count.
    for name, (bx, bz) in [("LoftBulb", (8.5, 6.0)), ("LoftBulbEast", (12.0, 3.0)), ("LoftBulbSouth", (11.0, 10.0))]:
        bulb(r, name, (bx, y + 1.3, bz), intensity=1.6, rng=6.0)
    bulb(r, "PigeonBulb", (2.0, y + 1.3, 6.0), intensity=1.2, rng=5.0, color="#b8c4ff")
    r.anchor("PetPoint", (8.5, y, 6.0))
    r.anchor("HatchTop", (7.0, y, 3.5))
    r.anchor("WallBroken", (4.0, y, 6.0), 90)
    r.anchor("PigeonRoom", (2.0, y, 6.0))
    for i, z in enumerate([3.0, 6.0, 9.0]):
        r.anchor(f"MagicPedestal{i}", (1.2, y + 0.8, z))
    r.anchor("WindowExit", (10.5, y + 0.8, 11.9), 180)
    r.anchor("Crate", (12.8, y + 0.7, 1.2))
    r.anchor("Closet", (13.0, y, 6.5), -90)
    r.anchor("Pumpkin", (13.45, y + 0.47, 6.5))
    r.anchor("ClosetFront", (12.3, y, 6.8))
    r.anchor("Bird", (10.5, y + 0.8, 11.8))


# ---- Porch -------------------------------------------------------------------------------------

def porch(h):
    r = Room(h, "Porch")
    x0, x1, z0, z1 = 5.5, 8.5, 12, 14.5
    r.floor("Floor", x0, x1, z0, z1, 0, "wood")
    r.ceiling("Ceiling", x0, x1, z0, z1, CEILING, "wood_dark")
    r.wall_x("WallWest", x0, z0, z1, 0, "wood_dark", [window(13.3, 1.0)])
    r.wall_x("WallEast", x1, z0, z1, 0, "wood_dark", [window(13.3, 1.0)])
    r.wall_z("WallSouth", z1, x0, x1, 0, "wood_dark", [door(7.0)])
    pane(r, "WindowWest", "x", x0, 13.3, 0, 1.0)
    pane(r, "WindowEast", "x", x1, 13.3, 0, 1.0)
    r.add("Furniture", box("Bench", (8.1, 0.22, 13.3), (0.5, 0.44, 1.4), "wood"))
    bulb(r, "PorchBulb", (7.0, 2.5, 13.2), intensity=0.7, rng=4.5)
    r.door_frame("Outside", "z", z1, 7.0, 0, swing=1, hinge=-1)
    r.anchor("PetPoint", (7.0, 0, 13.3))
    r.anchor("Padlock0", (7.4, 1.1, 14.42), 180)
    r.anchor("Padlock1", (7.4, 0.9, 14.42), 180)
    r.anchor("Crowbar", (8.1, 0.44, 13.0))


# ---- Cellar ------------------------------------------------------------------------------------

def laundry(h):
    y = Y_CELLAR
    r = Room(h, "Laundry")
    r.floor("Floor", 9, 14, 6.8, 12, y, "concrete")
    r.wall_z("WallNorth", 6.8, 9, 14, y, "concrete", height=STOREY - SLAB)
    r.wall_x("WallEast", 14, 6.8, 12, y, "concrete", height=STOREY - SLAB)
    r.wall_z("WallSouth", 12, 9, 14, y, "stone", height=STOREY - SLAB)
    f = "Furniture"
    r.add(f, box("WashingMachine", (13.5, y + 0.45, 8.0), (0.7, 0.9, 0.7), "porcelain"))
    r.add(f, box("Dryer", (13.5, y + 0.45, 8.8), (0.7, 0.9, 0.7), "porcelain"))
    r.add(f, box("Panel", (11.5, y + 1.4, 6.9), (0.6, 0.8, 0.08), "metal_dark", collider=False))
    r.add(f, box("Puddle", (11.8, y + 0.005, 9.4), (1.6, 0.01, 1.2), "water", collider=False))
    r.add(f, box("Basket", (10.0, y + 0.25, 11.5), (0.6, 0.5, 0.45), "fabric_white"))
    bulb(r, "LaundryBulb", (11.5, y + 2.5, 9.4), intensity=0.45, rng=5.0, color="#e8f0ff")
    r.anchor("PetPoint", (11.0, y, 10.8))
    r.anchor("Puddle", (11.8, y, 9.4))
    r.anchor("Panel", (11.5, y + 1.4, 6.96))
    r.anchor("Switch", (12.2, y + 1.3, 6.96))
    r.anchor("ZoneExecutor", (11.8, y, 9.4))
    r.anchor("Cassette", (13.5, y + 0.9, 8.8))


def cellar_room(h):
    y = Y_CELLAR
    r = Room(h, "CellarRoom")
    r.floor("Floor", 0, 5, 8, 12, y, "concrete")
    r.wall_x("WallWest", 0, 8, 12, y, "stone", height=STOREY - SLAB)
    r.wall_z("WallSouth", 12, 0, 5, y, "stone", height=STOREY - SLAB)
    r.wall_z("WallNorth", 8, 0, 5, y, "concrete", height=STOREY - SLAB)
    f = "Furniture"
    r.add(f, box("OldMattress", (1.2, y + 0.1, 10.0), (1.2, 0.2, 1.8), "fabric_green"))
    r.add(f, box("KeyHook", (4.9, y + 1.5, 10.5), (0.04, 0.1, 0.1), "metal", collider=False))
    r.add(f, box("Shelf", (2.5, y + 1.0, 11.75), (2.0, 0.04, 0.4), "wood"))
    bulb(r, "CellarBulb", (2.5, y + 2.5, 10.0), intensity=0.35, rng=4.5, color="#ff9e6b")
    r.anchor("PetPoint", (3.0, y, 9.2))
    r.anchor("Key", (4.88, y + 1.5, 10.5), -90)
    r.anchor("SleepingCat0", (1.2, y + 0.2, 9.5))
    r.anchor("SleepingCat1", (1.2, y + 0.2, 10.6))
    r.anchor("Boards", (5.0, y, 11.5), 90)
    r.anchor("Altar0", (3.5, y, 8.6))
    r.anchor("Altar1", (3.5, y, 11.2))
    r.anchor("Portal", (0.6, y, 11.4), 90)
    r.anchor("PortalView", (2.2, y, 10.0))
    r.anchor("FoodBag", (2.5, y, 8.5))


def boiler_corridor(h):
    y = Y_CELLAR
    r = Room(h, "BoilerCorridor")
    r.floor("Floor", 5, 9, 0, 6.8, y, "concrete")
    r.wall_x("WallWest", 5, 0, 6.8, y, "stone", height=STOREY - SLAB)
    r.wall_x("WallEast", 9, 0, 6.8, y, "stone", height=STOREY - SLAB)
    r.wall_z("WallNorth", 0, 5, 9, y, "stone", [door(7.0)], height=STOREY - SLAB)
    # The bricked wall goes in the gap at z 3.6 (the bomb takes it away); until then it is open.
    r.wall_z("WallBrick", 3.6, 5, 9, y, "stone", [(6.2, 7.8, 0, 2.4)], height=STOREY - SLAB)
    f = "Furniture"
    r.add(f, box("Boiler", (8.4, y + 1.0, 5.6), (0.9, 2.0, 0.9), "metal_dark"))
    r.add(f, box("SteamPipe", (5.15, y + 2.3, 2.0), (0.12, 0.12, 3.8), "metal", collider=False))
    r.add(f, box("Cabinet", (8.6, y + 0.8, 1.6), (0.6, 1.6, 1.0), "metal_dark"))
    r.add(f, box("KeyBoard", (6.0, y + 1.4, 0.1), (0.7, 0.5, 0.05), "wood_dark", collider=False))
    bulb(r, "BoilerBulb", (7.0, y + 2.5, 5.0), intensity=0.4, rng=4.5, color="#ff8c5a")
    bulb(r, "SewerBulb", (7.0, y + 2.5, 1.5), intensity=0.3, rng=4.0, color="#a8c8ff")
    r.door_frame("Sewer", "z", 0, 7.0, y, swing=-1, hinge=1)
    r.anchor("PetPoint", (6.5, y, 5.2))
    r.anchor("BrickedWall", (7.0, y, 3.6))
    r.anchor("BombPlace", (7.0, y, 3.9), 180)
    r.anchor("Steam", (5.3, y + 2.2, 2.0), 90)
    r.anchor("Cabinet", (8.2, y, 1.6), -90)
    r.anchor("KeyBoard", (6.0, y + 1.4, 0.14))
    r.anchor("Screamer", (7.0, y, 0.6))
    r.anchor("EnemyCorridorPoint", (6.0, y, 1.8))


def snow_cellar(h):
    y = Y_CELLAR
    r = Room(h, "SnowCellar")
    # Under the living room's tree hatch; nothing walks in, the hatch (and its ladder) come later.
    r.floor("Floor", 0, 5, 5, 8, y, "stone")
    r.wall_x("WallWest", 0, 5, 8, y, "stone", height=STOREY - SLAB)
    r.wall_z("WallNorth", 5, 0, 5, y, "stone", height=STOREY - SLAB)
    f = "Furniture"
    r.add(f, box("IceBox", (4.2, y + 0.4, 5.6), (0.9, 0.8, 0.7), "fabric_white"))
    r.add(f, box("Snow", (1.5, y + 0.05, 6.5), (2.4, 0.1, 2.2), "fabric_white", collider=False))
    bulb(r, "SnowBulb", (2.5, y + 2.5, 6.5), intensity=0.35, rng=4.0, color="#cfe3ff")
    r.anchor("PetPoint", (2.5, y, 7.0))
    r.anchor("HatchBottom", (3.2, y, 6.6))
    r.anchor("SewerHatch", (1.0, y, 7.3))
    r.anchor("IceBox", (4.2, y + 0.8, 5.6))


# ---- Underground -------------------------------------------------------------------------------

def underground(h):
    y = Y_UNDER
    r = Room(h, "Underground")
    H = UNDER_HEIGHT
    # Chambers (x0, x1, z0, z1) joined by corridors: arrival -> rock hall -> ritual hall, through the
    # grid and corridor B, or round by the east corridor to the plate door.
    chambers = {
        "Arrival": (0, 6, 0, 6),
        "CorridorA": (6, 14, 2, 4),
        "RockHall": (14, 22, 0, 8),
        "CorridorB": (17, 19, 8, 16),
        "RitualHall": (12, 24, 16, 26),
        "CorridorC": (22, 26, 3, 5),
        "CorridorEast": (24, 26, 5, 20),
    }
    for name, (x0, x1, z0, z1) in chambers.items():
        r.floor(f"Floor{name}", x0, x1, z0, z1, y, "stone")
        r.ceiling(f"Ceiling{name}", x0, x1, z0, z1, y + H, "stone")
    m = "stone"
    r.wall_z("WallArrivalN", 0, 0, 6, y, m, height=H)
    r.wall_z("WallArrivalS", 6, 0, 6, y, m, height=H)
    r.wall_x("WallArrivalW", 0, 0, 6, y, m, height=H)
    r.wall_x("WallArrivalE", 6, 0, 6, y, m, [(2, 4, 0, 2.6)], height=H)
    r.wall_z("WallCorridorAN", 2, 6, 14, y, m, height=H)
    r.wall_z("WallCorridorAS", 4, 6, 14, y, m, height=H)
    r.wall_z("WallRockN", 0, 14, 22, y, m, height=H)
    r.wall_z("WallRockS", 8, 14, 22, y, m, [(17, 19, 0, 2.6)], height=H)
    r.wall_x("WallRockW", 14, 0, 8, y, m, [(2, 4, 0, 2.6)], height=H)
    r.wall_x("WallRockE", 22, 0, 8, y, m, [(3, 5, 0, 2.6)], height=H)
    r.wall_x("WallCorridorBW", 17, 8, 16, y, m, height=H)
    r.wall_x("WallCorridorBE", 19, 8, 16, y, m, height=H)
    r.wall_z("WallRitualN", 16, 12, 24, y, m, [(17, 19, 0, 2.6)], height=H)
    r.wall_z("WallRitualS", 26, 12, 24, y, m, height=H)
    r.wall_x("WallRitualW", 12, 16, 26, y, m, height=H)
    r.wall_x("WallRitualE", 24, 16, 26, y, m, [(17, 19, 0, 2.6)], height=H)
    r.wall_z("WallCorridorCS", 3, 22, 26, y, m, height=H)
    r.wall_z("WallCorridorCN", 5, 22, 24, y, m, height=H)
    r.wall_x("WallCorridorEastE", 26, 3, 20, y, m, height=H)
    r.wall_x("WallCorridorEastW", 24, 5, 16, y, m, height=H)
    r.wall_z("WallCorridorEastN", 20, 24, 26, y, m, height=H)
    f = "Furniture"
    # The rock hall holds the ritual: its stone in the middle, the crystal rocks (items) by the
    # walls; an iron grid (an item too) shuts the way on to corridor B and the ritual hall.
    r.add(f, box("RitualStone", (18.0, y + 0.15, 4.0), (1.6, 0.3, 1.6), "stone"))
    # The main crystal, the claw over it, the rope post and the black crystal's pedestal are items.
    r.add(f, box("GridFrame", (18.0, y + 2.65, 8.0), (2.0, 0.1, 0.3), "metal_dark", collider=False))
    r.add(f, box("PlateDoorFrame", (24.0, y + 2.65, 18.0), (0.3, 0.1, 2.0), "metal_dark", collider=False))
    # Cold light with no lamp to show for it: the glow of the crystals and of the rock itself.
    for name, (px, pz, power) in [("ArrivalLight", (3, 3, 1.2)), ("CorridorLight", (10, 3, 0.8)),
                                  ("RockLight", (18, 4, 1.3)), ("CorridorBLight", (18, 12, 0.8)),
                                  ("RitualLight", (18, 21, 1.6)), ("CrystalLight", (18, 24.4, 1.2)),
                                  ("CorridorEastLight", (25, 15, 1.2))]:
        r.add("Lights", light(name, (px, y + H - 0.6, pz), color="#8aa2ff", intensity=power, rng=8.0))
    r.anchor("PetPoint", (18.0, y, 19.0))
    r.anchor("Arrival", (3.0, y, 3.0), 90)
    r.anchor("ArrivalPoint", (2.5, y, 3.0))
    r.anchor("PickAxe", (4.1, y, 2.3), 20)
    r.anchor("Rope", (4.3, y, 3.9))
    # Each rock's shard drops 0.75 m in front of it (its +z); the player breaks it from 1.3 m.
    for i, (x, z, yaw) in enumerate([(15.2, 1.0, 20), (21.0, 1.3, -60), (21.0, 6.8, -150)]):
        r.anchor(f"Rock{i}", (x, y, z), yaw)
        r.anchor(f"RockFront{i}", (x + 1.3 * math.sin(math.radians(yaw)), y, z + 1.3 * math.cos(math.radians(yaw))))
    r.anchor("EnemyTrigger", (14.8, y, 3.0))
    r.anchor("SleepingCat", (21.0, y, 24.5))
    r.anchor("Ritual", (18.0, y + 0.3, 4.0))
    r.anchor("BlueCrystal", (18.0, y + 0.3, 4.0))
    r.anchor("BlueCrystalGrown", (18.0, y + 0.3, 4.0))
    r.anchor("BlueCrystalSunk", (18.0, y - 0.3, 4.0))
    for i, a in enumerate([90, 210, 330]):
        r.anchor(f"PartPedestal{i}", (18.0 + 1.5 * math.cos(math.radians(a)), y, 4.0 + 1.5 * math.sin(math.radians(a))))
    for i, a in enumerate([90, 210, 330]):
        r.anchor(f"PartPedestalFront{i}", (18.0 + 2.3 * math.cos(math.radians(a)), y, 4.0 + 2.3 * math.sin(math.radians(a))))
    r.anchor("BluePedestalFront", (15.8, y, 5.8))
    r.anchor("BlueCrystalFront", (16.75, y, 4.4))
    r.anchor("RitualFront", (16.2, y, 5.4))
    r.anchor("BluePedestal", (15.0, y, 6.6))
    r.anchor("BlackCrystalPedestal", (21.5, y, 18.0))
    r.anchor("BlackPedestalFront", (20.6, y, 18.6))
    r.anchor("BlackCrystal", (18.9, y, 24.2), 30)
    r.anchor("MainCrystalFront", (18.9, y, 23.2))
    r.anchor("Claw", (18.0, y + H - 0.05, 25.2))
    r.anchor("ClawButton", (23.92, y + 1.2, 23.5), -90)
    r.anchor("ClawButtonFront", (23.0, y, 23.5))
    r.anchor("RopeTrap", (13.3, y, 23.4))
    r.anchor("RopePostFront", (14.0, y, 25.1))
    r.anchor("WestHall", (13.6, y, 17.4))
    r.anchor("RitualRespawn", (15.5, y, 20.5), 90)
    r.anchor("ExitHatchOpen", (19.3, y + H, 22.5))
    r.anchor("MainCrystal", (18.0, y, 25.2))
    r.anchor("Grid", (18.0, y, 8.0))
    r.anchor("GridOpen", (18.0, y + 2.7, 8.0))
    r.anchor("GridWatch", (18.0, y, 9.8))
    r.anchor("GridFront", (18.0, y, 6.9))
    r.anchor("RopePost", (13.0, y, 24.8), 90)
    # The east corridor's plate door: standing on the plate lifts it while he stands there; the
    # lever beside the plate, within reach of it, keeps it up for good.
    r.anchor("PlateDoor", (24.0, y, 18.0), 90)
    r.anchor("PlateDoorOpen", (24.0, y + 2.7, 18.0), 90)
    r.anchor("PlateLever", (25.92, y + 1.2, 17.0), -90)
    r.anchor("Plate", (25.0, y, 18.0))
    r.anchor("CorridorCEntry", (21.0, y, 4.0))
    r.anchor("CorridorEastSouth", (25.0, y, 4.2))
    r.anchor("PlateDoorInside", (22.6, y, 18.0))
    for i, z in enumerate([10.0, 13.5]):
        r.anchor(f"Spikes{i}", (18.0, y, z))
    r.anchor("SlidingWall", (10.0, y, 3.0), 90)
    r.anchor("WallButton", (12.0, y + 1.2, 2.08))
    r.anchor("WallButtonFront", (11.5, y, 3.0))
    r.anchor("ExitHatch", (18.0, y + H, 22.5))


def outside(h):
    """What belongs to no room: the moon, and the yard seen through the outer doors (to look at
    only: it has no collider, so nothing walks out of the house on it)."""
    g = h.group("Outside")
    for i, (x0, x1, z0, z1) in enumerate([(-20, 30, -20, 0), (-20, 30, 12, 30), (-20, -4, 0, 12), (14, 30, 0, 12),
                                          (-4, 0, 6.5, 12)]):
        g.add(box(f"Yard{i}", ((x0 + x1) / 2, -0.03, (z0 + z1) / 2), (x1 - x0, 0.04, z1 - z0), "stone", collider=False))
    g.add(light("Moonlight", (7, 10, 6), kind="Directional", color="#6f86b8", intensity=0.22,
                rotation=[-35, 200, 0], shadows="Soft"))


# ---- Clutter ---------------------------------------------------------------------------------
# Small things on shelves, tables and floors, with no collider (the cats' navigation mesh ignores
# them). Each room's pieces become one mesh; facing: yaw 0 is +z.

BOOK_COLOURS = ["fabric_red", "fabric_green", "fabric_blue", "cardboard", "wood_dark"]


def books(r, x, y, z, n, yaw=0.0, seed=0):
    """A row of n books standing along the local x axis of yaw, starting at (x, y, z)."""
    c, s_ = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    along = 0.0
    for i in range(n):
        k = (i * 7 + seed * 3) % 5
        w = 0.025 + 0.01 * ((i + seed) % 3)
        h = 0.18 + 0.03 * ((i * 5 + seed) % 4)
        piece = props.book(w, h, 0.15 + 0.02 * (k % 2))
        lean = 8 if (i + seed) % 6 == 5 else 0
        r.clutter(piece, (x + c * along, y, z - s_ * along), BOOK_COLOURS[k], yaw=yaw, roll=lean)
        along += w + 0.004


def dishes(r, x, y, z, n=3):
    for i in range(n):
        r.clutter(props.plate(), (x, y + i * 0.011, z), "porcelain")


def hall_clutter(r):
    for i, (x, z, yaw) in enumerate([(6.6, 11.55, 10), (6.85, 11.6, -8), (7.55, 11.5, 95)]):
        r.clutter(props.shoe(), (x, 0, z), "fabric_white" if i == 2 else "wood_dark", yaw=yaw,
                  materials=["wood_dark" if i < 2 else "fabric_red", "metal_dark"])
    r.clutter(props.wall_clock(), (5.08, 1.95, 5.0), "wood", yaw=90, materials=["fabric_white", "wood_dark"])
    r.clutter(props.calendar(), (6.38, 1.75, 9.4), "fabric_white", yaw=90, materials=["fabric_white", "metal"])
    for z, (w, h) in [(8.1, (0.4, 0.3)), (10.6, (0.3, 0.4))]:
        r.clutter(props.frame_picture(w, h), (6.38, 1.35, z), "wood_dark", yaw=90, materials=["wood_dark", "plaster_old"])
    r.clutter(props.floor_box(0.4, 0.3, 0.35), (8.7, 0, 4.6), "cardboard")
    r.clutter(props.pot_plant(), (8.7, 0.8, 3.25), "porcelain", materials=["cardboard", "fabric_green"])


def kitchen_clutter(r):
    dishes(r, 13.55, 0.945, 5.2, 4)
    dishes(r, 13.55, 0.945, 5.5, 2)
    for i, z in enumerate([6.3, 6.45, 7.6]):
        r.clutter(props.cup(), (13.5, 0.945, z), "porcelain")
    for i, z in enumerate([5.35, 5.55, 6.45, 6.65]):
        r.clutter(props.jar(0.12 + 0.03 * (i % 2)), (13.85, 1.715, z), "glass", materials=["glass_night", "metal"])
    r.clutter(props.bottle(), (13.65, 0.945, 9.0), "glass_night")
    r.clutter(props.plate(), (10.75, 0.75, 8.8), "porcelain")
    r.clutter(props.cup(), (11.7, 0.75, 8.75), "porcelain")
    r.clutter(props.calendar(), (11.0, 1.8, 3.08), "fabric_white", materials=["fabric_white", "metal"])
    r.clutter(props.pot_plant(h=0.28), (11.5, 0.9, 11.82), "porcelain", materials=["cardboard", "fabric_green"])
    r.clutter(props.wall_clock(), (9.08, 2.0, 7.0), "wood", yaw=90, materials=["fabric_white", "metal_dark"])


def living_clutter(r):
    books(r, 1.7, 2.0, 11.8, 18, yaw=180, seed=1)
    books(r, 3.3, 2.0, 11.8, 9, yaw=180, seed=2)
    for i in range(3):
        r.clutter(props.book(0.16, 0.03, 0.22), (2.4, 0.4 + i * 0.03, 8.2), BOOK_COLOURS[i], yaw=10 * i, roll=90)
    r.clutter(props.cup(), (2.6, 0.4, 8.9), "porcelain")
    for z, (w, h) in [(6.0, (0.5, 0.4)), (10.9, (0.35, 0.45))]:
        r.clutter(props.frame_picture(w, h), (4.92, 1.4, z), "wood_dark", yaw=-90, materials=["wood_dark", "fabric_red"])
    r.clutter(props.pot_plant(h=0.5), (4.6, 0, 7.2), "porcelain", materials=["cardboard", "fabric_green"])
    r.clutter(props.ball(), (3.6, 0, 11.2), "fabric_red")
    for i, (x, z) in enumerate([(3.0, 11.3), (3.08, 11.35), (2.9, 11.2)]):
        r.clutter(props.toy_block(), (x, 0.06 * (i == 1), z), BOOK_COLOURS[i], yaw=i * 25)
    r.clutter(props.floor_box(0.5, 0.35, 0.4), (0.4, 0, 5.5), "cardboard", yaw=12)


def bathroom_clutter(r):
    for i, x in enumerate([12.0, 12.12, 12.25]):
        r.clutter(props.bottle(), (x, 0.6, 0.72), "fabric_blue" if i else "fabric_white", materials=["fabric_blue"],)
    r.clutter(props.cup(), (9.2, 0.93, 0.3), "porcelain")
    r.clutter(props.jar(0.1, 0.04), (8.8, 0.93, 0.3), "porcelain", materials=["porcelain", "metal"])
    towel = meshlib.drape(0.45, 0.7, folds=3, depth=0.02, cols=12, rows=5)
    r.clutter(towel, (13.92, 1.45, 1.0), "fabric_white", yaw=-90)


def storage_clutter(r):
    for i, (x, y) in enumerate([(3.0, 0.42), (3.15, 0.42), (3.9, 0.42), (1.2, 1.02), (1.35, 1.02), (3.7, 1.02),
                                (1.6, 1.62), (2.2, 1.62), (2.35, 1.62)]):
        r.clutter(props.jar(0.12 + 0.04 * (i % 3)), (x, y, 0.3), "glass", materials=["glass_night", "metal"])
    for x, y, (w, h, d) in [(2.0, 0.42, (0.4, 0.3, 0.35)), (4.0, 1.02, (0.3, 0.25, 0.3)), (3.2, 1.62, (0.45, 0.2, 0.35))]:
        r.clutter(props.floor_box(w, h, d), (x, y, 0.35), "cardboard")
    books(r, 0.95, 1.62, 0.3, 6, seed=4)
    r.clutter(props.shoe(), (0.6, 0, 2.9), "wood_dark", yaw=40, materials=["wood_dark", "metal_dark"])


def craft_clutter(r):
    books(r, -0.3, 1.2, 4.15, 8, yaw=90, seed=5)
    for i, z in enumerate([3.1, 3.25, 4.9]):
        r.clutter(props.jar(0.1, 0.045), (-3.6, 0.9, z), "glass", materials=["glass_night", "metal"])
    r.clutter(props.floor_box(0.5, 0.4, 0.4), (-0.5, 0, 0.4), "cardboard", yaw=-10)
    r.clutter(props.calendar(), (-3.92, 2.15, 4.0), "fabric_white", yaw=90, materials=["fabric_white", "metal"])


def bedroom_clutter(r):
    y = Y_UP
    books(r, 4.35, y + 0.41, 10.75, 5, yaw=90, seed=6)
    for i, (x, z) in enumerate([(0.55, 9.6), (0.75, 9.62)]):
        r.clutter(props.shoe(), (x, y, z), "fabric_red", yaw=90 + 5 * i, materials=["fabric_red", "fabric_white"])
    r.clutter(props.ball(0.09), (3.3, y, 9.8), "fabric_blue")
    for i, (x, z) in enumerate([(2.0, 9.3), (2.1, 9.4), (2.3, 8.9)]):
        r.clutter(props.toy_block(0.07), (x, y, z), BOOK_COLOURS[i], yaw=i * 30)
    r.clutter(props.frame_picture(0.35, 0.45), (4.92, y + 1.5, 6.2), "wood_dark", yaw=-90, materials=["wood_dark", "fabric_blue"])
    r.clutter(props.calendar(), (4.92, y + 1.75, 10.9), "fabric_white", yaw=-90, materials=["fabric_white", "metal"])
    r.clutter(props.floor_box(0.4, 0.3, 0.4), (0.4, y + 2.1, 10.6), "cardboard")
    r.clutter(props.pot_plant(), (2.5, y + 0.9, 11.82), "porcelain", materials=["cardboard", "fabric_green"])


def landing_clutter(r):
    y = Y_UP
    for x, (w, h) in [(2.0, (0.5, 0.35)), (3.2, (0.3, 0.4)), (11.5, (0.45, 0.35))]:
        r.clutter(props.frame_picture(w, h), (x, y + 1.45, 0.08), "wood_dark", materials=["wood_dark", "plaster_old"])
    r.clutter(props.pot_plant(h=0.55), (13.6, y, 11.5), "porcelain", materials=["cardboard", "fabric_green"])
    books(r, 13.2, y + 0.6, 6.2, 6, yaw=90, seed=7)
    r.clutter(props.floor_box(0.45, 0.35, 0.4), (0.5, y, 0.5), "cardboard", yaw=20)


def loft_clutter(r):
    y = Y_LOFT
    for i, (x, z, sz) in enumerate([(11.8, 1.0, 0.5), (11.9, 1.7, 0.4), (11.85, 1.3, 0.35), (9.5, 0.6, 0.45),
                                    (5.2, 11.3, 0.5), (6.0, 11.4, 0.4)]):
        r.clutter(props.floor_box(sz, sz * 0.8, sz), (x, y + (0.4 if i == 2 else 0), z), "cardboard", yaw=i * 17)
    r.clutter(props.ball(0.1), (9.0, y, 8.0), "fabric_red")
    for i, (x, z) in enumerate([(8.2, 8.4), (8.3, 8.5), (8.1, 8.7)]):
        r.clutter(props.toy_block(0.08), (x, y, z), BOOK_COLOURS[i], yaw=i * 40)
    books(r, 12.45, y + 0.7, 1.0, 7, yaw=90, seed=8)


def cellar_clutter(r):
    y = Y_CELLAR
    for i, x in enumerate([1.7, 1.85, 2.0, 2.9, 3.05, 3.3]):
        r.clutter(props.jar(0.12 + 0.04 * (i % 2)), (x, y + 1.02, 11.75), "glass", materials=["glass_night", "metal"])
    r.clutter(props.floor_box(0.5, 0.4, 0.45), (4.4, y, 8.5), "cardboard", yaw=8)


def stairs_clutter(r):
    y = Y_CELLAR
    for i, z in enumerate([7.4, 7.55, 8.2]):
        r.clutter(props.jar(0.13), (8.75, y + 1.22, z), "glass", materials=["glass_night", "metal"])
    r.clutter(props.floor_box(0.4, 0.3, 0.4), (8.5, y, 10.5), "cardboard", yaw=30)


def laundry_clutter(r):
    y = Y_CELLAR
    for i, z in enumerate([7.8, 7.95, 8.15]):
        r.clutter(props.bottle(), (13.5, y + 0.9, z), "fabric_blue" if i % 2 else "fabric_white")
    shirt = meshlib.drape(0.5, 0.3, folds=2, depth=0.02, cols=8, rows=3)
    r.clutter(shirt, (10.0, y + 0.52, 11.5), "fabric_blue", pitch=-70)


def porch_clutter(r):
    for i, (x, z) in enumerate([(5.75, 12.4), (5.95, 12.45), (5.8, 13.9)]):
        r.clutter(props.shoe(), (x, 0, z), "wood_dark", yaw=80 + i * 15, materials=["wood_dark", "metal_dark"])
    r.clutter(props.floor_box(0.45, 0.35, 0.45), (8.1, 0, 14.1), "cardboard")


CLUTTER = {"Hallway": hall_clutter, "Kitchen": kitchen_clutter, "LivingRoom": living_clutter,
           "Bathroom": bathroom_clutter, "StorageRoom": storage_clutter, "CraftRoom": craft_clutter,
           "Bedroom": bedroom_clutter, "Landing": landing_clutter, "Loft": loft_clutter, "CellarRoom": cellar_clutter,
           "CellarStairs": stairs_clutter, "Laundry": laundry_clutter, "Porch": porch_clutter}


CLUTTER_STOREYS = {
    "GroundFloor": ["Hallway", "Kitchen", "LivingRoom", "Bathroom", "StorageRoom", "CraftRoom", "Porch"],
    "UpperFloor": ["Bedroom", "Landing"],
    "Loft": ["Loft"],
    "Cellar": ["CellarStairs", "Laundry", "CellarRoom", "BoilerCorridor", "SnowCellar"],
}


def snake(name):
    return "".join("_" + ch.lower() if ch.isupper() and i else ch.lower() for i, ch in enumerate(name))


def write_models(assets):
    for path, mesh in sorted(MODELS.items()):
        full = os.path.join(assets, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        meshlib.write_gltf(mesh, full, os.path.splitext(os.path.basename(path))[0])


def write_prop_templates(assets):
    """One template per prop that becomes an item: its mesh only (and a collider for the big ones);
    the item's own components are added to these files by hand."""
    folder = os.path.join(assets, "templates", "props")
    os.makedirs(folder, exist_ok=True)
    for name, (build, materials, collider, what) in props.ITEMS.items():
        path = f"models/props/{name}.glb"
        MODELS[path] = build()
        full = os.path.join(assets, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        meshlib.write_gltf(MODELS[path], full, name)
        target = os.path.join(folder, f"{name}.json")
        title = "".join(w.capitalize() for w in name.split("_"))
        o = {"name": title, "children": [mesh_object("Model", (0, 0, 0), path, materials, collider=collider)]}
        if os.path.exists(target):
            # Hand-added components and children stay; only the model is brought up to date.
            with open(target, encoding="utf-8") as f:
                text = "\n".join(line for line in f.read().splitlines() if not line.lstrip().startswith("//"))
            old = json.loads(text)["object"]
            kept = [c for c in old.get("children", []) if c.get("name") != "Model"]
            old["children"] = [o["children"][0]] + kept
            o = old
        with open(target, "w", encoding="utf-8") as f:
            f.write(f"// {what[0].upper() + what[1:]}, as a prop: the model comes from tools/house/make_house.py.\n")
            json.dump({"object": o}, f, indent=1)
            f.write("\n")


def main(out_path):
    house = Group("House")
    outside(house)
    for room in (hallway, kitchen, living_room, bathroom, storage_room, craft_room, bedroom, landing, loft, porch,
                 cellar_stairs, laundry, cellar_room, boiler_corridor, snow_cellar, underground):
        room(house)
    for r in ROOMS:
        # The middle of the room at head height: where its reverb zone and room tone are centred.
        if r.floors:
            c = r.centre()
            r.anchor("Acoustics", (c[0], c[1] + 1.4, c[2]))
        if r.name in CLUTTER:
            CLUTTER[r.name](r)
    # The clutter of each storey is one mesh: a few draws for a whole floor of small things.
    clutter = house.group("Clutter")
    for storey, rooms in CLUTTER_STOREYS.items():
        merged, slots = meshlib.Mesh(0), []
        for r in ROOMS:
            if r.name not in rooms or r.clutter_mesh is None:
                continue
            for m in r.clutter_slots:
                if m not in slots:
                    slots.append(m)
            merged.add(r.clutter_mesh, slot=[slots.index(m) for m in r.clutter_slots])
        if slots:
            path = f"models/house/clutter_{snake(storey)}.glb"
            MODELS[path] = merged
            clutter.add(mesh_object(storey, (0, 0, 0), path, slots))
    MODELS["models/house/moon_patches.glb"] = MOON_PATCHES
    clutter.add(mesh_object("MoonOnTheFloors", (0, 0, 0), "models/house/moon_patches.glb", ["moon_patch"]))
    assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    write_models(assets)
    write_prop_templates(assets)
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("// Generated by tools/house/make_house.py: edit the plan there, not this file.\n")
        json.dump({"object": house.o}, f, indent=1)
    count = 0

    def walk(o):
        nonlocal count
        count += 1
        for c in o.get("children", []):
            walk(c)
    walk(house.o)
    triangles = sum(m.triangle_count() for m in MODELS.values())
    print(f"{out_path}: {count} objects, {len(MODELS)} generated meshes of {triangles} triangles in all")


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "templates", "house", "house.json"))
