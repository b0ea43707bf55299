#!/usr/bin/env bash
# Builds the trade-line filter's fuzz target with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) into build/fuzz/ and runs it
# for the given number of seconds (default 60). The corpus grows in
# build/fuzz/corpus/; a crashing input is saved in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/deps.sh fuzz

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DBRIDGE_FUZZ=ON >/dev/null
cmake --build build/fuzz --target trade_filter_fuzz

corpus=build/fuzz/corpus/trade_filter
artifacts=build/fuzz/artifacts/
mkdir -p "$corpus" "$artifacts"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec build/fuzz/fuzz/trade_filter_fuzz \
  -max_total_time="$seconds" -print_final_stats=1 \
  -dict=fuzz/trade_filter.dict -artifact_prefix="$artifacts" "$corpus"
