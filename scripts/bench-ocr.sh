#!/usr/bin/env bash
# Figures for the OCR call: recognize_text against the bare engine on the
# same image (alternating runs, medians), then 1,000 recognitions in a row
# (memory, descriptors, child processes, temporary files).
#
#   scripts/bench-ocr.sh [runs for the comparison] [recognitions in a row]
#
# The build goes to $BRIDGE_BENCH_BUILD (build/bench unless set).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-31}
count=${2:-1000}
build=${BRIDGE_BENCH_BUILD:-build/bench}
bash scripts/deps.sh bench

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIDGE_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target ocr_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Trade lines as the capture frame (300x150) would see them.
convert -size 300x150 xc:white -font DejaVu-Sans -pointsize 24 -fill black \
  -annotate +10+40 'buy,0.01' -annotate +10+80 'sell,2.5' -annotate +10+120 'closebuy,1' \
  -depth 8 "rgb:$work/lines.rgb"
# A temporary folder of the benchmark's own, so that what is left in it
# after the run is ours to count.
mkdir "$work/tmp"
export TMPDIR=$work/tmp

echo "== recognize_text against the bare engine"
"$build/bench/ocr_bench" compare "$work/lines.rgb" 300 150 "$runs"
echo
echo "== $count recognitions in a row"
"$build/bench/ocr_bench" repeat "$work/lines.rgb" 300 150 "$count"
echo "entries left in the temporary folder: $(ls -A "$TMPDIR" | wc -l)"
