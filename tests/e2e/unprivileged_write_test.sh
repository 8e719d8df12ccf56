#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `incubator-tool config set` run as the unprivileged user nobody: a link
# another user planted in a sticky world-writable folder is not followed,
# another user's file and a read-only file are not replaced; the writer's
# own files and links are written. Needs root to switch users (CI runs as
# root); skipped otherwise.
set -euo pipefail
tool="$1"
skip=77
nobody=65534
other=4321  # a user with no account, owner of the planted link

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  echo "needs root and setpriv to write as an unprivileged user: skipped"
  exit "$skip"
fi

# The build folder may not be reachable by nobody: the tool runs from here.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
cp "$tool" "$work/incubator-tool"
mkdir "$work/open" "$work/shared"
chmod 0777 "$work/open"     # anyone may create and replace files here
chmod 1777 "$work/shared"   # like /tmp
failures=0
before=$'[Form]\r\nTop=1\r\n'
after=$'[Form]\r\nTop=2\r\n'

holds() {  # holds FILE TEXT
  cmp -s "$1" <(printf '%s' "$2")
}

fail() {
  echo "FAIL $1: $2"
  failures=$((failures + 1))
}

# A file holding $before with the given owner and mode.
make_file() {  # make_file PATH OWNER MODE
  printf '%s' "$before" > "$1"
  chown "$2:$2" "$1"
  chmod "$3" "$1"
}

# Writes Top=2 through PATH as nobody and checks the outcome on FILE, the
# file the path leads to.
check() {  # check NAME PATH FILE written|refused
  local name=$1 path=$2 file=$3 outcome=$4 message status=0 owner_before
  owner_before=$(stat -c %u:%g "$file")
  message=$(setpriv --reuid=$nobody --regid=$nobody --clear-groups \
    "$work/incubator-tool" config set "$path" Form Top 2 2>&1) || status=$?
  if [ "$outcome" = written ]; then
    [ "$status" -eq 0 ] || fail "$name" "refused: $message"
    holds "$file" "$after" || fail "$name" "file not written"
  else
    [ "$status" -eq 1 ] || fail "$name" "exit status $status, wanted 1"
    [ "$message" = "Unable to write to $path" ] || fail "$name" "message [$message]"
    holds "$file" "$before" || fail "$name" "file changed"
  fi
  [ "$(stat -c %u:%g "$file")" = "$owner_before" ] || fail "$name" "owner changed to $(stat -c %u:%g "$file")"
  [ -z "$(find "$work/open" "$work/shared" -name '.*.tmp*')" ] || fail "$name" "temporary left behind"
}

# nobody's own configuration, the target of the links below.
own="$work/open/own.ini"

make_file "$own" $nobody 0644
ln -s "$own" "$work/shared/planted.ini"
chown -h $other "$work/shared/planted.ini"
check "another user's link in a sticky world-writable folder" "$work/shared/planted.ini" "$own" refused

ln -s "$work/open" "$work/shared/planted-folder"
chown -h $other "$work/shared/planted-folder"
check "another user's link to a folder on the way" "$work/shared/planted-folder/own.ini" "$own" refused

ln -s "$own" "$work/shared/mine.ini"
chown -h $nobody "$work/shared/mine.ini"
check "the writer's own link there" "$work/shared/mine.ini" "$own" written

make_file "$own" $nobody 0644
ln -s "$own" "$work/shared/folder-owners.ini"  # root owns the folder and the link
check "the folder owner's link there" "$work/shared/folder-owners.ini" "$own" written

make_file "$own" $nobody 0644
check "the writer's own file" "$own" "$own" written

make_file "$own" $nobody 0444
check "the writer's own read-only file" "$own" "$own" refused

make_file "$work/open/roots.ini" 0 0644
check "another user's file the writer may not write" "$work/open/roots.ini" "$work/open/roots.ini" refused

make_file "$work/open/shared.ini" 0 0666
check "another user's file the writer may write but not own" "$work/open/shared.ini" "$work/open/shared.ini" refused

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "unprivileged writes: all cases pass"
