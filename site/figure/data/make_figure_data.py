#!/usr/bin/env python3
"""The desktop figure's data, drawn and written here (nothing comes from
anywhere else):

    make_figure_data.py <program folder>

writes into <program folder>/Data:
  mancoords.crd   the figure's poses: a stick figure posed by angles
  manmoves.mvs    its 66 moves: 26 walking moves (right, left, up, down) the
                  planner chains, and 40 dances of its own
  messages.ini    its tips (hex texts) and questions
  *.mcd           its programs, assembled from the .fig sources beside this
                  script (Interface4.fig also serves the default site's main
                  page "Interface")
  dcloud.bmp, cloud.bmp, klfq.bmp   the desktop cloud, the tip balloon's cloud
                  and its pointer
"""
import importlib.util
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import figure_asm  # noqa: E402

_spec = importlib.util.spec_from_file_location(
    "site_pictures", os.path.join(HERE, "..", "..", "defaults", "make_default_pictures.py"))
site = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(site)

# ---------------------------------------------------------------- poses

TRUNK, NECK_HEAD, UPPER_ARM, FOREARM, THIGH, SHIN, HEAD_R = 13, 5, 7, 6, 9, 9, 2


def _along(p, length, degrees):
    """The point length away from p, degrees measured from straight down,
    positive towards +x (y grows upwards)."""
    a = math.radians(degrees)
    return (p[0] + length * math.sin(a), p[1] - length * math.cos(a))


def pose(x=9.0, y=None, lean=0.0, arms=((20, 10), (-20, -10)), legs=((0, 0), (0, 0))):
    """One pose as 11 rows of 5 values. x, y: the hip (y by default where
    straight legs put the feet at 0); lean tilts the trunk; arms and legs are
    (upper, lower) angles of the first and second limb, lower relative to
    upper."""
    if y is None:
        y = THIGH + SHIN
    hip = (x, y)
    neck = _along(hip, TRUNK, 180 + lean)
    head = _along(hip, TRUNK + NECK_HEAD, 180 + lean)
    pts = []
    for (u, l) in arms:
        elbow = _along(neck, UPPER_ARM, u)
        pts.append((neck, elbow))
        pts.append((elbow, _along(elbow, FOREARM, u + l)))
    for (u, l) in legs:
        knee = _along(hip, THIGH, u)
        pts.append((hip, knee))
        pts.append((knee, _along(knee, SHIN, u + l)))
    rows = [[neck[0], neck[1], hip[0], hip[1], 0]]
    rows += [[a[0], a[1], b[0], b[1], 0] for a, b in pts]
    rows.append([head[0], head[1], HEAD_R, 0, 0])
    rows = [[int(round(v)) for v in r] for r in rows]
    xs = [v for r in rows[:9] for v in (r[0], r[2])] + [rows[9][0] - HEAD_R, rows[9][0] - HEAD_R + 4]
    ys = [v for r in rows[:9] for v in (r[1], r[3])] + [rows[9][1] + HEAD_R]
    rows.append([min(xs) - 1, max(ys) + 1, max(xs) + 2, min(ys) - 1, 0])
    return rows


def shifted(rows, dx=0, dy=0, mirror=False):
    """A pose moved by (dx, dy); mirrored: x becomes -x first (a left move's
    poses are drawn from an origin 36 pixels further right)."""
    out = []
    for i, r in enumerate(rows[:10]):
        a = [-r[0] if mirror else r[0], r[1], -r[2] if mirror else r[2], r[3], r[4]]
        if i == 9:
            out.append([a[0] + dx, a[1] + dy, r[2], r[3], r[4]])
        else:
            out.append([a[0] + dx, a[1] + dy, a[2] + dx, a[3] + dy, a[4]])
    L, T, R, B = rows[10][:4]
    if mirror:
        # The head blob sits right of its centre, so a mirrored box keeps it.
        L, R = -R + 1, -L + 3
    out.append([L + dx, T + dy, R + dx, B + dy, 0])
    return out


