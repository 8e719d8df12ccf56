#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The monitor, run as the unprivileged user nobody on a pseudo-terminal,
# while its log folder refuses it: the first run ends with the received lines
# in the unsaved-lines file (exit status 1, said on stderr); the second starts
# with the folder still refused, receives more, and is stopped after the
# folder was made writable. The day file must then hold every line received
# by both runs, once, in order. Needs root to switch users (CI runs as root);
# skipped otherwise.
set -euo pipefail
bin="$1"
skip=77
nobody=65534

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  echo "needs root and setpriv to run the monitor as an unprivileged user: skipped"
  exit "$skip"
fi

# The build folder may not be reachable by nobody: the programs run from here.
. "$(dirname "$0")/common.sh"
chmod 0755 "$work"
cp "$bin/incubator-monitor" "$bin/incubator-tool" "$work/"
mkdir "$work/data" "$work/home" "$work/run" "$work/data/log"
chown $nobody:$nobody "$work/data" "$work/home" "$work/run"
chmod 0700 "$work/home"  # also its runtime folder, which Qt wants private
# The log folder stays root's, 0755: nobody may not create the day file.

# Started directly, never through a function: $! must be the program's own process.
as_nobody=(env HOME="$work/home" setpriv --reuid=$nobody --regid=$nobody --clear-groups)

"${as_nobody[@]}" socat pty,raw,echo=0,link="$work/run/monitor" pty,raw,echo=0,link="$work/run/controller" &
for _ in $(seq 50); do [ -e "$work/run/monitor" ] && [ -e "$work/run/controller" ] && break; sleep 0.1; done

config="$work/data/monitor.ini"
printf '[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[LogFile]\r\nTime=10\r\n[Temperature]\r\nOkruglenie=0\r\n' \
  "$work/run/monitor" > "$config"
chown $nobody:$nobody "$config"

start_monitor() {
  "${as_nobody[@]}" env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/home" "$work/incubator-monitor" --config "$config" 2> "$work/stderr" &
  monitor_pid=$!
  local port
  port=$(readlink -f "$work/run/monitor")
  for _ in $(seq 100); do
    ls -l /proc/"$monitor_pid"/fd 2>/dev/null | grep -q -- "$port" && return 0
    sleep 0.1
  done
  echo "the monitor did not open $port"; cat "$work/stderr"; exit 1
}

stop_monitor() {  # stop_monitor EXPECTED_STATUS
  local status=0
  kill -TERM "$monitor_pid"
  wait "$monitor_pid" || status=$?
  monitor_pid=
  [ "$status" -eq "$1" ] || { echo "monitor exited with $status, wanted $1"; cat "$work/stderr"; exit 1; }
}

# Plain frames whose T1 is 560 + i sixteenths: each line tells which frame it is.
send_frames() {  # send_frames FIRST LAST
  local i t1 lo hi check
  for i in $(seq "$1" "$2"); do
    t1=$((560 + i)); lo=$((t1 & 255)); hi=$((t1 >> 8))
    check=$((0x02 ^ lo ^ hi ^ 0x49 ^ 0x02 ^ 0x1E ^ 0x02))
    printf "$(printf '\\x02\\x%02x\\x%02x\\x49\\x02\\x1e\\x02\\x%02x' "$lo" "$hi" "$check")" > "$work/run/controller"
    sleep 0.15
  done
}

expected_t1() {  # expected_t1 FIRST LAST
  local i
  for i in $(seq "$1" "$2"); do awk -v raw=$((560 + i)) 'BEGIN { printf "%.4f\n", raw / 16 }' | tr . ,; done
}

unsaved="$work/data/monitor.unsaved.txt"

# First run: every line is refused by the log folder, and kept at close.
start_monitor
send_frames 0 14
sleep 0.5
stop_monitor 1
grep -q "Не удалось дописать статистику в $work/data/log/" "$work/stderr" || { echo "stderr said:"; cat "$work/stderr"; exit 1; }
grep -q "Строки сохранены в $unsaved" "$work/stderr" || { echo "stderr said:"; cat "$work/stderr"; exit 1; }
[ "$(grep -c '^T1=' "$unsaved")" -eq 15 ] || { echo "the unsaved-lines file holds:"; cat "$unsaved"; exit 1; }
[ -z "$(ls -A "$work/data/log")" ] || { echo "something reached the refused folder"; exit 1; }

# Second run: still refused at start, writable before the stop.
start_monitor
send_frames 15 29
chown $nobody:$nobody "$work/data/log"
sleep 0.5
stop_monitor 0

[ ! -e "$unsaved" ] || { echo "the unsaved-lines file was left behind"; exit 1; }
received=$(cat "$work"/data/log/*.txt | tr -d '\r' | grep '^T1=' | sed 's/^T1=\([^ ]*\) .*/\1/')
if [ "$received" != "$(expected_t1 0 29)" ]; then
  echo "the day file's T1 values differ from the frames sent:"
  diff <(echo "$received") <(expected_t1 0 29) || true
  exit 1
fi
[ "$(stat -c %u "$work/data/log/"*.txt)" -eq $nobody ] || { echo "the day file has the wrong owner"; exit 1; }
echo "30 lines received across an unwritable log folder, each once, in order"
