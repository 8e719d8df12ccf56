#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The recorder at a given rate: the simulator sends FRAMES frames at RATE a
# second (default 60, the link's full rate) through a socat pseudo-terminal
# pair (87 000 by default, a full history: about 24 minutes at 60). Read
# from /proc: the recorder's CPU time over the run (all its threads, in
# nanoseconds from schedstat) per frame and as a share of one core, and its
# resident memory at the end.
#
#   bench/recorder_bench.sh BIN_FOLDER [FRAMES] [RATE]
set -euo pipefail
bin="$1"
frames="${2:-87000}"
rate="${3:-60}"
source "$(dirname "$0")/../tests/e2e/common.sh"

pty_pair link
printf '[ComPort1]\r\nPort=%s\r\n' "$work/link.port" > "$work/monitor.ini"
"$bin/incubator-recorder" --config "$work/monitor.ini" 2> "$work/events" &
recorder_pid=$!
await_port "$recorder_pid" link

# Time on a processor in nanoseconds, summed over the recorder's threads
# ("%.0f": mawk's "%d" stops at 2^31 - 1, 2.1 s).
cpu_ns() { cat /proc/"$recorder_pid"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f", sum }'; }
status_kib() { awk -v key="$1:" '$1 == key { print $2 }' /proc/"$recorder_pid"/status; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
ns_before=$(cpu_ns)
start=$(date +%s.%N)
"$bin/incubator-tool" sim --device "$work/link.sim" --rate "$rate" --seed 3 --count "$frames"
sleep 1  # the last frames reach the recorder
end=$(date +%s.%N)
ns_after=$(cpu_ns)
rss=$(status_kib VmRSS)
peak=$(status_kib VmHWM)
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

kill -TERM "$recorder_pid"
wait "$recorder_pid"
lines=$(cat "$work"/log/*.txt | grep -c '^T1=' || true)
# A frame cut by a stall fails its check byte.
mismatches=$(grep -c 'Не совпадает контрольная сумма' "$work/events" || true)

awk -v frames="$frames" -v lines="$lines" -v start="$start" -v end="$end" -v ns=$((ns_after - ns_before)) \
    -v rss="$rss" -v peak="$peak" -v mismatches="$mismatches" 'BEGIN {
  wall = end - start; cpu = ns / 1e9
  printf "frames sent %d, lines in the day file %d, check-byte failures %d\n", frames, lines, mismatches
  printf "wall %.1f s, recorder CPU %.2f s: %.2f %% of one core, %.1f us a frame\n", wall, cpu, 100 * cpu / wall, 1e6 * cpu / frames
  printf "resident memory at the end %.1f MiB (peak %.1f MiB)\n", rss / 1024, peak / 1024
}'
