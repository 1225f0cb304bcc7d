#!/usr/bin/env python3
"""Records a game of delve by playing it: a simple bot reads the screen of a replay in the
memory backend, picks its next key, and replays the longer recording again, until it has
gone down to the wanted depth (or died). The recording it writes drives delve's golden
frames (tests/examples/delve/).

Usage: delve_record.py BUILD_DIR OUT.rec [ENGINE_SEED] [DEPTH]

The bot attacks a monster next to it, walks to the stairs once it has seen them and
presses Enter there, and otherwise walks to the nearest floor cell next to the unknown.
"""
import collections
import os
import subprocess
import sys
import tempfile

KEYS = {(-1, 0): 43, (1, 0): 47, (0, -1): 46, (0, 1): 45,  # H L K J
        (-1, -1): 60, (1, -1): 56, (-1, 1): 37, (1, 1): 49}  # Y U B N
RETURN, SPACE, Q = 1, 0, 52
MONSTERS = set("rgoT")
FIRST_FRAME = 30  # after the start-up frames
GAP = 3           # frames between keys


def write_recording(path, seed, keys, last_frame):
    with open(path, "w") as out:
        out.write("zintar-recording 1\nseed %d\n" % seed)
        out.write("# delve played by tools/golden/delve_record.py\n")
        for i, key in enumerate(keys):
            frame = FIRST_FRAME + GAP * i
            out.write("%d key pressed %d\n%d key released %d\n" % (frame, key, frame + 1, key))
        out.write("%d end\n" % last_frame)


def last_screen(build, seed, keys):
    with tempfile.TemporaryDirectory() as run:
        last = FIRST_FRAME + GAP * len(keys) + 2
        write_recording(os.path.join(run, "game.rec"), seed, keys, last)
        with open(os.path.join(run, "zn-config.txt"), "w") as config:
            config.write("display_backend:memory,replay_input:game.rec,frame_log:frames.txt,"
                         "frame_log_text:true,\n")
        env = dict(os.environ, ZINTAR_CONFIG="zn-config.txt", ZINTAR_LOG="delve.log",
                   ALSOFT_DRIVERS="null")
        subprocess.run([os.path.join(os.path.abspath(build), "examples/delve/delve")], cwd=run,
                       env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=60)
        with open(os.path.join(run, "frames.txt")) as frames:
            lines = frames.read().split("\n")
        starts = [i for i, line in enumerate(lines) if line.startswith("frame ")]
        return lines[starts[-1] + 1:starts[-1] + 25]


def bfs_step(rows, start, is_goal):
    """The first step of a shortest 8-way walk over known floor to a goal cell."""
    height, width = len(rows), len(rows[0])
    came = {start: None}
    queue = collections.deque([start])
    while queue:
        cell = queue.popleft()
        if cell != start and is_goal(cell):
            while came[cell] != start:
                cell = came[cell]
            return (cell[0] - start[0], cell[1] - start[1])
        for step in KEYS:
            nxt = (cell[0] + step[0], cell[1] + step[1])
            if nxt in came or not (0 <= nxt[0] < width and 1 <= nxt[1] < height - 1):
                continue
            if rows[nxt[1]][nxt[0]] in ".>":
                came[nxt] = cell
                queue.append(nxt)
    return None


def choose(rows, want_depth):
    rows = [row.ljust(80) for row in rows]
    status = rows[-1]
    if status.startswith("HP 0/") or "kills you" in rows[0]:
        return None
    depth = int(status.split("Depth ")[1].split()[0])
    player = next((x, y) for y, row in enumerate(rows) if 0 < y < len(rows) - 1
                  for x, ch in enumerate(row) if ch == "@")
    for step, key in KEYS.items():
        x, y = player[0] + step[0], player[1] + step[1]
        if rows[y][x] in MONSTERS:
            return key
    if "Stairs down" in rows[0]:
        return RETURN if depth < want_depth else None

    def unknown_next_to(cell):
        return any(rows[cell[1] + dy][cell[0] + dx] == " " for dx, dy in KEYS
                   if 1 <= cell[1] + dy < len(rows) - 1 and 0 <= cell[0] + dx < 80)

    step = bfs_step(rows, player, lambda c: rows[c[1]][c[0]] == ">")
    if step is None:
        step = bfs_step(rows, player, unknown_next_to)
    return KEYS[step] if step else SPACE


def main():
    build, out = sys.argv[1], sys.argv[2]
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20261215
    want_depth = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    keys = []
    while len(keys) < 900:
        key = choose(last_screen(build, seed, keys), want_depth)
        if key is None:
            break
        keys.append(key)
    keys.append(Q)
    write_recording(out, seed, keys, FIRST_FRAME + GAP * len(keys) + 2)
    print("%s: %d keys, %d frames" % (out, len(keys), FIRST_FRAME + GAP * len(keys) + 2))


if __name__ == "__main__":
    main()
