#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole monitor at the link's full rate: the window shown on the
# offscreen platform, the simulator sending 60 frames a second for SECONDS
# (180 by default) through a socat pseudo-terminal pair; once with the
# default chart window (150 samples) and once with the longest the length
# bar allows (5 050). Read from /proc: the monitor's CPU time (user plus
# system) over the run, per frame and as a share of one core.
#
#   bench/monitor_cpu_bench.sh BIN_FOLDER [SECONDS]
set -euo pipefail
bin="$1"
seconds="${2:-180}"
frames=$((seconds * 60))
hz=$(getconf CLK_TCK)

source "$(dirname "$0")/../tests/e2e/common.sh"

run() {  # run LABEL XSCALE NAME
  local folder="$work/$3" monitor_pid ticks_before ticks_after start end lines
  mkdir "$folder"
  pty_pair "$3"
  printf '[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[ScrollBar]\r\nXScale=%s\r\n' "$work/$3.port" "$2" > "$folder/monitor.ini"

  QT_QPA_PLATFORM=offscreen "$bin/incubator-monitor" --config "$folder/monitor.ini" 2>/dev/null &
  monitor_pid=$!
  await_port "$monitor_pid" "$3"
  sleep 1  # the window is shown and painted once

  # User plus system time in clock ticks (fields 14 and 15 of /proc/PID/stat).
  cpu_ticks() { sed 's/.*) //' /proc/"$monitor_pid"/stat | awk '{ print $12 + $13 }'; }
  ticks_before=$(cpu_ticks)
  start=$(date +%s.%N)
  "$bin/incubator-tool" sim --device "$work/$3.sim" --rate 60 --seed 3 --count "$frames"
  sleep 1  # the last frames reach the monitor
  end=$(date +%s.%N)
  ticks_after=$(cpu_ticks)

  kill -TERM "$monitor_pid"
  wait "$monitor_pid" || true
  lines=$(cat "$folder"/log/*.txt 2>/dev/null | grep -c '^T1=' || true)
  awk -v label="$1" -v frames="$frames" -v lines="$lines" -v start="$start" -v end="$end" \
      -v ticks=$((ticks_after - ticks_before)) -v hz="$hz" 'BEGIN {
    wall = end - start; cpu = ticks / hz
    printf "%s: frames sent %d, lines in the day file %d; wall %.1f s, monitor CPU %.2f s: %.1f %% of one core, %.3f ms a frame\n",
      label, frames, lines, wall, cpu, 100 * cpu / wall, 1000 * cpu / frames
  }'
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
run "default chart window (150 samples)" 100 default
run "longest chart window (5 050 samples)" 5000 longest
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
