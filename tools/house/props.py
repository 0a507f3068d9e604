"""The house's modelled things, built with meshlib: the door leaf, window frames and curtains, the
clutter pieces that make_house.py gathers into one mesh per room, and the props that later become
items (one template each in assets/templates/props/, placed by the room templates at anchors).

Each shape is a function returning a meshlib.Mesh in its own frame: standing on y 0, centred on x
and z unless its comment says otherwise.
"""
import math

import meshlib as ml

# ---- Pieces ---------------------------------------------------------------------------------------


def book(w=0.03, h=0.22, d=0.16, slot=0):
    # Square-edged: a bevel this small is never seen, and a shelf holds dozens of books.
    return _lift(ml.rounded_box((w, h, d), 0, 1, slot=slot), h / 2)


def _lift(m, dy):
    out = ml.Mesh(len(m.tris))
    return out.add(m, (0, dy, 0))


def box_on_floor(size, radius=0.01, seg=1, slot=0):
    return _lift(ml.rounded_box(size, radius, seg, slot=slot), size[1] / 2)


def plate(radius=0.11, slot=0):
    return ml.lathe([(0, 0), (radius * 0.6, 0), (radius * 0.62, 0.006), (radius, 0.018), (radius * 0.97, 0.02),
                     (radius * 0.58, 0.009), (0, 0.009)], 10, slot=slot)


def cup(slot=0):
    return ml.lathe([(0, 0), (0.03, 0), (0.035, 0.002), (0.04, 0.08), (0.036, 0.08), (0.032, 0.01), (0, 0.01)], 8,
                    slot=slot)


def jar(h=0.14, r=0.05, glass=0, lid=1):
    m = ml.lathe([(0, 0), (r * 0.9, 0), (r, 0.01), (r, h * 0.8), (r * 0.8, h * 0.88), (r * 0.8, h * 0.88)], 8, slot=glass)
    return m.add(ml.lathe([(r * 0.82, h * 0.86), (r * 0.82, h), (0, h)], 8), slot=lid)


def pot_plant(pot=0, leaf=1, h=0.35):
    m = ml.lathe([(0, 0), (0.07, 0), (0.09, 0.14), (0.095, 0.15), (0.085, 0.15), (0.08, 0.13), (0, 0.13)], 10, slot=pot)
    for i in range(5):
        a = i * 360 / 5
        blade = ml.drape(0.05, h, folds=1, depth=0.004, cols=3, rows=3)
        m.add(blade, (0, 0.13 + h * 0.95, 0), yaw=a, pitch=-18 - 9 * (i % 3), slot=leaf)
    return m


def frame_picture(w=0.4, h=0.3, border=0.03, frame=0, canvas=1):
    """A picture frame hung on a wall: the back against z 0, facing +z, bottom at y 0."""
    prof = [(border, 0), (border, 0.02), (border * 0.5, 0.03), (0, 0.025), (0, 0)]
    path = [(-w / 2, 0, 0), (w / 2, 0, 0), (w / 2, h, 0), (-w / 2, h, 0)]
    m = ml.sweep(prof, path, closed=True, up=(0, 0, 1), slot=frame)
    return m.add(box_on_floor((w - border, h - border, 0.006), 0, 1), (0, border / 2, 0.01), slot=canvas)


def shoe(slot=0, sole=1):
    m = ml.Mesh(2)
    m.add(box_on_floor((0.09, 0.07, 0.26), 0.035, 1), (0, 0.012, 0), slot=slot)
    m.add(box_on_floor((0.095, 0.014, 0.27), 0.006, 1), slot=sole)
    return m


def toy_block(s=0.06, slot=0):
    return box_on_floor((s, s, s), 0, 1, slot)


def ball(r=0.07, slot=0):
    prof = [(r * math.sin(math.pi * k / 8), r - r * math.cos(math.pi * k / 8)) for k in range(9)]
    prof[0] = (0.0, 0.0)
    prof[-1] = (0.0, 2 * r)
    return ml.lathe(prof, 12, slot=slot)


def calendar(paper=0, ring=1):
    """A wall calendar: the back against z 0, facing +z, its hook at y 0 (it hangs below)."""
    m = ml.Mesh(2)
    m.add(box_on_floor((0.3, 0.42, 0.004), 0, 1), (0, -0.44, 0.004), slot=paper)
    m.add(box_on_floor((0.3, 0.2, 0.006), 0, 1), (0, -0.2, 0.008), slot=paper)
    m.add(box_on_floor((0.22, 0.012, 0.012), 0, 1), (0, -0.02, 0.012), slot=ring)
    return m


def wall_clock(face=0, rim=1):
    """A round wall clock facing +z, its back against z 0, centred on y 0."""
    m = ml.lathe([(0, 0), (0.16, 0), (0.17, 0.01), (0.17, 0.045), (0.155, 0.05), (0.15, 0.04), (0, 0.04)], 20, slot=rim)
    out = ml.Mesh(2)
    out.add(m, pitch=90)
    out.add(box_on_floor((0.012, 0.11, 0.004), 0, 1), (0, 0, 0.043), roll=30, slot=rim)
    out.add(box_on_floor((0.014, 0.07, 0.004), 0, 1), (0, 0, 0.044), roll=-100, slot=rim)
    out.add(ml.lathe([(0, 0), (0.148, 0), (0, 0)], 20, cap_top=True), (0, 0, 0.041), pitch=90, slot=face)
    return out


def floor_box(w, h, d, slot=0):
    """A cardboard box with a folded lid line (square-edged: card has no rounded corners)."""
    m = box_on_floor((w, h, d), 0, 1, slot)
    return m.add(box_on_floor((w * 1.01, 0.004, 0.03), 0, 1), (0, h - 0.002, 0), slot=slot)


# ---- The door, windows and curtains ------------------------------------------------------------

LEAF_WIDTH = 0.9
LEAF_HEIGHT = 2.05
LEAF_THICK = 0.04


def door_leaf(knobs=True):
    """A panelled door leaf that turns about its hinge at the origin and reaches along +x; slot 0 the
    wood, slot 1 the handles and hinges. Without knobs only the bare spindle hole's plates remain."""
    m = ml.Mesh(2)
    w, h, t = LEAF_WIDTH, LEAF_HEIGHT, LEAF_THICK
    m.add(ml.rounded_box((w, h, t), 0.008, 1), (0.03 + w / 2, 0.01 + h / 2, 0))
    # Raised panels on both faces, swept mouldings round them.
    for side in (1, -1):
        for (y0, y1) in ((0.15, 0.9), (1.1, 1.9)):
            pw, ph = w - 0.26, y1 - y0
            path = [(-pw / 2, -ph / 2, 0), (pw / 2, -ph / 2, 0), (pw / 2, ph / 2, 0), (-pw / 2, ph / 2, 0)]
            mould = ml.sweep([(0, 0), (0.01, 0.008), (0.025, 0.006), (0.035, 0)], path, closed=True, up=(0, 0, 1))
            m.add(mould, (0.03 + w / 2, 0.01 + y0 + ph / 2, side * t / 2), yaw=0 if side > 0 else 180)
    knob = ml.lathe([(0, 0), (0.025, 0), (0.025, 0.01), (0.01, 0.02), (0.01, 0.045), (0.03, 0.055), (0.032, 0.07),
                     (0.02, 0.08), (0, 0.08)], 12)
    for side in (1, -1):
        if knobs:
            m.add(knob, (0.03 + w - 0.07, 1.0, side * t / 2), pitch=90 * side, slot=1)
        else:
            m.add(ml.rounded_box((0.045, 0.16, 0.004), 0.003, 1), (0.03 + w - 0.07, 1.0, side * (t / 2 + 0.002)), slot=1)
    hinge = ml.lathe([(0, 0), (0.012, 0), (0.012, 0.1), (0, 0.1)], 8, cap_bottom=True, cap_top=True)
    for y in (0.25, 1.75):
        m.add(hinge, (0.0, y, 0), slot=1)
        m.add(ml.rounded_box((0.05, 0.09, 0.006), 0.002, 1), (0.035, y + 0.05, t / 2), slot=1)
    return m


def window_frame(width, height):
    """The frame, crossbar and sill of a window opening: centred on x, bottom of the opening at y 0,
    in the wall's plane (z 0), the sill reaching out to +z (into the room)."""
    m = ml.Mesh(1)
    prof = [(0, -0.09), (0.05, -0.09), (0.06, -0.07), (0.06, 0.07), (0.05, 0.09), (0, 0.09)]
    path = [(-width / 2, 0, 0), (width / 2, 0, 0), (width / 2, height, 0), (-width / 2, height, 0)]
    m.add(ml.sweep(prof, path, closed=True, up=(0, 0, 1)))
    m.add(ml.rounded_box((width + 0.16, 0.04, 0.26), 0.012, 2), (0, -0.02, 0.06))
    m.add(ml.rounded_box((0.04, height, 0.05), 0.01, 1), (0, height / 2, 0))
    return m


