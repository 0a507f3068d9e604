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
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "house"))
import meshlib  # noqa: E402

SLOT_FUR, SLOT_EYES, SLOT_SKIN = 0, 1, 2


# ---- Vectors, quaternions ----------------------------------------------------------------------

def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def length(a): return math.sqrt(dot(a, a))
def lerp(a, b, t): return a + (b - a) * t
def lerp3(a, b, t): return (lerp(a[0], b[0], t), lerp(a[1], b[1], t), lerp(a[2], b[2], t))


def normalize(a):
    n = length(a)
    return (0.0, 1.0, 0.0) if n < 1e-12 else mul(a, 1 / n)


def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def q_axis(axis, deg):
    h = math.radians(deg) / 2
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def q_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def q_euler(e):
    """The engine's Euler order: roll (z), then pitch (x), then yaw (y)."""
    return q_mul(q_axis((0, 1, 0), e[1]), q_mul(q_axis((1, 0, 0), e[0]), q_axis((0, 0, 1), e[2])))


def q_rotate(q, v):
    u = (q[0], q[1], q[2])
    t = mul(cross(u, v), 2)
    return add(add(v, mul(t, q[3])), cross(u, t))


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


# ---- Proportions ---------------------------------------------------------------------------------

PET = {
    "name": "pet_cat", "size": 1.0, "leg": 1.0, "girth": 1.0, "belly": 1.0, "head": 1.0, "ear": 1.0,
    "tail": 1.0, "tail_girth": 1.0, "neck": 1.0, "muzzle": 1.0, "arch": 0.0,
}
# The hostile cat: half as big again, gaunt (narrow flanks, a tucked belly, a thin neck), long legs,
# a long narrow head with big ears, and a long thin tail.
ENEMY = {
    "name": "enemy_cat", "size": 1.55, "leg": 1.3, "girth": 0.78, "belly": 0.62, "head": 0.92, "ear": 1.35,
    "tail": 1.25, "tail_girth": 0.75, "neck": 1.25, "muzzle": 1.25, "arch": 0.012,
}


class Cat:
    """Bones (name, parent, rest position in body space) and the lengths the poses need."""

    def __init__(self, p):
        self.p = p
        s, lg = p["size"], p["leg"]
        self.s = s
        self.leg_h = 0.165 * lg * s          # height of the shoulder and hip joints
        self.yc = self.leg_h + 0.012 * s     # torso centre line
        self.ry = 0.062 * s * (0.85 + 0.15 * p["girth"])
        self.rx = 0.056 * s * p["girth"]
        yc = self.yc
        self.bones = []   # (name, parent)
        self.rest = {}    # name -> body-space position
        self.ends = {}    # name -> end point (for weights)

        def bone(name, parent, pos, end=None):
            self.bones.append((name, parent))
            self.rest[name] = pos
            if end is not None:
                self.ends[name] = end

        S = s
        nk = p["neck"]
        bone("Hips", None, (0, yc + p["arch"] * 0.3, 0.11 * S))
        bone("Spine", "Hips", (0, yc + 0.006 * S + p["arch"], 0.02 * S))
        bone("Chest", "Spine", (0, yc + 0.004 * S + p["arch"] * 0.5, -0.075 * S))
        bone("Neck", "Chest", (0, yc + 0.028 * S, -0.122 * S))
        self.head_c = (0, yc + (0.028 + 0.062 * nk) * S, (-0.122 - 0.05 * nk) * S)
        hc = self.head_c
        bone("Head", "Neck", (0, hc[1] - 0.012 * S, hc[2] + 0.02 * S))
        hs = S * p["head"]
        bone("Jaw", "Head", (0, hc[1] - 0.022 * hs, hc[2] - 0.012 * hs))
        ear_y = hc[1] + 0.03 * hs
        bone("EarL", "Head", (-0.026 * hs, ear_y, hc[2] + 0.006 * hs))
        bone("EarR", "Head", (0.026 * hs, ear_y, hc[2] + 0.006 * hs))
        self.legs = {}
        lh = self.leg_h
        for side, x in (("L", -1), ("R", 1)):
            fx = 0.034 * S * x * (0.8 + 0.2 * p["girth"])
            root = (fx, lh + 0.005 * S, -0.085 * S)
            elbow = (fx, lh - 0.45 * lh + 0.004 * S, -0.076 * S)
            wrist = (fx, 0.03 * S, -0.084 * S)
            toe = (fx, 0.006 * S, -0.108 * S)
            bone("FrontLegUpper" + side, "Chest", root)
            bone("FrontLegLower" + side, "FrontLegUpper" + side, elbow)
            bone("FrontPaw" + side, "FrontLegLower" + side, wrist, toe)
            self.legs["Front" + side] = ("Chest", "FrontLegUpper" + side, "FrontLegLower" + side, "FrontPaw" + side,
                                          toe, False)
            bx = 0.04 * S * x * (0.8 + 0.2 * p["girth"])
            root = (bx, lh + 0.01 * S, 0.118 * S)
            knee = (bx, lh - 0.42 * lh, 0.078 * S)
            hock = (bx, 0.052 * S * lg, 0.128 * S)
            toe = (bx, 0.006 * S, 0.108 * S)
            bone("BackLegUpper" + side, "Hips", root)
            bone("BackLegLower" + side, "BackLegUpper" + side, knee)
            bone("BackPaw" + side, "BackLegLower" + side, hock, toe)
            self.legs["Back" + side] = ("Hips", "BackLegUpper" + side, "BackLegLower" + side, "BackPaw" + side, toe, True)
        # The tail hangs from the hips in a gentle curve, down and back, then up at the tip.
        seg = 0.046 * S * p["tail"]
        pos = (0, yc + 0.022 * S, 0.165 * S)
        parent = "Hips"
        self.tail = []
        for i in range(6):
            name = f"Tail{i + 1}"
            bone(name, parent, pos)
            self.tail.append(name)
            nxt = (0, pos[1] - seg * 0.35 + seg * 0.1 * i, pos[2] + seg * 0.93)
            parent, pos = name, nxt
        self.ends[self.tail[-1]] = pos
        self.tail_end = pos
        self.parent = dict(self.bones)
        self.order = [b for b, _ in self.bones]
        self.children = {b: [c for c, pp in self.bones if pp == b] for b in self.order}
        for b in self.order:
            if b not in self.ends:
                kids = self.children[b]
                self.ends[b] = self.rest[kids[0]] if kids else self.rest[b]
        self.ends["Chest"] = self.rest["Neck"]
        self.ends["Hips"] = self.rest["Spine"]
        self.ends["Head"] = (0, hc[1], hc[2] - 0.04 * hs)

    def offset(self, b):
        p = self.parent[b]
        return self.rest[b] if p is None else sub(self.rest[b], self.rest[p])

    def fk(self, pose):
        """World (body-space) position and rotation of every bone for a pose
        {bone: (euler degrees)} plus pose['@Hips'] = position of the hips."""
        world = {}
        for b in self.order:
            p = self.parent[b]
            q = q_euler(pose.get(b, (0, 0, 0)))
            if p is None:
                world[b] = (pose.get("@Hips", self.rest[b]), q)
            else:
                pp, pq = world[p]
                world[b] = (add(pp, q_rotate(pq, self.offset(b))), q_mul(pq, q))
        return world

    def pitch_sum(self, pose, b):
        total = 0.0
        while b is not None:
            total += pose.get(b, (0, 0, 0))[0]
            b = self.parent[b]
        return total

    def place_paw(self, pose, leg, toe, paw_tilt=0.0):
        """Bends one leg (about x only) so its toe reaches `toe` (body space, y and z used), with the
        paw turned `paw_tilt` degrees from its rest direction."""
        parent, upper, lower, paw, rest_toe, knee_forward = self.legs[leg]
        world = self.fk(pose)
        j0 = world[upper][0]
        phi = self.pitch_sum(pose, parent)

        def ang(v): return math.atan2(v[2], v[1])

        r1 = sub(self.rest[lower], self.rest[upper])
        r2 = sub(self.rest[paw], self.rest[lower])
        r3 = sub(rest_toe, self.rest[paw])
        l1, l2, l3 = length((0, r1[1], r1[2])), length((0, r2[1], r2[2])), length((0, r3[1], r3[2]))
        a3 = ang(r3) + math.radians(paw_tilt)
        w = (0, toe[1] - l3 * math.cos(a3), toe[2] - l3 * math.sin(a3))
        d = (0, w[1] - j0[1], w[2] - j0[2])
        dist = max(abs(l1 - l2) + 1e-4, min(l1 + l2 - 1e-4, length(d)))
        ad = ang(d)
        beta = math.acos(max(-1, min(1, (l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist))))
        a1 = ad + beta if knee_forward else ad - beta
        k = (0, j0[1] + l1 * math.cos(a1), j0[2] + l1 * math.sin(a1))
        a2 = ang(sub(w, k))
        deg = math.degrees
        u = deg(a1 - ang(r1)) - phi
        lo = deg(a2 - ang(r2)) - phi - u
        pw = deg(a3 - ang(r3)) - phi - u - lo
        wrap = lambda a: (a + 180) % 360 - 180  # noqa: E731
        pose[upper] = (wrap(u), 0, 0)
        pose[lower] = (wrap(lo), 0, 0)
        pose[paw] = (wrap(pw), 0, 0)

    def rest_toe(self, leg):
        return self.legs[leg][4]


