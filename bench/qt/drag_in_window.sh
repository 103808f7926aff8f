#!/bin/sh
# Drags a sphere in the real window under Xvfb with xdotool and prints what each drag frame
# costs outside RenderScene (drag_probe.cpp). Needs Xvfb and xdotool.
#
#   bench/qt/drag_in_window.sh BUILD_DIR [MODE [FRAMES [PROBE_CPUS [SERVER_CPUS]]]]
#
# MODE 2 flat, 3 Gouraud, 4 Phong; the probe and the X server are pinned with taskset to the CPU
# lists given (default: whatever the system gives).
set -eu
build=$1
mode=${2:-2}
frames=${3:-300}
probe_cpus=${4:-}
server_cpus=${5:-}
display=:${KELVANE_PROBE_DISPLAY:-97}

pin() { if [ -n "$1" ]; then shift; taskset -c "$cpus" "$@"; else shift; "$@"; fi; }

cpus=$server_cpus
pin "$server_cpus" Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
out=$(mktemp)
trap 'kill "$server" 2>/dev/null; rm -f "$out"' EXIT
sleep 1
export DISPLAY=$display
cpus=$probe_cpus
pin "$probe_cpus" "$build/bench/qt/drag_probe" "$mode" "$frames" >"$out" &
probe=$!
while ! grep -q '^press' "$out"; do sleep 0.1; done
set -- $(grep '^press' "$out")
x=$2
y=$3
xdotool mousemove "$x" "$y" mousedown 1
# Small steps back and forth, about one every 2 ms, until the probe has its frames.
step=0
while kill -0 "$probe" 2>/dev/null; do
  step=$((step + 1))
  xdotool mousemove "$((x + step % 8))" "$y" sleep 0.002
done
xdotool mouseup 1 2>/dev/null || true
wait "$probe" || true
grep -v '^press' "$out"