def moon_patch(width, near=0.55, far=1.9):
    """The moonlight a window of that width throws on the floor: its two panes either side of the
    crossbar, stretched into the room (+z) and widening a little as the light spreads; on the
    floor's plane (y 0), the wall at z 0."""
    m = ml.Mesh(1)
    bar, spread = 0.05, 0.18
    for side in (-1, 1):
        inner_n, outer_n = side * bar, side * width / 2
        inner_f, outer_f = side * bar, side * (width / 2 + spread)
        a = m.vertex((inner_n, 0, near), (0, 1, 0), (0, 0))
        b = m.vertex((outer_n, 0, near), (0, 1, 0), (1, 0))
        c = m.vertex((outer_f, 0, far), (0, 1, 0), (1, 1))
        d = m.vertex((inner_f, 0, far), (0, 1, 0), (0, 1))
        if side > 0:
            m.quad(a, d, c, b)
        else:
            m.quad(a, b, c, d)
    return m


def curtain_pair(width, height):
    """Two curtains drawn half across a window of that width, hanging from a rod above it; the
    top of the rod at y 0, in front of the wall (+z). One slot: the rod is wrapped in the same
    cloth, which saves the house a draw per curtain mesh."""
    m = ml.Mesh(1)
    panel = ml.drape(width * 0.45, height, folds=5, depth=0.035, cols=30, rows=6)
    for s in (-1, 1):
        m.add(panel, (s * (width * 0.5 - width * 0.12), -0.03, 0.1))
    rod = ml.lathe([(0, 0), (0.012, 0), (0.012, width + 0.4), (0, width + 0.4)], 8)
    m.add(rod, (-(width + 0.4) / 2, -0.015, 0.1), roll=-90)
    return m


def skirting(length):
    """A skirting board along +x from 0 to length, its back against z 0, facing +z."""
    # No underside: it stands on the floor and is never seen.
    prof = [(0.015, 0.0), (0.015, 0.07), (0.008, 0.09), (0, 0.1)]
    # sweep's "out" is to the left of travel, -z when travelling +x with up +y: the profile is
    # mirrored to stand in front of the wall, and reversed so that its faces still face out.
    return ml.sweep([(-o, h) for o, h in reversed(prof)], [(0, 0, 0), (length, 0, 0)], up=(0, 1, 0))


def bed_cover(width, length, drop):
    return ml.cover(width, length, drop, folds=5, depth=0.025)


def lamp_shade():
    """A ceiling lamp: a flared cloth shade around a bulb; the top at y 0, hanging down. Slot 0
    shade, slot 1 bulb."""
    m = ml.Mesh(2)
    m.add(ml.lathe([(0.06, 0), (0.065, -0.01), (0.2, -0.2), (0.21, -0.22), (0.2, -0.22), (0.056, -0.012)], 16))
    m.add(ml.lathe([(0, -0.05), (0.03, -0.07), (0.045, -0.11), (0.03, -0.15), (0, -0.16)], 10), slot=1)
    return m


def table_lamp():
    """A bedside lamp: turned base and a drum shade; slot 0 base, slot 1 shade."""
    m = ml.Mesh(2)
    m.add(ml.lathe([(0, 0), (0.08, 0), (0.08, 0.02), (0.03, 0.05), (0.05, 0.15), (0.02, 0.28), (0.012, 0.3), (0, 0.3)], 12))
    m.add(ml.lathe([(0.09, 0.28), (0.14, 0.48), (0.135, 0.48), (0.085, 0.28)], 16), slot=1)
    return m


# ---- Props that become items -----------------------------------------------------------------

def bowl():
    return ml.lathe([(0, 0), (0.06, 0), (0.065, 0.004), (0.11, 0.06), (0.105, 0.064), (0.06, 0.014), (0, 0.014)], 16)


def bottle():
    return ml.lathe([(0, 0), (0.035, 0), (0.038, 0.005), (0.038, 0.17), (0.03, 0.21), (0.013, 0.24), (0.013, 0.27),
                     (0.015, 0.275), (0.0, 0.275)], 14)


def vase():
    return ml.lathe([(0, 0), (0.06, 0), (0.065, 0.005), (0.09, 0.1), (0.085, 0.18), (0.045, 0.26), (0.05, 0.3),
                     (0.046, 0.3), (0.04, 0.27), (0, 0.27)], 18)


def backpack():
    m = ml.Mesh(2)
    m.add(box_on_floor((0.32, 0.42, 0.18), 0.06, 2))
    m.add(box_on_floor((0.24, 0.18, 0.08), 0.03, 2), (0, 0.05, 0.11))
    for s in (-1, 1):
        m.add(box_on_floor((0.04, 0.38, 0.02), 0.008, 1), (s * 0.09, 0.03, -0.1), slot=1)
    m.add(box_on_floor((0.1, 0.03, 0.02), 0.01, 1), (0, 0.42, 0), slot=1)
    return m


def snack():
    """A crisp packet: a pillow of foil crimped at both ends."""
    m = ml.Mesh(1)
    m.add(box_on_floor((0.16, 0.04, 0.22), 0.02, 2))
    for z in (-0.115, 0.115):
        m.add(box_on_floor((0.16, 0.01, 0.02), 0.003, 1), (0, 0.015, z))
    return m


def piggy_bank():
    m = ml.Mesh(1)
    body = ball(0.08)
    m.add(body, (0, 0.02, 0), scale=(0.9, 0.85, 1.25))
    for dx, dz in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        m.add(ml.lathe([(0, 0), (0.015, 0), (0.015, 0.04), (0, 0.04)], 8), (dx * 0.04, 0, dz * 0.06))
    m.add(ml.lathe([(0, 0), (0.03, 0), (0.03, 0.03), (0, 0.03)], 10, cap_top=True), (0, 0.09, 0.1), pitch=90)
    for s in (-1, 1):
        m.add(box_on_floor((0.03, 0.03, 0.006), 0.004, 1), (s * 0.035, 0.14, 0.06), yaw=s * 20)
    return m


def banknote():
    """A banknote folded once and dropped flat: both halves rise a little from the fold; slot 0 the
    paper, 1 the printed ovals."""
    m = ml.Mesh(2)
    for s in (-1, 1):
        m.add(ml.rounded_box((0.08, 0.0012, 0.075), 0, 1), (s * 0.0398, 0.0034, 0), roll=s * 5)
        oval = ml.lathe([(0, 0), (0.018, 0), (0.018, 0.0004), (0, 0.0004)], 12)
        m.add(oval, (s * 0.046, 0.0046, 0), roll=s * 5, scale=(1, 1, 1.25), slot=1)
    return m


def _oriented_quad(m, pts, nrm, slot=0):
    """A quad whose front faces along `nrm`, whatever order its corners came in."""
    a, b, c, d = pts
    e1, e2 = [b[k] - a[k] for k in range(3)], [d[k] - a[k] for k in range(3)]
    cross = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
    if sum(cross[k] * nrm[k] for k in range(3)) < 0:
        a, b, c, d = a, d, c, b
    idx = [m.vertex(q, nrm, (q[0] + q[1], q[2] + q[1])) for q in (a, b, c, d)]
    m.quad(*idx, slot)


def shard(radius=0.08, spread=1.1, thick=0.006, cut=0):
    """A curved piece of broken porcelain: a patch of a thin round shell with a jagged outline,
    lying on its outside, its lowest point on y 0. `cut` picks one of a few outlines."""
    m = ml.Mesh(1)
    n = 4
    jag = (1.0, 0.7, 0.92, 0.62, 0.85, 0.78, 1.0)
    centre = (0.0, radius, 0.0)

    def point(i, j, r):
        u, v = (i / n - 0.5) * spread, (j / n - 0.5) * spread
        if i in (0, n) or j in (0, n):
            k = jag[(i * 3 + j * 5 + cut) % len(jag)]
            u, v = u * k, v * k
        return (r * math.sin(u) * math.cos(v), radius - r * math.cos(u) * math.cos(v), r * math.sin(v))

    def normal(q, sign):
        d = ml._norm(ml._sub(q, centre))
        return tuple(sign * c for c in d)

    for r, sign in ((radius, 1), (radius - thick, -1)):
        for i in range(n):
            for j in range(n):
                quad = [point(i, j, r), point(i + 1, j, r), point(i + 1, j + 1, r), point(i, j + 1, r)]
                mid = tuple(sum(q[k] for q in quad) / 4 for k in range(3))
                _oriented_quad(m, quad, normal(mid, sign))
    # The broken edge all round, facing out of the patch.
    ring = [(i, 0) for i in range(n)] + [(n, j) for j in range(n)] + [(i, n) for i in range(n, 0, -1)] + \
           [(0, j) for j in range(n, 0, -1)]
    for k, (i, j) in enumerate(ring):
        i2, j2 = ring[(k + 1) % len(ring)]
        a, b = point(i, j, radius), point(i2, j2, radius)
        c, d = point(i2, j2, radius - thick), point(i, j, radius - thick)
        mid = tuple((a[q] + b[q]) / 2 for q in range(3))
        out = ml._norm((mid[0], 0.0, mid[2]))
        _oriented_quad(m, [a, b, c, d], out)
    return m


