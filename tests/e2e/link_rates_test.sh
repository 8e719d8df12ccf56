#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The rates real controllers use, for minutes: the monitor (offscreen) and
# the recorder, each on its own socat pseudo-terminal pair, side by side at
# 1, 2 (exactly 500 ms apart, the silence interval), 3 and 10 frames a
# second for two minutes. Every frame sent must be a line of each day file,
# the two day files of a rate must hold the same lines, and no recorder may
# report its port lost. Then a real unplug (the far end closed) is reported
# at once and the port reopened when it is back.
#
#   link_rates_test.sh BIN_FOLDER [SECONDS]
set -euo pipefail
bin="$1"
seconds="${2:-${LINK_RATES_SECONDS:-120}}"
rates=(1 2 3 10)
. "$(dirname "$0")/common.sh"
declare -A socat_pid program_pid

# A pseudo-terminal pair whose socat can be killed to unplug it.
unpluggable_pty_pair() {
  pty_pair "$1"
  socat_pid[$1]=$!
}


configure() {  # configure NAME
  mkdir -p "$work/$1"
  printf '[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[LogFile]\r\nTime=1\r\n' "$work/$1.port" > "$work/$1/monitor.ini"
}

# Record lines of a day file, without the time of reception.
lines_of() { tr -d '\r' < "$1" | grep '^T1=' | sed 's/ [0-9][0-9]:[0-9][0-9]:[0-9][0-9]$//'; }

for rate in "${rates[@]}"; do
  for program in monitor recorder; do
    name="$program-$rate"
    unpluggable_pty_pair "$name"
    configure "$name"
    if [ "$program" = monitor ]; then
      QT_QPA_PLATFORM=offscreen "$bin/incubator-monitor" --config "$work/$name/monitor.ini" 2> "$work/$name.err" &
    else
      "$bin/incubator-recorder" --config "$work/$name/monitor.ini" 2> "$work/$name.err" &
    fi
    program_pid[$name]=$!
  done
done
for name in "${!program_pid[@]}"; do await_port "${program_pid[$name]}" "$name"; done

sims=()
for rate in "${rates[@]}"; do
  for program in monitor recorder; do
    "$bin/incubator-tool" sim --rate "$rate" --seed "$rate" --count $((rate * seconds)) \
      --device "$work/$program-$rate.sim" &
    sims+=($!)
  done
done
for sim in "${sims[@]}"; do wait "$sim" || fail "a simulator failed"; done
sleep 1

# A real unplug while frames are due: reported at once, reopened once back.
lost_at=$(date +%s%N)
kill -KILL "${socat_pid[recorder-2]}"
for _ in $(seq 50); do grep -q 'пропал' "$work/recorder-2.err" && break; sleep 0.05; done
grep -q 'пропал' "$work/recorder-2.err" || fail "the unplugged port was not reported lost"
said_after_ms=$((($(date +%s%N) - lost_at) / 1000000))
rm -f "$work/recorder-2.port" "$work/recorder-2.sim"
pty_pair recorder-2
await_line "$work/recorder-2.err" 'снова открыт' 10

for name in "${!program_pid[@]}"; do
  status=0
  kill -TERM "${program_pid[$name]}"
  wait "${program_pid[$name]}" || status=$?
  [ "$status" -eq 0 ] || { cat "$work/$name.err"; fail "$name exited with $status"; }
done

for rate in "${rates[@]}"; do
  sent=$((rate * seconds))
  for program in monitor recorder; do
    name="$program-$rate"
    day=$(ls "$work/$name"/log/*.txt)
    got=$(lines_of "$day" | wc -l)
    [ "$got" -eq "$sent" ] || { cat "$work/$name.err"; fail "$name: $got of $sent frames in the day file"; }
  done
  diff <(lines_of "$work/monitor-$rate"/log/*.txt) <(lines_of "$work/recorder-$rate"/log/*.txt) >/dev/null ||
    fail "the day files at $rate frames a second differ"
done
for rate in 1 3 10; do
  ! grep -q 'пропал' "$work/recorder-$rate.err" || { cat "$work/recorder-$rate.err"; fail "recorder-$rate lost its port"; }
done
[ "$(grep -c 'пропал' "$work/recorder-2.err")" -eq 1 ] || { cat "$work/recorder-2.err"; fail "recorder-2 lost its port before the unplug"; }
echo "every frame at ${rates[*]} frames a second for $seconds s in both day files; an unplug said after $said_after_ms ms"
