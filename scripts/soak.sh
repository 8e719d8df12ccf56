#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak test, not part of CI: the monitor, built with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs offscreen against the simulator for
# MINUTES (default 15) through rounds of
#   steady frames -> port unplugged and replugged -> garbage flood ->
#   simulator killed mid-frame, and every eighth round the monitor stopped
#   (SIGTERM, as at a logout) and started again.
# At the end it prints the record lines lost in the steady phases (frames
# sent there, counted by the time stamps of the lines in the day files),
# the monitor's descriptors and memory over the run, and every sanitizer
# report. Exit status 1 when a line was lost or a sanitizer reported.
#
#   scripts/soak.sh [MINUTES]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

minutes=${1:-15}
rate=5            # frames a second in the steady phases
steady_seconds=20
build=build-soak

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINCUBATOR_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"$(nproc)" --target incubator-monitor incubator-tool >/dev/null
bin=$root/$build/bin

work=$(mktemp -d /tmp/incubator-soak.XXXXXX)
reports=$work/sanitizer
mkdir -p "$reports"
# A small quarantine, so that the resident memory shows the program's own growth.
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:quarantine_size_mb=8"
export LSAN_OPTIONS="suppressions=$root/scripts/soak-lsan.supp"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen

socat_pid= monitor_pid= sim_pid=
cleanup() {
  kill "$sim_pid" "$monitor_pid" "$socat_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

plug() {
  socat pty,raw,echo=0,link="$work/monitor" pty,raw,echo=0,link="$work/controller" 2>/dev/null &
  socat_pid=$!
  for _ in $(seq 50); do [ -e "$work/monitor" ] && [ -e "$work/controller" ] && return; sleep 0.1; done
  echo "socat did not make its pseudo-terminals" >&2
  exit 2
}

unplug() {
  kill "$socat_pid" 2>/dev/null || true
  wait "$socat_pid" 2>/dev/null || true
  socat_pid=
}

# The monitor reopens a vanished port every 3 s; wait until it holds the current one.
wait_for_port() {
  local port
  port=$(readlink -f "$work/monitor")
  for _ in $(seq 300); do
    ls -l /proc/"$monitor_pid"/fd 2>/dev/null | grep -q -- "$port" && return
    kill -0 "$monitor_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the monitor did not open $port; its reports:" >&2
  cat "$work/monitor.stderr" "$reports"/* >&2 2>/dev/null || true
  exit 2
}

start_monitor() {
  "$bin/incubator-monitor" --config "$work/monitor.ini" 2>>"$work/monitor.stderr" &
  monitor_pid=$!
  wait_for_port
}

stop_monitor() {
  local status=0
  kill -TERM "$monitor_pid"
  wait "$monitor_pid" || status=$?
  monitor_pid=
  [ "$status" -eq 0 ] || echo "monitor exited with status $status" | tee -a "$work/events"
}

descriptors() { ls /proc/"$monitor_pid"/fd 2>/dev/null | wc -l; }
resident_kib() { awk '/^VmRSS/ {print $2}' /proc/"$monitor_pid"/status 2>/dev/null || echo 0; }

cat > "$work/monitor.ini" <<INI
[ComPort1]
Port=$work/monitor
OpenStart=1
[LogFile]
Time=1
INI

plug
start_monitor
: > "$work/steady"  # one line per steady phase: first second, last second, frames sent
: > "$work/samples" # monitor run, round, descriptors, resident KiB
end=$((SECONDS + minutes * 60))
round=0 run=1
while ((SECONDS < end)); do
  round=$((round + 1))

  # Steady frames: every one of them must reach a day file.
  sleep 1.1
  first=$(date +%s)
  "$bin/incubator-tool" sim --device "$work/controller" --rate "$rate" --seed "$round" \
    --count $((rate * steady_seconds)) >/dev/null
  last=$(date +%s)
  echo "$first $((last + 1)) $((rate * steady_seconds))" >> "$work/steady"
  sleep 1.1

  # Unplugged for a while, then back; the monitor reopens by itself.
  unplug
  sleep 4
  plug
  wait_for_port

  # A flood of garbage, then a silence so the receiver finds the frame boundary again.
  head -c 2000000 /dev/urandom > "$work/controller" || true
  sleep 1.5

  # The simulator killed mid-stream leaves a partial frame.
  "$bin/incubator-tool" sim --device "$work/controller" --rate 50 --seed "$round" >/dev/null &
  sim_pid=$!
  sleep 1.3
  kill -KILL "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=
  sleep 1.5

  echo "$run $round $(descriptors) $(resident_kib)" >> "$work/samples"
  if ((round % 8 == 0 && SECONDS < end)); then
    stop_monitor
    start_monitor
    run=$((run + 1))
  fi
done
peak_kib=$(awk '/^VmHWM/ {print $2}' /proc/"$monitor_pid"/status)
stop_monitor
unplug

# Each record line ends with "dd.mm.yy hh:mm:ss"; count those inside the steady phases.
cat "$work"/log/*.txt 2>/dev/null | tr -d '\r' | grep '^T1=' | awk '{print $(NF-1), $NF}' |
  while read -r day time; do
    date -d "20${day:6:2}-${day:3:2}-${day:0:2} $time" +%s
  done > "$work/stamps"
sent=0 received=0
while read -r first last frames; do
  sent=$((sent + frames))
  received=$((received + $(awk -v a="$first" -v b="$last" '$1 >= a && $1 <= b' "$work/stamps" | wc -l)))
done < "$work/steady"
lost=$((sent - received))

sanitizer_reports=$(cat "$reports"/* 2>/dev/null | grep -c -E 'ERROR: (Address|Leak)Sanitizer|runtime error' || true)
echo "== soak: $minutes min, $round rounds, work folder $work"
echo "steady frames sent: $sent, recorded: $received, lost: $lost"
# Growth shows within one run of the monitor: its first and last round.
awk '{ if (!($1 in first)) { first[$1] = $0; order[++n] = $1 } last[$1] = $0 }
     END { for (i = 1; i <= n; ++i) { split(first[order[i]], a, " "); split(last[order[i]], b, " ");
       printf "monitor run %d, rounds %d..%d: descriptors %d -> %d, resident memory %d -> %d KiB\n",
              order[i], a[2], b[2], a[3], b[3], a[4], b[4] } }' "$work/samples"
echo "peak resident memory of the last run: $peak_kib KiB"
echo "sanitizer reports: $sanitizer_reports"
cat "$reports"/* 2>/dev/null | head -60 || true
if [ -s "$work/events" ]; then
  cat "$work/events"
  exit 1
fi
((lost == 0 && sanitizer_reports == 0)) || exit 1