def paper_box():
    """A closed cardboard box of energy drinks and snacks, 0.4 by 0.3 by 0.3: the flaps meet along
    a taped seam on top and a printed label runs round the side; slot 0 card, 1 tape, 2 label."""
    m = ml.Mesh(3)
    m.add(box_on_floor((0.4, 0.29, 0.3), 0.004, 1))
    for s in (-1, 1):
        m.add(box_on_floor((0.2, 0.006, 0.3), 0.002, 1), (s * 0.1, 0.29, 0), roll=-s * 1.2)
    m.add(box_on_floor((0.05, 0.002, 0.31), 0, 1), (0, 0.295, 0), slot=1)
    for z in (-0.151, 0.151):
        m.add(box_on_floor((0.05, 0.08, 0.002), 0, 1), (0, 0.215, z), slot=1)
    m.add(box_on_floor((0.402, 0.07, 0.302), 0, 1), (0, 0.09, 0), slot=2)
    return m


def paper_box_open():
    """The same box torn open: a tray of low walls whose flaps fall outwards; slot 0 card."""
    m = ml.Mesh(1)
    m.add(box_on_floor((0.4, 0.012, 0.3), 0, 1))
    for s in (-1, 1):
        m.add(box_on_floor((0.006, 0.09, 0.3), 0, 1), (s * 0.197, 0, 0))
        m.add(box_on_floor((0.388, 0.09, 0.006), 0, 1), (0, 0, s * 0.147))
        m.add(box_on_floor((0.006, 0.14, 0.29), 0, 1), (s * 0.26, 0.04, 0), roll=s * 60)
        m.add(box_on_floor((0.38, 0.13, 0.006), 0, 1), (0, 0.045, s * 0.2), pitch=-s * 55)
    return m


def waste_bin():
    """A kitchen pedal bin, 0.48 high, open at the top with crumpled paper inside: slot 0 the body,
    1 the rim and pedal, 2 the rubbish."""
    m = ml.Mesh(3)
    m.add(ml.lathe([(0, 0), (0.125, 0), (0.13, 0.01), (0.15, 0.46), (0.145, 0.46), (0.126, 0.3), (0, 0.3)], 16))
    m.add(ml.lathe([(0.143, 0.455), (0.162, 0.462), (0.162, 0.48), (0.144, 0.48)], 16), slot=1)
    m.add(box_on_floor((0.09, 0.02, 0.07), 0.006, 1), (0, 0.015, 0.15), slot=1)
    for k, (x, z, r) in enumerate(((-0.05, 0.03, 0.05), (0.05, -0.02, 0.06), (0.0, 0.07, 0.04), (0.04, 0.06, 0.035))):
        m.add(ball(r), (x, 0.3 + 0.01 * k, z), scale=(1.1, 0.75, 0.9), yaw=37 * k, slot=2)
    return m


def crate():
    """A small wooden crate nailed shut, 0.46 by 0.34 by 0.4: slats with gaps on every side round a
    dark inside, corner posts; slot 0 the boards, 1 the inside seen through the gaps."""
    m = ml.Mesh(2)
    w, h, d = 0.46, 0.34, 0.4
    m.add(box_on_floor((w - 0.03, h - 0.03, d - 0.03), 0, 1), (0, 0.015, 0), slot=1)
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.add(box_on_floor((0.035, h, 0.035), 0.003, 1), (sx * (w / 2 - 0.0175), 0, sz * (d / 2 - 0.0175)))
    for k in range(3):
        y = 0.02 + k * 0.11
        for sz in (-1, 1):
            m.add(box_on_floor((w - 0.07, 0.085, 0.014), 0.002, 1), (0, y, sz * (d / 2 - 0.007)))
        for sx in (-1, 1):
            m.add(box_on_floor((0.014, 0.085, d - 0.07), 0.002, 1), (sx * (w / 2 - 0.007), y, 0))
    for k in range(4):
        m.add(box_on_floor((w, 0.014, 0.085), 0.002, 1), (0, h - 0.014, -d / 2 + 0.05 + k * 0.1))
    return m


def plank():
    """A board torn from a crate: 0.42 long, one end split into two uneven points."""
    m = ml.Mesh(1)
    m.add(box_on_floor((0.36, 0.014, 0.085), 0.002, 1), (-0.03, 0, 0))
    m.add(box_on_floor((0.07, 0.014, 0.04), 0.002, 1), (0.18, 0, -0.022), yaw=-6)
    m.add(box_on_floor((0.04, 0.014, 0.04), 0.002, 1), (0.165, 0, 0.022), yaw=8)
    return m


def mouse_hole():
    """A mouse hole gnawed into the foot of a wall: a dark arch on the wall's face (its back on z 0,
    facing +z), the lower half below the floor. It stands just proud of the skirting board, which
    would otherwise hide it."""
    m = ml.Mesh(1)
    m.add(ml.rounded_box((0.12, 0.18, 0.006), 0.055, 4), (0, 0, 0.019))
    return m


def teddy():
    """A sitting teddy bear, 0.3 high, facing +z: body, head with ears and muzzle, four limbs; slot 0
    the fur, 1 the eyes and nose."""
    m = ml.Mesh(2)
    m.add(ball(0.075), (0, 0.01, 0), scale=(1.0, 1.25, 0.9))
    m.add(ball(0.06), (0, 0.18, 0.01))
    for s in (-1, 1):
        m.add(ball(0.022), (s * 0.045, 0.285, 0.0))
        m.add(ball(0.03), (s * 0.075, 0.08, 0.03), scale=(0.8, 1.5, 0.8), roll=s * 25)
        m.add(ball(0.032), (s * 0.045, 0.0, 0.06), scale=(0.85, 0.8, 1.6))
        m.add(ball(0.009), (s * 0.022, 0.245, 0.057), slot=1)
    m.add(ball(0.026), (0, 0.2, 0.055), scale=(1.1, 0.8, 0.9))
    m.add(ball(0.008), (0, 0.222, 0.08), slot=1)
    return m


def torn_teddy():
    """The teddy torn open: slumped, its seam split and the stuffing spilling out in front; slot 0
    the fur, 1 the eyes, 2 the stuffing."""
    m = ml.Mesh(3)
    m.add(teddy(), (0, 0.045, 0), pitch=-70)
    for k, (x, z, r) in enumerate(((0.0, 0.12, 0.03), (0.05, 0.16, 0.025), (-0.04, 0.18, 0.022), (0.02, 0.22, 0.018))):
        m.add(ball(r), (x, 0.005, z), scale=(1.3, 0.7, 1.1), yaw=40 * k, slot=2)
    return m


def drawer():
    """A drawer front and box, pulled out along +z; slot 0 wood, slot 1 the handle."""
    m = ml.Mesh(2)
    m.add(box_on_floor((0.5, 0.18, 0.02), 0.005, 1), (0, 0, 0.2))
    m.add(box_on_floor((0.46, 0.14, 0.4), 0.003, 1), (0, 0.01, -0.01))
    # Travelling +x with up +y, "out" is -z: the profile is mirrored to stand out of the front.
    m.add(ml.sweep([(0, 0.02), (-0.02, 0.016), (-0.02, 0.004), (0, 0)], [(-0.08, 0.08, 0.21), (0.08, 0.08, 0.21)],
                   up=(0, 1, 0)), (0, 0, 0), slot=1)
    return m


def cupboard():
    """A tall two-door cupboard standing against a wall: its back at z -0.6, its doors at z 0
    facing +z; slot 0 wood, slot 1 handles."""
    m = ml.Mesh(2)
    m.add(box_on_floor((1.0, 1.8, 0.58), 0.01, 1), (0, 0, -0.3))
    m.add(box_on_floor((1.06, 0.05, 0.62), 0.015, 2), (0, 1.8, -0.3))
    for s in (-1, 1):
        m.add(box_on_floor((0.48, 1.66, 0.02), 0.006, 1), (s * 0.25, 0.08, 0.0))
        m.add(ml.lathe([(0, 0), (0.012, 0), (0.012, 0.03), (0.016, 0.035), (0, 0.04)], 8), (s * 0.04, 1.0, 0.01),
              pitch=90, slot=1)
    return m


def key_bunch():
    m = ml.Mesh(1)
    ring = ml.sweep([(0, -0.002), (0.003, 0), (0, 0.002)],
                    [(0.02 * math.cos(a * math.pi / 6), 0, 0.02 * math.sin(a * math.pi / 6)) for a in range(12)],
                    closed=True, up=(0, 1, 0))
    m.add(ring, (0, 0.003, 0))
    for i, a in enumerate((-30, 10, 50)):
        key = ml.Mesh(1)
        key.add(ml.rounded_box((0.012, 0.003, 0.05), 0.001, 1), (0, 0, 0.045))
        key.add(ml.lathe([(0, 0), (0.012, 0), (0.012, 0.003), (0, 0.003)], 10), (0, -0.0015, 0.015))
        m.add(key, (0, 0.002 + i * 0.001, 0), yaw=a)
    return m


def hammer():
    m = ml.Mesh(2)
    m.add(ml.lathe([(0, 0), (0.014, 0), (0.016, 0.25), (0.012, 0.3), (0, 0.3)], 8), (0, 0.016, 0), roll=-90)
    m.add(box_on_floor((0.03, 0.03, 0.11), 0.006, 1), (0.29, 0.001, -0.02), slot=1)
    return m


