#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real monitor, offscreen, on one end of a socat pseudo-terminal pair; the
# simulator writes frames into the other end. After SIGTERM the monitor must
# exit 0, with the close handler's keys in its configuration and the received
# lines in the day file.
set -euo pipefail
bin="$1"
. "$(dirname "$0")/common.sh"

pty_pair monitor

cat > "$work/monitor.ini" <<INI
; provisioned by the test
[ComPort1]
Port=$work/monitor.port
OpenStart=1
[LogFile]
Time=10
INI

QT_QPA_PLATFORM=offscreen "$bin/incubator-monitor" --config "$work/monitor.ini" &
monitor_pid=$!
await_port "$monitor_pid" monitor
"$bin/incubator-tool" sim --device "$work/monitor.sim" --rate 10 --seed 7 --duration 3 &
sim_pid=$!
wait "$sim_pid"
sleep 0.5
kill -TERM "$monitor_pid"
status=0
wait "$monitor_pid" || status=$?
monitor_pid=
[ "$status" -eq 0 ] || { echo "monitor exited with $status"; exit 1; }

for key in Top= Left= Width= Height= InitMax= ChBoxGrafNagrev= GainY= PosY= XScale= T1_HI=390 T1_LOW=350 \
           T2_HI=390 T2_LOW=350 T3_HI=90 T3_LOW=30 Sound= OfsetNagreCurve= HeightNagreCurve= "Port=$work/monitor.port" BaudRate=4800; do
  grep -q -- "$key" "$work/monitor.ini" || { echo "missing $key in the configuration:"; cat "$work/monitor.ini"; exit 1; }
done
grep -q '^; provisioned by the test' "$work/monitor.ini" || { echo "the comment line was lost"; exit 1; }

day=$(ls "$work"/log/*.txt)
lines=$(grep -c '^T1=' "$day" || true)
[ "$lines" -ge 20 ] || { echo "expected at least 20 record lines in $day, found $lines"; exit 1; }
echo "monitor received $lines lines and closed cleanly"
