#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A flood on the command topic of a recorder that accepts commands, through a
# Mosquitto broker the test starts itself (127.0.0.1, a free port): thousands
# of junk messages a second, some of them long, for half a minute, while the
# simulator sends four frames a second. Checked:
# - every frame sent is a line in the day file;
# - the recorder's resident memory grows by less than 30 MB;
# - the junk is said in a handful of event lines, not one a message;
# - a real "ack" sent during the flood still acknowledges the alarms.
# Then the broker stops confirming (it is stopped for 22 s) while the
# recorder says 60 events a second (frames with a wrong check byte): the
# events beyond the queue's 1000 are dropped and counted, and every event said
# is either received by a subscriber or counted in the line that says so.
# The recorder ends cleanly on SIGTERM.
# The figures (messages sent, memory, junk lines, longest gap between
# recorded frames, events dropped) are printed for the record; only the
# bounds are checked.
set -euo pipefail
bin="$1"
flood_rate=${FLOOD_RATE:-10000}   # junk messages a second
flood_seconds=${FLOOD_SECONDS:-25}
max_growth_kb=$((30 * 1024))
frames=120                        # 30 s at 4 frames a second
. "$(dirname "$0")/common.sh"
on_failure() { echo "== events (first 40 lines)"; head -40 "$work/recorder.events"; }
topic=incubator/flood

start_broker "allow_anonymous true" "max_queued_messages 100000"
mosquitto_sub -h 127.0.0.1 -p "$broker_port" -q 1 -t "$topic/event" > "$work/events.received" 2> "$work/sub.err" &

pty_pair recorder

mkdir -p "$work/recorder"
printf '[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[LogFile]\r\nTime=10\r\n[Alarm]\r\nT1_HI=370\r\n' "$work/recorder.port" \
  > "$work/recorder/monitor.ini"
printf '[Mqtt]\r\nHost=127.0.0.1\r\nPort=%s\r\nTopic=%s\r\nAcceptCommands=1\r\n' "$broker_port" "$topic" \
  >> "$work/recorder/monitor.ini"
"$bin/incubator-recorder" --config "$work/recorder/monitor.ini" 2> "$work/recorder.events" &
recorder_pid=$!

count_events() { grep -c -- "$1" "$work/recorder.events" || true; }
await_event() {  # await_event PATTERN COUNT SECONDS
  for _ in $(seq $(($3 * 10))); do
    [ "$(count_events "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
# resident_kb VmRSS: the recorder's resident memory now; VmHWM: the most since it started.
resident_kb() { awk -v key="$1:" '$1 == key { print $2 }' /proc/"$recorder_pid"/status; }

await_event "	mqtt	MQTT: соединение с брокером 127.0.0.1:$broker_port установлено." 1 10 || fail "no connection to the broker"
await_event "	port	Порт \"$work/recorder.port\" открыт." 1 10 || fail "the port was not opened"
sleep 1
rss_before=$(resident_kb VmRSS)

"$bin/incubator-tool" sim --rate 4 --seed 7 --count "$frames" --device "$work/recorder.sim" &
sim_pid=$!
sleep 2

# The junk: distinct short words, and every hundredth message 4 000 bytes long.
generator=$(cat <<'EOF'
import sys, time
rate, seconds = int(sys.argv[1]), float(sys.argv[2])
long_junk = b"x" * 4000
sent, start = 0, time.monotonic()
while (elapsed := time.monotonic() - start) < seconds:
    due = int(elapsed * rate)
    batch = [long_junk if k % 100 == 99 else b"junk-%d" % k for k in range(sent, due)]
    if batch:
        sys.stdout.buffer.write(b"\n".join(batch) + b"\n")
        sys.stdout.buffer.flush()
        sent = due
    time.sleep(0.005)
print(sent, file=sys.stderr)
EOF
)
flood_started=$(date +%s)
python3 -c "$generator" "$flood_rate" "$flood_seconds" 2> "$work/flood.count" |
  mosquitto_pub -h 127.0.0.1 -p "$broker_port" -t "$topic/command" -l -q 0 &
flood_pid=$!

# Ten seconds into the flood, the operator's "ack" (once more a few seconds
# later if the broker dropped it among the junk).
sleep 10
acked=no
for _ in 1 2 3; do
  acks_before=$(count_events "Сброс тревоги")
  mosquitto_pub -h 127.0.0.1 -p "$broker_port" -t "$topic/command" -q 1 -m ack
  if await_event "Сброс тревоги" $((acks_before + 1)) 4; then acked=yes; break; fi
done
wait "$flood_pid" || fail "the flood's publisher failed"
flood_seconds_taken=$(($(date +%s) - flood_started))
wait "$sim_pid"
sleep 1
rss_after=$(resident_kb VmRSS)
rss_high=$(resident_kb VmHWM)
cpu_seconds=$(awk -v tick="$(getconf CLK_TCK)" '{ printf "%.1f", ($14 + $15) / tick }' /proc/"$recorder_pid"/stat)

junk_lines=$(grep -c "	mqtt	MQTT: .*команд" "$work/recorder.events" || true)
echo "flood: $(cat "$work/flood.count") junk messages in ${flood_seconds_taken} s; resident memory ${rss_before} kB before," \
  "${rss_after} kB after, ${rss_high} kB at most; ${cpu_seconds} s of CPU;" \
  "${junk_lines} event lines about commands, $(wc -l < "$work/recorder.events") event lines in all"
[ $((rss_high - rss_before)) -lt "$max_growth_kb" ] ||
  fail "resident memory grew from $rss_before kB to $rss_high kB under the flood"
[ "$junk_lines" -ge 1 ] || fail "the junk was not said at all"
[ "$junk_lines" -le 3 ] || fail "$junk_lines event lines about the junk"
[ "$acked" = yes ] || fail "\"ack\" sent during the flood did not acknowledge"

kill -STOP "$broker_pid"
"$bin/incubator-tool" sim --rate 60 --corrupt 1 --seed 8 --count 1320 --device "$work/recorder.sim"
kill -CONT "$broker_pid"
dropped_line="	mqtt	MQTT: [0-9]* событий не дождались отправки брокеру и отброшены."
await_event "$dropped_line" 1 10 || fail "no line about dropped events"
sleep 2
said=$(grep -c -P '^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t' "$work/recorder.events")
received=$(wc -l < "$work/events.received")
dropped=$(grep -- "$dropped_line" "$work/recorder.events" | awk '{ sum += $5 } END { print sum + 0 }')
echo "unconfirmed: $said events said, $received received, $dropped dropped"
[ "$received" -eq $((said - dropped)) ] || fail "$received events received, $said said and $dropped dropped"

kill -TERM "$recorder_pid"
status=0
wait "$recorder_pid" || status=$?
[ "$status" -eq 0 ] || fail "the recorder exited with $status"
day_file=$(ls "$work"/recorder/log/*.txt)
lines=$(tr -d '\r' < "$day_file" | grep -c '^T1=' || true)
# The longest time between two recorded frames, from their times of reception.
longest_gap=$(tr -d '\r' < "$day_file" | grep '^T1=' | grep -o '[0-9:]*$' |
  awk -F: '{ t = $1 * 3600 + $2 * 60 + $3; if (NR > 1 && t - last > gap) gap = t - last; last = t } END { print gap + 0 }')
echo "recorded: $lines lines of $frames frames, longest gap ${longest_gap} s"
[ "$lines" -eq "$frames" ] || fail "$lines lines recorded of $frames frames sent"
echo "memory bounded, junk counted, every frame recorded, ack acted on under the flood; events bounded while unconfirmed"