def wrench():
    m = ml.Mesh(1)
    m.add(box_on_floor((0.2, 0.008, 0.022), 0.003, 1))
    for x in (-0.11, 0.11):
        jaw = ml.lathe([(0, 0), (0.025, 0), (0.025, 0.008), (0, 0.008)], 10)
        m.add(jaw, (x, 0, 0))
    return m


def tape():
    m = ml.Mesh(2)
    m.add(ml.lathe([(0.025, 0), (0.05, 0), (0.05, 0.05), (0.025, 0.05), (0.025, 0)], 16), slot=0)
    m.add(ml.lathe([(0.022, 0), (0.026, 0), (0.026, 0.05), (0.022, 0.05), (0.022, 0)], 12), slot=1)
    return m


def bomb():
    """A bundle of fireworks taped round an alarm clock: slot 0 the tubes, 1 the clock and tape."""
    m = ml.Mesh(2)
    for i in range(5):
        a = i * 2 * math.pi / 5
        m.add(ml.lathe([(0, 0), (0.025, 0), (0.025, 0.2), (0.012, 0.21), (0, 0.21)], 10),
              (0.045 * math.cos(a), 0, 0.045 * math.sin(a)))
    m.add(ml.lathe([(0.071, 0.05), (0.074, 0.05), (0.074, 0.1), (0.071, 0.1)], 16), slot=1)
    m.add(ml.lathe([(0, 0), (0.04, 0), (0.04, 0.025), (0, 0.025)], 14, cap_top=True), (0, 0.12, 0.075), pitch=90,
          slot=1)
    for s in (-1, 1):
        m.add(ball(0.012), (s * 0.025, 0.16, 0.08), slot=1)
    return m


def cassette():
    m = ml.Mesh(2)
    m.add(box_on_floor((0.1, 0.012, 0.064), 0.003, 1))
    m.add(box_on_floor((0.06, 0.002, 0.022), 0.0, 1), (0, 0.012, 0.005), slot=1)
    for x in (-0.02, 0.02):
        m.add(ml.lathe([(0.004, 0), (0.008, 0), (0.008, 0.0135), (0.004, 0.0135)], 10), (x, 0, 0.005), slot=1)
    return m


def boom_box():
    """A portable cassette player, its speakers on the +z face; slot 0 body, 1 grilles and handle."""
    m = ml.Mesh(2)
    m.add(box_on_floor((0.46, 0.22, 0.12), 0.02, 2))
    for x in (-0.15, 0.15):
        m.add(ml.lathe([(0, 0), (0.07, 0), (0.07, 0.01), (0.05, 0.014), (0, 0.008)], 16), (x, 0.1, 0.06), pitch=90,
              slot=1)
    m.add(box_on_floor((0.1, 0.06, 0.01), 0.004, 1), (0, 0.09, 0.06), slot=1)
    m.add(ml.sweep([(-0.008, 0), (0, 0.008), (0.008, 0), (0, -0.008)],
                   [(-0.18, 0.22, 0), (-0.16, 0.28, 0), (0.16, 0.28, 0), (0.18, 0.22, 0)], up=(0, 0, 1)), slot=1)
    return m


def television():
    """An old deep television, its screen on the +z face, standing on y 0; slot 0 case, 1 screen."""
    m = ml.Mesh(2)
    m.add(box_on_floor((0.9, 0.62, 0.12), 0.03, 2), (0, 0, 0))
    m.add(box_on_floor((0.6, 0.46, 0.32), 0.05, 2), (0, 0.07, -0.2))
    m.add(box_on_floor((0.72, 0.48, 0.01), 0.02, 1), (0, 0.07, 0.06), slot=1)
    for x in (0.3, 0.36):
        m.add(ml.lathe([(0, 0), (0.018, 0), (0.018, 0.012), (0, 0.012)], 10), (x, 0.55, 0.06), pitch=90)
    return m


def tv_monster():
    """The cat monster rushing out of the screen: a hunched body, a wide head and claws (+z)."""
    m = ml.Mesh(2)
    m.add(ball(0.2), (0, 0, 0), scale=(1.0, 0.8, 1.4))
    m.add(ball(0.16), (0, 0.2, 0.28), scale=(1.3, 1.0, 1.0))
    for s in (-1, 1):
        m.add(ml.lathe([(0, 0), (0.05, 0), (0, 0.12)], 6), (s * 0.12, 0.48, 0.3), roll=-s * 15)
        m.add(ball(0.025), (s * 0.07, 0.38, 0.43), slot=1)
        for k in range(3):
            m.add(ml.lathe([(0, 0), (0.01, 0), (0, 0.09)], 5), (s * 0.2 + k * 0.02, 0.05, 0.4), pitch=70)
    return m


def key_board():
    """A wooden board with three key cells cut in it, hung on a wall (its back on z 0, facing +z)."""
    m = ml.Mesh(2)
    m.add(box_on_floor((0.6, 0.4, 0.03), 0.01, 1), (0, -0.2, 0.015))
    for x in (-0.18, 0, 0.18):
        m.add(box_on_floor((0.12, 0.2, 0.005), 0.0, 1), (x, -0.1, 0.031), slot=1)
    return m


def key_piece():
    """One third of the big sewer key: a bit of its shaft and a tooth."""
    m = ml.Mesh(1)
    m.add(box_on_floor((0.09, 0.03, 0.02), 0.005, 1))
    m.add(box_on_floor((0.025, 0.05, 0.02), 0.004, 1), (0.02, 0.02, 0))
    return m


def lever():
    """A wall lever on its plate: turned about x, the handle up at y 0.25."""
    m = ml.Mesh(2)
    m.add(box_on_floor((0.12, 0.2, 0.02), 0.004, 1), (0, -0.1, 0), slot=1)
    m.add(ml.lathe([(0, 0), (0.012, 0), (0.012, 0.22), (0.022, 0.23), (0.022, 0.27), (0, 0.28)], 8), (0, 0, 0.02))
    return m


def wall_button():
    m = ml.Mesh(2)
    m.add(ml.lathe([(0, 0), (0.06, 0), (0.06, 0.015), (0, 0.015)], 16), pitch=90, slot=0)
    m.add(ml.lathe([(0, 0), (0.035, 0), (0.035, 0.02), (0.03, 0.03), (0, 0.03)], 14), (0, 0, 0.015), pitch=90,
          slot=1)
    return m


def brick():
    return box_on_floor((0.21, 0.065, 0.1), 0.006, 1)


def bricked_wall():
    """The bricked-up gap of the boiler corridor: 1.6 wide, 2.4 high, courses offset; centred on x."""
    m = ml.Mesh(1)
    rows = 24
    for r in range(rows):
        off = 0.11 if r % 2 else 0.0
        x = -0.8 - off
        while x < 0.8:
            w = min(0.21, 0.8 - x)
            lo = max(x, -0.8)
            if w - (lo - x) > 0.02:
                m.add(box_on_floor((w - (lo - x) - 0.01, 0.09, 0.2), 0.004, 1), ((lo + x + w) / 2, r * 0.1, 0))
            x += 0.22
    return m


def broken_wall():
    """The loft's cracked plasterboard in front of the pigeon room: a panel with a hole punched in."""
    m = ml.Mesh(2)
    m.add(box_on_floor((1.4, 2.2, 0.06), 0.01, 1))
    for i, (x, y) in enumerate(((-0.2, 0.9), (0.15, 1.1), (0.0, 0.7), (0.25, 0.8), (-0.1, 1.25))):
        m.add(box_on_floor((0.2, 0.02, 0.07), 0.003, 1), (x, y, 0.0), roll=25 + 40 * i, slot=1)
    return m


def cat_eye_picture():
    """The cat-eye picture over the safe: back on z 0, facing +z, centred on y; slot 0 frame, 1 canvas,
    2 the eyes."""
    m = ml.Mesh(3)
    m.add(frame_picture(0.6, 0.5, 0.04), (0, -0.25, 0))
    for s in (-1, 1):
        m.add(ml.lathe([(0, 0), (0.05, 0), (0.05, 0.004), (0, 0.004)], 14), (s * 0.1, 0.02, 0.018), pitch=90,
              scale=(1.0, 1.0, 0.6), slot=2)
    return m


def picture_shard():
    m = ml.Mesh(2)
    m.add(box_on_floor((0.2, 0.01, 0.14), 0.002, 1))
    m.add(box_on_floor((0.03, 0.03, 0.2), 0.002, 1), (0.1, 0, 0), slot=1)
    return m


