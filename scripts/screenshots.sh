#!/usr/bin/env bash
# Takes the README's two pictures under Xvfb, with a compositing manager so
# that the frame's translucency shows: the capture frame over an alert, and
# the setup window. Installs what it needs and builds the bridge and the
# tests' alert window program into build/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/deps.sh screenshots
cmake -S . -B build/screenshots -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIDGE_TESTS=ON >/dev/null
cmake --build build/screenshots --target alert-bridge alert_window >/dev/null
bridge=$root/build/screenshots/alert-bridge
alert_window=$root/build/screenshots/tests/alert_window

number=$((4000 + RANDOM % 1000))
while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do number=$((number + 1)); done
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
