#!/usr/bin/env bash
# Measures what the bridge reads: under Xvfb, alerts of another program's
# window (font sizes 10 to 24 px, three themes, two fonts), the shipped
# build/alert-bridge with the real engine over them, its frame wholly over
# the alert or cutting a trade line in half, and the command file read back
# after each scan. Prints the table of exact reads and what to make of it.
# Installs what it needs and builds build/alert-bridge as scripts/run.sh
# does. Not part of the tests: it takes about nine minutes.
#
#   scripts/reading-table.sh [tries per case] [displays in parallel]
#
# READING_TABLE_SHOTS=<folder> keeps a picture of every alert shown,
# READING_TABLE_RESULTS=<folder> the results of every try (worker.tcl says
# what they hold).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
tries=${1:-5}
jobs=${2:-4}
started=$(date +%s)

# The second font is Liberation Sans, metric-compatible with Arial.
bash scripts/deps.sh reading

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target alert-bridge >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# One display, one alert window and one bridge per worker.
number=$((600 + RANDOM % 300))
workers=()
for ((share = 0; share < jobs; share++)); do
  while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do DISPLAY=":$number" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  # A dark-grey desktop, as a trading screen would have: it shows where the
  # frame reaches past the alert.
  DISPLAY=":$number" xsetroot -solid '#30343a'
  mkdir -p "$work/$share"
  DISPLAY=":$number" wish scripts/reading-table/worker.tcl "$root/build/alert-bridge" "$work/$share" \
    "$tries" "$share" "$jobs" "$work/$share/results.tsv" >"$work/$share/log" 2>&1 &
  workers+=($!)
  pids+=($!)
  number=$((number + 1))
done

failed=0
for ((share = 0; share < jobs; share++)); do
  if ! wait "${workers[$share]}"; then
    failed=1
    echo "worker $share failed:" >&2
    cat "$work/$share/log" >&2
  fi
  # Its console clear finds no terminal here and says so; anything else
  # on the bridge's error stream is worth seeing.
  if grep -v -x "TERM environment variable not set." "$work/$share/bridge-err.txt" 2>/dev/null | grep -q .; then
    echo "the bridge of worker $share wrote on its error stream:" >&2
    cat "$work/$share/bridge-err.txt" >&2
  fi
done
((failed == 0)) || exit 1

if [[ -n "${READING_TABLE_RESULTS:-}" ]]; then
  mkdir -p "$READING_TABLE_RESULTS"
  for ((share = 0; share < jobs; share++)); do cp "$work/$share/results.tsv" "$READING_TABLE_RESULTS/results-$share.tsv"; done
fi
tclsh scripts/reading-table/report.tcl "$work"/*/results.tsv
echo
echo "($((jobs)) displays in parallel, $tries tries per case; ran $(( ($(date +%s) - started) / 60 )) min $(( ($(date +%s) - started) % 60 )) s)"