def christmas_tree():
    """A potted fir of four tiers, 1.9 high; slot 0 needles, 1 the trunk and pot, 2 the star."""
    m = ml.Mesh(3)
    m.add(ml.lathe([(0, 0), (0.22, 0), (0.25, 0.3), (0, 0.3)], 12), slot=1)
    m.add(ml.lathe([(0, 0), (0.05, 0), (0.05, 0.5), (0, 0.5)], 8), (0, 0.3, 0), slot=1)
    for i, (r, y, h) in enumerate(((0.75, 0.45, 0.6), (0.6, 0.8, 0.55), (0.45, 1.12, 0.5), (0.3, 1.42, 0.45))):
        m.add(ml.lathe([(0, 0), (r, 0), (r * 0.92, 0.05), (0, h)], 14, cap_bottom=True), (0, y, 0), yaw=i * 13)
    m.add(ball(0.06), (0, 1.84, 0), scale=(1.0, 1.3, 0.5), slot=2)
    return m


def tree_toy():
    """A glass ball for the tree, hanging from its cap at y 0.09."""
    m = ml.Mesh(2)
    m.add(ball(0.04))
    m.add(ml.lathe([(0, 0), (0.012, 0), (0.012, 0.012), (0, 0.014)], 8), (0, 0.078, 0), slot=1)
    return m


def coffee_cup():
    """A mug of coffee: the mug (slot 0), its handle and the coffee's surface (slot 1)."""
    m = ml.Mesh(2)
    m.add(ml.lathe([(0, 0), (0.032, 0), (0.035, 0.003), (0.035, 0.09), (0.031, 0.09), (0.029, 0.01), (0, 0.01)], 14))
    m.add(ml.sweep([(0, -0.005), (0.005, 0), (0, 0.005), (-0.005, 0)],
                   [(0.033, 0.07, 0), (0.055, 0.065, 0), (0.058, 0.045, 0), (0.05, 0.025, 0), (0.033, 0.02, 0)],
                   up=(0, 0, 1)), slot=0)
    m.add(ml.lathe([(0, 0), (0.03, 0), (0, 0)], 14), (0, 0.075, 0), slot=1)
    return m


def burger():
    """A burger: two bun halves (slot 0) round a patty and a leaf of lettuce (slot 1)."""
    m = ml.Mesh(2)
    m.add(ml.lathe([(0, 0), (0.055, 0), (0.058, 0.012), (0, 0.012)], 16))
    m.add(ml.lathe([(0, 0), (0.056, 0), (0.056, 0.014), (0, 0.014)], 16), (0, 0.012, 0), slot=1)
    m.add(ml.lathe([(0, 0), (0.06, 0), (0.06, 0.004), (0, 0.004)], 16), (0, 0.026, 0), slot=1)
    m.add(ml.lathe([(0, 0), (0.058, 0), (0.056, 0.015), (0.042, 0.03), (0.02, 0.037), (0, 0.038)], 16), (0, 0.03, 0))
    return m


def pizza():
    """A pizza in its flat cardboard box, the lid open: the box (slot 0) and the pizza (slot 1)."""
    m = ml.Mesh(2)
    m.add(box_on_floor((0.3, 0.03, 0.3), 0.004, 1))
    m.add(ml.lathe([(0, 0), (0.13, 0), (0.135, 0.008), (0.125, 0.01), (0, 0.01)], 20), (0, 0.005, 0), slot=1)
    m.add(box_on_floor((0.3, 0.3, 0.006), 0.003, 1), (0, 0.03, -0.153))
    return m


def energy_drink():
    """A can of energy drink: the can (slot 0) with its lid and ring (slot 1)."""
    m = ml.Mesh(2)
    m.add(ml.lathe([(0, 0), (0.027, 0), (0.033, 0.01), (0.033, 0.135), (0.027, 0.148), (0, 0.148)], 16))
    m.add(ml.lathe([(0, 0), (0.026, 0), (0.026, 0.003), (0, 0.003)], 16), (0, 0.147, 0), slot=1)
    m.add(box_on_floor((0.012, 0.002, 0.02), 0.001, 1), (0, 0.15, 0.006), slot=1)
    return m


def key():
    """A single key lying flat: the round bow and the toothed blade."""
    m = ml.Mesh(1)
    m.add(ml.lathe([(0, 0), (0.022, 0), (0.022, 0.004), (0, 0.004)], 14), (-0.05, 0, 0))
    m.add(box_on_floor((0.09, 0.003, 0.012), 0.001, 1), (0.02, 0.0005, 0))
    for x in (0.035, 0.05, 0.058):
        m.add(box_on_floor((0.006, 0.003, 0.008), 0.001, 1), (x, 0.0005, -0.009))
    return m


def door_handle():
    """A lever door handle on its square spindle, the spindle along +z from the rose at z 0."""
    m = ml.Mesh(1)
    m.add(ml.lathe([(0, 0), (0.025, 0), (0.025, 0.008), (0.012, 0.012), (0, 0.012)], 12), pitch=90)
    m.add(ml.lathe([(0, 0), (0.01, 0), (0.01, 0.05), (0, 0.05)], 8, cap_top=True), (0, 0, 0.01), pitch=90)
    m.add(ml.rounded_box((0.12, 0.018, 0.022), 0.008, 2), (0.055, 0, 0.055))
    return m


def pipe_handle():
    """The valve wheel of the water pipe: a rim, three spokes and the hub, lying flat (axis +y)."""
    m = ml.Mesh(2)
    r = 0.06
    rim = [(r * math.cos(a * math.pi / 8), 0, r * math.sin(a * math.pi / 8)) for a in range(16)]
    m.add(ml.sweep([(-0.006, -0.006), (0.006, -0.006), (0.006, 0.006), (-0.006, 0.006)], rim, closed=True, up=(0, 1, 0)),
          (0, 0.02, 0))
    for k in range(3):
        m.add(ml.rounded_box((r, 0.008, 0.01), 0.003, 1), (0, 0.02, 0), yaw=k * 120, slot=0)
    m.add(ml.lathe([(0, 0), (0.016, 0), (0.016, 0.035), (0, 0.035)], 10, cap_top=True), slot=1)
    return m


def cross_piece():
    """The brass cross that sits on the valve's spindle."""
    m = ml.Mesh(1)
    for yaw in (0, 90):
        m.add(box_on_floor((0.07, 0.012, 0.014), 0.004, 1), yaw=yaw)
    m.add(ml.lathe([(0, 0), (0.012, 0), (0.012, 0.02), (0, 0.02)], 8, cap_top=True))
    return m


def tap():
    """A kitchen tap standing on the sink's edge: a riser, the spout reaching along +x, a lever on top."""
    m = ml.Mesh(2)
    m.add(ml.lathe([(0, 0), (0.028, 0), (0.028, 0.01), (0.016, 0.02), (0.015, 0.16), (0, 0.16)], 12))
    m.add(ml.sweep([(-0.01, -0.01), (0.01, -0.01), (0.01, 0.01), (-0.01, 0.01)],
                   [(0, 0.15, 0), (0.06, 0.18, 0), (0.14, 0.17, 0), (0.18, 0.12, 0)], up=(0, 0, 1)))
    m.add(ml.rounded_box((0.012, 0.012, 0.07), 0.005, 1), (0, 0.175, 0.03), pitch=-15, slot=1)
    return m


def extinguisher():
    """A red fire extinguisher: the body, the valve and its lever, the hose down its side."""
    m = ml.Mesh(2)
    m.add(ml.lathe([(0, 0), (0.075, 0), (0.08, 0.01), (0.08, 0.42), (0.07, 0.47), (0.03, 0.5), (0, 0.5)], 16))
    m.add(ml.lathe([(0, 0), (0.02, 0), (0.02, 0.06), (0, 0.06)], 8, cap_top=True), (0, 0.5, 0), slot=1)
    m.add(ml.rounded_box((0.14, 0.012, 0.03), 0.005, 1), (0.04, 0.57, 0), roll=10, slot=1)
    m.add(ml.sweep([(-0.01, -0.01), (0.01, -0.01), (0.01, 0.01), (-0.01, 0.01)],
                   [(0.02, 0.53, 0), (0.1, 0.45, 0), (0.1, 0.15, 0), (0.095, 0.1, 0)], up=(0, 0, 1)), slot=1)
    return m


def vent_grid():
    """A ventilation grid facing +z, centred on the origin: a frame, slanted slats, four screws."""
    m = ml.Mesh(1)
    w, h = 0.46, 0.36
    for (dx, dy, sx, sy) in ((0, h / 2, w, 0.03), (0, -h / 2, w, 0.03), (w / 2, 0, 0.03, h), (-w / 2, 0, 0.03, h)):
        m.add(ml.rounded_box((sx, sy, 0.02), 0.004, 1), (dx, dy, 0))
    for k in range(7):
        m.add(ml.rounded_box((w - 0.02, 0.035, 0.004), 0, 1), (0, -h / 2 + 0.04 + k * 0.046, 0.004), pitch=35)
    for sx in (-1, 1):
        for sy in (-1, 1):
            m.add(ml.lathe([(0, 0), (0.008, 0), (0.006, 0.004), (0, 0.004)], 8), (sx * (w / 2 - 0.015), sy * (h / 2 - 0.015), 0.01),
                  pitch=90)
    return m


def fire():
    """Tongues of flame on a heap of burnt rubbish (the flames are the fire's particles; this is what burns)."""
    m = ml.Mesh(1)
    for i in range(5):
        m.add(box_on_floor((0.12, 0.04, 0.06), 0.015, 1), ((i - 2) * 0.06, 0, (i % 2) * 0.05), yaw=i * 37)
    return m


