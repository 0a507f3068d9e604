"""The cats' clips: poses built from the standing cat (body bones turned, paws placed by the leg
solver), sampled into key frames on every bone. Used by make_cats.py."""
import math

from cat_body import lerp3, smooth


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
        return p

    def sit_feet(p):
        tilt_flat = 66  # the hind paws flat on the floor, hock down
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
        p = P.new(dy=-0.03 * S)
        rot(p, "Hips", -10)
        rot(p, "Chest", -8)
        rot(p, "Neck", -52 + 2 * wave(t, 0.75))
        rot(p, "Head", -22 + 3 * wave(t, 0.375))
        rot(p, "Jaw", -6 - 6 * wave(t, 0.375))
        P.tail(p, base=-10, bend=8, sway=6, t=t, period=1.5)
        return P.feet(p, {"FrontL": (P.toe("FrontL", dz=0.02 * S, dx=-0.006 * S), 0),
                          "FrontR": (P.toe("FrontR", dz=0.02 * S, dx=0.006 * S), 0),
                          "BackL": (P.toe("BackL", dz=-0.02 * S), 20), "BackR": (P.toe("BackR", dz=-0.02 * S), 20)})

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
        return P.feet(p, P.gait(t, period, 0.5 * S, 0.055 * S, 0.38, GALLOP, tilt=50))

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

    def prowl(t, period=0.9):
        p = P.new(dy=-0.022 * S + 0.003 * S * wave(t, period / 2))
        rot(p, "Spine", 0, 3 * wave(t, period), 0)
        rot(p, "Chest", 0, -3 * wave(t, period), 0)
        rot(p, "Neck", -22)
        rot(p, "Head", 14 + 2 * wave(t, period / 2), -4 * wave(t, period), 0)
        ears(p, back=10)
        P.tail(p, base=18, bend=3, sway=10, t=t, period=period * 2)
        return P.feet(p, P.gait(t, period, 0.3 * S, 0.035 * S, 0.64, WALK))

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
        return P.feet(p, P.gait(t, period, 0.6 * S, 0.06 * S, 0.36, GALLOP, tilt=50))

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
        p = P.new(dy=0.03 * S * k, dz=0.01 * S * k)
        rot(p, "Hips", 28 * k)
        rot(p, "Spine", -8 * k)
        rot(p, "Chest", -36 * k)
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
        "Idle": (3.0, True, idle), "Prowl": (0.9, True, prowl), "Run": (0.4, True, run),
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
