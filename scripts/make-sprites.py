#!/usr/bin/env python3
"""Generates every sprite file of Torv (torvsprites/).

Run from anywhere: python3 scripts/make-sprites.py [--check] [--preview]

The room backgrounds are computed from the room layouts below: the generator walks
the player's box through each room on the cell grid (with the engine's inclusive
box overlap) and draws floor wherever the knight can stand, rock where it cannot,
and leaves the wall pieces' cells empty for the wall sprites drawn on top. It also
refuses to write anything if a room cannot be crossed from its entry point to the
exit at the right edge, so a change of a wall size cannot silently break a room.

--check   only verify the layouts, write nothing
--preview print every room as the screen would show it
"""

import os
import random
import sys
from collections import deque

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITE_DIR = os.path.join(ROOT, "torvsprites")
MAP_DIR = os.path.join(SPRITE_DIR, "map-spr")
WALL_DIR = os.path.join(MAP_DIR, "collidables")

W, H = 100, 30  # the world and the view, in cells
EXIT_X = 100  # the room changes once the player stands at this column or beyond
CLEAR = "~"  # the transparent character of every sprite

COLORS = {"black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"}


# ---------------------------------------------------------------- sprite files


def write_sprite(path, frames, color, slowdown=0, transparency=CLEAR):
    """Writes one sprite file: HEADER, BODY, FOOTER, every line ended by a line feed."""
    assert color in COLORS, color
    height = len(frames[0])
    width = len(frames[0][0])
    for frame in frames:
        assert len(frame) == height, (path, "frame height")
        for row in frame:
            assert len(row) == width, (path, "row width", row)
            # printable ASCII and code page 437's glyphs above it
            assert all(32 <= ord(c) < 255 and ord(c) != 127 for c in row), (path, "bytes", row)
            assert row[-1] != " ", (path, "no trailing blank", row)
    lines = ["<HEADER>", "frames %d" % len(frames), "width %d" % width, "height %d" % height,
             "color %s" % color, "transparency %s" % transparency, "slowdown %d" % slowdown,
             "</HEADER>", "<BODY>"]
    for frame in frames:
        lines.extend(frame)
        lines.append("end")
    lines += ["</BODY>", "<FOOTER>", "version 1", "</FOOTER>"]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # one byte per character: the code page's bytes as they are
    with open(path, "w", newline="\n", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")


def pad(rows, width=None):
    """Pads rows to one width with the transparent character (blanks become it too)."""
    width = width or max(len(r) for r in rows)
    return [r.replace(" ", CLEAR).ljust(width, CLEAR) for r in rows]


# ---------------------------------------------------------------- characters

# Every stance of the knight is 3 x 3 (the attack is 5 wide for the sword's reach),
# centred on the knight's position; the layouts below are checked for this box.
PLAYER = ["~O|", "/#+", "/~\\"]
BLOCK = ["~O)", "-#)", "/~\\"]
# A stroke lasts 10 steps: the sword is raised for 4, level for 4 and down for the last 2.
ATTACK = [
    ["~~O~/", "~/#/~", "~/~\\~"],  # sword raised
    ["~~O~~", "~/#--", "~/~\\~"],  # sword level
    ["~~O~~", "~/#\\~", "~/~\\\\"],  # sword down
]
KNIGHT = [["|O~", "+#\\", "/~\\"], ["|O~", "+#\\", "|~|"]]
# Bats, coins and power-ups show one row but keep a box three rows high, like the
# knight's: the game's placement climbs from below the bottom row in steps of five, and
# a box this high meets the bottom walls and so comes up into the corridor.
BAT = [["~~~", "\\o/", "~~~"], ["~~~", "-o-", "~~~"], ["~~~", "/o\\", "~~~"], ["~~~", "-o-", "~~~"]]
SKULL = [["~___~", "(o o)", "~|||~"], ["~___~", "(O O)", "~|||~"]]
FIREBALL = [["@"], ["*"], ["o"], ["*"]]
COIN = [["~", "O", "~"], ["~", "0", "~"], ["~", "|", "~"], ["~", "0", "~"]]
CHEST = [".---.", "[=o=]", "'---'"]
POWERUP = [["~~~", "(?)", "~~~"], ["~~~", "{?}", "~~~"], ["~~~", "[?]", "~~~"], ["~~~", "{?}", "~~~"]]

# The big heart flashed in the middle of the world while a life is gained; the blanks
# inside it are drawn (black) so the words stay readable over the room.
HEART = [
    "~~.####.~~~.####.~~",
    "~########~########~",
    "###################",
    "###  +1   LIFE  ###",
    "###################",
    "~#################~",
    "~~~#############~~~",
    "~~~~~~#######~~~~~~",
    "~~~~~~~~~#~~~~~~~~~",
]

BIG_LETTERS = {
    "T": ["#######", "  ###  ", "  ###  ", "  ###  ", "  ###  ", "  ###  "],
    "O": [" ##### ", "##   ##", "##   ##", "##   ##", "##   ##", " ##### "],
    "R": ["###### ", "##   ##", "###### ", "## ##  ", "##  ## ", "##   ##"],
    "V": ["##   ##", "##   ##", "##   ##", " ## ## ", " ## ## ", "  ###  "],
}


def title_screen():
    word = "TORV"
    letters = [BIG_LETTERS[c] for c in word]
    big = ["  ".join(parts[r] for parts in letters) for r in range(6)]
    lines = [
        "+" + "-" * 57 + "+",
        "|" + " " * 57 + "|",
    ]
    for row in big:
        lines.append("|" + row.center(57) + "|")
    lines += [
        "|" + " " * 57 + "|",
        "|" + "deep under the castle, the corridors go on".center(57) + "|",
        "|" + " " * 57 + "|",
        "|" + "W A S D  move   SPACE  strike   B (held)  block".center(57) + "|",
        "|" + "Right Shift (Tab in a terminal)  pause".center(57) + "|",
        "|" + "Alt+Enter  full screen".center(57) + "|",
        "|" + "coins make points   every 25 points give a life".center(57) + "|",
        "|" + "press  P  to play          press  Q  to quit".center(57) + "|",
        "+" + "-" * 57 + "+",
    ]
    return lines


# ---------------------------------------------------------------- walls

# Wall pieces: width and height in cells (odd, so their cells sit on the grid when
# centred on whole coordinates) and the look of their stones.
WALLS = {
    "0A": (3, 9), "0B": (101, 11),
    "2A": (101, 3), "2B": (17, 11), "2C": (13, 11), "2D": (9, 9), "2E": (101, 5),
    "3A": (101, 7), "3B": (11, 7), "3C": (13, 9),
    "4A": (101, 3), "4B": (9, 9), "4C": (5, 9), "4D": (15, 9),
    "5A": (101, 15), "5B": (91, 3),
    "6A": (91, 3), "6B": (5, 11), "6C": (5, 11),
    "9A": (7, 11),
}
WALL_ORDER = ["0A", "0B", "2A", "2B", "2C", "2D", "2E", "3A", "3B", "3C",
              "4A", "4B", "4C", "4D", "5A", "5B", "6A", "6B", "6C", "9A"]
# All stone is white: long border walls are laid in bricks, pillars and blocks in
# large square stones.
WALL_COLOR = {i: "white" for i in WALLS}


# Code page 437 (the game's charset): double box-drawing lines, shades and blocks.
TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT = "\xc9", "\xbb", "\xc8", "\xbc"
ACROSS, DOWN = "\xcd", "\xba"
LIGHT_SHADE, DARK_SHADE, FULL_BLOCK = "\xb0", "\xb2", "\xdb"


def rimmed(w, h, inside):
    """A double-line rim around the rows inside(x, y) gives for the inner cells."""
    rows = []
    for y in range(h):
        if y in (0, h - 1):
            left, right = (TOP_LEFT, TOP_RIGHT) if y == 0 else (BOTTOM_LEFT, BOTTOM_RIGHT)
            rows.append(left + ACROSS * (w - 2) + right)
        else:
            rows.append(DOWN + "".join(inside(x, y) for x in range(1, w - 1)) + DOWN)
    return rows


def hatched(w, h):
    """A double-line rim around solid rock shaded on the diagonals. The inside stays mostly
    transparent: every drawn cell costs a draw call each frame, and the walls of a room
    cover a third of the screen."""
    return rimmed(w, h, lambda x, y: LIGHT_SHADE if (x + y) % 4 == 0 else CLEAR)


def wall_frame(wid):
    w, h = WALLS[wid]
    assert w % 2 == 1 and h % 2 == 1, wid
    if w < 3:
        return [FULL_BLOCK * w] * h
    if w <= 3:
        return rimmed(w, h, lambda x, y: DARK_SHADE)  # stacked stones
    if w <= 5:
        # a column of single stones, joints staggered course by course
        return rimmed(w, h, lambda x, y: DARK_SHADE if (x + y) % 2 else LIGHT_SHADE)
    return hatched(w, h)


# ---------------------------------------------------------------- rooms

HALF_W, HALF_H = W * 0.5, H * 0.5


def I(v):
    return int(v)  # the game truncates every coordinate toward zero


VARIANT_LOW = (28, [("5A", I(HALF_W), 9), ("5B", I(HALF_W), I(H - 2))])
VARIANT_HIGH = (5, [("5A", I(HALF_W), I(HALF_H + 7)), ("5B", I(HALF_W), 0)])
CORRIDOR_9 = [("6A", I(HALF_W), 0), ("9A", 65, 7), ("9A", 65, 27), ("6C", 6, I(HALF_H)),
              ("6A", I(HALF_W), I(H - 2))]
CORRIDOR_3 = [("3A", I(HALF_W), 2), ("3C", 15, I(HALF_H + 5)), ("3B", I(W - 28), 12),
              ("3A", I(HALF_W), I(H - 4))]

# Every room: sprite label, and its variants as (entry x, entry y, walls).
ROOMS = {
    "corridor-0": [(I(HALF_W), I(HALF_H),
                    [("0A", 11, I(HALF_H)), ("0B", I(HALF_W), I(H - 6)), ("0B", I(HALF_W), 6)])],
    "corridor-1": [(2, I(HALF_H), [("0B", I(HALF_W), I(H - 7)), ("0B", I(HALF_W), 6)])],
    "corridor-2": [(2, I(HALF_H + 6),
                    [("2A", I(HALF_W), 2), ("2B", 16, 11), ("2C", I(W - 12), 11),
                     ("2D", I(HALF_W + 4), I(HALF_H + 5)), ("2E", I(HALF_W), I(H - 3))])],
    "corridor-3": [(2, 8, CORRIDOR_3)],
    "corridor-4": [(2, I(HALF_H),
                    [("4A", I(HALF_W), 0), ("4C", 11, 6), ("4C", 11, 27), ("4B", I(W - 9), 6),
                     ("4B", I(W - 9), 27), ("4D", I(HALF_W + 3), I(HALF_H - 1)),
                     ("4A", I(HALF_W), I(H - 2))])],
    "corridor-5": [(2,) + VARIANT_LOW, (2,) + VARIANT_HIGH],
    "corridor-6": [(2, I(HALF_H),
                    [("6A", I(HALF_W), 0), ("6B", 31, 7), ("6B", 31, 27), ("6C", I(W - 13), I(HALF_H)),
                     ("6A", I(HALF_W), I(H - 2))])],
    "corridor-7": [(2,) + VARIANT_LOW],
    "corridor-8": [(2,) + VARIANT_HIGH],
    "corridor-9": [(2, 28, CORRIDOR_9), (2, 5, CORRIDOR_9)],
    "corridor-10": [(2, 8, CORRIDOR_3)],
}
FLOOR_COLOR = {"corridor-2": "green", "corridor-6": "green", "corridor-9": "green"}


def box(cx, cy, w, h):
    """The engine's box of a w x h sprite centred on (cx, cy): (left, top, right, bottom)."""
    return (cx - w / 2.0, cy - h / 2.0, cx + w / 2.0, cy + h / 2.0)


def overlap(a, b):
    """Inclusive overlap, as the engine tests boxes: touching edges collide."""
    return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


def wall_boxes(walls):
    return [box(x, y, *WALLS[i]) for i, x, y in walls]


def free(boxes, x, y, w=3, h=3):
    b = box(x, y, w, h)
    return not any(overlap(b, wb) for wb in boxes)


def walk(entry_x, entry_y, walls):
    """Every centre the knight reaches from the entry with single-cell moves that the
    walls allow, keeping its whole body on screen (rows 0..H-1) until the exit."""
    boxes = wall_boxes(walls)
    seen = set()
    if not free(boxes, entry_x, entry_y):
        return seen
    todo = deque([(entry_x, entry_y)])
    seen.add((entry_x, entry_y))
    while todo:
        x, y = todo.popleft()
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            nx, ny = x + dx, y + dy
            if (nx, ny) in seen or nx < 0 or nx > EXIT_X + 2 or ny < 1 or ny > H - 2:
                continue
            if dx == -1 and x < 1:
                continue  # the knight refuses to walk left below column 1
            if free(boxes, nx, ny):
                seen.add((nx, ny))
                todo.append((nx, ny))
    return seen


def wall_cells(walls):
    cells = set()
    for i, cx, cy in walls:
        w, h = WALLS[i]
        for y in range(cy - h // 2, cy + h // 2 + 1):
            for x in range(cx - w // 2, cx + w // 2 + 1):
                cells.add((x, y))
    return cells


def floor_cells(reached):
    """Cells under the knight's body, widened by one cell (the knight always keeps one
    cell away from a wall, so the floor runs up to the stones)."""
    cells = set()
    for x, y in reached:
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                cells.add((x + dx, y + dy))
    return cells


def place_item(boxes, x0, w, h):
    """Where the game's item placement ends for an item of w x h starting at column x0:
    the bottom row, then 5 rows up while a wall overlaps. None when it is removed."""
    y = H
    removed = False
    while not free(boxes, x0, y, w, h):
        y -= 5
        if y < 0:
            removed = True
    return None if removed else y


def check_room(label, variants):
    problems = []
    for entry_x, entry_y, walls in variants:
        reached = walk(entry_x, entry_y, walls)
        if not reached:
            problems.append("%s: a wall covers the entry (%d, %d)" % (label, entry_x, entry_y))
            continue
        if not any(x >= EXIT_X + 2 for x, _ in reached):
            problems.append("%s: no way from (%d, %d) to the exit" % (label, entry_x, entry_y))
    return problems


def item_report(variants, w, h):
    """Share of start columns whose item lands where the knight can take it."""
    good = 0
    total = 0
    for entry_x, entry_y, walls in variants:
        boxes = wall_boxes(walls)
        reached = walk(entry_x, entry_y, walls)
        for x0 in range(W):
            total += 1
            y = place_item(boxes, x0, w, h)
            if y is None:
                continue
            ib = box(x0, y, w, h)
            if any(overlap(ib, box(px, py, 3, 3)) for px, py in reached):
                good += 1
    return good * 100 // total


def background(label, variants):
    """The room's picture: floor where the knight can stand, rubble elsewhere, and
    nothing (transparent) under the wall pieces, which are drawn on top.

    The picture is 100 x 30 and centred on the middle of the world, so each of its
    characters lands half a cell right and down of a whole cell: character (c, r)
    covers the world cells c..c+1 and r..r+1, and is judged by those four."""
    rng = random.Random(label)
    kinds = []
    for entry_x, entry_y, walls in variants:
        kinds.append((floor_cells(walk(entry_x, entry_y, walls)), wall_cells(walls)))

    def kind(c, r):
        covered = [(c + dx, r + dy) for dx in (0, 1) for dy in (0, 1)]
        seen = set()
        for floor, walls in kinds:
            if any(cell in walls for cell in covered):
                seen.add("wall")
            elif any(cell in floor for cell in covered):
                seen.add("floor")
        # Rooms with two variants show the floor of either; a wall is drawn on top.
        for k in ("floor", "wall"):
            if k in seen:
                return k
        return "rock"

    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            k = kind(x, y)
            r = rng.random()
            if k == "wall":
                row.append(CLEAR)
            elif k == "floor":
                if x == W - 1 and y % 2 == 0:
                    row.append(">")  # the way on, at the right edge
                elif r < 0.07:
                    row.append(".")
                elif r < 0.10:
                    row.append(",")
                elif r < 0.12:
                    row.append("`")
                elif (x * 7 + y * 3) % 23 == 0:
                    row.append("'")
                else:
                    row.append(CLEAR)
            else:
                row.append(":" if r < 0.35 else ";" if r < 0.45 else "%" if r < 0.5 else CLEAR)
        rows.append("".join(row))
    return rows


def drawn_cells(label, variants):
    """Characters drawn per frame for the picture and the walls of the first variant."""
    picture = sum(len(r) - r.count(CLEAR) for r in background(label, variants))
    walls = sum(sum(len(r) - r.count(CLEAR) for r in wall_frame(i)) for i, _, _ in variants[0][2])
    return picture + walls


def preview(label, variant):
    entry_x, entry_y, walls = variant
    grid = [list(r) for r in background(label, [variant])]
    for (x, y) in wall_cells(walls):
        if 0 <= x < W and 0 <= y < H:
            grid[y][x] = "#"
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            if 0 <= entry_x + dx < W:
                grid[entry_y + dy][entry_x + dx] = "@"
    print("%s entry (%d, %d)" % (label, entry_x, entry_y))
    for row in grid:
        print("".join(row).replace(CLEAR, " "))


# ---------------------------------------------------------------- main


def main():
    problems = []
    for label, variants in ROOMS.items():
        problems += check_room(label, variants)
    if problems:
        print("\n".join(problems))
        return 1
    if "--preview" in sys.argv:
        for label, variants in ROOMS.items():
            for variant in variants:
                preview(label, variant)
        for label, variants in ROOMS.items():
            print("%-12s items reachable: chest %3d%%  coin %3d%%  cells drawn %d" % (
                label, item_report(variants, 5, 3), item_report(variants, 1, 3),
                drawn_cells(label, variants)))
    if "--check" in sys.argv or "--preview" in sys.argv:
        return 0

    for label, variants in ROOMS.items():
        write_sprite(os.path.join(MAP_DIR, label + ".txt"), [background(label, variants)],
                     FLOOR_COLOR.get(label, "blue"))
    for wid in WALL_ORDER:
        write_sprite(os.path.join(WALL_DIR, "collidable-%s.txt" % wid), [wall_frame(wid)],
                     WALL_COLOR[wid])

    s = lambda name: os.path.join(SPRITE_DIR, name)
    write_sprite(s("player-spr.txt"), [PLAYER], "cyan")
    write_sprite(s("attack-spr.txt"), ATTACK, "cyan", slowdown=4)
    write_sprite(s("block-spr.txt"), [BLOCK], "cyan")
    write_sprite(s("knight-spr.txt"), KNIGHT, "red", slowdown=6)
    write_sprite(s("bat-spr.txt"), BAT, "magenta", slowdown=3)
    write_sprite(s("skull-spr.txt"), SKULL, "white", slowdown=10)
    write_sprite(s("fireball-spr.txt"), FIREBALL, "red", slowdown=2)
    write_sprite(s("coin-spr.txt"), COIN, "yellow", slowdown=4)
    write_sprite(s("chest-spr.txt"), [CHEST], "yellow")
    write_sprite(s("powerup-spr.txt"), POWERUP, "green", slowdown=5)
    write_sprite(s("life-spr.txt"), [HEART], "red")
    write_sprite(s("gamestart-spr.txt"), [pad(title_screen())], "yellow")
    return 0


if __name__ == "__main__":
    sys.exit(main())