# ---- The mesh ------------------------------------------------------------------------------------

class SkinMesh(meshlib.Mesh):
    def __init__(self):
        super().__init__(3)
        self.joints, self.weights = [], []

    def skin(self, first, weigh):
        for i in range(first, len(self.pos)):
            js = weigh(self.pos[i])
            self.joints.append(js)


def loft(mesh, rings, seg, slot, closed_start=True, closed_end=True, v_scale=1.0):
    """A tube through `rings` [(centre, side, up, rx, ry_top, ry_bottom)]: each ring an ellipse in the
    plane of `side` and `up`, its top half `ry_top` high and its bottom half `ry_bottom`; ends closed
    by a pole. Normals are the mesh's own (smoothed later)."""
    first = len(mesh.pos)
    v = 0.0
    idx = []
    for r, (c, side, up, rx, rt, rb) in enumerate(rings):
        if r > 0:
            v += length(sub(c, rings[r - 1][0])) * v_scale
        row = []
        for k in range(seg + 1):
            a = 2 * math.pi * k / seg
            ca, sa = math.cos(a), math.sin(a)
            ry = rt if ca >= 0 else rb
            p = add(c, add(mul(side, rx * sa), mul(up, ry * ca)))
            row.append(mesh.vertex(p, add(mul(side, sa), mul(up, ca)), (k / seg * 0.25 * (rx + rt) * 2 * math.pi * 2, v)))
        idx.append(row)
    for r in range(len(rings) - 1):
        for k in range(seg):
            a, b, c2, d = idx[r][k], idx[r][k + 1], idx[r + 1][k + 1], idx[r + 1][k]
            mesh.quad(a, d, c2, b, slot)
    for end, row, ring in ((closed_start, idx[0], rings[0]), (closed_end, idx[-1], rings[-1])):
        if not end:
            continue
        c = ring[0]
        pole = mesh.vertex(c, (0, 1, 0), (0, v))
        for k in range(seg):
            if row is idx[0]:
                mesh.tri(pole, row[k], row[k + 1], slot)
            else:
                mesh.tri(pole, row[k + 1], row[k], slot)
    return first


def frame_along(points, i, up_hint=(0, 1, 0)):
    a = points[max(0, i - 1)]
    b = points[min(len(points) - 1, i + 1)]
    t = normalize(sub(b, a))
    side = normalize(cross(up_hint, t))
    if length(cross(up_hint, t)) < 1e-4:
        side = (1, 0, 0)
    up = normalize(cross(t, side))
    return side, up


def path_rings(points, radii, up_hint=(0, 1, 0)):
    rings = []
    for i, c in enumerate(points):
        side, up = frame_along(points, i, up_hint)
        rx, rt, rb = radii[i]
        rings.append((c, side, up, rx, rt, rb))
    return rings