def craft_table():
    """A heavy workbench: a thick top at y 0.9 with three marked places (the vice is bolted at its +x end),
    legs, a stretcher and a shelf."""
    m = ml.Mesh(2)
    m.add(box_on_floor((1.6, 0.06, 0.8), 0.01, 1), (0, 0.84, 0))
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.add(box_on_floor((0.07, 0.84, 0.07), 0.005, 1), (sx * 0.72, 0, sz * 0.33))
    m.add(box_on_floor((1.5, 0.03, 0.7), 0.004, 1), (0, 0.18, 0))
    for x in (-0.6, -0.2, 0.2):
        m.add(box_on_floor((0.3, 0.004, 0.26), 0.0, 1), (x, 0.9, 0.2), slot=1)
    return m


def vice():
    """A bench vice: the body bolted at y 0, two jaws along x, the screw and its bar along -z."""
    m = ml.Mesh(1)
    m.add(box_on_floor((0.14, 0.05, 0.18), 0.01, 1))
    for x in (-0.05, 0.05):
        m.add(box_on_floor((0.03, 0.09, 0.14), 0.006, 1), (x, 0.05, 0))
    m.add(ml.lathe([(0, 0), (0.01, 0), (0.01, 0.16), (0, 0.16)], 8, cap_top=True), (-0.07, 0.1, 0), roll=-90)
    m.add(ml.lathe([(0, 0), (0.006, 0), (0.006, 0.14), (0, 0.14)], 6, cap_top=True), (-0.22, 0.1, -0.07), pitch=90)
    return m


def craft_book():
    """A thick book of recipes lying open: two leaves of pages on a hard cover."""
    m = ml.Mesh(2)
    m.add(box_on_floor((0.34, 0.01, 0.24), 0.004, 1))
    for s in (-1, 1):
        m.add(box_on_floor((0.16, 0.022, 0.22), 0.006, 2), (s * 0.082, 0.008, 0), roll=s * -4, slot=1)
    return m


def alarm_clock():
    """A twin-bell alarm clock facing +z: the round body, two bells, the hammer and two feet."""
    m = ml.Mesh(2)
    m.add(ml.lathe([(0, 0), (0.06, 0), (0.062, 0.01), (0.062, 0.04), (0, 0.04)], 16, cap_top=True),
          (0, 0.075, -0.02), pitch=90)
    for s in (-1, 1):
        m.add(ml.lathe([(0, 0), (0.03, 0), (0.028, 0.015), (0.015, 0.025), (0, 0.027)], 10), (s * 0.035, 0.13, 0),
              roll=-s * 30, slot=1)
        m.add(ml.lathe([(0, 0), (0.008, 0), (0.006, 0.025), (0, 0.025)], 6), (s * 0.035, 0, 0), roll=s * 20, slot=1)
    m.add(box_on_floor((0.004, 0.045, 0.004), 0, 1), (0, 0.075, 0.021), slot=1)
    m.add(box_on_floor((0.004, 0.03, 0.004), 0, 1), (0, 0.075, 0.021), roll=-110, slot=1)
    return m


def pallet():
    """A wooden pallet lying flat: three bearers, deck boards across them, and the iron strap to prise off."""
    m = ml.Mesh(2)
    for z in (-0.45, 0, 0.45):
        m.add(box_on_floor((1.1, 0.09, 0.1), 0.004, 1), (0, 0, z))
    for k in range(7):
        m.add(box_on_floor((0.12, 0.02, 1.0), 0.003, 1), (-0.5 + k * 0.165, 0.09, 0))
    m.add(box_on_floor((1.12, 0.006, 0.04), 0.001, 1), (0, 0.11, 0.3), slot=1)
    return m


def stick():
    m = ml.Mesh(1)
    m.add(ml.lathe([(0, 0), (0.014, 0), (0.012, 0.6), (0, 0.6)], 8, cap_top=True), (0, 0.014, 0), roll=-90)
    return m


def wire():
    """A coil of wire lying flat."""
    m = ml.Mesh(1)
    for k in range(4):
        r = 0.04 + 0.004 * k
        ring = [(r * math.cos(a * math.pi / 8), 0, r * math.sin(a * math.pi / 8)) for a in range(16)]
        m.add(ml.sweep([(0, -0.0015), (0.0015, 0), (0, 0.0015), (-0.0015, 0)], ring, closed=True, up=(0, 1, 0)),
              (0, 0.002 + 0.003 * k, 0))
    return m


def metal_plate():
    m = ml.Mesh(1)
    m.add(box_on_floor((0.25, 0.004, 0.18), 0.002, 1))
    for sx in (-1, 1):
        m.add(ml.lathe([(0, 0), (0.006, 0), (0.006, 0.002), (0, 0.002)], 8), (sx * 0.1, 0.004, 0.07))
    return m


def iron_part():
    """A bent iron strap, torn off a pallet."""
    m = ml.Mesh(1)
    m.add(box_on_floor((0.3, 0.008, 0.04), 0.002, 1))
    m.add(box_on_floor((0.06, 0.008, 0.04), 0.002, 1), (0.17, 0.02, 0), roll=40)
    return m


def pliers():
    m = ml.Mesh(2)
    for s in (-1, 1):
        m.add(box_on_floor((0.13, 0.012, 0.016), 0.005, 1), (-0.055, 0, s * 0.018), yaw=s * 8, slot=1)
        m.add(box_on_floor((0.07, 0.01, 0.012), 0.003, 1), (0.05, 0.001, s * 0.004), yaw=-s * 4)
    m.add(ml.lathe([(0, 0), (0.01, 0), (0.01, 0.016), (0, 0.016)], 8, cap_top=True), (0.012, 0, 0))
    return m


def small_hammer():
    m = ml.Mesh(2)
    m.add(ml.lathe([(0, 0), (0.01, 0), (0.011, 0.2), (0.009, 0.23), (0, 0.23)], 8), (0, 0.012, 0), roll=-90)
    m.add(box_on_floor((0.022, 0.022, 0.08), 0.004, 1), (0.225, 0.001, -0.01), slot=1)
    return m


def stick_wire():
    """A stick with a hook of wire bound to its end."""
    m = stick()
    hook = ml.sweep([(0, -0.002), (0.002, 0), (0, 0.002), (-0.002, 0)],
                    [(0.58, 0.014, 0), (0.66, 0.02, 0), (0.69, 0.05, 0), (0.66, 0.07, 0)], up=(0, 0, 1))
    return m.add(hook)


def axe():
    m = ml.Mesh(2)
    m.add(ml.lathe([(0, 0), (0.016, 0), (0.014, 0.6), (0, 0.6)], 8, cap_top=True), (0, 0.016, 0), roll=-90)
    m.add(box_on_floor((0.09, 0.012, 0.13), 0.003, 1), (0.56, 0.01, -0.05), slot=1)
    m.add(box_on_floor((0.06, 0.03, 0.03), 0.004, 1), (0.56, 0.001, 0.02), slot=1)
    return m


def big_hammer():
    m = ml.Mesh(2)
    m.add(ml.lathe([(0, 0), (0.02, 0), (0.018, 0.7), (0, 0.7)], 8, cap_top=True), (0, 0.03, 0), roll=-90)
    m.add(box_on_floor((0.07, 0.07, 0.2), 0.008, 1), (0.68, 0, 0), slot=1)
    return m


def pick_lock():
    """Two bent wires on a handle of folded plate."""
    m = ml.Mesh(2)
    m.add(box_on_floor((0.07, 0.008, 0.02), 0.002, 1), slot=1)
    for k, z in enumerate((-0.004, 0.004)):
        m.add(ml.sweep([(0, -0.001), (0.001, 0), (0, 0.001), (-0.001, 0)],
                       [(0.035, 0.004, z), (0.1, 0.004, z), (0.11, 0.01 + 0.004 * k, z)], up=(0, 0, 1)))
    return m


def torus(R, a, seg=24, ring=8, slot=0):
    """A ring lying flat on y 0: the circle of radius `a` turned about the y axis at `R`."""
    prof = [(R + a * math.cos(math.radians(-90 + 360 * k / ring)), a + a * math.sin(math.radians(-90 + 360 * k / ring)))
            for k in range(ring + 1)]
    return ml.lathe(prof, seg, slot=slot)


def pumpkin():
    """The Halloween pumpkin: eight lobes round a bent stem (slot 0 the rind, 1 the stem)."""
    m = ml.Mesh(2)
    lobe = ml.lathe([(0, 0), (0.05, 0.008), (0.085, 0.05), (0.095, 0.1), (0.08, 0.16), (0.045, 0.19), (0, 0.195)], 10)
    for i in range(8):
        a = i * 45
        r = math.radians(a)
        m.add(lobe, (0.055 * math.sin(r), 0, 0.055 * math.cos(r)), yaw=a, scale=(0.62, 1, 1.0), slot=0)
    m.add(ml.sweep([(0.012, 0), (0, 0.012), (-0.012, 0), (0, -0.012)],
                   [(0, 0.17, 0), (0, 0.22, 0.005), (0.015, 0.25, 0.02)], up=(1, 0, 0)), slot=1)
    return m


