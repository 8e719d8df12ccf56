#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Many incubators on one small machine: RECORDERS recorders, each on a
# pseudo-terminal of its own, all fed by one feeder process that writes a
# frame a second to each (spread over the second, as independent
# controllers would), so that only the recorders' own CPU is counted and no
# simulator or socat runs beside them. The frames are the simulator's,
# taken once at the start. Read from /proc: the recorders' CPU time over
# SECONDS seconds (all threads, nanoseconds from schedstat) in total, as a
# share of one core and per frame, and their resident memory.
#
#   bench/recorder_fleet.sh BIN_FOLDER [RECORDERS] [SECONDS]
set -euo pipefail
bin="$1"
recorders="${2:-100}"
seconds="${3:-60}"
work=$(mktemp -d)
pids=()
cleanup() {
  kill "${pids[@]}" "${feeder_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The feeder: makes the pseudo-terminals and names their recorders' ends in
# ptys, waits for "go" on its input, then feeds SECONDS frames to each.
mkfifo "$work/go"
python3 - "$bin/incubator-tool" "$recorders" "$seconds" "$work/ptys" "$work/go" <<'PY' &
import os, subprocess, sys, time, tty
tool, count, seconds, listing, go = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]

def simulator_frames(n):
    master, slave = os.openpty()
    tty.setraw(slave)
    sim = subprocess.Popen([tool, "sim", "--device", os.ttyname(slave), "--rate", "60", "--seed", "7", "--count", str(n)])
    data = b""
    while len(data) < 8 * n:
        data += os.read(master, 4096)
    sim.wait()
    return [data[i:i + 8] for i in range(0, 8 * n, 8)]

frames = simulator_frames(60)
pairs = []
for _ in range(count):
    master, slave = os.openpty()
    tty.setraw(slave)
    pairs.append((master, slave))
with open(listing + ".part", "w") as out:
    out.writelines(os.ttyname(slave) + "\n" for _, slave in pairs)
os.rename(listing + ".part", listing)
open(go).read()
start = time.monotonic()
for second in range(seconds):
    for i, (master, _) in enumerate(pairs):
        due = start + second + i / count
        time.sleep(max(0.0, due - time.monotonic()))
        os.write(master, frames[second % len(frames)])
time.sleep(1)  # the last frames handled before the reading
PY
feeder_pid=$!
for _ in $(seq 300); do [ -e "$work/ptys" ] && break; sleep 0.1; done

i=0
while read -r pty; do
  i=$((i + 1))
  mkdir -p "$work/r$i"
  printf '[ComPort1]\r\nPort=%s\r\n' "$pty" > "$work/r$i/monitor.ini"
  "$bin/incubator-recorder" --config "$work/r$i/monitor.ini" 2> "$work/r$i/events" &
  pids+=($!)
done < "$work/ptys"
# Every recorder holds its port open.
for n in $(seq "$recorders"); do
  pty=$(sed -n "${n}p" "$work/ptys")
  for _ in $(seq 100); do
    ls -l /proc/"${pids[$((n - 1))]}"/fd 2>/dev/null | grep -q -- "$pty" && break
    sleep 0.1
  done
done
sleep 2  # their start's work done

# CPU time in ns of every recorder, all threads ("%.0f": mawk's "%d" stops
# at 2^31 - 1, 2.1 s).
cpu_ns() {
  for pid in "${pids[@]}"; do cat /proc/"$pid"/task/*/schedstat; done | awk '{ sum += $1 } END { printf "%.0f", sum }'
}
rss_kib() { for pid in "${pids[@]}"; do cat /proc/"$pid"/status; done | awk '$1 == "VmRSS:" { sum += $2 } END { printf "%.0f", sum }'; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
before=$(cpu_ns)
start=$(date +%s.%N)
echo go > "$work/go"
wait "$feeder_pid"
feeder_pid=
end=$(date +%s.%N)
after=$(cpu_ns)
rss=$(rss_kib)
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

kill -TERM "${pids[@]}"
wait "${pids[@]}" || true
pids=()
lines=$(cat "$work"/r*/log/*.txt | grep -c '^T1=' || true)
awk -v n="$recorders" -v frames="$seconds" -v lines="$lines" -v ns=$((after - before)) -v start="$start" -v end="$end" \
    -v rss="$rss" 'BEGIN {
  wall = end - start; cpu = ns / 1e9
  printf "%d recorders, %d frames each at 1 a second: %.0f lines in their day files of %.0f sent\n", n, frames, lines, n * frames
  printf "wall %.1f s, the recorders CPU %.3f s in all: %.2f %% of one core, %.1f us a frame\n", wall, cpu, 100 * cpu / wall, 1e6 * cpu / (n * frames)
  printf "resident memory %.1f MiB a recorder on average\n", rss / 1024 / n
}'
