#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The simulator's own pseudo-terminal carries its frames byte for byte: five
# frames read from the slave end decode to five record lines.
set -euo pipefail
tool="$1"
. "$(dirname "$0")/common.sh"

"$tool" sim --pty --count 5 --rate 20 --seed 1 > "$work/path" &
for _ in $(seq 100); do [ "$(wc -l < "$work/path")" -ge 1 ] && break; sleep 0.02; done
pty=$(head -n 1 "$work/path")
if [ ! -c "$pty" ]; then
  echo "no pseudo-terminal path on the first line: '$pty'" >&2
  exit 1
fi

# The simulator set the slave raw and keeps the last bytes for a late reader.
timeout 5 head -c 40 < "$pty" > "$work/bytes"
wait

od -An -v -tx1 -w8 "$work/bytes" | "$tool" decode --at "01.01.24 00:00:00" > "$work/lines"
cat "$work/lines"
records=$(grep -c '^T1=.*  OUT=.*  01\.01\.24 00:00:00$' "$work/lines" || true)
if [ "$records" -ne 5 ]; then
  echo "expected 5 record lines, got $records" >&2
  exit 1
fi