def altar():
    """A stone altar of the cellar room: a stepped base, a fluted shaft and a shallow dish on top at y 0.9."""
    m = ml.Mesh(2)
    m.add(box_on_floor((0.62, 0.12, 0.62), 0.02, 1))
    m.add(box_on_floor((0.5, 0.08, 0.5), 0.02, 1), (0, 0.12, 0))
    m.add(ml.lathe([(0.17, 0.2), (0.15, 0.3), (0.14, 0.6), (0.16, 0.72), (0.16, 0.72), (0.24, 0.82)], 8), slot=0)
    m.add(ml.lathe([(0.24, 0.82), (0.26, 0.86), (0.26, 0.9), (0.2, 0.9), (0.16, 0.87), (0, 0.86)], 16), slot=1)
    return m


def portal_arch():
    """The stone ring of the portal, standing up in the x-y plane (its hole 1.7 m across, the
    bottom at y 0), on two feet."""
    m = ml.Mesh(1)
    m.add(torus(0.95, 0.14, 28, 8), (0, 1.09, 0.14), pitch=90)
    for x in (-0.55, 0.55):
        m.add(box_on_floor((0.3, 0.22, 0.4), 0.03, 1), (x, 0, 0))
    return m


def portal_veil():
    """What fills the ring once a mission is launched: a lens of light, standing in the x-y plane."""
    m = ml.Mesh(1)
    m.add(ml.lathe([(0, -0.03), (0.5, -0.02), (0.82, -0.006), (0.84, 0), (0.82, 0.006), (0.5, 0.02), (0, 0.03)], 32),
          (0, 1.09, 0), pitch=90)
    return m


def pick_axe():
    """A pick axe lying on its side: the haft along +x, the curved head at its end (slot 1)."""
    m = ml.Mesh(2)
    m.add(ml.lathe([(0.018, 0), (0.02, 0.3), (0.02, 0.62), (0.016, 0.66), (0, 0.66)], 8), roll=-90)
    head = [(0.58, -0.24, 0), (0.625, -0.12, 0), (0.645, 0, 0), (0.625, 0.12, 0), (0.58, 0.24, 0)]
    m.add(ml.sweep([(0.03, -0.026), (0.03, 0.026), (-0.03, 0.026), (-0.03, -0.026), (0.03, -0.026)], head,
                   up=(0, 0, 1)), (0, 0.02, 0), pitch=90, slot=1)
    return m


def rope():
    """A coiled rope lying on the ground: a few turns of a thick cord, and the end hanging loose."""
    m = ml.Mesh(1)
    for k in range(4):
        m.add(torus(0.16 - 0.012 * k, 0.014, 20, 6), (0.004 * k, 0.026 * k, 0))
    m.add(ml.sweep([(0.013, 0), (0, 0.013), (-0.013, 0), (0, -0.013)],
                   [(0.15, 0.014, 0), (0.24, 0.014, 0.05), (0.33, 0.014, 0.02)], up=(0, 1, 0)))
    return m


def _crystal(r, h, tip, sides=6):
    """One hexagonal crystal standing on y 0: a prism of radius `r` up to `h`, then its point."""
    return ml.lathe([(0, 0), (r, 0), (r, h), (r, h), (0, h + tip)], sides)


def crystal_rock():
    """A boulder of the rock hall with blue crystals breaking through it (slot 0 rock, 1 crystal)."""
    m = ml.Mesh(2)
    lump = ml.lathe([(0, 0), (0.42, 0.02), (0.5, 0.2), (0.46, 0.45), (0.3, 0.68), (0.1, 0.78), (0, 0.8)], 9)
    m.add(lump, scale=(1.15, 1, 0.9))
    m.add(lump, (0.28, 0, 0.2), yaw=40, scale=(0.6, 0.7, 0.55))
    for x, z, yaw, roll, sc in [(0.15, -0.25, 10, 25, 1.0), (-0.3, 0.1, 70, -30, 0.8), (0.05, 0.3, 130, -15, 0.7)]:
        m.add(_crystal(0.05 * sc, 0.28 * sc, 0.08 * sc), (x, 0.45, z), yaw=yaw, roll=roll, slot=1)
    return m


def crystal_part():
    """A part of the blue crystal: three shards grown together."""
    m = ml.Mesh(1)
    m.add(_crystal(0.03, 0.12, 0.05))
    m.add(_crystal(0.022, 0.08, 0.04), (0.03, 0, 0.01), roll=-30)
    m.add(_crystal(0.02, 0.07, 0.035), (-0.03, 0, -0.01), roll=35, yaw=60)
    return m


def blue_crystal():
    """The blue crystal of the ritual, standing on y 0: one tall point and a collar of small ones."""
    m = ml.Mesh(1)
    m.add(_crystal(0.07, 0.42, 0.14))
    for k in range(5):
        a = k * 72
        m.add(_crystal(0.03, 0.14, 0.06), (0.06 * math.sin(math.radians(a)), 0, 0.06 * math.cos(math.radians(a))),
              yaw=a, pitch=25)
    return m


def crystal_pedestal():
    """A short stone pillar with a cup at y 0.9 for a crystal (slot 1 the iron ring round the cup)."""
    m = ml.Mesh(2)
    m.add(ml.lathe([(0, 0), (0.22, 0), (0.22, 0.08), (0.15, 0.12), (0.12, 0.7), (0.18, 0.82), (0.18, 0.86),
                    (0.1, 0.86), (0, 0.84)], 8))
    m.add(torus(0.17, 0.02, 16, 5), (0, 0.82, 0), slot=1)
    return m


def grid_door():
    """An iron grid that shuts a doorway 2 m wide and 2.6 high: bars on a frame, centred on x,
    standing on y 0 in the x-y plane."""
    m = ml.Mesh(1)
    for x in [-0.9 + 0.2 * k for k in range(10)]:
        m.add(ml.lathe([(0.018, 0), (0.018, 2.6)], 6), (x, 0, 0))
    for y in (0.15, 1.3, 2.5):
        m.add(box_on_floor((1.9, 0.05, 0.05), 0.005, 1), (0, y, 0))
    return m


def plate_door():
    """An iron slab that shuts a doorway 2 m wide and 2.6 high, centred on x, standing on y 0 in the
    x-y plane: three riveted panels (slot 0) between flat bands (slot 1)."""
    m = ml.Mesh(2)
    for i, y in enumerate((0.0, 0.88, 1.76)):
        m.add(box_on_floor((1.96, 0.82, 0.06), 0.01, 1), (0, y + 0.03, 0))
        for x in (-0.85, 0.85):
            for z in (-0.035, 0.035):
                m.add(ml.rounded_box((0.03, 0.03, 0.012), 0.006, 1, slot=1), (x, y + 0.41, z))
    for y in (0.0, 0.85, 1.73, 2.55):
        m.add(box_on_floor((2.0, 0.06, 0.08), 0.01, 1, slot=1), (0, y, 0))
    return m


def pressure_plate():
    """A square iron plate 1.2 m wide set into the floor on y 0, its rim (slot 1) a little lower."""
    m = ml.Mesh(2)
    m.add(box_on_floor((1.3, 0.02, 1.3), 0.005, 1, slot=1))
    m.add(box_on_floor((1.16, 0.05, 1.16), 0.01, 1), (0, 0.005, 0))
    for k in range(5):
        m.add(box_on_floor((1.0, 0.012, 0.04), 0.004, 1, slot=1), (0, 0.055, -0.4 + 0.2 * k))
    return m


def taut_rope():
    """The rope stretched along +x from its knot at the origin, 2.4 m, sagging a little."""
    m = ml.Mesh(1)
    path = [(2.4 * k / 10, -0.05 * math.sin(math.pi * k / 10), 0) for k in range(11)]
    m.add(ml.sweep([(0.012, 0), (0, 0.012), (-0.012, 0), (0, -0.012), (0.012, 0)], path, up=(0, 0, 1)))
    return m


def rope_post():
    """A wooden post driven into the floor with an iron ring at y 0.5 (slot 1) for a rope."""
    m = ml.Mesh(2)
    m.add(ml.lathe([(0.09, 0), (0.08, 1.4), (0.05, 1.5), (0, 1.52)], 8))
    m.add(torus(0.1, 0.015, 12, 5), (0, 0.5, 0), slot=1)
    return m


def main_crystal():
    """The main crystal of the ritual hall: a tall cluster 1.9 m high (slot 0), on a ring of rubble (slot 1)."""
    m = ml.Mesh(2)
    m.add(_crystal(0.16, 1.4, 0.45, 6))
    for k, (x, z, h, roll) in enumerate([(0.2, 0.05, 0.8, -18), (-0.18, 0.1, 0.95, 20), (0.02, -0.2, 0.7, 14),
                                         (0.05, 0.22, 0.6, -25)]):
        m.add(_crystal(0.08, h, 0.22), (x, 0, z), roll=roll, yaw=k * 70)
    for k in range(7):
        a = math.radians(k * 360 / 7)
        m.add(ml.lathe([(0, 0), (0.1, 0.01), (0.11, 0.07), (0.05, 0.13), (0, 0.14)], 6), (0.42 * math.cos(a), 0, 0.42 * math.sin(a)),
              slot=1)
    return m


