#!/usr/bin/env python3
"""Writes the house template (assets/templates/house/house.json): floors, walls with doorways and
windows, ceilings, stairs, furniture, lamps and moonlight. The output is authored data and is
committed; run this again after changing the plan below.

Coordinates: metres, x to the east, z to the south (the front door is on the south wall), y up.
"""
import json
import math
import os
import sys

WALL = 0.15          # wall thickness
STOREY = 3.0         # floor-to-floor height
CEILING = 2.8        # room height
SLAB = 0.2           # thickness of the first floor
W, D = 14.0, 12.0    # footprint

objects = []         # top-level children of the house


def box(name, centre, size, material, *, collider=True, layer=None, extra=None, rotation=None):
    o = {"name": name, "position": [round(c, 3) for c in centre],
         "components": [
             {"type": "MeshFilter", "_mesh": "Box"},
             {"type": "MeshRenderer", "_materials": [f"materials/{material}.json"]},
         ], "scale": [round(s, 3) for s in size]}
    if rotation:
        o["rotation"] = rotation
    if collider:
        o["components"].append({"type": "BoxCollider"})
    if layer:
        o["layer"] = layer
    if extra:
        o["components"].extend(extra)
    return o


class Group:
    def __init__(self, name, position=(0, 0, 0)):
        self.o = {"name": name, "position": list(position), "children": []}

    def add(self, child):
        self.o["children"].append(child)
        return child


def wall_x(group, name, x, z0, z1, y0, material, openings=(), height=CEILING):
    """A wall along z at constant x; openings are (za, zb, bottom, top) in wall-local heights."""
    segments(group, name, "x", x, z0, z1, y0, material, openings, height)


def wall_z(group, name, z, x0, x1, y0, material, openings=(), height=CEILING):
    segments(group, name, "z", z, x0, x1, y0, material, openings, height)


def segments(group, name, axis, at, a0, a1, y0, material, openings, height):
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
        if axis == "x":
            group.add(box(f"{name}_{i}", (at, y, mid), (WALL, h, length), material, layer="Wall"))
        else:
            group.add(box(f"{name}_{i}", (mid, y, at), (length, h, WALL), material, layer="Wall"))


DOOR = (0.0, 2.1)        # door opening bottom and top
WINDOW = (0.9, 2.1)


def door(a):
    return (a - 0.5, a + 0.5, DOOR[0], DOOR[1])


def window(a, width=1.2):
    return (a - width / 2, a + width / 2, WINDOW[0], WINDOW[1])


def floor(group, name, x0, x1, z0, z1, y, material, thickness=0.1):
    group.add(box(name, ((x0 + x1) / 2, y - thickness / 2, (z0 + z1) / 2), (x1 - x0, thickness, z1 - z0), material, layer="Ground"))


def ceiling(group, name, x0, x1, z0, z1, y, material):
    group.add(box(name, ((x0 + x1) / 2, y + 0.05, (z0 + z1) / 2), (x1 - x0, 0.1, z1 - z0), material, collider=False))


