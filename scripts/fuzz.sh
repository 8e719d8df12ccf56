#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one
# (or the ones named: scripts/fuzz.sh SECONDS [TARGET...]) for the given
# number of seconds (default 60). The corpus grows in
# build-fuzz/corpus/<target>/, starting from fuzz/seeds/<target>/; crashing
# inputs land in build-fuzz/artifacts/<target>/. FUZZ_BUILD names another
# build folder. Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
build=${FUZZ_BUILD:-build-fuzz}  # another folder for a second run beside this one
targets=(fuzz_receiver_decoder fuzz_readers fuzz_ini fuzz_hex_text)
(($#)) && targets=("$@")

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DINCUBATOR_BUILD_FUZZ=ON -DINCUBATOR_BUILD_GUI=OFF -DINCUBATOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"

failed=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
  echo "== $target, $seconds s"
  "$build/bin/$target" "${options[@]}" "$corpus" "fuzz/seeds/$target" 2>&1 | tee "$build/$target.log" \
    || failed=1
done
exit "$failed"
