#!/usr/bin/env bash
# Builds the web pages (scripts/build-web.sh) and plays Torv's page in headless Chromium:
# the page is served from 127.0.0.1, driven over the DevTools protocol by
# tests/web/drive-torv.mjs (start screen, P, D held, HUD, music, colours; a native
# recording replayed against its golden frames) and every example page must draw its
# first frame with no error in the console.
# Usage: scripts/web-test.sh [dir]   (default: build-web-test; the pages' folder)
# The pages are compiled and linked at -O1 unless ZN_WEB_OPT says otherwise (a release
# link takes about a minute a page; the page works the same, larger and slower).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/build-web-test}")"

ZN_WEB_OPT="${ZN_WEB_OPT--O1}" "$root/scripts/build-web.sh" "$out" >/dev/null
# What a player downloads for each page (an example without files has no .data).
for page in torv hello room chase delve; do
  files=("$out/$page".{html,js,wasm} "$out/zn-font.ttf")
  [ -f "$out/$page.data" ] && files+=("$out/$page.data")
  echo "figure ${page}_page_bytes $(cat "${files[@]}" | wc -c)"
done

scratch="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
http_port="$(free_port)"
python3 -m http.server "$http_port" --bind 127.0.0.1 -d "$out" >"$scratch/http.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  curl -sf "http://127.0.0.1:$http_port/torv.html" >/dev/null && break
  sleep 0.1
done

chromium_flags=(--headless --no-sandbox --disable-gpu --disable-quic --no-first-run
  --disable-background-networking --disable-component-update --disable-sync)

# drive <name> <page> [driver options]: one headless Chromium on a fresh profile, with
# nothing fetched from outside, opens the page and the driver checks it; its screenshot is
# <name>-screenshot.png. Chromium ends with this shell, however it ends.
drive() {
  local name="$1" page="$2" port chromium_pid result=0
  shift 2
  port="$(free_port)"
  setpriv --pdeathsig TERM chromium "${chromium_flags[@]}" \
    --user-data-dir="$scratch/profile-$name" --remote-debugging-address=127.0.0.1 \
    --remote-debugging-port="$port" --window-size=1280,800 \
    about:blank >"$scratch/chromium-$name.log" 2>&1 &
  chromium_pid=$!
  node --experimental-websocket --no-warnings "$root/tests/web/drive-torv.mjs" \
    "http://127.0.0.1:$http_port/$page.html" "$port" "$out/$name-screenshot.png" "$@" || result=1
  kill "$chromium_pid" 2>/dev/null || true
  wait "$chromium_pid" 2>/dev/null || true
  return $result
}

# As a visitor first sees it: Chromium's own screenshot after 15 s of the page's time
# shows the start screen in colour, not a blank page.
first_sight() {
  timeout 120 setpriv --pdeathsig TERM chromium "${chromium_flags[@]}" \
    --user-data-dir="$scratch/profile-screenshot" --window-size=1200,750 \
    --virtual-time-budget=15000 --screenshot="$out/torv-start.png" \
    "http://127.0.0.1:$http_port/torv.html" >"$scratch/chromium-screenshot.log" 2>&1 &&
    python3 "$root/tests/web/png-colours.py" "$out/torv-start.png" 5000
}

# The checks mostly wait on the pages' clocks, so ZN_WEB_JOBS of them (default 2) run at
# once; each one's output is printed whole, in the order they were started.
web_jobs="${ZN_WEB_JOBS:-2}"
check_pids=()
check_logs=()
start_check() {
  local running=()
  while true; do
    running=()
    for pid in "${check_pids[@]}"; do
      kill -0 "$pid" 2>/dev/null && running+=("$pid")
    done
    [ "${#running[@]}" -ge "$web_jobs" ] || break
    wait -n "${running[@]}" 2>/dev/null || true
  done
  check_logs+=("$scratch/check-${#check_logs[@]}.log")
  "$@" >"${check_logs[-1]}" 2>&1 &
  check_pids+=($!)
  pids+=($!)
}

start_check drive torv torv
# Recordings made natively, replayed in the page: their golden frames as natively.
for recording in chest-and-pause rooms-coin-last-life; do
  start_check drive "torv-replay-$recording" torv \
    --replay "$root/tests/game/replays/$recording.rec" "$root/tests/game/golden"
done
# The examples: each draws a frame in colour, with no error in its console.
for example in hello room chase delve; do
  start_check drive "$example" "$example" --first-frame-only
done
start_check first_sight

status=0
for i in "${!check_pids[@]}"; do
  wait "${check_pids[$i]}" || status=1
  cat "${check_logs[$i]}"
done
exit $status
