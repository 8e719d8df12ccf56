#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Many incubators on one broker: RECORDERS recorders publish to one
# Mosquitto (started here, 127.0.0.1, a free port), each fed by its own
# simulator at RATE frames a second for MINUTES minutes, and one subscriber
# counts their states. The same number of recorders without MQTT run
# alongside on the same frames, so that the difference of their CPU time is
# what publishing adds. Read from /proc: CPU time of each recorder over the
# frames (all its threads, nanoseconds from schedstat) and its resident
# memory every 30 seconds.
#
# At 1 frame a second a recorder's CPU is mostly its wake-up for each frame, which
# hides what a publish costs; one recorder pair at the link's full rate
# (RECORDERS 1, RATE 60) shows it apart.
#
#   bench/mqtt_scale.sh BIN_FOLDER [RECORDERS] [MINUTES] [RATE]
set -euo pipefail
bin="$1"
recorders="${2:-20}"
minutes="${3:-10}"
rate="${4:-1}"
frames=$((minutes * 60 * rate))
work=$(mktemp -d)
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mosquitto=$(command -v mosquitto || echo /usr/sbin/mosquitto)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\nuser %s\n' "$port" "$(id -un)" > "$work/broker.conf"
"$mosquitto" -c "$work/broker.conf" 2> "$work/broker.log" &
broker_pid=$!
pids+=($broker_pid)
for _ in $(seq 50); do
  python3 -c 'import socket, sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1)' "$port" 2>/dev/null && break
  sleep 0.1
done
mosquitto_sub -h 127.0.0.1 -p "$port" -t 'bench/+/state' -F '%t' > "$work/states" &
pids+=($!)

# start NAME WITH_MQTT: a pseudo-terminal pair and a recorder on it.
start() {
  socat pty,raw,echo=0,link="$work/$1.port" pty,raw,echo=0,link="$work/$1.sim" &
  pids+=($!)
  for _ in $(seq 50); do [ -e "$work/$1.port" ] && [ -e "$work/$1.sim" ] && break; sleep 0.1; done
  mkdir -p "$work/$1"
  printf '[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[LogFile]\r\nTime=1\r\n' "$work/$1.port" > "$work/$1/monitor.ini"
  [ "$2" = 1 ] && printf '[Mqtt]\r\nHost=127.0.0.1\r\nPort=%s\r\nTopic=bench/%s\r\n' "$port" "$1" >> "$work/$1/monitor.ini"
  "$bin/incubator-recorder" --config "$work/$1/monitor.ini" 2> "$work/$1.events" &
  echo $! > "$work/$1.pid"
  pids+=($!)
}
names=()
for i in $(seq "$recorders"); do
  start "mqtt$i" 1
  start "plain$i" 0
  names+=("mqtt$i" "plain$i")
done
sleep 3

cpu_ns() {  # all threads of PID, in ns ("%.0f": mawk's "%d" stops at 2^31 - 1, 2.1 s)
  cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f", sum }'
}
rss_kib() { awk '$1 == "VmRSS:" { print $2 }' /proc/"$1"/status; }

for name in "${names[@]}"; do cpu_ns "$(cat "$work/$name.pid")" > "$work/$name.cpu0"; done
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for name in "${names[@]}"; do
  "$bin/incubator-tool" sim --device "$work/$name.sim" --rate "$rate" --seed 7 --count "$frames" &
  echo $! > "$work/$name.simpid"
done
# Resident memory every 30 s while the simulators run.
while kill -0 "$(cat "$work/mqtt1.simpid")" 2>/dev/null; do
  for name in "${names[@]}"; do echo "$(date +%s) $(rss_kib "$(cat "$work/$name.pid")")" >> "$work/$name.rss"; done
  sleep 30
done
for name in "${names[@]}"; do wait "$(cat "$work/$name.simpid")" || true; done
sleep 2
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
for name in "${names[@]}"; do cpu_ns "$(cat "$work/$name.pid")" > "$work/$name.cpu1"; done
broker_cpu=$(cpu_ns "$broker_pid")
for name in "${names[@]}"; do kill -TERM "$(cat "$work/$name.pid")"; done
for name in "${names[@]}"; do wait "$(cat "$work/$name.pid")" || true; done

python3 - "$work" "$recorders" "$frames" "$broker_cpu" "$rate" <<'EOF'
import collections, glob, os, sys
work, recorders, frames, broker_cpu, rate = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
states = collections.Counter(line.split("/")[1] for line in open(f"{work}/states").read().split())
def read(path): return open(path).read().strip()
def lines(name):
    return sum(open(f).read().count("\nT1=") for f in glob.glob(f"{work}/{name}/log/*.txt"))
def cpu(name): return (int(read(f"{work}/{name}.cpu1")) - int(read(f"{work}/{name}.cpu0"))) / 1e6  # ms
def rss(name): return [int(line.split()[1]) for line in open(f"{work}/{name}.rss")]
mqtt = [f"mqtt{i}" for i in range(1, recorders + 1)]
plain = [f"plain{i}" for i in range(1, recorders + 1)]
print(f"{recorders} recorders with MQTT and {recorders} without, {frames} frames each at {rate}/s")
short = [(n, lines(n), states[n]) for n in mqtt if states[n] != frames or lines(n) != frames]
print(f"states received: {sum(states[n] for n in mqtt)} of {recorders * frames} frames sent;"
      f" recorders with a state or a line missing: {short or 'none'}")
print(f"day-file lines without MQTT: {sum(lines(n) for n in plain)} of {recorders * frames}")
with_mqtt = sum(cpu(n) for n in mqtt) / recorders
without = sum(cpu(n) for n in plain) / recorders
print(f"CPU per recorder over the run: {with_mqtt:.0f} ms with MQTT, {without:.0f} ms without")
print(f"CPU per sample: {with_mqtt / frames:.4f} ms with MQTT, {without / frames:.4f} ms without,"
      f" added by publishing {(with_mqtt - without) / frames:.4f} ms")
print(f"broker CPU over the whole run: {broker_cpu / 1e6:.0f} ms")
for group, names in (("with MQTT", mqtt), ("without", plain)):
    first = [rss(n)[1] if len(rss(n)) > 1 else rss(n)[0] for n in names]
    last = [rss(n)[-1] for n in names]
    growth = [l - f for f, l in zip(first, last)]
    print(f"resident memory {group}: {min(first)}-{max(first)} KiB after 30 s, {min(last)}-{max(last)} KiB at the end,"
          f" change {min(growth)}..{max(growth)} KiB")
EOF
