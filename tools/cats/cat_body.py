"""The cats' bodies: the skeleton of each set of proportions, the lofted fur mesh with its eyes,
nose, mouth and inner ears, the weights that tie it to the bones, a two-bone leg solver for the
poses, and the skinned .glb writer. Used by make_cats.py."""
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
    "tail": 1.0, "tail_girth": 1.0, "neck": 1.0, "muzzle": 0.8, "arch": 0.0,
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
        self.leg_h = 0.182 * lg * s          # height of the shoulder and hip joints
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
        self.head_c = (0, yc + (0.03 + 0.05 * nk) * S, (-0.128 - 0.036 * nk) * S)
        hc = self.head_c
        bone("Head", "Neck", (0, hc[1] - 0.012 * S, hc[2] + 0.02 * S))
        hs = S * p["head"]
        bone("Jaw", "Head", (0, hc[1] - 0.022 * hs, hc[2] - 0.012 * hs))
        ear_y = hc[1] + 0.028 * hs
        bone("EarL", "Head", (-0.029 * hs, ear_y, hc[2] + 0.004 * hs))
        bone("EarR", "Head", (0.029 * hs, ear_y, hc[2] + 0.004 * hs))
        self.legs = {}
        lh = self.leg_h
        for side, x in (("L", -1), ("R", 1)):
            fx = 0.027 * S * x * (0.6 + 0.4 * p["girth"])
            root = (fx, lh + 0.005 * S, -0.085 * S)
            elbow = (fx, lh - 0.45 * lh + 0.004 * S, -0.076 * S)
            wrist = (fx, 0.03 * S, -0.084 * S)
            toe = (fx, 0.006 * S, -0.108 * S)
            bone("FrontLegUpper" + side, "Chest", root)
            bone("FrontLegLower" + side, "FrontLegUpper" + side, elbow)
            bone("FrontPaw" + side, "FrontLegLower" + side, wrist, toe)
            self.legs["Front" + side] = ("Chest", "FrontLegUpper" + side, "FrontLegLower" + side, "FrontPaw" + side,
                                          toe, False)
            bx = 0.031 * S * x * (0.6 + 0.4 * p["girth"])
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
            drop = (-0.55, -0.55, -0.4, -0.2, 0.05, 0.3)[i]
            nxt = (0, pos[1] + seg * drop, pos[2] + seg * math.sqrt(1 - drop * drop))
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
    """A mesh with four joints and weights a vertex (filled in once the mesh is built)."""

    def __init__(self):
        super().__init__(3)
        self.joints, self.weights = [], []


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
        (0.186, 0.004, 0.0, 0.0, 0.0),
        (0.183, 0.004, 0.45, 0.45, 0.42),
        (0.172, 0.004, 0.78, 0.78, 0.76),
        (0.150, 0.002, 0.95, 0.95, 0.95),
        (0.115, 0.000, 1.02, 0.99, 1.0),
        (0.075, 0.000, 0.98, 0.98, 0.85 * bl + 0.08),
        (0.035, 0.002, 0.94, 1.00, 0.78 * bl + 0.12),
        (0.000, 0.003, 0.96, 1.00, 0.86 * bl + 0.14),
        (-0.040, 0.002, 1.02, 0.98, 1.12),
        (-0.075, 0.000, 1.02, 0.95, 1.2),
        (-0.102, 0.006, 0.92, 0.92, 1.08),
        (-0.122, 0.020, 0.76, 0.78, 0.82),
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
        (0.038, 0.004, 0.0, 0.0, 0.0),
        (0.035, 0.004, 0.020, 0.019, 0.017),
        (0.026, 0.004, 0.038, 0.033, 0.030),
        (0.012, 0.003, 0.048, 0.038, 0.033),
        (-0.002, 0.001, 0.051, 0.037, 0.031),
        (-0.014, -0.002, 0.048, 0.034, 0.026),
        (-0.022, -0.007, 0.038 * (0.8 + 0.2 / mz), 0.024, 0.018),
        (-0.026 - 0.008 * mz, -0.010, 0.026, 0.019, 0.011),
        (-0.026 - 0.015 * mz, -0.011, 0.019, 0.014, 0.008),
        (-0.026 - 0.019 * mz, -0.011, 0.0, 0.0, 0.0),
    ]
    pts, radii = [], []
    for z, dy, w, t, b in hprof:
        pts.append((0, hc[1] + dy * hs, hc[2] + z * hs))
        radii.append((max(w * hs, 1e-4), max(t * hs, 1e-4), max(b * hs, 1e-4)))
    f = loft(m, path_rings(pts, radii), 18, SLOT_FUR)
    parts.append((f, "Head"))
    # Chin: a small loft under the muzzle, weighted to the jaw.
    cprof = [(-0.004, 0.0, 0.0, 0.0), (-0.010, 0.017, 0.007, 0.009), (-0.022, 0.015, 0.006, 0.008),
             (-0.031 - 0.008 * mz, 0.009, 0.004, 0.005), (-0.034 - 0.010 * mz, 0.0, 0.0, 0.0)]
    pts = [(0, hc[1] - 0.022 * hs, hc[2] + z * hs) for z, _, _, _ in cprof]
    radii = [(max(w * hs, 1e-4), max(t * hs, 1e-4), max(b * hs, 1e-4)) for _, w, t, b in cprof]
    f = loft(m, path_rings(pts, radii), 10, SLOT_FUR)
    parts.append((f, "Jaw"))
    # The mouth's inside, the nose, the inner ears: the darker skin.
    f = sphere(m, (0, hc[1] - 0.016 * hs, hc[2] - 0.02 * hs), 0.014 * hs, SLOT_SKIN, 8, (0.8, 0.4, 1.2))
    parts.append((f, "Head"))
    nose_z = hc[2] + (-0.026 - 0.0185 * mz) * hs
    f = sphere(m, (0, hc[1] + 0.002 * hs, nose_z + 0.001 * hs), 0.0068 * hs, SLOT_SKIN, 8, (1.2, 0.8, 0.8))
    parts.append((f, "Head"))
    # Eyes: almond spheres set into the face where its surface passes their place, so they bulge
    # out of the fur by a third of their size, looking forward and a little out.
    er = 0.0125 * hs
    ex, ey = 0.0215 * hs, hc[1] + 0.009 * hs
    surface_z = hc[2]
    for z, dy, w, t, b in hprof:
        if w <= 0:
            continue
        cy = hc[1] + dy * hs
        hh = (t if ey >= cy else b) * hs
        if (ex / (w * hs)) ** 2 + ((ey - cy) / hh) ** 2 <= 1:
            surface_z = min(surface_z, hc[2] + z * hs)
    for x in (1, -1):
        c = (x * ex, ey, surface_z - er * 0.25)
        f = sphere(m, c, er, SLOT_EYES, 12, (0.95, 0.75, 0.8))
        parts.append((f, "Head"))
        # the pupil: a slit on the front of the eye
        f = sphere(m, add(c, (x * 0.12 * er, 0, -0.62 * er)), er, SLOT_SKIN, 8, (0.2, 0.62, 0.2))
        parts.append((f, "Head"))
    # Ears: flattened cones leaning out, with their inner skin.
    ek = p["ear"]
    for side, x in (("L", -1), ("R", 1)):
        base = cat.rest["Ear" + side]
        tip = add(base, (x * 0.010 * hs * ek, 0.036 * hs * ek, 0.006 * hs))
        pts = [lerp3(base, tip, t) for t in (0.0, 0.0, 0.45, 0.8, 1.0)]
        pts[0] = add(base, (0, -0.008 * hs, 0))
        w = 0.021 * hs * ek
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
        top = add(j0, (0, 0.045 * S, 0.012 * S * (1 if back else -1)))
        if back:
            r0, r1, r2, r3 = 0.046, 0.024, 0.0125, 0.0145
        else:
            r0, r1, r2, r3 = 0.030, 0.0185, 0.012, 0.0145
        g = 0.75 + 0.25 * p["girth"]
        mid_paw = lerp3(j2, toe, 0.55)
        pts = [top, j0, lerp3(j0, j1, 0.55), j1, lerp3(j1, j2, 0.5), j2, add(mid_paw, (0, 0.002 * S, 0)),
               add(toe, (0, 0.002 * S, 0)), add(toe, (0, 0.0025 * S, -0.006 * S if not back else -0.006 * S))]
        sr = S * g
        radii = [(r0 * sr * 0.4, r0 * sr * 0.5, r0 * sr * 0.5), (r0 * sr * 0.72, r0 * sr * 1.05, r0 * sr * 1.15),
                 (lerp(r0, r1, 0.6) * sr * 0.8, lerp(r0, r1, 0.6) * sr * 1.1, lerp(r0, r1, 0.6) * sr * 1.1),
                 (r1 * sr, r1 * sr, r1 * sr), (lerp(r1, r2, 0.6) * sr, lerp(r1, r2, 0.6) * sr, lerp(r1, r2, 0.6) * sr),
                 (r2 * sr, r2 * sr, r2 * sr), (r3 * sr * 1.1, r3 * sr * 0.75, r3 * sr * 0.6),
                 (r3 * sr * 0.95, r3 * sr * 0.55, r3 * sr * 0.45), (1e-4, 1e-4, 1e-4)]
        rings = path_rings(pts, radii, up_hint=(0, 0, -1 if not back else 1))
        f = loft(m, rings, 12, SLOT_FUR)
        parts.append((f, [parent, upper, lower, paw]))

    # The tail: a tapering tube through its bones.
    tp = [cat.rest[b] for b in cat.tail] + [cat.tail_end]
    tp = [add(cat.rest["Tail1"], (0, 0.004 * S, -0.012 * S))] + tp
    tg = p["tail_girth"] * S
    radii = []
    for i in range(len(tp)):
        r = lerp(0.016, 0.0085, (i / (len(tp) - 1)) ** 0.8) * tg
        radii.append((r, r, r))
    radii[-1] = (0.0055 * tg, 0.0055 * tg, 0.0055 * tg)
    tip = tp[-1]
    tp.append(add(tip, mul(normalize(sub(tip, tp[-2])), 0.008 * tg)))
    radii.append((0.0, 0.0, 0.0))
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
            # Weights under a twentieth do not show; dropping them keeps the skinning cheap.
            total = sum(w for w, _ in ws)
            ws = [(w, b) for w, b in ws if w >= 0.05 * total]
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

    # Each material slot gets its own run of vertices (the engine reads every primitive's
    # vertices anew, so shared accessors would be copied once per slot).
    prims = []
    for tris in m.tris:
        if not tris:
            continue
        order, remap = [], {}
        for t in tris:
            for i in t:
                if i not in remap:
                    remap[i] = len(order)
                    order.append(i)
        nv = len(order)
        pos = [m.pos[i] for i in order]
        lo = [min(p[k] for p in pos) for k in range(3)]
        hi = [max(p[k] for p in pos) for k in range(3)]
        ap = push(b"".join(struct.pack("<3f", *v) for v in pos), 34962, 5126, nv, "VEC3",
                  [round(c, 5) for c in lo], [round(c, 5) for c in hi])
        an = push(b"".join(struct.pack("<3f", *m.nrm[i]) for i in order), 34962, 5126, nv, "VEC3")
        au = push(b"".join(struct.pack("<2f", *m.uv[i]) for i in order), 34962, 5126, nv, "VEC2")
        aj = push(b"".join(struct.pack("<4H", *m.joints[i]) for i in order), 34962, 5123, nv, "VEC4")
        aw = push(b"".join(struct.pack("<4f", *m.weights[i]) for i in order), 34962, 5126, nv, "VEC4")
        flat = [remap[i] for t in tris for i in t]
        ix = push(struct.pack(f"<{len(flat)}H", *flat), 34963, 5123, len(flat), "SCALAR")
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
