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

run() {  # run LABEL XSCALE
  local work socat_pid monitor_pid port ticks_before ticks_after start end lines
  work=$(mktemp -d)
  socat pty,raw,echo=0,link="$work/port" pty,raw,echo=0,link="$work/controller" &
  socat_pid=$!
  for _ in $(seq 50); do [ -e "$work/port" ] && [ -e "$work/controller" ] && break; sleep 0.1; done
  printf '[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[ScrollBar]\r\nXScale=%s\r\n' "$work/port" "$2" > "$work/monitor.ini"

  QT_QPA_PLATFORM=offscreen "$bin/incubator-monitor" --config "$work/monitor.ini" 2>/dev/null &
  monitor_pid=$!
  port=$(readlink -f "$work/port")
  for _ in $(seq 100); do
    ls -l /proc/"$monitor_pid"/fd 2>/dev/null | grep -q -- "$port" && break
    sleep 0.1
  done
  sleep 1  # the window is shown and painted once

  # User plus system time in clock ticks (fields 14 and 15 of /proc/PID/stat).
  cpu_ticks() { sed 's/.*) //' /proc/"$monitor_pid"/stat | awk '{ print $12 + $13 }'; }
  ticks_before=$(cpu_ticks)
  start=$(date +%s.%N)
  "$bin/incubator-tool" sim --device "$work/controller" --rate 60 --seed 3 --count "$frames"
  sleep 1  # the last frames reach the monitor
  end=$(date +%s.%N)
  ticks_after=$(cpu_ticks)

  kill -TERM "$monitor_pid"
  wait "$monitor_pid" || true
  kill "$socat_pid" 2>/dev/null || true
  wait "$socat_pid" 2>/dev/null || true
  lines=$(cat "$work"/log/*.txt 2>/dev/null | grep -c '^T1=' || true)
  rm -rf "$work"
  awk -v label="$1" -v frames="$frames" -v lines="$lines" -v start="$start" -v end="$end" \
      -v ticks=$((ticks_after - ticks_before)) -v hz="$hz" 'BEGIN {
    wall = end - start; cpu = ticks / hz
    printf "%s: frames sent %d, lines in the day file %d; wall %.1f s, monitor CPU %.2f s: %.1f %% of one core, %.3f ms a frame\n",
      label, frames, lines, wall, cpu, 100 * cpu / wall, 1000 * cpu / frames
  }'
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
run "default chart window (150 samples)" 100
run "longest chart window (5 050 samples)" 5000
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
