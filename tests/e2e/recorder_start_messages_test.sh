#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the recorder says at start: whether its configuration file was read
# or is missing or a folder (and the defaults are used), and why its port
# does not open: no such device, a device another program holds, and, run as
# an unprivileged user (needs root and setpriv, else that part is skipped),
# a device only the dialout group may open, which opens once the user is in
# that group.
set -euo pipefail
bin="$1"
nobody=65534
. "$(dirname "$0")/common.sh"
chmod 0755 "$work"
failures=0
# Every failure is said, and the test goes on to the next.
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# start NAME CONFIG [RUNNER...]: a recorder in the background, its events in $work/NAME.events
start() {
  local name=$1 config=$2
  shift 2
  "$@" "$work/incubator-recorder" --config "$config" --log-dir "$work/$name.days" 2> "$work/$name.events" &
}

# expect_event NAME TEXT: the line comes within 5 s
expect_event() {
  for _ in $(seq 50); do grep -qF -- "$2" "$work/$1.events" && return 0; sleep 0.1; done
  fail "$1: no event [$2]:"
  cat "$work/$1.events"
}

cp "$bin/incubator-recorder" "$work/"  # the build folder may be closed to nobody
pty_pair recorder
port_config() {  # port_config FILE PORT
  printf '[ComPort1]\r\nPort=%s\r\n' "$2" > "$1"
}

start missing-config "$work/missing.ini"
expect_event missing-config "	config	Файл настроек $work/missing.ini не найден. Взяты значения по умолчанию."
mkdir "$work/folder.ini"
start folder-config "$work/folder.ini"
expect_event folder-config "	config	Вместо файла настроек $work/folder.ini папка. Взяты значения по умолчанию."

port_config "$work/missing-device.ini" "$work/ttyUSB9"
start missing-device "$work/missing-device.ini"
expect_event missing-device "	config	Настройки прочитаны из $work/missing-device.ini."
expect_event missing-device "	port	Не могу открыть порт: $work/ttyUSB9 — нет такого устройства. Повтор каждые 3 с."

port_config "$work/first.ini" "$work/recorder.port"
start first "$work/first.ini"
first=$!
expect_event first "	port	Порт \"$work/recorder.port\" открыт."
port_config "$work/second.ini" "$work/recorder.port"
start second "$work/second.ini"
second=$!
expect_event second "	port	Не могу открыть порт: $work/recorder.port — порт занят программами "
expect_event second "incubator-recorder (PID $first)"
kill "$first" "$second"
wait "$first" "$second" || true

if [ "$(id -u)" -eq 0 ] && command -v setpriv > /dev/null && getent group dialout > /dev/null; then
  device=$(readlink -f "$work/recorder.port")
  chgrp dialout "$device"
  chmod 0660 "$device"
  mkdir -m 0777 "$work/home" "$work/no-permission.days" "$work/in-dialout.days"
  port_config "$work/unprivileged.ini" "$work/recorder.port"
  as_nobody=(env HOME="$work/home" setpriv --reuid=$nobody --regid=$nobody)
  start no-permission "$work/unprivileged.ini" "${as_nobody[@]}" --clear-groups
  expect_event no-permission "	port	Не могу открыть порт: $work/recorder.port — нет прав доступа к устройству: нужно состоять в группе dialout (после вступления в группу войти в систему заново). Повтор"
  start in-dialout "$work/unprivileged.ini" "${as_nobody[@]}" --groups="$(getent group dialout | cut -d: -f3)"
  expect_event in-dialout "	port	Порт \"$work/recorder.port\" открыт."
else
  echo "needs root, setpriv and a dialout group to run as an unprivileged user: that part skipped"
fi

[ "$failures" = 0 ] || exit 1
echo "the recorder said what its configuration and its port came to"