STAND = dict(arms=((15, 5), (-15, -5)), legs=((3, 0), (-3, 0)))
GAITS = {  # frames of one step, as (shift fraction, pose arguments)
    "walk": [(0.0, STAND),
             (1 / 3, dict(y=17, arms=((-25, -10), (25, 20)), legs=((25, 0), (-20, 15)))),
             (2 / 3, dict(arms=((5, 10), (-5, 0)), legs=((-5, 25), (8, 0)))),
             (1.0, STAND)],
    "brisk": [(0.0, STAND),
              (1 / 3, dict(y=17, lean=8, arms=((-50, -60), (45, 70)), legs=((30, 0), (-25, 20)))),
              (2 / 3, dict(lean=8, arms=((40, 60), (-40, -50)), legs=((-10, 35), (10, 0)))),
              (1.0, STAND)],
    "shuffle": [(0.0, STAND),
                (0.5, dict(y=17, arms=((5, 5), (-5, -5)), legs=((12, 0), (-10, 5)))),
                (1.0, STAND)],
    "stride": [(0.0, STAND),
               (0.25, dict(y=16, arms=((-30, -15), (30, 25)), legs=((32, 0), (-28, 20)))),
               (0.5, dict(arms=((5, 10), (-5, 0)), legs=((-5, 30), (8, 0)))),
               (0.75, dict(y=16, arms=((30, 25), (-30, -15)), legs=((-28, 20), (32, 0)))),
               (1.0, STAND)],
}
CLIMB = [(0.0, STAND),
         (1 / 3, dict(arms=((150, 10), (-20, -10)), legs=((70, -80), (0, 0)))),
         (2 / 3, dict(arms=((20, 10), (-150, -10)), legs=((0, 0), (-70, 80)))),
         (1.0, STAND)]

# Dances: named shapes, then 40 moves made of them, each ending where it began.
SHAPES = {
    "stand": STAND,
    "arms_up": dict(arms=((170, 0), (-170, 0)), legs=((3, 0), (-3, 0))),
    "arms_out": dict(arms=((90, 0), (-90, 0)), legs=((3, 0), (-3, 0))),
    "jack": dict(y=17, arms=((140, 10), (-140, -10)), legs=((25, 0), (-25, 0))),
    "squat": dict(y=12, arms=((80, 20), (-80, -20)), legs=((70, -110), (-70, 110))),
    "knee_l": dict(arms=((40, 60), (-30, -20)), legs=((80, -90), (-3, 0))),
    "knee_r": dict(arms=((30, 20), (-40, -60)), legs=((3, 0), (-80, 90))),
    "kick_l": dict(lean=-10, arms=((60, 0), (-60, 0)), legs=((80, 0), (-5, 0))),
    "kick_r": dict(lean=10, arms=((60, 0), (-60, 0)), legs=((5, 0), (-80, 0))),
    "lean_l": dict(lean=-20, arms=((120, 20), (-30, -10)), legs=((10, 0), (-10, 0))),
    "lean_r": dict(lean=20, arms=((30, 10), (-120, -20)), legs=((10, 0), (-10, 0))),
    "wave_a": dict(arms=((15, 5), (-130, -40)), legs=((3, 0), (-3, 0))),
    "wave_b": dict(arms=((15, 5), (-130, 30)), legs=((3, 0), (-3, 0))),
    "clap": dict(arms=((60, 90), (-60, -90)), legs=((3, 0), (-3, 0))),
    "bow": dict(y=17, lean=45, arms=((100, 20), (-40, 0)), legs=((-10, 0), (-15, 0))),
    "hop": dict(y=22, arms=((120, 40), (-120, -40)), legs=((20, -40), (-20, 40))),
    "twist_a": dict(arms=((60, 70), (-120, -40)), legs=((20, -20), (-5, 0))),
    "twist_b": dict(arms=((120, 40), (-60, -70)), legs=((5, 0), (-20, 20))),
    "disco_a": dict(lean=-8, arms=((160, 0), (-30, -40)), legs=((15, 0), (-5, 0))),
    "disco_b": dict(lean=8, arms=((30, 40), (-160, 0)), legs=((5, 0), (-15, 0))),
}
DANCES = [
    ["stand", "arms_up", "stand"], ["stand", "jack", "stand"], ["stand", "squat", "stand"],
    ["stand", "knee_l", "stand"], ["stand", "knee_r", "stand"], ["stand", "kick_l", "stand"],
    ["stand", "kick_r", "stand"], ["stand", "lean_l", "lean_r", "stand"], ["stand", "wave_a", "wave_b", "wave_a", "stand"],
    ["stand", "clap", "stand"], ["stand", "bow", "stand"], ["stand", "hop", "stand"],
    ["stand", "twist_a", "twist_b", "stand"], ["stand", "disco_a", "stand", "disco_b", "stand"],
    ["stand", "arms_out", "arms_up", "stand"], ["stand", "jack", "arms_out", "jack", "stand"],
    ["stand", "squat", "hop", "stand"], ["stand", "knee_l", "knee_r", "stand"],
    ["stand", "kick_l", "kick_r", "stand"], ["stand", "clap", "arms_up", "clap", "stand"],
]
DANCES = DANCES + [[d[0]] + d[1:-1][::-1] + [d[-1]] if len(d) > 3 else d for d in DANCES]


