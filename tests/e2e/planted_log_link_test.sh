#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The recorder, run as root with its configuration in a sticky world-writable
# folder, where another user has planted `log` as a link to a folder of
# theirs: no day file is made through the link. The recorder says why, and
# the lines wait in the unsaved-lines file (exit status 1). Needs root to
# give the link to another user (CI runs as root); skipped otherwise.
set -euo pipefail
bin="$1"
skip=77
other=4321  # a user with no account, owner of the planted link

if [ "$(id -u)" -ne 0 ]; then
  echo "needs root to plant another user's link: skipped"
  exit "$skip"
fi

. "$(dirname "$0")/common.sh"
on_failure() { cat "$work/events"; }

mkdir "$work/shared" "$work/theirs"
chmod 1777 "$work/shared"  # like /tmp
ln -s "$work/theirs" "$work/shared/log"
chown -h $other "$work/shared/log"

pty_pair recorder
printf '[ComPort1]\r\nPort=%s\r\n' "$work/recorder.port" > "$work/shared/monitor.ini"

"$bin/incubator-recorder" --config "$work/shared/monitor.ini" 2> "$work/events" &
recorder_pid=$!
for _ in $(seq 50); do grep -q 'открыт\.$' "$work/events" && break; sleep 0.1; done
"$bin/incubator-tool" sim --device "$work/recorder.sim" --rate 4 --seed 1 --count 3
sleep 0.3
status=0
kill -TERM "$recorder_pid"
wait "$recorder_pid" || status=$?
recorder_pid=

[ -z "$(ls -A "$work/theirs")" ] || fail "a file was made through the planted link: $(ls -A "$work/theirs")"
[ "$status" -eq 1 ] || fail "the recorder exited with $status, not 1"
grep -q "	log	Не удаётся записать $work/shared/log/.*: на пути ссылка другого пользователя в общей папке" "$work/events" ||
  fail "the refusal was not said"
[ "$(grep -c '^T1=' "$work/shared/monitor.unsaved.txt")" -eq 3 ] || fail "the lines do not wait in the unsaved-lines file"
echo "the planted log link was not followed"
