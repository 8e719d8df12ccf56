#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The chart's benchmarks and its comparison with QCustomPlot, in a Release
# build of its own (build-bench/, or the folder BUILD_DIR names). Installs
# what is missing (Debian 12): Google Benchmark, and QCustomPlot 2.1 for
# Qt 6 for the peer benchmark.
# Repetitions run interleaved in random order, so that other work on the
# machine weighs on every benchmark alike; the figures are medians.
#
#   bench/chart_bench.sh [REPETITIONS]   (15 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions="${1:-15}"
build="${BUILD_DIR:-build-bench}"

packages=(build-essential cmake qt6-base-dev qt6-serialport-dev libgl-dev libbenchmark-dev googletest libgtest-dev
          libcanberra-dev libqcustomplot-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get -qq -o DPkg::Lock::Timeout=60 update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq -o DPkg::Lock::Timeout=60 install -y \
    --no-install-recommends "${missing[@]}"
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target chart_bench chart_peer_bench

run() {
  "$build/bin/$1" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true 2>&1 | grep -E '_median|^Run on|^Load'
}
echo "== chart_bench (CPU time, medians of $repetitions)"
run chart_bench
echo "== chart_peer_bench (CPU time, medians of $repetitions)"
peer=$(run chart_peer_bench)
echo "$peer"
# Ratios of the CPU-time medians of this one run: the chart's time over
# QCustomPlot's, at each size chart_peer_bench runs at.
echo "$peer" | awk '
  /_median/ {
    name = $1; sub(/_median$/, "", name)
    match(name, /\/width:[0-9]+\/height:[0-9]+/)
    size = substr(name, RSTART + 7, RLENGTH - 7); sub(/\/height:/, "x", size)
    cpu[substr(name, 1, RSTART - 1) substr(name, RSTART + RLENGTH), size] = $4
  }
  END {
    split("800x400 1920x1080", sizes, " ")
    for (i = 1; i <= 2; ++i) {
      s = sizes[i]
      printf "%s refill + paint:          %.2f of QCustomPlot (toPixmap), %.2f of QCustomPlot (replot + render)\n", s,
        cpu["BM_TGraphM_RefillAndRender", s] / cpu["BM_QCustomPlot_RefillAndRender/adaptiveSampling:1", s],
        cpu["BM_TGraphM_RefillAndRender", s] / cpu["BM_QCustomPlot_RefillReplotAndRender", s]
      printf "%s one point added + paint: %.2f of QCustomPlot\n", s,
        cpu["BM_TGraphM_AddPointAndRender", s] / cpu["BM_QCustomPlot_AddPointAndRender", s]
    }
  }'