class Tables:
    def __init__(self):
        self.poses = [pose(**STAND)]  # pose 0: the working pose
        self.moves = []

    def add_move(self, frames, duration, dx=0, dy=0, sx=1, sy=1, mask=None, score=(0, 0), weights=None):
        first = len(self.poses)
        self.poses.extend(frames)
        m = [0] * 225
        for (i, j), v in (mask or {}).items():
            m[i * 15 + j] = v
        self.moves.append(dict(duration=duration, sx=sx, sy=sy, dx=dx, dy=dy, score=score, first=first,
                               count=len(frames), mask=m, weights=weights or [0.0] * 26))


def walking_frames(gait, cells, direction):
    """A walk of cells cells; direction R, L, U or D."""
    frames = []
    span = 9 * cells
    for t, args in gait:
        p = pose(**args)
        if direction == "R":
            frames.append(shifted(p, dx=round(t * span)))
        elif direction == "L":
            frames.append(shifted(p, dx=18 - 36 - round(t * span), mirror=True))
        elif direction == "U":
            frames.append(shifted(p, dy=round(t * span)))
        else:
            frames.append(shifted(p, dy=-36 - round(t * span)))
    return frames


def build_tables():
    t = Tables()
    walks = []  # (direction, gait, cells)
    for d in "RL":
        walks += [(d, "walk", 1), (d, "brisk", 1), (d, "shuffle", 1), (d, "walk", 1), (d, "stride", 2),
                  (d, "brisk", 2), (d, "stride", 2)]
    for d in "UD":
        walks += [(d, "climb", 1)] * 4 + [(d, "climb", 2)] * 2
    assert len(walks) == 26
    for n, (d, gait, cells) in enumerate(walks):
        frames = walking_frames(CLIMB if gait == "climb" else GAITS[gait], cells, d)
        # The score and track mask: the cells the move steps onto, weighted
        # towards the far one. Row i is the x offset, column j the y offset;
        # a negative step counts them from 3 cells further along.
        if d == "R":
            mask, score, sx, sy, dx, dy = {(c, 0): c for c in range(1, cells + 1)}, (cells + 1, 1), 1, 1, 9 * cells, 0
        elif d == "L":
            mask, score, sx, sy, dx, dy = {(3 + c, 0): c for c in range(1, cells + 1)}, (4 + cells, 1), -1, 1, -9 * cells, 0
        elif d == "U":
            mask, score, sx, sy, dx, dy = {(0, c): c for c in range(1, cells + 1)}, (1, cells + 1), 1, 1, 0, 9 * cells
        else:
            mask, score, sx, sy, dx, dy = {(0, 3 + c): c for c in range(1, cells + 1)}, (1, 4 + cells), 1, -1, 0, -9 * cells
        # Following moves: any walk, three times as likely the same way.
        weights = [3.0 if walks[k][0] == d else 1.0 for k in range(26)]
        t.add_move(frames, 380 * cells + (120 if gait == "brisk" else 0), dx, dy, sx, sy, mask, score, weights)
    for n, dance in enumerate(DANCES):
        frames = [pose(**SHAPES[s]) for s in dance]
        t.add_move(frames, 250 * (len(frames) - 1) + 100 * (n % 3))
    assert len(t.moves) == 66 and len(t.poses) <= 349, (len(t.moves), len(t.poses))
    return t


def coords_bytes(poses):
    poses = poses + [pose(**STAND)] * (349 - len(poses))
    out = struct.pack("<h", 0)
    for p in poses:
        vals = [v for r in p for v in r]
        assert all(-32768 <= v <= 32767 for v in vals)
        out += struct.pack("<55h", *vals)
    out += bytes(108)
    assert len(out) == 38500
    return out