def claw():
    """The scrap claw hanging over the main crystal: its hub and cable (slot 0); its jaws are objects of their own."""
    m = ml.Mesh(1)
    m.add(ml.lathe([(0, 0), (0.16, 0), (0.16, 0.12), (0.04, 0.2), (0.02, 0.2), (0.02, 0.6), (0, 0.6)], 10))
    return m


def claw_jaw():
    """One jaw of the claw: a bent iron finger hanging from y 0 down to -0.5, hooked inwards (−x)."""
    m = ml.Mesh(1)
    m.add(ml.sweep([(0.025, -0.02), (0.025, 0.02), (-0.025, 0.02), (-0.025, -0.02), (0.025, -0.02)],
                   [(0.12, 0, 0), (0.2, -0.2, 0), (0.18, -0.42, 0), (0.06, -0.52, 0)], up=(0, 0, 1)))
    return m


# name: (shape, materials, collider size or None, what it is)
ITEMS = {
    "bowl": (bowl, ["porcelain"], None, "the cat's bowl"),
    "bottle": (bottle, ["glass_night"], None, "a glass bottle"),
    "vase": (vase, ["porcelain"], None, "the hallway's vase"),
    "backpack": (backpack, ["fabric_green", "fabric_blue"], None, "the player's backpack"),
    "snack": (snack, ["fabric_red"], None, "a packet of snacks"),
    "piggy_bank": (piggy_bank, ["porcelain"], None, "the piggy bank"),
    "banknote": (banknote, ["fabric_green", "wood_dark"], None, "a banknote"),
    "shard": (shard, ["porcelain"], None, "a shard of broken porcelain"),
    "cardboard_box": (lambda: floor_box(0.5, 0.4, 0.42), ["cardboard"], None, "an upturned cardboard box"),
    "paper_box": (paper_box, ["cardboard", "fabric_white", "fabric_blue"], None, "a paper box of energy items"),
    "paper_box_open": (paper_box_open, ["cardboard"], None, "an opened paper box"),
    "bin": (waste_bin, ["metal_dark", "metal", "fabric_white"], None, "a kitchen bin"),
    "crate": (crate, ["wood", "wood_dark"], None, "a small wooden crate"),
    "plank": (plank, ["wood"], None, "a board of a broken crate"),
    "mouse_hole": (mouse_hole, ["metal_dark"], None, "a mouse hole"),
    "teddy": (teddy, ["cardboard", "metal_dark"], None, "a teddy bear"),
    "torn_teddy": (torn_teddy, ["cardboard", "metal_dark", "fabric_white"], None, "a torn teddy bear"),
    "drawer": (drawer, ["wood", "metal"], None, "a drawer of the storage shelves"),
    "cupboard": (cupboard, ["wood_dark", "metal"], ((1.06, 1.85, 0.62), (0, 0.925, -0.3)), "a tall cupboard"),
    "key_bunch": (key_bunch, ["metal"], None, "a bunch of keys"),
    "hammer": (hammer, ["wood", "metal_dark"], None, "a hammer"),
    "wrench": (wrench, ["metal"], None, "a wrench"),
    "tape": (tape, ["fabric_white", "cardboard"], None, "a roll of tape"),
    "bomb": (bomb, ["fabric_red", "metal_dark"], None, "the home-made bomb"),
    "cassette": (cassette, ["metal_dark", "fabric_white"], None, "a music cassette"),
    "boom_box": (boom_box, ["metal_dark", "metal"], None, "the boom box"),
    "television": (television, ["wood_dark", "tv_screen"], None, "the living room's television"),
    "tv_monster": (tv_monster, ["tv_screen", "fabric_red"], None, "the monster of the television"),
    "key_board": (key_board, ["wood_dark", "metal_dark"], None, "the sewer door's key board"),
    "key_piece": (key_piece, ["metal"], None, "a piece of the sewer key"),
    "lever": (lever, ["metal", "metal_dark"], None, "a wall lever"),
    "wall_button": (wall_button, ["metal_dark", "fabric_red"], None, "a wall button"),
    "brick": (brick, ["stone"], None, "a brick"),
    "bricked_wall": (bricked_wall, ["stone"], None, "the bricked wall"),
    "broken_wall": (broken_wall, ["plaster_old", "wood"], None, "the loft's cracked wall"),
    "cat_eye_picture": (cat_eye_picture, ["wood_dark", "plaster_old", "fabric_green"], None, "the cat-eye picture"),
    "picture_shard": (picture_shard, ["plaster_old", "wood_dark"], None, "a shard of the picture"),
    "christmas_tree": (christmas_tree, ["fabric_green", "wood_dark", "metal"], None, "the Christmas tree"),
    "tree_toy": (tree_toy, ["fabric_red", "metal"], None, "a toy for the tree"),
    "coffee_cup": (coffee_cup, ["porcelain", "wood_dark"], None, "a mug of coffee"),
    "burger": (burger, ["cardboard", "fabric_red"], None, "a burger"),
    "pizza": (pizza, ["cardboard", "fabric_red"], None, "a pizza in its box"),
    "energy_drink": (energy_drink, ["fabric_blue", "metal"], None, "a can of energy drink"),
    "key": (key, ["metal"], None, "a key"),
    "door_handle": (door_handle, ["metal"], None, "the bathroom door's handle"),
    "pipe_handle": (pipe_handle, ["fabric_red", "metal"], None, "the valve wheel of the water pipe"),
    "cross_piece": (cross_piece, ["metal"], None, "the cross piece of the valve"),
    "tap": (tap, ["metal", "metal_dark"], None, "the kitchen tap"),
    "extinguisher": (extinguisher, ["fabric_red", "metal_dark"], None, "a fire extinguisher"),
    "vent_grid": (vent_grid, ["metal"], None, "the ventilation grid"),
    "fire": (fire, ["metal_dark"], None, "the rubbish that burns behind the grid"),
    "craft_table": (craft_table, ["wood", "wood_dark"], None, "the craft table"),
    "vice": (vice, ["metal_dark"], None, "the bench vice"),
    "craft_book": (craft_book, ["fabric_red", "fabric_white"], None, "the craft book"),
    "alarm_clock": (alarm_clock, ["fabric_blue", "metal"], None, "the alarm clock"),
    "pallet": (pallet, ["wood", "metal_dark"], None, "a wooden pallet"),
    "stick": (stick, ["wood"], None, "a stick"),
    "wire": (wire, ["metal"], None, "a coil of wire"),
    "metal_plate": (metal_plate, ["metal"], None, "a metal plate"),
    "iron_part": (iron_part, ["metal_dark"], None, "an iron strap"),
    "pliers": (pliers, ["metal", "fabric_red"], None, "a pair of pliers"),
    "small_hammer": (small_hammer, ["wood", "metal_dark"], None, "a small hammer"),
    "stick_wire": (stick_wire, ["wood"], None, "a stick with a wire hook"),
    "axe": (axe, ["wood", "metal"], None, "an axe"),
    "big_hammer": (big_hammer, ["wood", "metal_dark"], None, "a big hammer"),
    "pick_lock": (pick_lock, ["metal", "metal_dark"], None, "a pick lock"),
    "pumpkin": (pumpkin, ["pumpkin", "wood_dark"], None, "the Halloween pumpkin"),
    "altar": (altar, ["stone", "metal_dark"], None, "an altar of the cellar room"),
    "portal_arch": (portal_arch, ["stone"], None, "the stone ring of the portal"),
    "portal_veil": (portal_veil, ["portal"], None, "the light that fills the portal"),
    "pick_axe": (pick_axe, ["wood", "metal_dark"], None, "a pick axe"),
    "rope": (rope, ["rope"], None, "a coil of rope"),
    "crystal_rock": (crystal_rock, ["stone", "crystal_blue"], None, "a crystal rock"),
    "crystal_part": (crystal_part, ["crystal_blue"], None, "a part of the blue crystal"),
    "blue_crystal": (blue_crystal, ["crystal_blue"], None, "the blue crystal"),
    "crystal_pedestal": (crystal_pedestal, ["stone", "metal_dark"], None, "a crystal pedestal"),
    "grid_door": (grid_door, ["metal_dark"], None, "the iron grid of the underground"),
    "plate_door": (plate_door, ["metal_dark", "metal"], None, "the plate door of the east corridor"),
    "pressure_plate": (pressure_plate, ["metal_dark", "metal"], None, "the pressure plate before the plate door"),
    "taut_rope": (taut_rope, ["rope"], None, "the rope stretched across the way"),
    "rope_post": (rope_post, ["wood_dark", "metal_dark"], None, "the rope post"),
    "main_crystal": (main_crystal, ["crystal_blue", "stone"], None, "the main crystal"),
    "claw": (claw, ["metal_dark"], None, "the scrap claw"),
    "claw_jaw": (claw_jaw, ["metal_dark"], None, "a jaw of the scrap claw"),
}
