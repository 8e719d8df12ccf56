#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The recorder and the monitor (offscreen), each on its own socat
# pseudo-terminal pair, each fed the same frames by the simulator. After
# SIGTERM both must exit 0 and their day files must hold the same record
# lines, line by line (the time of reception aside). The recorder must link
# neither Qt Widgets nor Qt Gui, and say a latched alarm, its
# acknowledgement by SIGUSR1 and a re-read configuration on SIGHUP.
set -euo pipefail
bin="$1"
. "$(dirname "$0")/common.sh"

if ldd "$bin/incubator-recorder" | grep -E 'libQt6(Widgets|Gui)'; then
  fail "the recorder links a display library"
fi

configure() {  # configure NAME: T1 from 37,0 up latches, as the excursion does
  mkdir -p "$work/$1"
  printf '[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[LogFile]\r\nTime=10\r\n[Alarm]\r\nT1_HI=370\r\n' \
    "$work/$1.port" > "$work/$1/monitor.ini"
}

stop() {  # stop PID NAME: SIGTERM, exit status 0
  local status=0
  kill -TERM "$1"
  wait "$1" || status=$?
  [ "$status" -eq 0 ] || fail "$2 exited with $status"
}

# Record lines of a day file, without the time of reception.
lines_of() { tr -d '\r' < "$1" | grep '^T1=' | sed 's/ [0-9][0-9]:[0-9][0-9]:[0-9][0-9]$//'; }

pty_pair monitor
pty_pair recorder
configure monitor
configure recorder

QT_QPA_PLATFORM=offscreen "$bin/incubator-monitor" --config "$work/monitor/monitor.ini" 2> "$work/monitor.err" &
monitor_pid=$!
"$bin/incubator-recorder" --config "$work/recorder/monitor.ini" 2> "$work/events" &
recorder_pid=$!
await_port "$monitor_pid" monitor
await_port "$recorder_pid" recorder

# Four frames a second: a loaded machine never merges two into one delivery.
frames=(sim --rate 4 --seed 11 --count 24 --scenario excursion)
"$bin/incubator-tool" "${frames[@]}" --device "$work/monitor.sim" &
sim_monitor=$!
"$bin/incubator-tool" "${frames[@]}" --device "$work/recorder.sim"
wait "$sim_monitor"
sleep 0.5

grep -q "	T1	За пределами допустимых значений!$" "$work/events" || { cat "$work/events"; fail "no latched T1"; }
# The next alarm line after SIGUSR1 says the latch is cleared. Lines of
# other channels (no data, the sound) and the sound library's own
# diagnostics may come between.
before=$(wc -l < "$work/events")
kill -USR1 "$recorder_pid"
for _ in $(seq 50); do grep -q "Сброс тревоги" "$work/events" && break; sleep 0.1; done
tail -n +"$((before + 1))" "$work/events" | grep -E $'\t(T1|T2|HM|alarm)\t' | head -n 1 |
  grep -q "	T1	Сброс тревоги$" || { cat "$work/events"; fail "SIGUSR1 did not acknowledge T1"; }

printf '[Alarm]\r\nT1_HI=380\r\n' >> "$work/recorder/monitor.ini"
kill -HUP "$recorder_pid"
for _ in $(seq 50); do [ "$(grep -c 'Настройки прочитаны' "$work/events")" -ge 2 ] && break; sleep 0.1; done
[ "$(grep -c '	config	Настройки прочитаны' "$work/events")" -eq 2 ] || { cat "$work/events"; fail "SIGHUP did not re-read"; }

stop "$monitor_pid" monitor
stop "$recorder_pid" recorder

monitor_day=$(ls "$work"/monitor/log/*.txt)
recorder_day=$(ls "$work"/recorder/log/*.txt)
[ "$(lines_of "$monitor_day" | wc -l)" -eq 24 ] || { cat "$monitor_day"; fail "the monitor's day file lacks lines"; }
diff <(lines_of "$monitor_day") <(lines_of "$recorder_day") || fail "the day files differ"
# Every line is preceded by CR LF in both, and the times are well formed.
grep -c $'\r' "$recorder_day" | grep -qx 24 || fail "the recorder's line breaks differ"
tr -d '\r' < "$recorder_day" | grep '^T1=' | grep -qvE ' [0-9]{2}\.[0-9]{2}\.[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$' &&
  fail "a recorder line ends without date and time"
echo "recorder and monitor wrote the same 24 lines; latch, SIGUSR1 and SIGHUP said"
