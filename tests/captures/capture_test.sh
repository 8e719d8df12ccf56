#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Replays one captured byte stream through `incubator-tool decode` and
# compares the lines it gives with the expected ones byte for byte, so that
# a missing, extra or cut line fails as a changed one does. In a capture,
# lines starting with "#" are comments and "# options: ..." holds decode's
# options; the other lines are deliveries of hexadecimal pairs, an empty
# line a silence.
#
#   tests/captures/capture_test.sh TOOL NAME.hex     (expects NAME.chk beside it)
set -euo pipefail
tool=$1
capture=$2
expected=${capture%.hex}.chk
options=$(sed -n 's/^# options: //p' "$capture")
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT

# shellcheck disable=SC2086
grep -v '^#' "$capture" | "$tool" decode $options --at "14.12.26 16:54:36" > "$actual"
if ! cmp -s "$expected" "$actual"; then
  echo "$capture: decode gave $(wc -l < "$actual") lines, $(wc -c < "$actual") bytes;" \
       "$expected holds $(wc -l < "$expected" 2>/dev/null || echo 0) lines, $(wc -c < "$expected" 2>/dev/null || echo 0) bytes" >&2
  diff "$expected" "$actual" >&2 || true
  exit 1
fi
echo "$capture: $(wc -l < "$actual") lines as expected"
