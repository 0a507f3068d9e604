"""A small library of generated meshes for the house: bevelled and rounded boxes, lathed shapes
(bowls, bottles, vases, lamp shades), profiles swept along a path (frames, mouldings, skirting),
cloth drapes (curtains, bed covers), with normals and UVs, written out as glTF 2.0.

A Mesh holds one list of vertices and one triangle list per material slot; the slots become the
glTF primitives, in order, which the engine reads as sub-meshes (MeshRenderer._materials lists a
material per slot). UVs are in metres, so the procedural textures keep their scale on every prop.
"""
import base64
import json
import math
import struct


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _norm(v):
    n = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (0.0, 1.0, 0.0) if n < 1e-12 else (v[0] / n, v[1] / n, v[2] / n)


def _rot_y(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (c * p[0] + s * p[2], p[1], -s * p[0] + c * p[2])


def _rot_x(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0], c * p[1] - s * p[2], s * p[1] + c * p[2])


def _rot_z(p, deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (c * p[0] - s * p[1], s * p[0] + c * p[1], p[2])


class Mesh:
    def __init__(self, slots=1):
        self.pos, self.nrm, self.uv = [], [], []
        self.tris = [[] for _ in range(slots)]

    def vertex(self, p, n, uv):
        self.pos.append(tuple(float(c) for c in p))
        self.nrm.append(_norm(n))
        self.uv.append((float(uv[0]), float(uv[1])))
        return len(self.pos) - 1

    def tri(self, a, b, c, slot=0):
        while len(self.tris) <= slot:
            self.tris.append([])
        self.tris[slot].append((a, b, c))

    def quad(self, a, b, c, d, slot=0):
        self.tri(a, b, c, slot)
        self.tri(a, c, d, slot)

    def triangle_count(self):
        return sum(len(t) for t in self.tris)

    def add(self, other, offset=(0, 0, 0), yaw=0.0, pitch=0.0, roll=0.0, scale=(1, 1, 1), slot=None):
        """Copies another mesh in, scaled, rotated (roll about z, pitch about x, yaw about y, in
        that order) and moved; all its slots go to `slot` when it is a number, slot i to slot[i]
        when it is a list."""
        base = len(self.pos)
        inv = (1 / scale[0], 1 / scale[1], 1 / scale[2])
        for p, n, uv in zip(other.pos, other.nrm, other.uv):
            q = (p[0] * scale[0], p[1] * scale[1], p[2] * scale[2])
            m = (n[0] * inv[0], n[1] * inv[1], n[2] * inv[2])
            q, m = _rot_y(_rot_x(_rot_z(q, roll), pitch), yaw), _rot_y(_rot_x(_rot_z(m, roll), pitch), yaw)
            self.vertex((q[0] + offset[0], q[1] + offset[1], q[2] + offset[2]), m, uv)
        for s, tris in enumerate(other.tris):
            target = s if slot is None else slot[min(s, len(slot) - 1)] if isinstance(slot, list) else slot
            while len(self.tris) <= target:
                self.tris.append([])
            self.tris[target].extend((a + base, b + base, c + base) for a, b, c in tris)
        return self

    def bounds(self):
        lo = [min(p[i] for p in self.pos) for i in range(3)]
        hi = [max(p[i] for p in self.pos) for i in range(3)]
        return lo, hi


def _axis_samples(half, r, seg):
    """Coordinates along one axis of a rounded box's face: the rounding zones get `seg` steps each."""
    inner = half - r
    if r <= 1e-6 or seg < 1:
        return [-half, half]
    left = [-inner - r * (1 - k / seg) for k in range(seg)]
    right = [inner + r * k / seg for k in range(1, seg + 1)]
    return left + ([-inner, inner] if inner > 1e-6 else [0.0]) + right if inner > 1e-6 else left + [0.0] + right


def rounded_box(size, radius=0.02, seg=2, slot=0, slots=1):
    """A box centred on the origin with its edges and corners rounded to `radius` (seg=1 gives a
    bevel); each face is a grid pushed out on to the rounded shape."""
    m = Mesh(slots)
    h = [s / 2 for s in size]
    r = min(radius, *h)
    inner = [hi - r for hi in h]
    samples = [_axis_samples(h[i], r, seg) for i in range(3)]
    for axis in range(3):
        u_axis, v_axis = (axis + 1) % 3, (axis + 2) % 3
        for sign in (-1, 1):
            us, vs = samples[u_axis], samples[v_axis]
            idx = []
            for v in vs:
                row = []
                for u in us:
                    p = [0.0, 0.0, 0.0]
                    p[axis], p[u_axis], p[v_axis] = sign * h[axis], u, v
                    c = [max(-inner[i], min(inner[i], p[i])) for i in range(3)]
                    d = _norm(_sub(p, c))
                    q = [c[i] + d[i] * r for i in range(3)] if r > 0 else p
                    if r <= 0:
                        d = [0, 0, 0]
                        d[axis] = sign
                    row.append(m.vertex(q, d, (u, v)))
                idx.append(row)
            for j in range(len(vs) - 1):
                for i in range(len(us) - 1):
                    a, b, c, e = idx[j][i], idx[j][i + 1], idx[j + 1][i + 1], idx[j + 1][i]
                    if sign > 0:
                        m.quad(a, b, c, e, slot)
                    else:
                        m.quad(a, e, c, b, slot)
    return m


def lathe(profile, seg=16, slot=0, slots=1, cap_bottom=False, cap_top=False):
    """Turns a profile of (radius, height) points, bottom to top, about the y axis. Smooth across
    the turn; a profile point given twice makes a crease."""
    m = Mesh(slots)
    n = len(profile)
    lengths = [0.0]
    for i in range(1, n):
        lengths.append(lengths[-1] + math.dist(profile[i - 1], profile[i]))
    rings = []
    for i, (r, y) in enumerate(profile):
        # A point given twice is a crease: each copy takes the tangent of its own side only.
        a = profile[i] if i == 0 or profile[i - 1] == profile[i] else profile[i - 1]
        b = profile[i] if i == n - 1 or profile[i + 1] == profile[i] else profile[i + 1]
        tr, ty = b[0] - a[0], b[1] - a[1]
        nr, ny = ty, -tr  # outward normal of the profile
        ring = []
        for k in range(seg + 1):
            t = 2 * math.pi * k / seg
            c, s = math.cos(t), math.sin(t)
            ring.append(m.vertex((r * c, y, r * s), (nr * c, ny, nr * s), (k / seg * 2 * math.pi * max(r, 0.05), lengths[i])))
        rings.append(ring)
    for i in range(n - 1):
        if profile[i] == profile[i + 1]:
            continue
        for k in range(seg):
            a, b, c, d = rings[i][k], rings[i][k + 1], rings[i + 1][k + 1], rings[i + 1][k]
            m.quad(a, d, c, b, slot)
    for cap, (r, y), up in ((cap_bottom, profile[0], -1), (cap_top, profile[-1], 1)):
        if not cap or r <= 0:
            continue
        centre = m.vertex((0, y, 0), (0, up, 0), (0, 0))
        edge = [m.vertex((r * math.cos(2 * math.pi * k / seg), y, r * math.sin(2 * math.pi * k / seg)), (0, up, 0),
                         (r * math.cos(2 * math.pi * k / seg), r * math.sin(2 * math.pi * k / seg))) for k in range(seg + 1)]
        for k in range(seg):
            if up > 0:
                m.tri(centre, edge[k + 1], edge[k], slot)
            else:
                m.tri(centre, edge[k], edge[k + 1], slot)
    return m


def sweep(profile, path, closed=False, up=(0, 0, 1), slot=0, slots=1):
    """Sweeps a 2D profile [(out, along_up)] along a polyline path with mitred corners. `out` is
    measured to the left of the direction of travel in the plane normal to `up`, so a frame path
    going anticlockwise seen from +up has its profile's out side facing inwards. A profile that
    runs anticlockwise in (out, up) gets faces that look away from it. Flat-shaded."""
    m = Mesh(slots)
    n = len(path)
    segs = n if closed else n - 1
    frames = []
    for i in range(n):
        prev = path[(i - 1) % n] if (closed or i > 0) else None
        nxt = path[(i + 1) % n] if (closed or i < n - 1) else None
        dirs = []
        if prev is not None:
            dirs.append(_norm(_sub(path[i], prev)))
        if nxt is not None:
            dirs.append(_norm(_sub(nxt, path[i])))
        lefts = [_norm(_cross(up, d)) for d in dirs]
        left = _norm(tuple(sum(l[k] for l in lefts) for k in range(3)))
        scale = 1.0 / max(0.2, sum(left[k] * lefts[0][k] for k in range(3)))
        frames.append((left, scale))
    plen = [0.0]
    for i in range(1, len(profile)):
        plen.append(plen[-1] + math.dist(profile[i - 1], profile[i]))
    along = 0.0
    for s in range(segs):
        i, j = s, (s + 1) % n
        length = math.dist(path[i], path[j])
        corners = []
        for idx in (i, j):
            left, sc = frames[idx]
            corners.append([tuple(path[idx][k] + left[k] * o * sc + up[k] * h for k in range(3)) for o, h in profile])
        for p in range(len(profile) - 1):
            a, b = corners[0][p], corners[0][p + 1]
            c, d = corners[1][p + 1], corners[1][p]
            nrm = _norm(_cross(_sub(b, a), _sub(d, a)))
            va = m.vertex(a, nrm, (along, plen[p]))
            vb = m.vertex(b, nrm, (along, plen[p + 1]))
            vc = m.vertex(c, nrm, (along + length, plen[p + 1]))
            vd = m.vertex(d, nrm, (along + length, plen[p]))
            m.quad(va, vb, vc, vd, slot)
        along += length
    return m


def drape(width, height, folds=6, depth=0.05, cols=24, rows=6, slot=0, slots=1, flare=1.6):
    """A hanging cloth in the xy plane, top edge at y 0, falling to -height: sine folds that deepen
    towards the hem. Two-sided (each side its own triangles)."""
    m = Mesh(slots)
    for side in (1, -1):
        idx = []
        for j in range(rows + 1):
            t = j / rows
            row = []
            amp = depth * (1 + (flare - 1) * t)
            for i in range(cols + 1):
                s = i / cols
                ph = s * folds * 2 * math.pi
                x = (s - 0.5) * width
                z = amp * math.sin(ph)
                dzdx = amp * math.cos(ph) * folds * 2 * math.pi / width
                n = (-dzdx * side, 0, side)
                row.append(m.vertex((x, -t * height, z + 0.002 * side), n, (x, t * height)))
            idx.append(row)
        for j in range(rows):
            for i in range(cols):
                a, b, c, d = idx[j][i], idx[j][i + 1], idx[j + 1][i + 1], idx[j + 1][i]
                if side > 0:
                    m.quad(a, d, c, b, slot)
                else:
                    m.quad(a, b, c, d, slot)
    return m


def cover(width, length, drop, folds=4, depth=0.03, cols=20, rows=10, slot=0, slots=1):
    """A bed cover laid over a box top (y 0, x and z centred) whose sides hang `drop` over the two
    long edges and the foot, with soft folds in the hanging parts."""
    m = Mesh(slots)
    r = 0.04
    # The cross-section across x: down one side, over the top (a rounded edge), down the other.
    span = width + 2 * drop
    idx = []
    for j in range(rows + 1):
        z = -length / 2 + length * j / rows
        row = []
        for i in range(cols + 1):
            u = -span / 2 + span * i / cols
            if abs(u) <= width / 2:
                x, y = u, 0.0
                n = (0, 1, 0)
                bulge = 0.02 * math.cos(u / width * math.pi) * math.sin(j / rows * math.pi)
                y += bulge
            else:
                sgn = 1 if u > 0 else -1
                hang = abs(u) - width / 2
                x = sgn * (width / 2 + r * min(1.0, hang / r)) + sgn * depth * math.sin(z / length * folds * 2 * math.pi) * min(1.0, hang / drop)
                y = -max(0.0, hang - r * 0.5)
                n = (sgn, 0.3 if hang < r else 0.0, 0)
            row.append(m.vertex((x, y, z), n, (u, z)))
        idx.append(row)
    for j in range(rows):
        for i in range(cols):
            a, b, c, d = idx[j][i], idx[j][i + 1], idx[j + 1][i + 1], idx[j + 1][i]
            m.quad(a, d, c, b, slot)
    # The foot's hanging flap.
    top = []
    bottom = []
    for i in range(cols + 1):
        x = -width / 2 + width * i / cols
        z = length / 2
        w = depth * math.sin(i / cols * folds * 2 * math.pi)
        top.append(m.vertex((x, 0, z), (0, 0, 1), (x, 0)))
        bottom.append(m.vertex((x, -drop, z + 0.02 + w), (0, 0, 1), (x, drop)))
    for i in range(cols):
        m.quad(top[i], bottom[i], bottom[i + 1], top[i + 1], slot)
    return m


def _grouped_by_slot(mesh):
    """The same mesh with each slot's vertices stored together, in slot order: a draw of one slot
    then reads a short run of the vertex buffer instead of the whole of it."""
    order, remap = [], {}
    for tris in mesh.tris:
        for t in tris:
            for i in t:
                if i not in remap:
                    remap[i] = len(order)
                    order.append(i)
    out = Mesh(len(mesh.tris))
    out.pos = [mesh.pos[i] for i in order]
    out.nrm = [mesh.nrm[i] for i in order]
    out.uv = [mesh.uv[i] for i in order]
    out.tris = [[(remap[a], remap[b], remap[c]) for a, b, c in tris] for tris in mesh.tris]
    return out


def write_gltf(mesh, path, name):
    """Writes a .glb (or a .gltf with its buffer embedded as base64): positions, normals, UVs, and
    one primitive per non-empty material slot, so a file stands alone next to the scene data."""
    mesh = _grouped_by_slot(mesh)
    blob = bytearray()
    views, accessors = [], []

    def push(data, target, comp_type, count, kind, mn=None, mx=None):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob.extend(data)
        acc = {"bufferView": len(views) - 1, "componentType": comp_type, "count": count, "type": kind}
        if mn is not None:
            acc["min"], acc["max"] = mn, mx
        accessors.append(acc)
        return len(accessors) - 1

    lo, hi = mesh.bounds()
    nv = len(mesh.pos)
    p = push(b"".join(struct.pack("<3f", *v) for v in mesh.pos), 34962, 5126, nv, "VEC3",
             [round(c, 5) for c in lo], [round(c, 5) for c in hi])
    nm = push(b"".join(struct.pack("<3f", *v) for v in mesh.nrm), 34962, 5126, nv, "VEC3")
    uv = push(b"".join(struct.pack("<2f", *v) for v in mesh.uv), 34962, 5126, nv, "VEC2")
    wide = nv > 65535
    prims = []
    for tris in mesh.tris:
        if not tris:
            continue
        flat = [i for t in tris for i in t]
        data = struct.pack(f"<{len(flat)}{'I' if wide else 'H'}", *flat)
        ix = push(data, 34963, 5125 if wide else 5123, len(flat), "SCALAR")
        prims.append({"attributes": {"POSITION": p, "NORMAL": nm, "TEXCOORD_0": uv}, "indices": ix, "mode": 4})
    doc = {
        "asset": {"version": "2.0", "generator": "tools/house/meshlib.py"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0, "name": name}],
        "meshes": [{"name": name, "primitives": prims}],
        "buffers": [{"byteLength": len(blob)}],
        "bufferViews": views, "accessors": accessors,
    }
    if path.endswith(".glb"):
        # Binary glTF: the JSON chunk and the buffer chunk, each padded to four bytes.
        text = json.dumps(doc, separators=(",", ":")).encode("utf-8")
        text += b" " * (-len(text) % 4)
        while len(blob) % 4:
            blob.append(0)
        total = 12 + 8 + len(text) + 8 + len(blob)
        with open(path, "wb") as f:
            f.write(struct.pack("<III", 0x46546C67, 2, total))
            f.write(struct.pack("<II", len(text), 0x4E4F534A) + text)
            f.write(struct.pack("<II", len(blob), 0x004E4942) + bytes(blob))
        return
    doc["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode("ascii")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, separators=(",", ":"))
