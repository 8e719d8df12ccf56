#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The recorder publishing to a Mosquitto broker the test starts itself (on
# 127.0.0.1, a free port, with passwords and the README's ACL):
# - every state published holds the values of the day file's line for the
#   same frame, in order; only frames while the broker was away are missing;
# - the broker stopped and started again: recording goes on, the client is
#   back within its back-off, the events said meanwhile arrive in order;
# - "ack" on the command topic acknowledges the latches;
# - the discovery configs are JSON with the fields Home Assistant requires;
# - availability is "offline" after SIGTERM;
# - a wrong password and a password file others may read are said clearly,
#   and recording goes on.
set -euo pipefail
bin="$1"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
on_failure() { for f in "$work"/*.events; do echo "== $f"; cat "$f"; done; }
topic=incubator/e2e

# Three users: the recorder, Home Assistant that reads everything, and the
# operator who alone may send commands.
mosquitto_passwd -b -c "$work/passwd" incubator right-one 2>/dev/null
mosquitto_passwd -b "$work/passwd" homeassistant watch 2>/dev/null
mosquitto_passwd -b "$work/passwd" operator oper 2>/dev/null
sed -n '/^# mosquitto-acl-begin/,/^# mosquitto-acl-end/p' "$here/../../README.md" | grep -v '^#' |
  grep -v '^```' > "$work/acl"
grep -q '^user operator' "$work/acl" || fail "the README's ACL was not found"
broker_lines=("allow_anonymous false" "password_file $work/passwd" "acl_file $work/acl")
stop_broker() { kill "$broker_pid"; wait "$broker_pid" 2>/dev/null || true; broker_pid=; }

# configure NAME PASSWORD MODE: a recorder on NAME.port publishing as incubator.
configure() {
  mkdir -p "$work/$1"
  printf '%s\n' "$2" > "$work/$1/password"
  chmod "$3" "$work/$1/password"
  printf '[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[LogFile]\r\nTime=10\r\n[Alarm]\r\nT1_HI=370\r\n' "$work/$1.port" \
    > "$work/$1/monitor.ini"
  printf '[Mqtt]\r\nHost=127.0.0.1\r\nPort=%s\r\nTopic=%s-%s\r\nUser=incubator\r\nPasswordFile=%s\r\nAcceptCommands=1\r\n' \
    "$broker_port" "$topic" "$1" "$work/$1/password" >> "$work/$1/monitor.ini"
}

start_recorder() {
  "$bin/incubator-recorder" --config "$work/$1/monitor.ini" 2> "$work/$1.events" &
  eval "${1}_pid=$!"
}

await_event() {  # await_event NAME PATTERN COUNT SECONDS
  for _ in $(seq $(($4 * 10))); do
    [ "$(grep -c -- "$2" "$work/$1.events" || true)" -ge "$3" ] && return 0
    sleep 0.1
  done
  fail "$1 did not say '$2' $3 times within $4 s"
}

start_broker "${broker_lines[@]}"
mosquitto_sub -h 127.0.0.1 -p "$broker_port" -u homeassistant -P watch -q 1 -F '%t	%r	%p' \
  -t "$topic-main/state" -t "$topic-main/event" -t "$topic-main/availability" > "$work/received" 2> "$work/sub.err" &
sub_pid=$!

pty_pair main
pty_pair wrong
configure main right-one 600
configure wrong not-the-one 600
configure readable right-one 644
start_recorder main
start_recorder wrong
start_recorder readable
await_event main "	mqtt	MQTT: соединение с брокером 127.0.0.1:$broker_port установлено." 1 10
# Frames sent before a recorder opens its port wait in the pseudo-terminal
# and reach it as one delivery, which keeps only the first.
for name in main wrong; do await_event "$name" "	port	Порт \"$work/$name.port\" открыт." 1 10; done

# Four frames a second for 30 s; the broker goes away for a while in between.
"$bin/incubator-tool" sim --rate 4 --seed 5 --count 120 --scenario excursion --device "$work/main.sim" &
sim_main=$!
"$bin/incubator-tool" sim --rate 4 --seed 6 --count 40 --device "$work/wrong.sim" &
sim_wrong=$!
sleep 6
away_from=$(date +%s)
stop_broker
await_event main "	mqtt	MQTT: нет соединения с брокером" 1 10
# Events said while the broker is away wait for it, in order.
kill -HUP "$main_pid"
await_event main "	config	Настройки прочитаны" 2 5
kill -USR1 "$main_pid"
await_event main "Сброс тревоги" 1 5
# Back between the recorder's attempts (1, 3, 7 s after the loss), so that
# the watcher, which retries every second, is subscribed again before the
# recorder sends what waited: the broker keeps no session for it.
await_event main "	mqtt	MQTT: нет соединения с брокером" 2 10
sleep 2.5
start_broker "${broker_lines[@]}"
await_event main "	mqtt	MQTT: соединение с брокером 127.0.0.1:$broker_port установлено." 2 35
back_at=$(date +%s)

# The operator's "ack" clears the latch the excursion set again.
await_event main "	T1	За пределами допустимых значений!" 1 20
acks_before=$(grep -c "	T1	Сброс тревоги" "$work/main.events" || true)
mosquitto_pub -h 127.0.0.1 -p "$broker_port" -u operator -P oper -t "$topic-main/command" -m ack
await_event main "	T1	Сброс тревоги" $((acks_before + 1)) 10

wait "$sim_main" "$sim_wrong"
sleep 1
kill -TERM "$main_pid" "$wrong_pid" "$readable_pid"
for name in main wrong readable; do
  pid_var="${name}_pid"
  status=0
  wait "${!pid_var}" || status=$?
  [ "$status" -eq 0 ] || fail "$name exited with $status"
done
sleep 0.5

# Discovery, retained: JSON with what Home Assistant needs.
mosquitto_sub -h 127.0.0.1 -p "$broker_port" -u homeassistant -P watch -t "homeassistant/+/incubator_e2e-main/+/config" \
  -F '%t	%p' -W 3 -C 28 > "$work/discovery" || fail "fewer than 28 discovery configs"
retained_availability=$(mosquitto_sub -h 127.0.0.1 -p "$broker_port" -u homeassistant -P watch -t "$topic-main/availability" -C 1 -W 3)
[ "$retained_availability" = offline ] || fail "availability after SIGTERM: '$retained_availability'"
kill "$sub_pid"

grep -q "	mqtt	MQTT: брокер 127.0.0.1:$broker_port отказал в соединении: нет права на соединение" "$work/wrong.events" ||
  fail "no clear line for the wrong password"
grep -q "	mqtt	MQTT: Файл пароля MQTT $work/readable/password доступен не только владельцу (права 0644).*chmod 600" \
  "$work/readable.events" || fail "no clear line for a password file others may read"
grep -q "right-one\|not-the-one" "$work"/*.events && fail "a password in an event line"
wrong_day=$(ls "$work"/wrong/log/*.txt)
wrong_lines=$(tr -d '\r' < "$wrong_day" | grep -c "^T1=" || true)
[ "$wrong_lines" -eq 40 ] ||
  fail "recording with a wrong password: $wrong_lines lines for 40 frames, at $(tr -d '\r' < "$wrong_day" | grep -o '[0-9:]*$' | uniq -c | tr -s ' \n' ' ')"

python3 "$here/mqtt_e2e_check.py" "$work/received" "$(ls "$work"/main/log/*.txt)" "$work/main.events" \
  "$work/discovery" "$away_from" "$back_at" "$topic-main" || fail "the published messages"
echo "states match the day file, events queued in order, ack, discovery, offline, wrong and readable passwords"
