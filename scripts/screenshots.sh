#!/usr/bin/env bash
# Takes the README's two pictures under Xvfb, with a compositing manager so
# that the frame's translucency shows: the capture frame over an alert, and
# the setup window. Needs the test build (bash scripts/test.sh, or at least
# its build step) for the alert window program.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bridge=$root/build/alert-bridge
alert_window=${BRIDGE_ALERT_WINDOW:-$root/build/test/tests/alert_window}
[[ -x $bridge && -x $alert_window ]] || { echo "build first: bash scripts/test.sh" >&2; exit 1; }

number=$((4000 + RANDOM % 1000))
Xvfb ":$number" -screen 0 1000x420x24 -nolisten tcp >/dev/null 2>&1 &
pids=($!)
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
export DISPLAY=":$number"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xcompmgr >/dev/null 2>&1 &
pids+=($!)
# A dark-grey desktop, as a trading screen would have.
xsetroot -solid '#30343a' 2>/dev/null || true

text=$(mktemp)
printf 'Trade alerts\nbuy,0.01\nsell,2\nSignal from the RSI strategy\n' > "$text"
"$alert_window" "$text" "Trade alerts" &
pids+=($!)
sleep 1
"$bridge" >/dev/null 2>&1 &
pids+=($!)
sleep 1.5

frame=$(xdotool search --name "^Khung" | head -n 1)
xdotool windowmove "$frame" 100 100
sleep 0.5
import -window root -crop 560x340+20+20 "$root/docs/frame-over-alert.png"

# "Start" opens the setup window at the top left; put it aside.
xdotool mousemove --window "$frame" 150 22 click 1
sleep 1
setup=$(xdotool search --classname "^file_window" | head -n 1)
xdotool windowmove "$setup" 560 60
sleep 0.5
import -window root -crop 420x170+550+50 "$root/docs/setup-window.png"
rm -f "$text"
echo "wrote docs/frame-over-alert.png and docs/setup-window.png"
