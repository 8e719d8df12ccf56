#!/usr/bin/env bash
# The recorder at the link's full rate: the simulator sends FRAMES frames at
# 60 a second through a socat pseudo-terminal pair (87 000 by default, a
# full history: about 24 minutes). Read from /proc: the recorder's CPU time
# over the run as a share of one core, and its resident memory at the end.
#
#   bench/recorder_bench.sh BIN_FOLDER [FRAMES]
set -euo pipefail
bin="$1"
frames="${2:-87000}"
work=$(mktemp -d)
cleanup() {
  kill "${recorder_pid:-}" "${socat_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

socat pty,raw,echo=0,link="$work/port" pty,raw,echo=0,link="$work/controller" &
socat_pid=$!
for _ in $(seq 50); do [ -e "$work/port" ] && [ -e "$work/controller" ] && break; sleep 0.1; done
printf '[ComPort1]\r\nPort=%s\r\n' "$work/port" > "$work/monitor.ini"

"$bin/incubator-recorder" --config "$work/monitor.ini" 2> "$work/events" &
recorder_pid=$!
port=$(readlink -f "$work/port")
for _ in $(seq 100); do
  ls -l /proc/"$recorder_pid"/fd 2>/dev/null | grep -q -- "$port" && break
  sleep 0.1
done

# User plus system time in clock ticks (fields 14 and 15 of /proc/PID/stat;
# the command name before them may hold spaces).
cpu_ticks() { sed 's/.*) //' /proc/"$recorder_pid"/stat | awk '{ print $12 + $13 }'; }
status_kib() { awk -v key="$1:" '$1 == key { print $2 }' /proc/"$recorder_pid"/status; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
ticks_before=$(cpu_ticks)
start=$(date +%s.%N)
"$bin/incubator-tool" sim --device "$work/controller" --rate 60 --seed 3 --count "$frames"
sleep 1  # the last frames reach the recorder
end=$(date +%s.%N)
ticks_after=$(cpu_ticks)
rss=$(status_kib VmRSS)
peak=$(status_kib VmHWM)
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

kill -TERM "$recorder_pid"
wait "$recorder_pid"
recorder_pid=
lines=$(cat "$work"/log/*.txt | grep -c '^T1=' || true)
# A frame lost is one merged into the delivery before it (two frames read at
# once: the receiver keeps the first) or cut by a stall (its check byte fails).
mismatches=$(grep -c 'Не совпадает контрольная сумма' "$work/events" || true)

hz=$(getconf CLK_TCK)
awk -v frames="$frames" -v lines="$lines" -v start="$start" -v end="$end" -v ticks=$((ticks_after - ticks_before)) \
    -v hz="$hz" -v rss="$rss" -v peak="$peak" -v mismatches="$mismatches" 'BEGIN {
  wall = end - start; cpu = ticks / hz
  printf "frames sent %d, lines in the day file %d, check-byte failures %d\n", frames, lines, mismatches
  printf "wall %.1f s, recorder CPU %.2f s: %.2f %% of one core, %.1f us a frame\n", wall, cpu, 100 * cpu / wall, 1e6 * cpu / frames
  printf "resident memory at the end %.1f MiB (peak %.1f MiB)\n", rss / 1024, peak / 1024
}'