def moves_bytes(moves):
    out = b""
    for m in moves:
        rec = struct.pack("<10i", m["duration"], m["sx"], m["sy"], m["dx"], m["dy"], 0,
                          m["score"][0], m["score"][1], m["score"][0], m["score"][1])
        rec += struct.pack("<26f", *m["weights"]) + bytes(164)
        rec += struct.pack("<ii", m["first"], m["count"]) + bytes(284)
        rec += struct.pack("<225b", *m["mask"]) + bytes(3)
        assert len(rec) == 828
        out += rec
    return out

# ---------------------------------------------------------------- messages

TIPS = [
    "Double-click me to choose how I behave: walk, dance or rest.",
    "Right-click me for my menu. On the main page I can go out and dance on the desktop.",
    "Drag me off the page and I will dance in my cloud on the desktop.",
    "The effects button opens the equalizer; I dance livelier when the bass is strong.",
    "A double click on a list in the play list plays it from the start.",
    "Drag songs from the play list to the Favorites folder to keep them close.",
    "The shade button folds the player into a thin strip.",
    "Save an equalizer setting as a preset and share it as a .prs file.",
]
QUESTIONS = [
    "Shall I dance for you?",
    "Would you like a tip now?",
]


def hex_text(s):
    return "".join("%02X" % b for b in s.encode("latin-1"))


def messages_ini():
    lines = ["[0]", "TYPE=LOOP", "LOOPCOUNT=0", "MessageNum=0", "MESSAGECOUNT=%d" % len(TIPS)]
    lines += ["TEXT%d=%s" % (i, hex_text(t)) for i, t in enumerate(TIPS)]
    lines += ["", "[MESSAGES]"] + ["MESSAGE%d=%s" % (i, q) for i, q in enumerate(QUESTIONS)]
    return "\r\n".join(lines) + "\r\n"

# ---------------------------------------------------------------- pictures

SKY = (198, 226, 255)
INK = (40, 70, 120)


def cloud_shape(w, h):
    bumps = [(0.28, 0.55, 0.26), (0.5, 0.42, 0.3), (0.72, 0.55, 0.26), (0.5, 0.66, 0.28)]
    return site.union(*[site.circle(w * x, h * y, min(w, h) * r) for x, y, r in bumps])


def cloud_picture(w, h, colour=SKY):
    c = site.Canvas(w, h, site.WHITE)
    shape = cloud_shape(w, h)
    c.fill(shape, INK)
    c.fill(lambda x, y: shape(x, y) + 1.5, colour)
    return c


def pointer_picture():
    c = site.Canvas(34, 30, site.WHITE)
    tail = site.polygon([(26, 0), (40, 0), (6, 29)])
    c.fill(tail, INK)
    c.fill(lambda x, y: tail(x, y) + 1.5, SKY)
    return c


def write_data(folder):
    data = os.path.join(folder, "Data")
    os.makedirs(data, exist_ok=True)
    t = build_tables()
    with open(os.path.join(data, "mancoords.crd"), "wb") as f:
        f.write(coords_bytes(t.poses))
    with open(os.path.join(data, "manmoves.mvs"), "wb") as f:
        f.write(moves_bytes(t.moves))
    with open(os.path.join(data, "messages.ini"), "w", newline="") as f:
        f.write(messages_ini())
    programs = {"Interface4.mcd": ("Interface4.fig", {"PAGE": "Interface4"}),
                "Interface.mcd": ("Interface4.fig", {"PAGE": "Interface"}),
                "Help.mcd": ("Help.fig", {}),
                "Danceprog.mcd": ("Danceprog.fig", {}),
                "Rest.mcd": ("Rest.fig", {})}
    for out, (src, subst) in programs.items():
        with open(os.path.join(HERE, src)) as f:
            text = f.read()
        for k, v in subst.items():
            text = text.replace("$" + k, v)
        with open(os.path.join(data, out), "wb") as f:
            f.write(figure_asm.assemble(text, src))
    cloud_picture(70, 70).save_bmp(os.path.join(data, "dcloud.bmp"))
    cloud_picture(204, 145).save_bmp(os.path.join(data, "cloud.bmp"))
    pointer_picture().save_bmp(os.path.join(data, "klfq.bmp"))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_figure_data.py <program folder>")
    write_data(sys.argv[1])