def furniture(g):
    """Ground and first floor furniture: simple low-poly shapes built from boxes."""
    # Kitchen (x 9..14, z 3..12)
    k = g.add(Group("KitchenFurniture").o)
    kg = Group("k"); kg.o = k
    kg.add(box("Counter", (13.6, 0.45, 7.0), (0.7, 0.9, 5.0), "counter"))
    kg.add(box("CounterTop", (13.6, 0.92, 7.0), (0.75, 0.05, 5.1), "stone"))
    kg.add(box("Fridge", (13.55, 0.95, 3.9), (0.8, 1.9, 0.8), "fridge"))
    kg.add(box("Cooker", (13.6, 0.47, 10.1), (0.7, 0.94, 0.7), "metal_dark"))
    kg.add(box("CookerTop", (13.6, 0.95, 10.1), (0.7, 0.02, 0.7), "metal"))
    kg.add(box("Sink", (13.6, 0.9, 8.2), (0.5, 0.06, 0.6), "metal"))
    table(kg, "KitchenTable", 11.2, 9.0, 1.4, 0.9)
    for i, (cx, cz, rot) in enumerate([(10.3, 9.0, 90), (12.1, 9.0, -90), (11.2, 9.9, 180)]):
        chair(kg, f"KitchenChair{i}", cx, cz, rot)
    kg.add(box("WallShelf", (13.85, 1.7, 6.0), (0.3, 0.03, 1.6), "wood"))
    # Living room (x 0..5, z 5..12)
    lg = Group("LivingFurniture"); g.add(lg.o)
    lg.add(box("SofaBase", (1.0, 0.25, 8.5), (0.9, 0.5, 2.2), "fabric_red"))
    lg.add(box("SofaBack", (0.6, 0.65, 8.5), (0.2, 0.8, 2.2), "fabric_red"))
    lg.add(box("SofaArmN", (1.0, 0.45, 7.45), (0.9, 0.4, 0.15), "fabric_red"))
    lg.add(box("SofaArmS", (1.0, 0.45, 9.55), (0.9, 0.4, 0.15), "fabric_red"))
    table(lg, "CoffeeTable", 2.5, 8.5, 0.6, 1.1, height=0.4)
    lg.add(box("TvStand", (4.5, 0.3, 8.5), (0.5, 0.6, 1.6), "wood_dark"))
    lg.add(box("Television", (4.55, 0.95, 8.5), (0.1, 0.7, 1.1), "tv_screen"))
    lg.add(box("Bookshelf", (2.5, 1.0, 11.7), (1.8, 2.0, 0.35), "wood_dark"))
    lg.add(box("Rug", (2.3, 0.005, 8.5), (2.4, 0.01, 2.8), "carpet_red", collider=False))
    lg.add(box("CraftTable", (2.5, 0.45, 5.6), (1.6, 0.9, 0.8), "wood"))
    # Bathroom (x 5..14, z 0..3)
    bg = Group("BathFurniture"); g.add(bg.o)
    bg.add(box("Bathtub", (12.8, 0.3, 1.2), (2.0, 0.6, 1.0), "porcelain"))
    bg.add(box("BathtubWater", (12.8, 0.52, 1.2), (1.8, 0.02, 0.8), "water", collider=False))
    bg.add(box("Washbasin", (9.0, 0.85, 0.35), (0.6, 0.15, 0.45), "porcelain"))
    bg.add(box("WashbasinLeg", (9.0, 0.4, 0.35), (0.2, 0.8, 0.2), "porcelain"))
    bg.add(box("Mirror", (9.0, 1.55, 0.09), (0.6, 0.8, 0.02), "mirror", collider=False))
    bg.add(box("Toilet", (6.0, 0.22, 0.45), (0.4, 0.44, 0.6), "porcelain"))
    bg.add(box("ToiletTank", (6.0, 0.6, 0.15), (0.4, 0.4, 0.18), "porcelain"))
    # Storage (x 0..5, z 0..5)
    sg = Group("StorageFurniture"); g.add(sg.o)
    for i in range(3):
        sg.add(box(f"Shelf{i}", (0.35, 0.4 + i * 0.6, 2.5), (0.5, 0.04, 3.5), "wood"))
    sg.add(box("ShelfPostA", (0.35, 0.9, 0.8), (0.5, 1.8, 0.05), "wood"))
    sg.add(box("ShelfPostB", (0.35, 0.9, 4.2), (0.5, 1.8, 0.05), "wood"))
    for i, (bx, bz, sz) in enumerate([(3.8, 1.0, 0.6), (4.3, 1.1, 0.45), (3.9, 1.7, 0.5), (1.5, 4.3, 0.55)]):
        sg.add(box(f"Box{i}", (bx, sz / 2, bz), (sz, sz, sz), "cardboard"))
    sg.add(box("BasementDoor", (0.1, 1.05, 2.5), (0.06, 2.1, 0.95), "door_old", extra=[]))
    # Bedroom upstairs (x 0..5, z 5..12)
    y = STOREY
    rg = Group("BedroomFurniture"); g.add(rg.o)
    # The bed is the item that ends the day; the game scene wires its tasks and the days manager.
    rg.add(box("BedFrame", (1.1, y + 0.2, 7.3), (1.6, 0.4, 2.1), "wood_dark", layer="Item",
               extra=[{"type": "BedItem", "NameKey": "item_bed"}]))
    rg.add(box("Mattress", (1.1, y + 0.47, 7.35), (1.5, 0.16, 1.95), "fabric_white", collider=False))
    rg.add(box("Blanket", (1.1, y + 0.56, 7.7), (1.55, 0.05, 1.3), "fabric_blue", collider=False))
    rg.add(box("Pillow", (1.1, y + 0.6, 6.6), (1.0, 0.12, 0.4), "fabric_white", collider=False))
    rg.add(box("Headboard", (1.1, y + 0.6, 6.22), (1.6, 1.2, 0.08), "wood_dark"))
    rg.add(box("Nightstand", (2.25, y + 0.3, 6.5), (0.5, 0.6, 0.45), "wood"))
    rg.add(box("Wardrobe", (0.35, y + 1.05, 10.6), (0.6, 2.1, 1.6), "wood_dark"))
    rg.add(box("Desk", (4.5, y + 0.38, 10.2), (0.8, 0.05, 1.4), "wood"))
    rg.add(box("DeskLegA", (4.5, y + 0.18, 9.6), (0.7, 0.36, 0.05), "wood"))
    rg.add(box("DeskLegB", (4.5, y + 0.18, 10.8), (0.7, 0.36, 0.05), "wood"))
    rg.add(box("Monitor", (4.75, y + 0.65, 10.2), (0.06, 0.4, 0.6), "monitor"))
    chair(rg, "DeskChair", 3.8, 10.2, 90, y=y)
    rg.add(box("BedroomRug", (2.5, y + 0.005, 9.0), (2.0, 0.01, 1.6), "carpet_blue", collider=False))
    # Workroom upstairs (x 9..14, z 5..12)
    wg = Group("WorkroomFurniture"); g.add(wg.o)
    wg.add(box("Workbench", (13.4, y + 0.45, 8.5), (1.0, 0.9, 2.4), "wood"))
    wg.add(box("ToolBoard", (13.9, y + 1.5, 8.5), (0.05, 0.9, 2.0), "wood_dark"))
    wg.add(box("Armchair", (10.2, y + 0.3, 11.2), (0.9, 0.6, 0.9), "fabric_green"))
    wg.add(box("StoolA", (12.6, y + 0.25, 9.2), (0.4, 0.5, 0.4), "wood"))


