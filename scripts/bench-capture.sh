#!/usr/bin/env bash
# The screen capture's cost against the screen's size: on a 1280x800 and a
# 3840x2160 Xvfb screen, each with ten windows of another program open
# across the capture frame's rectangle, times the capture of the frame's
# 300x150 rectangle and prints the milliseconds per capture on each and
# their ratio. The capture reads only the rectangle, so the goal is a ratio
# of at most 1.2. Figures only: nothing here fails on a slow result.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh bench

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIDGE_BENCHMARKS=ON >/dev/null
cmake --build build/bench --target capture_bench >/dev/null
bench=$PWD/build/bench/bench/capture_bench

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Ten windows, as another program would open them: cascading over the
# rectangle the frame will cover, so that every one of them lies under it.
cat >"$work/windows.tcl" <<'TCL'
wm withdraw .
for {set i 0} {$i < 10} {incr i} {
    set w .w$i
    toplevel $w
    wm geometry $w 420x320+[expr {300 + 12 * $i}]+[expr {200 + 10 * $i}]
    canvas $w.c -width 420 -height 320 -highlightthickness 0 \
        -background [format #%02x%02x%02x [expr {40 + 20 * $i}] 90 [expr {230 - 15 * $i}]]
    pack $w.c
    for {set k 0} {$k < 12} {incr k} {
        $w.c create rectangle [expr {10 + 30 * $k}] [expr {10 + 20 * $k}] \
            [expr {60 + 30 * $k}] [expr {40 + 20 * $k}] -fill [format #%02x%02x%02x [expr {20 * $k}] 200 $i]
    }
    $w.c create text 210 160 -text "window $i: buy,0.01" -font {Helvetica 16}
}
update
puts ready
flush stdout
TCL

free_display() {
  local number=210
  while [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]]; do
    number=$((number + 1))
    if ((number > 229)); then echo "no free display from :210 to :229" >&2; exit 1; fi
  done
  echo "$number"
}

# Measures on a screen of the given size; the figure goes to $work/ms.$2.
measure() {
  local size=$1 label=$2 number xvfb wish
  number=$(free_display)
  Xvfb ":$number" -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  pids+=("$xvfb")
  export DISPLAY=":$number"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

  wish "$work/windows.tcl" >"$work/ready.$label" 2>/dev/null &
  wish=$!
  pids+=("$wish")
  for _ in $(seq 100); do grep -q ready "$work/ready.$label" 2>/dev/null && break; sleep 0.1; done

  "$bench" >"$work/out.$label"
  grep -v '^ms_per_capture=' "$work/out.$label"
  sed -n 's/^ms_per_capture=//p' "$work/out.$label" >"$work/ms.$label"
  kill "$wish" "$xvfb" 2>/dev/null || true
  wait "$wish" "$xvfb" 2>/dev/null || true
}

measure 1280x800 small
measure 3840x2160 large
awk -v small="$(cat "$work/ms.small")" -v large="$(cat "$work/ms.large")" 'BEGIN {
  printf "300x150 capture, ten windows open: %.3f ms on 1280x800, %.3f ms on 3840x2160, ratio %.2f (goal: at most 1.2)\n",
         small, large, large / small
}'
