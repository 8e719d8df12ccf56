#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The recorder sleeps between frames: fed a frame a second, with no alarm
# latched, it wakes for the frames and for little else. Counted are the
# times its threads went to sleep of their own accord (voluntary context
# switches, /proc/PID/task/*/status): one a frame is what the frames need,
# a timer ticking while nothing is due, or a second thread woken for each
# frame, adds half as many again or more. Every frame reaches the day file.
set -euo pipefail
bin="$1"
frames=10
source "$(dirname "$0")/common.sh"
on_failure() { cat "$work/events"; }

pty_pair link
printf '[ComPort1]\r\nPort=%s\r\n' "$work/link.port" > "$work/monitor.ini"
"$bin/incubator-recorder" --config "$work/monitor.ini" 2> "$work/events" &
recorder_pid=$!
await_port "$recorder_pid" link
sleep 1  # the start's own work done

sleeps() { cat /proc/"$recorder_pid"/task/*/status | awk '$1 == "voluntary_ctxt_switches:" { sum += $2 } END { printf "%.0f", sum }'; }
before=$(sleeps)
"$bin/incubator-tool" sim --device "$work/link.sim" --rate 1 --seed 5 --count "$frames"
sleep 1  # the last frame handled
after=$(sleeps)

kill -TERM "$recorder_pid"
wait "$recorder_pid" || fail "the recorder did not stop cleanly"
lines=$(cat "$work"/log/*.txt | grep -c '^T1=' || true)
[ "$lines" -eq "$frames" ] || fail "expected $frames record lines, found $lines"
woken=$((after - before))
limit=$((frames * 3 / 2 + 3))
echo "$frames frames at 1 a second: the recorder went to sleep $woken times (at most $limit allowed)"
[ "$woken" -le "$limit" ] || fail "the recorder wakes for more than its frames: $woken sleeps for $frames frames"