def table(g, name, x, z, sx, sz, height=0.75, y=0.0):
    g.add(box(name, (x, y + height - 0.03, z), (sx, 0.06, sz), "wood"))
    for i, (dx, dz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        g.add(box(f"{name}Leg{i}", (x + dx * (sx / 2 - 0.06), y + (height - 0.06) / 2, z + dz * (sz / 2 - 0.06)),
                  (0.06, height - 0.06, 0.06), "wood", collider=False))


def chair(g, name, x, z, rot, y=0.0):
    c = {"name": name, "position": [x, y, z], "rotation": [0, rot, 0], "children": []}
    cg = Group(name); cg.o = c
    cg.add(box("Seat", (0, 0.45, 0), (0.45, 0.05, 0.45), "wood"))
    cg.add(box("Back", (0, 0.75, 0.2), (0.45, 0.55, 0.04), "wood"))
    for i, (dx, dz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        cg.add(box(f"Leg{i}", (dx * 0.19, 0.21, dz * 0.19), (0.04, 0.42, 0.04), "wood", collider=False))
    g.add(c)


def stairs(g):
    """A straight flight in the hall along x 7.9..9, from z 11.5 (bottom) to z 6.8 (top)."""
    sg = Group("Stairs"); g.add(sg.o)
    steps = 16
    rise = STOREY / steps
    run = (11.5 - 6.8) / steps
    for i in range(steps):
        top = (i + 1) * rise
        z = 11.5 - (i + 0.5) * run
        sg.add(box(f"Step{i:02d}", (8.45, top / 2, z), (1.1, top, run), "wood_stairs", layer="Ground"))
    # Handrail on the open side.
    length = math.hypot(11.5 - 6.8, STOREY)
    angle = math.degrees(math.atan2(STOREY, 11.5 - 6.8))
    sg.add(box("Handrail", (7.9, STOREY / 2 + 0.9, (11.5 + 6.8) / 2), (0.05, 0.05, length), "wood_dark",
               collider=False, rotation=[angle, 0, 0]))


def shell(g):
    """Outer walls, inner walls with doorways, floors and ceilings of both storeys."""
    y1 = STOREY
    sg = Group("Shell"); g.add(sg.o)
    # Ground floors by room.
    floor(sg, "FloorHall", 5, 9, 3, 12, 0, "wood_floor")
    floor(sg, "FloorLiving", 0, 5, 5, 12, 0, "wood_floor")
    floor(sg, "FloorStorage", 0, 5, 0, 5, 0, "concrete")
    floor(sg, "FloorKitchen", 9, 14, 3, 12, 0, "tiles_kitchen")
    floor(sg, "FloorBath", 5, 14, 0, 3, 0, "tiles_bath")
    # First floor (its top at y1), with the stair opening left out above the flight.
    floor(sg, "Floor1West", 0, 5, 0, 12, y1, "carpet_bedroom", thickness=SLAB)
    floor(sg, "Floor1East", 9, 14, 0, 12, y1, "wood_floor", thickness=SLAB)
    floor(sg, "Floor1Middle", 5, 7.85, 0, 12, y1, "wood_floor", thickness=SLAB)
    floor(sg, "Floor1StairNorth", 7.85, 9, 0, 6.8, y1, "wood_floor", thickness=SLAB)
    floor(sg, "Floor1StairSouth", 7.85, 9, 11.5, 12, y1, "wood_floor", thickness=SLAB)
    sg.add(box("LandingRail", (7.85, y1 + 0.5, 9.15), (0.05, 1.0, 4.7), "wood_dark"))
    # Ceilings.
    for (x0, x1, z0, z1) in [(0, 14, 0, 12)]:
        ceiling(sg, "CeilingTop", x0, x1, z0, z1, y1 + CEILING, "plaster")
    # Ground-floor outer walls.
    wall_z(sg, "WallSouth0", 12, 0, 14, 0, "wallpaper_green", [door(7.0), window(2.5), window(11.5)])
    wall_z(sg, "WallNorth0", 0, 0, 14, 0, "plaster_old", [window(10.0, 0.8)])
    wall_x(sg, "WallWest0", 0, 0, 12, 0, "wallpaper_green", [window(8.5)])
    wall_x(sg, "WallEast0", 14, 0, 12, 0, "tiles_wall", [window(6.0)])
    # Ground-floor inner walls.
    wall_x(sg, "WallHallWest", 5, 0, 12, 0, "wallpaper_beige", [door(4.0), door(10.0)])
    wall_x(sg, "WallHallEast", 9, 3, 12, 0, "wallpaper_beige", [door(4.5)])
    wall_z(sg, "WallBathSouth", 3, 5, 14, 0, "tiles_wall", [door(6.8)])
    wall_z(sg, "WallStorageSouth", 5, 0, 5, 0, "plaster_old")
    # The ground-floor ceiling is the first floor's underside.
    # First-floor outer walls.
    wall_z(sg, "WallSouth1", 12, 0, 14, y1, "wallpaper_blue", [window(2.5), window(11.5)])
    wall_z(sg, "WallNorth1", 0, 0, 14, y1, "plaster")
    wall_x(sg, "WallWest1", 0, 0, 12, y1, "wallpaper_blue", [window(8.5)])
    wall_x(sg, "WallEast1", 14, 0, 12, y1, "wallpaper_beige", [window(8.5)])
    # First-floor inner walls.
    wall_x(sg, "WallBedroomEast", 5, 5, 12, y1, "wallpaper_blue", [door(8.0)])
    wall_x(sg, "WallWorkroomWest", 9, 5, 12, y1, "wallpaper_beige", [door(5.8)])
    wall_z(sg, "WallUpNorth", 5, 0, 14, y1, "plaster", [door(6.5)])


def windows(g):
    """Dark glass with a cold moonlit tint in every window opening."""
    wg = Group("Windows"); g.add(wg.o)
    panes = [("z", 12, 2.5, 0), ("z", 12, 11.5, 0), ("z", 0, 10.0, 0), ("x", 0, 8.5, 0), ("x", 14, 6.0, 0),
             ("z", 12, 2.5, STOREY), ("z", 12, 11.5, STOREY), ("x", 0, 8.5, STOREY), ("x", 14, 8.5, STOREY)]
    for i, (axis, at, a, y0) in enumerate(panes):
        y = y0 + (WINDOW[0] + WINDOW[1]) / 2
        size = (0.02, WINDOW[1] - WINDOW[0], 1.2) if axis == "x" else (1.2, WINDOW[1] - WINDOW[0], 0.02)
        pos = (at, y, a) if axis == "x" else (a, y, at)
        wg.add(box(f"Pane{i}", pos, size, "glass_night", layer="Wall"))
        # Frame crossbars.
        bar = (0.05, 0.05, 1.2) if axis == "x" else (1.2, 0.05, 0.05)
        wg.add(box(f"Bar{i}", pos, bar, "wood_dark", collider=False))


def light(name, pos, kind="Point", color="#ffcf8a", intensity=1.0, rng=5.0, angle=None, rotation=None, shadows="None"):
    comp = {"type": "Light", "_type": kind, "_color": color, "_intensity": intensity, "_range": rng, "_shadows": shadows}
    if angle is not None:
        comp["_spotAngle"] = angle
    o = {"name": name, "position": [round(c, 3) for c in pos], "components": [comp]}
    if rotation:
        o["rotation"] = rotation
    return o


def lamp(g, name, pos, intensity=1.0, rng=5.0, color="#ffc97a", hanging=True, shadows="None"):
    """A ceiling lamp (or a table lamp when not hanging) with a glowing shade and a point light."""
    lg = Group(name, pos); g.add(lg.o)
    if hanging:
        lg.add(box("Cord", (0, 0.25, 0), (0.01, 0.5, 0.01), "wood_dark", collider=False))
        lg.add(box("Shade", (0, 0, 0), (0.35, 0.18, 0.35), "lamp_shade", collider=False))
        lg.add(box("Bulb", (0, -0.1, 0), (0.1, 0.1, 0.1), "lamp_bulb", collider=False))
        lg.add(light("Light", (0, -0.2, 0), color=color, intensity=intensity, rng=rng, shadows=shadows))
    else:
        lg.add(box("Base", (0, 0.15, 0), (0.12, 0.3, 0.12), "metal_dark", collider=False))
        lg.add(box("Shade", (0, 0.4, 0), (0.3, 0.22, 0.3), "lamp_shade", collider=False))
        lg.add(light("Light", (0, 0.45, 0), color=color, intensity=intensity, rng=rng, shadows=shadows))


def lighting(g):
    """Dim lamps in the rooms people use, and cold moonlight through the windows."""
    lg = Group("Lighting"); g.add(lg.o)
    lg.add(light("Moonlight", (7, 10, 6), kind="Directional", color="#6f86b8", intensity=0.22,
                 rotation=[-35, 200, 0], shadows="Soft"))
    lamp(lg, "HallLamp", (7.0, 2.35, 7.5), intensity=1.1, rng=6.0, shadows="Soft")
    lamp(lg, "KitchenLamp", (11.5, 2.35, 8.0), intensity=1.0, rng=6.5, color="#ffe0a8")
    lamp(lg, "LivingLamp", (4.4, 0.6, 11.5), intensity=0.8, rng=4.5, hanging=False)
    lamp(lg, "BathLamp", (10.0, 2.35, 1.5), intensity=0.55, rng=4.0, color="#d8e6ff")
    lamp(lg, "StorageLamp", (2.5, 2.35, 2.5), intensity=0.35, rng=3.5, color="#ffb86b")
    lamp(lg, "BedsideLamp", (2.25, STOREY + 0.6, 6.5), intensity=1.6, rng=6.0, hanging=False, shadows="Soft")
    lamp(lg, "BedroomLamp", (2.5, STOREY + 2.35, 9.5), intensity=0.7, rng=5.5)
    lamp(lg, "LandingLamp", (6.5, STOREY + 2.35, 9.0), intensity=0.6, rng=5.0)
    lamp(lg, "WorkroomLamp", (11.5, STOREY + 2.35, 8.5), intensity=0.8, rng=5.5)
    # Moonlight falling in through two windows.
    lg.add(light("MoonBeamLiving", (0.4, 2.4, 8.5), kind="Spot", color="#7d95c9", intensity=0.9, rng=7.0, angle=50,
                 rotation=[-35, -90, 0]))
    lg.add(light("MoonBeamBedroom", (0.4, STOREY + 2.4, 8.5), kind="Spot", color="#7d95c9", intensity=0.8, rng=7.0, angle=50,
                 rotation=[-35, -90, 0]))


def main(out_path):
    house = {"name": "House", "children": []}
    g = Group("House"); g.o = house
    lighting(g)
    shell(g)
    stairs(g)
    windows(g)
    furniture(g)
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("// Generated by tools/house/make_house.py: edit the plan there, not this file.\n")
        json.dump({"object": house}, f, indent=1)
    count = 0
    def walk(o):
        nonlocal count
        count += 1
        for c in o.get("children", []):
            walk(c)
    walk(house)
    print(f"{out_path}: {count} objects")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/templates/house/house.json")
