#!/usr/bin/env bash
# Builds the Windows program and its tests (scripts/windows/build.sh) and
# runs them under Wine on an Xvfb display of their own: the unit tests
# through ctest, then the shipped program driven from outside
# (scripts/windows/program_test.sh). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

bash scripts/deps.sh wine

bash scripts/windows/build.sh --tests

# Wine's own settings: UTF-8 file names on the Linux side (so that
# Vietnamese names survive) and, from that locale, the ANSI code page 1252;
# no Mono or Gecko downloads; no TMPDIR of the build machine's.
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE TMPDIR
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="$root/build/windows/wine"

number=250
while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do number=$((number + 1)); done
Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$number"
stop() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap stop EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# A fresh Windows of our own for every run.
rm -rf "$WINEPREFIX"
wineboot --init </dev/null >/dev/null 2>&1
wineserver -w
# One server for the whole run, instead of one started for each program
# (and holding that program's output open while it lingers). Started here
# with no output of ours, so no test's output pipe stays open behind it.
wineserver --persistent </dev/null >/dev/null 2>&1
wine cmd.exe /c exit </dev/null >/dev/null 2>&1

status=0
bash scripts/ctest.sh build/windows/bridge --output-on-failure || status=1
bash scripts/windows/program_test.sh build/windows/dist/alert-bridge/bin build/windows/bridge/tests || status=1
exit $status