def sphere(mesh, c, r, slot, seg=10, squash=(1, 1, 1)):
    first = len(mesh.pos)
    rows = []
    for i in range(seg // 2 + 1):
        th = math.pi * i / (seg // 2)
        row = []
        for k in range(seg + 1):
            ph = 2 * math.pi * k / seg
            n = (math.sin(th) * math.cos(ph), math.cos(th), math.sin(th) * math.sin(ph))
            p = add(c, (n[0] * r * squash[0], n[1] * r * squash[1], n[2] * r * squash[2]))
            row.append(mesh.vertex(p, (n[0] / squash[0], n[1] / squash[1], n[2] / squash[2]), (k / seg, i / seg)))
        rows.append(row)
    for i in range(len(rows) - 1):
        for k in range(seg):
            mesh.quad(rows[i][k], rows[i][k + 1], rows[i + 1][k + 1], rows[i + 1][k], slot)
    return first


def seg_dist(p, a, b):
    ab = sub(b, a)
    t = 0.0 if dot(ab, ab) < 1e-12 else max(0.0, min(1.0, dot(sub(p, a), ab) / dot(ab, ab)))
    return length(sub(p, add(a, mul(ab, t))))


def build_mesh(cat):
    p, S = cat.p, cat.s
    m = SkinMesh()
    parts = []  # (first vertex, candidate bones or a fixed bone)
    yc, rx, ry = cat.yc, cat.rx, cat.ry
    bl = p["belly"]

    # Torso and neck: one loft from the rump to the back of the head.
    nk = p["neck"]
    hc = cat.head_c
    prof = [  # z, centre y offset, half width, top, bottom
        (0.182, 0.006, 0.0, 0.0, 0.0),
        (0.176, 0.006, 0.55, 0.55, 0.5),
        (0.160, 0.004, 0.86, 0.85, 0.85),
        (0.130, 0.002, 0.98, 0.96, 0.95),
        (0.090, 0.000, 1.00, 0.98, 0.90 * bl + 0.05),
        (0.040, 0.002, 0.95, 1.00, 0.80 * bl + 0.1),
        (0.000, 0.004, 0.96, 1.00, 0.85 * bl + 0.1),
        (-0.040, 0.004, 1.02, 1.00, 1.05),
        (-0.075, 0.004, 1.04, 1.00, 1.12),
        (-0.105, 0.010, 0.95, 0.95, 1.02),
        (-0.125, 0.022, 0.78, 0.80, 0.80),
    ]
    pts, radii = [], []
    for z, dy, w, t, b in prof:
        arch = p["arch"] * math.exp(-((z - 0.02) / 0.09) ** 2)
        pts.append((0, yc + dy * S + arch, z * S))
        radii.append((max(w * rx, 1e-4), max(t * ry, 1e-4) + arch * 0.3, max(b * ry, 1e-4)))
    # The neck rises towards the head's centre.
    neck0 = pts[-1]
    neck1 = lerp3(neck0, (0, hc[1] - 0.01 * S, hc[2] + 0.02 * S), 0.5)
    neck2 = (0, hc[1] - 0.006 * S, hc[2] + 0.012 * S)
    nr = 0.034 * S * (0.7 + 0.3 * p["girth"]) / (0.8 + 0.2 * nk)
    pts += [neck1, neck2]
    radii += [(nr * 1.08, nr * 1.0, nr * 1.1), (nr * 0.95, nr * 0.9, nr * 0.9)]
    rings = path_rings(pts, radii)
    # The rump's pole and the first ring face backwards: give them a flat frame.
    f = loft(m, rings, 18, SLOT_FUR, closed_start=True, closed_end=True)
    parts.append((f, ["Hips", "Spine", "Chest", "Neck", "Tail1"]))

    # The head: skull, cheeks, a short muzzle and a chin of its own that the jaw opens.
    hs = S * p["head"]
    mz = p["muzzle"]
    hprof = [  # z from head centre (negative is forward), y offset, half width, top, bottom
        (0.040, 0.004, 0.0, 0.0, 0.0),
        (0.036, 0.004, 0.018, 0.018, 0.016),
        (0.026, 0.004, 0.034, 0.032, 0.028),
        (0.010, 0.002, 0.044, 0.038, 0.032),
        (-0.006, 0.000, 0.047, 0.037, 0.030),
        (-0.020, -0.004, 0.042, 0.032, 0.022),
        (-0.030, -0.009, 0.032 * (0.8 + 0.2 / mz), 0.025, 0.014),
        (-0.030 - 0.010 * mz, -0.012, 0.024, 0.019, 0.011),
        (-0.030 - 0.017 * mz, -0.013, 0.017, 0.014, 0.008),
        (-0.030 - 0.021 * mz, -0.013, 0.0, 0.0, 0.0),
    ]
    pts, radii = [], []
    for z, dy, w, t, b in hprof:
        pts.append((0, hc[1] + dy * hs, hc[2] + z * hs))
        radii.append((max(w * hs, 1e-4), max(t * hs, 1e-4), max(b * hs, 1e-4)))
    f = loft(m, path_rings(pts, radii), 18, SLOT_FUR)
    parts.append((f, "Head"))
    # Chin: a small loft under the muzzle, weighted to the jaw.
    cprof = [(-0.004, 0.0, 0.0, 0.0), (-0.010, 0.020, 0.008, 0.010), (-0.024, 0.018, 0.007, 0.009),
             (-0.036 - 0.008 * mz, 0.011, 0.005, 0.006), (-0.040 - 0.010 * mz, 0.0, 0.0, 0.0)]
    pts = [(0, hc[1] - 0.022 * hs, hc[2] + z * hs) for z, _, _, _ in cprof]
    radii = [(max(w * hs, 1e-4), max(t * hs, 1e-4), max(b * hs, 1e-4)) for _, w, t, b in cprof]
    f = loft(m, path_rings(pts, radii), 10, SLOT_FUR)
    parts.append((f, "Jaw"))
    # The mouth's inside, the nose, the inner ears: the darker skin.
    f = sphere(m, (0, hc[1] - 0.018 * hs, hc[2] - 0.026 * hs), 0.016 * hs, SLOT_SKIN, 8, (0.8, 0.45, 1.3))
    parts.append((f, "Head"))
    nose_z = hc[2] + (-0.030 - 0.020 * mz) * hs
    f = sphere(m, (0, hc[1] + 0.002 * hs, nose_z + 0.001 * hs), 0.0068 * hs, SLOT_SKIN, 8, (1.2, 0.8, 0.8))
    parts.append((f, "Head"))
    # Eyes: almond spheres set into the face, looking forward and a little out.
    for x in (1, -1):
        c = (x * 0.0215 * hs, hc[1] + 0.011 * hs, hc[2] - 0.024 * hs)
        f = sphere(m, c, 0.0105 * hs, SLOT_EYES, 10, (0.95, 0.75, 0.7))
        parts.append((f, "Head"))
    # Ears: flattened cones leaning out, with their inner skin.
    ek = p["ear"]
    for side, x in (("L", -1), ("R", 1)):
        base = cat.rest["Ear" + side]
        tip = add(base, (x * 0.012 * hs * ek, 0.040 * hs * ek, 0.004 * hs))
        pts = [lerp3(base, tip, t) for t in (0.0, 0.0, 0.45, 0.8, 1.0)]
        pts[0] = add(base, (0, -0.008 * hs, 0))
        w = 0.018 * hs * ek
        radii = [(w * 1.1, 0.007 * hs, 0.007 * hs), (w, 0.0075 * hs, 0.0075 * hs), (w * 0.62, 0.005 * hs, 0.005 * hs),
                 (w * 0.25, 0.003 * hs, 0.003 * hs), (1e-4, 1e-4, 1e-4)]
        rings = []
        for i, c in enumerate(pts):
            rings.append((c, (1, 0, 0), (0, 0, 1), radii[i][0], radii[i][1], radii[i][2]))
        # the ring's "up" is +z (backwards), so the front face is its bottom half
        f = loft(m, rings, 8, SLOT_FUR)
        parts.append((f, "Ear" + side))
        inner = [lerp3(base, tip, t) for t in (0.1, 0.5, 0.85)]
        inner = [add(c, (0, 0, -0.0052 * hs)) for c in inner]
        rings = [(inner[0], (1, 0, 0), (0, 0, 1), w * 0.8, 0.002 * hs, 0.002 * hs),
                 (inner[1], (1, 0, 0), (0, 0, 1), w * 0.5, 0.002 * hs, 0.002 * hs),
                 (inner[2], (1, 0, 0), (0, 0, 1), w * 0.15, 0.0015 * hs, 0.0015 * hs)]
        f = loft(m, rings, 6, SLOT_SKIN)
        parts.append((f, "Ear" + side))

    # Legs: a loft down each chain, thick at the top, with a rounded paw.
    for leg, (parent, upper, lower, paw, toe, back) in cat.legs.items():
        j0, j1, j2 = cat.rest[upper], cat.rest[lower], cat.rest[paw]
        top = add(j0, (0, 0.03 * S, 0.005 * S * (1 if back else -1)))
        if back:
            r0, r1, r2, r3 = 0.036, 0.021, 0.012, 0.0135
        else:
            r0, r1, r2, r3 = 0.026, 0.017, 0.0115, 0.0135
        g = 0.75 + 0.25 * p["girth"]
        mid_paw = lerp3(j2, toe, 0.55)
        pts = [top, j0, lerp3(j0, j1, 0.55), j1, lerp3(j1, j2, 0.5), j2, add(mid_paw, (0, 0.002 * S, 0)),
               add(toe, (0, 0.002 * S, 0)), add(toe, (0, 0.0025 * S, -0.006 * S if not back else -0.006 * S))]
        sr = S * g
        radii = [(r0 * sr * 0.8, r0 * sr * 0.8, r0 * sr * 0.8), (r0 * sr, r0 * sr * 1.05, r0 * sr * 1.05),
                 (lerp(r0, r1, 0.6) * sr, lerp(r0, r1, 0.6) * sr * 1.1, lerp(r0, r1, 0.6) * sr * 1.1),
                 (r1 * sr, r1 * sr, r1 * sr), (lerp(r1, r2, 0.6) * sr, lerp(r1, r2, 0.6) * sr, lerp(r1, r2, 0.6) * sr),
                 (r2 * sr, r2 * sr, r2 * sr), (r3 * sr * 1.1, r3 * sr * 0.75, r3 * sr * 0.6),
                 (r3 * sr * 0.95, r3 * sr * 0.55, r3 * sr * 0.45), (1e-4, 1e-4, 1e-4)]
        rings = path_rings(pts, radii, up_hint=(0, 0, -1 if not back else 1))
        f = loft(m, rings, 10, SLOT_FUR)
        parts.append((f, [parent, upper, lower, paw]))

    # The tail: a tapering tube through its bones.
    tp = [cat.rest[b] for b in cat.tail] + [cat.tail_end]
    tp = [add(cat.rest["Tail1"], (0, 0.004 * S, -0.012 * S))] + tp
    tg = p["tail_girth"] * S
    radii = []
    for i in range(len(tp)):
        r = lerp(0.0155, 0.0075, i / (len(tp) - 1)) * tg
        radii.append((r, r, r))
    radii[-1] = (0.006 * tg, 0.006 * tg, 0.006 * tg)
    f = loft(m, path_rings(tp, radii), 10, SLOT_FUR)
    parts.append((f, ["Hips"] + cat.tail))

    smooth_normals(m)

    # Weights: each part's vertices are shared by its nearest bones, by distance to the bone.
    n = len(m.pos)
    m.joints = [(0, 0, 0, 0)] * n
    m.weights = [(1.0, 0, 0, 0)] * n
    index = {b: i for i, b in enumerate(cat.order)}
    bounds = [pp[0] for pp in parts] + [n]
    for k, (first, bones) in enumerate(parts):
        last = bounds[k + 1]
        for i in range(first, last):
            if isinstance(bones, str):
                m.joints[i] = (index[bones], 0, 0, 0)
                m.weights[i] = (1.0, 0, 0, 0)
                continue
            pos = m.pos[i]
            ws = []
            for b in bones:
                d = seg_dist(pos, cat.rest[b], cat.ends[b])
                ws.append((1.0 / (d * d + (0.004 * S) ** 2) ** 2, b))
            ws.sort(reverse=True)
            ws = ws[:3]
            total = sum(w for w, _ in ws)
            js = [index[b] for _, b in ws] + [0] * (4 - len(ws))
            wv = [w / total for w, _ in ws] + [0.0] * (4 - len(ws))
            m.joints[i] = tuple(js)
            m.weights[i] = tuple(wv)
    return m


def smooth_normals(m):
    """Area-weighted vertex normals, shared by vertices at the same place within a slot's part
    (the loft seams), so the fur shades smoothly across them."""
    acc = [(0.0, 0.0, 0.0)] * len(m.pos)
    for tris in m.tris:
        for a, b, c in tris:
            n = cross(sub(m.pos[b], m.pos[a]), sub(m.pos[c], m.pos[a]))
            for i in (a, b, c):
                acc[i] = add(acc[i], n)
    key = {}
    for i, p in enumerate(m.pos):
        k = (round(p[0], 5), round(p[1], 5), round(p[2], 5))
        key.setdefault(k, []).append(i)
    for group in key.values():
        if len(group) < 2:
            continue
        tot = (0.0, 0.0, 0.0)
        for i in group:
            tot = add(tot, acc[i])
        for i in group:
            acc[i] = tot
    m.nrm = [normalize(a) if length(a) > 1e-12 else n for a, n in zip(acc, m.nrm)]


# ---- glTF with a skin ----------------------------------------------------------------------------

def write_skinned_glb(m, cat, path):
    blob = bytearray()
    views, accessors = [], []

    def push(data, target, comp_type, count, kind, mn=None, mx=None):
        while len(blob) % 4:
            blob.append(0)
        view = {"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)}
        if target:
            view["target"] = target
        views.append(view)
        blob.extend(data)
        acc = {"bufferView": len(views) - 1, "componentType": comp_type, "count": count, "type": kind}
        if mn is not None:
            acc["min"], acc["max"] = mn, mx
        accessors.append(acc)
        return len(accessors) - 1

    nv = len(m.pos)
    lo, hi = m.bounds()
    ap = push(b"".join(struct.pack("<3f", *v) for v in m.pos), 34962, 5126, nv, "VEC3",
              [round(c, 5) for c in lo], [round(c, 5) for c in hi])
    an = push(b"".join(struct.pack("<3f", *v) for v in m.nrm), 34962, 5126, nv, "VEC3")
    au = push(b"".join(struct.pack("<2f", *v) for v in m.uv), 34962, 5126, nv, "VEC2")
    aj = push(b"".join(struct.pack("<4H", *j) for j in m.joints), 34962, 5123, nv, "VEC4")
    aw = push(b"".join(struct.pack("<4f", *w) for w in m.weights), 34962, 5126, nv, "VEC4")
    prims = []
    for tris in m.tris:
        if not tris:
            continue
        flat = [i for t in tris for i in t]
        ix = push(struct.pack(f"<{len(flat)}I", *flat), 34963, 5125, len(flat), "SCALAR")
        prims.append({"attributes": {"POSITION": ap, "NORMAL": an, "TEXCOORD_0": au, "JOINTS_0": aj, "WEIGHTS_0": aw},
                      "indices": ix, "mode": 4})
    # Inverse bind matrices: every bone rests unrotated, so each is a translation back from its joint.
    ibm = bytearray()
    for b in cat.order:
        x, y, z = cat.rest[b]
        ibm += struct.pack("<16f", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1)
    ai = push(bytes(ibm), None, 5126, len(cat.order), "MAT4")
    nodes = [{"name": cat.p["name"], "mesh": 0, "skin": 0}]
    index = {b: i + 1 for i, b in enumerate(cat.order)}
    for b in cat.order:
        node = {"name": b, "translation": list(cat.offset(b))}
        kids = [index[c] for c in cat.children[b]]
        if kids:
            node["children"] = kids
        nodes.append(node)
    doc = {
        "asset": {"version": "2.0", "generator": "tools/cats/make_cats.py"},
        "scene": 0, "scenes": [{"nodes": [0, index["Hips"]]}], "nodes": nodes,
        "meshes": [{"name": cat.p["name"], "primitives": prims}],
        "skins": [{"joints": [index[b] for b in cat.order], "inverseBindMatrices": ai, "skeleton": index["Hips"]}],
        "buffers": [{"byteLength": len(blob)}], "bufferViews": views, "accessors": accessors,
    }
    text = json.dumps(doc, separators=(",", ":")).encode("utf-8")
    text += b" " * (-len(text) % 4)
    while len(blob) % 4:
        blob.append(0)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(blob)))
        f.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
        f.write(struct.pack("<II", len(blob), 0x004E4942) + bytes(blob))


# ---- Poses and clips -----------------------------------------------------------------------------

FPS = 15
LEGS = ("FrontL", "FrontR", "BackL", "BackR")


def wave(t, period, phase=0.0):
    return math.sin(2 * math.pi * (t / period + phase))


def ramp(t, a, b):
    """0 before a, 1 after b, smooth between."""
    return smooth((t - a) / (b - a)) if b > a else float(t >= a)


def bump(t, a, b, c, d):
    """Rises over [a, b], holds, falls over [c, d]."""
    return ramp(t, a, b) * (1 - ramp(t, c, d))


def rot(pose, bone, x=0.0, y=0.0, z=0.0):
    ox, oy, oz = pose.get(bone, (0, 0, 0))
    pose[bone] = (ox + x, oy + y, oz + z)


class Poser:
    """Builds poses of one cat: start from standing, turn the body bones, then set the paws."""

    def __init__(self, cat):
        self.c = cat
        self.S = cat.s

    def new(self, dy=0.0, dz=0.0):
        h = self.c.rest["Hips"]
        return {"@Hips": (h[0], h[1] + dy, h[2] + dz)}

    def toe(self, leg, dy=0.0, dz=0.0, dx=0.0):
        t = self.c.rest_toe(leg)
        return (t[0] + dx, t[1] + dy, t[2] + dz)

    def feet(self, pose, targets=None):
        targets = targets or {}
        for leg in LEGS:
            toe, tilt = targets.get(leg, (self.toe(leg), 0.0))
            self.c.place_paw(pose, leg, toe, tilt)
        return pose

    def tail(self, pose, base=-15.0, bend=6.0, sway=0.0, t=0.0, period=3.0, lag=0.12, curl=0.0):
        for i, b in enumerate(self.c.tail):
            x = base if i == 0 else bend
            y = sway * wave(t, period, -lag * i) * (0.5 + 0.5 * i / len(self.c.tail)) + curl * (i / len(self.c.tail))
            rot(pose, b, x, y, 0)

    def gait(self, t, period, stride, lift, duty, offsets, tilt=35.0):
        targets = {}
        for leg in LEGS:
            ph = (t / period + offsets[leg]) % 1.0
            rest = self.toe(leg)
            if ph < duty:
                u = ph / duty
                z = rest[2] - stride / 2 + stride * u
                y, tl = rest[1], 0.0
            else:
                u = (ph - duty) / (1 - duty)
                z = rest[2] + stride / 2 - stride * smooth(u)
                y = rest[1] + lift * math.sin(math.pi * u)
                tl = (-tilt if leg.startswith("Front") else tilt) * math.sin(math.pi * u)
            targets[leg] = ((rest[0], y, z), tl)
        return targets


WALK = {"BackL": 0.0, "FrontL": 0.25, "BackR": 0.5, "FrontR": 0.75}
GALLOP = {"BackL": 0.0, "BackR": 0.1, "FrontL": 0.5, "FrontR": 0.62}


def pet_clips(cat):
    P = Poser(cat)
    S = cat.s
    ry = cat.ry

    def ears(pose, back=0.0, flat=0.0, flick=0.0):
        rot(pose, "EarL", back, 0, flat + flick)
        rot(pose, "EarR", back, 0, -flat)

    def idle(t):
        p = P.new(dy=0.002 * S * wave(t, 2.0))
        rot(p, "Chest", 1.2 * wave(t, 2.0))
        rot(p, "Neck", 4)
        look = -10 * bump(t, 0.6, 1.2, 1.6, 2.0) + 9 * bump(t, 2.2, 2.7, 3.3, 3.8)
        rot(p, "Head", -4 + 3 * bump(t, 2.2, 2.7, 3.3, 3.8), look, 0)
        ears(p, flick=-25 * bump(t, 3.0, 3.08, 3.12, 3.25))
        P.tail(p, base=-12, bend=7, sway=10, t=t, period=4.0)
        return P.feet(p)

    def sit_pose(p, breathe=0.0):
        rot(p, "Hips", 52)
        rot(p, "Spine", -6)
        rot(p, "Chest", -8 + breathe)
        rot(p, "Neck", -26)
        rot(p, "Head", -10)
        flat = math.radians(-90 - math.degrees(math.atan2(-0.02, -0.046)))
        return p

    def sit_feet(p):
        tilt_flat = 66
        return P.feet(p, {
            "FrontL": (P.toe("FrontL", dz=0.045 * S), 0), "FrontR": (P.toe("FrontR", dz=0.045 * S), 0),
            "BackL": (P.toe("BackL", dz=-0.075 * S, dx=-0.012 * S), tilt_flat),
            "BackR": (P.toe("BackR", dz=-0.075 * S, dx=0.012 * S), tilt_flat)})

    def sit(t):
        p = P.new(dy=-(cat.yc - 0.085 * S), dz=0.0)
        sit_pose(p, breathe=1.0 * wave(t, 2.5))
        rot(p, "Head", 0, 6 * bump(t, 1.0, 1.5, 2.2, 2.8), 0)
        P.tail(p, base=40, bend=4, curl=-110)
        return sit_feet(p)

    def lie_pose(t, head=0.0):
        p = P.new(dy=-(cat.yc - ry * 1.02), dz=0.01 * S)
        rot(p, "Chest", 0.8 * wave(t, 3.0))
        rot(p, "Neck", 18 + head)
        rot(p, "Head", -12 - head * 0.5)
        fy = 0.006 * S
        return p

    def lie_feet(p):
        return P.feet(p, {
            "FrontL": (P.toe("FrontL", dz=-0.07 * S), 55), "FrontR": (P.toe("FrontR", dz=-0.07 * S), 55),
            "BackL": (P.toe("BackL", dz=-0.09 * S, dx=-0.02 * S), 66),
            "BackR": (P.toe("BackR", dz=-0.09 * S, dx=0.02 * S), 66)})

    def lie(t):
        p = lie_pose(t)
        rot(p, "Head", 0, -8 * bump(t, 1.0, 1.6, 2.4, 3.0), 0)
        P.tail(p, base=55, bend=6, sway=6, t=t, period=4.0, curl=-60)
        return lie_feet(p)

    def sleep(t):
        p = P.new(dy=-(cat.yc - ry * 0.95), dz=0.01 * S)
        b = wave(t, 4.0)
        rot(p, "Hips", 0, 14, 0)
        rot(p, "Spine", 0.8 * b, 18, 0)
        rot(p, "Chest", 0.8 * b, 18, 0)
        rot(p, "Neck", -10, 28, 0)
        rot(p, "Head", -22, 22, 18)
        ears(p, back=10, flat=10)
        P.tail(p, base=60, bend=5, curl=-120)
        return lie_feet(p)

    def eat(t):
        p = P.new(dy=-0.012 * S)
        rot(p, "Hips", -6)
        rot(p, "Neck", -42 + 2 * wave(t, 0.75))
        rot(p, "Head", -18 + 3 * wave(t, 0.375))
        rot(p, "Jaw", -6 - 6 * wave(t, 0.375))
        P.tail(p, base=-10, bend=8, sway=6, t=t, period=1.5)
        return P.feet(p, {"FrontL": (P.toe("FrontL", dz=0.01 * S, dx=-0.006 * S), 0),
                          "FrontR": (P.toe("FrontR", dz=0.01 * S, dx=0.006 * S), 0)})

    def meow(t):
        p = P.new()
        k = bump(t, 0.1, 0.3, 0.7, 0.95)
        rot(p, "Neck", 4 + 8 * k)
        rot(p, "Head", -4 + 12 * k)
        rot(p, "Jaw", -28 * bump(t, 0.25, 0.4, 0.6, 0.8))
        ears(p, back=-8 * k)
        P.tail(p, base=-25, bend=6, sway=6, t=t, period=2.0)
        return P.feet(p)

    def purr(t):
        p = P.new(dy=-0.006 * S)
        rot(p, "Chest", 0.6 * wave(t, 0.4))
        rot(p, "Neck", 6)
        rot(p, "Head", 10, 0, 10 * bump(t, 0.3, 0.9, 1.7, 2.3))
        ears(p, back=6)
        P.tail(p, base=-40, bend=9, sway=4, t=t, period=2.4, curl=20)
        # kneading: the front paws tread in turn
        kl = max(0.0, wave(t, 0.8))
        kr = max(0.0, wave(t, 0.8, 0.5))
        return P.feet(p, {"FrontL": (P.toe("FrontL", dy=0.022 * S * kl, dz=-0.01 * S * kl), -20 * kl),
                          "FrontR": (P.toe("FrontR", dy=0.022 * S * kr, dz=-0.01 * S * kr), -20 * kr)})

    def sulk(t):
        p = P.new(dy=-0.018 * S)
        k = bump(t, 0.0, 0.3, 1.6, 2.0)
        rot(p, "Hips", -3 * k)
        rot(p, "Neck", -18 * k)
        rot(p, "Head", -8 * k, -10 * k, 0)
        ears(p, back=40 * k, flat=38 * k)
        rot(p, "EarR", 0, 0, -38 * k - (38 * k) * 0)
        P.tail(p, base=40, bend=5, sway=25 * k, t=t, period=0.5)
        return P.feet(p)

    def pounce(t):
        crouch = bump(t, 0.0, 0.25, 0.62, 0.72)
        leap = bump(t, 0.62, 0.75, 0.9, 1.05)
        land = bump(t, 0.9, 1.0, 1.2, 1.4)
        p = P.new(dy=-0.055 * S * crouch + 0.02 * S * leap - 0.03 * S * land, dz=-0.02 * S * leap)
        rot(p, "Hips", 15 * leap - 6 * land, 7 * crouch * wave(t, 0.22), 0)
        rot(p, "Chest", -8 * crouch)
        rot(p, "Neck", -8 * crouch + 6 * leap - 10 * land)
        rot(p, "Head", 8 * crouch - 8 * leap - 10 * land)
        ears(p, back=-10 * crouch)
        P.tail(p, base=30 * crouch - 20 * leap + 10, bend=4, sway=18 * crouch, t=t, period=0.3)
        fz = -0.16 * S * leap - 0.08 * S * land
        fy = 0.09 * S * leap
        return P.feet(p, {
            "FrontL": (P.toe("FrontL", dy=fy, dz=fz + 0.03 * S * crouch), -50 * leap),
            "FrontR": (P.toe("FrontR", dy=fy, dz=fz + 0.03 * S * crouch), -50 * leap),
            "BackL": (P.toe("BackL", dz=0.07 * S * leap - 0.02 * S * crouch), 30 * leap),
            "BackR": (P.toe("BackR", dz=0.07 * S * leap - 0.02 * S * crouch), 30 * leap)})

    def look_up(t):
        p = P.new()
        k = bump(t, 0.1, 0.5, 1.1, 1.5)
        rot(p, "Neck", 4 + 22 * k)
        rot(p, "Head", -4 + 22 * k)
        ears(p, back=-10 * k)
        P.tail(p, base=-18, bend=7, sway=8, t=t, period=1.6)
        return P.feet(p)

    def walk(t, period=0.8):
        p = P.new(dy=0.004 * S * wave(t, period / 2))
        rot(p, "Spine", 0, 3 * wave(t, period), 0)
        rot(p, "Chest", 0, -3 * wave(t, period), 0)
        rot(p, "Neck", 2)
        rot(p, "Head", -2 + 1.5 * wave(t, period / 2, 0.25), -3 * wave(t, period), 0)
        P.tail(p, base=-55, bend=9, sway=8, t=t, period=period * 2)
        return P.feet(p, P.gait(t, period, 0.24 * S, 0.032 * S, 0.62, WALK))

    def run(t, period=0.36):
        flex = wave(t, period, 0.1)
        p = P.new(dy=0.012 * S * wave(t, period, 0.25) - 0.01 * S)
        rot(p, "Hips", -7 * flex)
        rot(p, "Spine", 9 * flex)
        rot(p, "Chest", -6 * flex)
        rot(p, "Neck", -6 + 4 * flex)
        rot(p, "Head", 2 - 4 * flex)
        ears(p, back=20)
        P.tail(p, base=-10, bend=2, sway=4, t=t, period=period)
        return P.feet(p, P.gait(t, period, 0.38 * S, 0.05 * S, 0.38, GALLOP, tilt=50))

    def take_off(t):
        c = bump(t, 0.0, 0.15, 0.2, 0.3)
        e = ramp(t, 0.18, 0.3)
        p = P.new(dy=-0.045 * S * c + 0.02 * S * e)
        rot(p, "Hips", -6 * c + 16 * e)
        rot(p, "Neck", 8 * c)
        rot(p, "Head", -6 * c - 8 * e)
        P.tail(p, base=-10 + 20 * c, bend=3)
        return P.feet(p, {
            "FrontL": (P.toe("FrontL", dy=0.06 * S * e, dz=-0.03 * S * e), -40 * e),
            "FrontR": (P.toe("FrontR", dy=0.06 * S * e, dz=-0.03 * S * e), -40 * e),
            "BackL": (P.toe("BackL", dz=0.05 * S * e), 35 * e), "BackR": (P.toe("BackR", dz=0.05 * S * e), 35 * e)})

    def air(t):
        p = P.new(dy=0.02 * S)
        rot(p, "Hips", 6 + 1.5 * wave(t, 0.6))
        rot(p, "Head", -8)
        ears(p, back=15)
        P.tail(p, base=-14, bend=1, sway=5, t=t, period=0.6)
        return P.feet(p, {
            "FrontL": (P.toe("FrontL", dy=0.07 * S, dz=-0.08 * S), -30), "FrontR": (P.toe("FrontR", dy=0.06 * S, dz=-0.07 * S), -30),
            "BackL": (P.toe("BackL", dy=0.04 * S, dz=0.09 * S), 40), "BackR": (P.toe("BackR", dy=0.045 * S, dz=0.085 * S), 40)})

    def land(t):
        a = 1 - ramp(t, 0.0, 0.12)
        c = bump(t, 0.06, 0.14, 0.2, 0.4)
        p = P.new(dy=-0.04 * S * c)
        rot(p, "Hips", -10 * a - 4 * c)
        rot(p, "Neck", 6 * c)
        rot(p, "Head", -4 * c)
        P.tail(p, base=-14 + 10 * c, bend=4)
        return P.feet(p, {
            "FrontL": (P.toe("FrontL", dz=-0.04 * S * a), -20 * a), "FrontR": (P.toe("FrontR", dz=-0.04 * S * a), -20 * a),
            "BackL": (P.toe("BackL", dy=0.03 * S * a, dz=0.05 * S * a), 30 * a),
            "BackR": (P.toe("BackR", dy=0.03 * S * a, dz=0.05 * S * a), 30 * a)})

    return {
        "Idle": (4.0, True, idle), "Walk": (0.8, True, walk), "Run": (0.36, True, run),
        "JumpTakeOff": (0.3, False, take_off), "JumpAir": (0.6, True, air), "JumpLand": (0.4, False, land),
        "Sit": (3.0, True, sit), "Lie": (4.0, True, lie), "Sleep": (4.0, True, sleep), "Eat": (1.5, True, eat),
        "Meow": (1.0, False, meow), "Purr": (2.4, False, purr), "Sulk": (2.0, False, sulk),
        "Pounce": (1.4, False, pounce), "LookUp": (1.6, False, look_up),
    }


def enemy_clips(cat):
    P = Poser(cat)
    S = cat.s

    def ears(pose, back=0.0, flat=0.0):
        rot(pose, "EarL", back, 0, flat)
        rot(pose, "EarR", back, 0, -flat)

    def idle(t):
        p = P.new(dy=0.002 * S * wave(t, 3.0))
        rot(p, "Chest", 1.0 * wave(t, 3.0))
        rot(p, "Neck", -10)
        rot(p, "Head", 6, 8 * bump(t, 0.8, 1.3, 1.9, 2.5), 0)
        P.tail(p, base=10, bend=5, sway=12, t=t, period=3.0)
        return P.feet(p)

    def prowl(t, period=1.1):
        p = P.new(dy=-0.022 * S + 0.003 * S * wave(t, period / 2))
        rot(p, "Spine", 0, 3 * wave(t, period), 0)
        rot(p, "Chest", 0, -3 * wave(t, period), 0)
        rot(p, "Neck", -22)
        rot(p, "Head", 14 + 2 * wave(t, period / 2), -4 * wave(t, period), 0)
        ears(p, back=10)
        P.tail(p, base=18, bend=3, sway=10, t=t, period=period * 2)
        return P.feet(p, P.gait(t, period, 0.22 * S, 0.03 * S, 0.66, WALK))

    def run(t, period=0.4):
        flex = wave(t, period, 0.1)
        p = P.new(dy=0.014 * S * wave(t, period, 0.25) - 0.012 * S)
        rot(p, "Hips", -8 * flex)
        rot(p, "Spine", 11 * flex)
        rot(p, "Chest", -7 * flex)
        rot(p, "Neck", -12 + 4 * flex)
        rot(p, "Head", 8 - 4 * flex)
        ears(p, back=30, flat=10)
        P.tail(p, base=-5, bend=2, sway=5, t=t, period=period)
        return P.feet(p, P.gait(t, period, 0.4 * S, 0.05 * S, 0.36, GALLOP, tilt=50))

    def attack(t):
        c = bump(t, 0.0, 0.2, 0.25, 0.32)
        leap = bump(t, 0.25, 0.38, 0.5, 0.7)
        back = ramp(t, 0.6, 0.9)
        p = P.new(dy=-0.04 * S * c + 0.05 * S * leap, dz=-0.03 * S * leap)
        rot(p, "Hips", -4 * c + 24 * leap)
        rot(p, "Chest", -6 * leap)
        rot(p, "Neck", -10 * c - 12 * leap + 0 * back)
        rot(p, "Head", 10 * c - 6 * leap)
        rot(p, "Jaw", -38 * bump(t, 0.2, 0.32, 0.55, 0.75))
        ears(p, back=45 * (c + leap), flat=30 * (c + leap))
        P.tail(p, base=20 - 30 * leap, bend=2, sway=10 * c, t=t, period=0.3)
        return P.feet(p, {
            "FrontL": (P.toe("FrontL", dy=0.16 * S * leap, dz=-0.13 * S * leap), -70 * leap),
            "FrontR": (P.toe("FrontR", dy=0.14 * S * leap, dz=-0.12 * S * leap), -70 * leap),
            "BackL": (P.toe("BackL", dz=0.05 * S * leap - 0.02 * S * c), 25 * leap),
            "BackR": (P.toe("BackR", dz=0.05 * S * leap - 0.02 * S * c), 25 * leap)})

    def sniff(t):
        k = bump(t, 0.0, 0.4, 1.6, 2.0)
        p = P.new(dy=-0.02 * S * k)
        rot(p, "Hips", -6 * k)
        rot(p, "Neck", -10 - 38 * k, 12 * k * wave(t, 2.0), 0)
        rot(p, "Head", 6 - 16 * k + 4 * k * wave(t, 0.3))
        ears(p, back=-5 * k)
        P.tail(p, base=15, bend=4, sway=8, t=t, period=2.0)
        return P.feet(p, {"FrontL": (P.toe("FrontL", dz=0.02 * S * k), 0), "FrontR": (P.toe("FrontR", dz=0.02 * S * k), 0)})

    def look_around(t):
        y = 38 * bump(t, 0.2, 0.8, 1.2, 1.6) - 38 * bump(t, 1.5, 2.1, 2.5, 2.95)
        p = P.new()
        rot(p, "Chest", 0, y * 0.25, 0)
        rot(p, "Neck", -6, y * 0.45, 0)
        rot(p, "Head", 6 + 4 * abs(y) / 38, y * 0.45, 0)
        ears(p, back=-8)
        P.tail(p, base=10, bend=5, sway=10, t=t, period=3.0)
        return P.feet(p)

    def hiss(t):
        k = bump(t, 0.0, 0.25, 1.25, 1.6)
        p = P.new(dy=0.018 * S * k, dz=0.01 * S * k)
        rot(p, "Hips", 20 * k)
        rot(p, "Spine", -6 * k)
        rot(p, "Chest", -26 * k)
        rot(p, "Neck", -6 * k)
        rot(p, "Head", 14 * k)
        rot(p, "Jaw", -36 * bump(t, 0.2, 0.35, 1.1, 1.35))
        ears(p, back=55 * k, flat=45 * k)
        P.tail(p, base=10 - 80 * k, bend=8 * k + 3, sway=4 * k, t=t, period=0.25)
        return P.feet(p)

    def sit_asleep(t):
        p = P.new(dy=-(cat.yc - 0.085 * S))
        b = wave(t, 4.0)
        rot(p, "Hips", 50)
        rot(p, "Spine", -6)
        rot(p, "Chest", -8 + 0.8 * b)
        rot(p, "Neck", -58)
        rot(p, "Head", -12 + 1.5 * b)
        ears(p, back=12, flat=8)
        P.tail(p, base=40, bend=4, curl=-110)
        return P.feet(p, {
            "FrontL": (P.toe("FrontL", dz=0.045 * S), 0), "FrontR": (P.toe("FrontR", dz=0.045 * S), 0),
            "BackL": (P.toe("BackL", dz=-0.075 * S, dx=-0.012 * S), 66),
            "BackR": (P.toe("BackR", dz=-0.075 * S, dx=0.012 * S), 66)})

    def wake_stretch(t):
        # From sitting asleep: lift the head, stand, bow with the front legs forward, yawn, then
        # stretch each hind leg back and stand.
        if t < 1.0:
            a = sit_asleep(0.0)
            b = idle(0.0)
            up = ramp(t, 0.3, 1.0)
            head = ramp(t, 0.0, 0.4)
            pose = blend_pose(a, b, up)
            rot(pose, "Neck", 40 * head * (1 - up))
            return pose
        bow = bump(t, 1.1, 1.5, 2.0, 2.3)
        leg = bump(t, 2.1, 2.35, 2.55, 2.8)
        p = P.new(dy=-0.03 * S * bow)
        rot(p, "Hips", -24 * bow)
        rot(p, "Chest", 6 * bow)
        rot(p, "Neck", 10 * bow)
        rot(p, "Head", 8 * bow + 10 * bump(t, 1.4, 1.55, 1.8, 1.95))
        rot(p, "Jaw", -40 * bump(t, 1.4, 1.55, 1.8, 1.95))
        ears(p, back=20 * bow)
        P.tail(p, base=-40 * bow + 10, bend=6, sway=6, t=t, period=2.0)
        return P.feet(p, {
            "FrontL": (P.toe("FrontL", dz=-0.12 * S * bow), 40 * bow), "FrontR": (P.toe("FrontR", dz=-0.12 * S * bow), 40 * bow),
            "BackL": (P.toe("BackL", dy=0.03 * S * leg, dz=0.13 * S * leg), 50 * leg)})

    def greet(t):
        k = bump(t, 0.2, 0.6, 1.4, 1.9)
        p = P.new()
        rot(p, "Neck", -4 - 8 * bump(t, 0.6, 0.9, 1.0, 1.3))
        rot(p, "Head", 6, 0, 16 * k)
        ears(p, back=-8 * k)
        P.tail(p, base=-60 * k + 10, bend=8 + 6 * k, sway=6, t=t, period=2.0)
        return P.feet(p)

    return {
        "Idle": (3.0, True, idle), "Prowl": (1.1, True, prowl), "Run": (0.4, True, run),
        "Attack": (0.9, False, attack), "Sniff": (2.0, False, sniff), "LookAround": (3.0, False, look_around),
        "Hiss": (1.6, False, hiss), "Asleep": (4.0, True, sit_asleep), "WakeStretch": (3.0, False, wake_stretch),
        "Greet": (2.0, False, greet),
    }


def blend_pose(a, b, t):
    out = {}
    for k in set(a) | set(b):
        va = a.get(k, (0, 0, 0)) if k != "@Hips" else a["@Hips"]
        vb = b.get(k, (0, 0, 0)) if k != "@Hips" else b["@Hips"]
        out[k] = lerp3(va, vb, t)
    return out


def bone_paths(cat):
    paths = {}
    for b in cat.order:
        p = cat.parent[b]
        paths[b] = b if p is None else paths[p] + "/" + b
    return paths


def make_clip(cat, length, loop, fn):
    """Samples a pose function into curves: a rotation curve for every bone and the hips' position;
    a curve that never changes keeps one key."""
    paths = bone_paths(cat)
    n = max(2, int(round(length * FPS)) + 1)
    times = [length * i / (n - 1) for i in range(n)]
    poses = [fn(t if not (loop and i == n - 1) else 0.0) for i, t in enumerate(times)]
    curves = []

    def keys_of(values):
        rounded = [[round(v, 2) for v in val] for val in values]
        if all(r == rounded[0] for r in rounded):
            return [[0, rounded[0]]]
        return [[round(t, 4), r] for t, r in zip(times, rounded)]

    hips = [pp["@Hips"] for pp in poses]
    curves.append({"path": paths["Hips"], "property": "position",
                   "keys": [[k[0], [round(v, 4) for v in k[1]]] for k in
                            ([[0, hips[0]]] if all(h == hips[0] for h in hips) else list(zip(times, hips)))]})
    for b in cat.order:
        curves.append({"path": paths[b], "property": "rotation", "keys": keys_of([pp.get(b, (0, 0, 0)) for pp in poses])})
    return {"length": length, "curves": curves}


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

HEADERS = {
    "pet_cat": ("The pet cat, written by tools/cats/make_cats.py (do not edit: change the generator and run it).\n"
                "// The clips turn the bones of templates/cats/pet_cat_body.json; none of them moves the root."),
    "enemy_cat": ("The hostile cat, written by tools/cats/make_cats.py (do not edit: change the generator and run it).\n"
                  "// The clips turn the bones of templates/cats/enemy_cat_body.json; none of them moves the root.\n"
                  "// Waking: clear Asleep (and set Wake); the cat stretches, then stands."),
}


def compact(obj, indent=0):
    """JSON with one key frame list per line, so the files stay readable and diffable."""
    return json.dumps(obj, separators=(", ", ": "))


def write_controller(cat, clips, spec, path):
    states = []
    for name, (length, loop, fn) in clips.items():
        states.append({"name": name, "loop": loop, "clip": make_clip(cat, length, loop, fn)})
    doc = {"parameters": spec["parameters"], "defaultState": "Idle", "states": states,
           "transitions": spec["transitions"]}
    lines = ["// " + HEADERS[cat.p["name"]], "{", '  "parameters": ' + compact(doc["parameters"]) + ",",
             '  "defaultState": "Idle",', '  "states": [']
    for i, s in enumerate(states):
        lines.append('    { "name": "%s", "loop": %s, "clip": { "length": %s, "curves": [' %
                     (s["name"], "true" if s["loop"] else "false", s["clip"]["length"]))
        cs = s["clip"]["curves"]
        for j, c in enumerate(cs):
            lines.append("        " + compact(c) + ("," if j < len(cs) - 1 else ""))
        lines.append("    ] } }" + ("," if i < len(states) - 1 else ""))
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


DRESSERS = {"pet": [], "enemy": []}

MATERIALS = {
    # Fur: the type's two tones are the colour and the texture's streaks (procedural "fur").
    "black_fur": {"color": "#262428", "texture": "procedural:fur", "tiling": [6, 6], "smoothness": 0.35},
    "white_fur": {"color": "#ece6dc", "texture": "procedural:fur", "tiling": [6, 6], "smoothness": 0.3},
    "enemy_black_fur": {"color": "#1a181b", "texture": "procedural:fur", "tiling": [5, 5], "smoothness": 0.25},
    "enemy_white_fur": {"color": "#b9b4ab", "texture": "procedural:fur", "tiling": [5, 5], "smoothness": 0.2},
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
    for kind, params, clips, spec in (("pet", PET, pet_clips, PET_CONTROLLER), ("enemy", ENEMY, enemy_clips, ENEMY_CONTROLLER)):
        cat = Cat(params)
        mesh = build_mesh(cat)
        name = params["name"]
        write_skinned_glb(mesh, cat, os.path.join(root, "models", "cats", f"{name}.glb"))
        write_controller(cat, clips(cat), spec, os.path.join(root, "animation", f"{name}.controller.json"))
        write_template(cat, kind, os.path.join(root, "templates", "cats", f"{name}_body.json"))
        print(f"{name}: {len(mesh.pos)} vertices, {mesh.triangle_count()} triangles, {len(cat.order)} bones")
    for name, m in MATERIALS.items():
        with open(os.path.join(root, "materials", "cats", f"{name}.json"), "w", encoding="utf-8") as f:
            f.write(json.dumps(m, indent=1) + "\n")


if __name__ == "__main__":
    main()
