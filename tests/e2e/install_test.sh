#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a staging folder (DESTDIR): every file in its place
# (the Debian packages' own files left out), the desktop entry valid, the icon's PNGs of their sizes, and --version and
# --help answered by every installed program and every incubator-tool command
# without a display. An installed copy keeps its files where XDG says.
set -euo pipefail
cmake="$1"
build="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

DESTDIR="$work/stage" "$cmake" --install "$build" --prefix /usr > "$work/install.log"
root="$work/stage/usr"

expected=(
  bin/incubator-monitor bin/incubator-recorder bin/incubator-tool
  share/applications/incubator-monitor.desktop
  share/icons/hicolor/scalable/apps/incubator-monitor.svg
  lib/systemd/system/incubator-recorder.service
  lib/sysusers.d/incubator-recorder.conf
  share/metainfo/example.c_seed_56df5e71.maintainers.incubator_monitor.metainfo.xml
  share/man/man1/incubator-monitor.1.gz share/man/man1/incubator-recorder.1.gz share/man/man1/incubator-tool.1.gz
  share/bash-completion/completions/incubator-tool
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/incubator-monitor.png")
done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "missing $file"
done
for program in incubator-monitor incubator-recorder incubator-tool; do
  [ -x "$root/bin/$program" ] || fail "$program is not executable"
done
[ ! -e "$root/share/doc/incubator-monitor/copyright" ] || fail "a Debian package's file in a plain install"

desktop-file-validate "$root/share/applications/incubator-monitor.desktop" || fail "the desktop entry is not valid"
grep -qx 'Name=Инкубатор' "$root/share/applications/incubator-monitor.desktop" || fail "no Russian name"
grep -qx 'Icon=incubator-monitor' "$root/share/applications/incubator-monitor.desktop" || fail "no icon"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 22 24 32 48 64 128 256; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/incubator-monitor.png"
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  [ $(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4)) -eq "$size" ] || fail "$png is not $size wide"
  [ $(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4)) -eq "$size" ] || fail "$png is not $size high"
done
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$root/share/icons/hicolor/scalable/apps/incubator-monitor.svg" ||
  fail "the scalable icon is no SVG"

grep -q '^ExecStart=incubator-recorder ' "$root/lib/systemd/system/incubator-recorder.service" || fail "the unit runs no recorder"
grep -q '^Restart=on-failure$' "$root/lib/systemd/system/incubator-recorder.service" || fail "the unit is not restarted"
grep -q '^TimeoutStopSec=[0-9]' "$root/lib/systemd/system/incubator-recorder.service" || fail "a stop may wait for ever"
grep -q '^SupplementaryGroups=dialout' "$root/lib/systemd/system/incubator-recorder.service" || fail "no serial group"
# systemd checks the unit where it can; a unit systemd would only warn about
# (an unknown key, a bad value) fails here. The command is looked for where
# systemd looks, so the check runs on a copy that names the staged program;
# the manual page its Documentation= names is looked for among the staged ones.
if command -v systemd-analyze > /dev/null; then
  mkdir "$work/unit"
  unit="$work/unit/incubator-recorder.service"
  sed "s|^ExecStart=incubator-recorder |ExecStart=$root/bin/incubator-recorder |" \
    "$root/lib/systemd/system/incubator-recorder.service" > "$unit"
  MANPATH="$root/share/man" systemd-analyze verify "$unit" > "$work/verify" 2>&1 || fail "systemd-analyze verify: $(cat "$work/verify")"
  [ ! -s "$work/verify" ] || fail "systemd-analyze verify: $(cat "$work/verify")"
  # The hardening: an exposure of 2.0 at most (--threshold takes it times ten).
  if systemd-analyze security --help | grep -q -- '--offline'; then
    systemd-analyze security --offline=yes --threshold=20 "$unit" > "$work/security" 2>&1 ||
      fail "the unit is exposed: $(grep Overall "$work/security")"
  fi
else
  echo "no systemd-analyze: the unit is not verified"
fi

version=$("$root/bin/incubator-tool" --version)
for program in incubator-monitor incubator-recorder; do
  [ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/$program" --version)" = "$program ${version#incubator-tool }" ] ||
    fail "$program --version"
  # Installed: the files follow XDG, and --help says which.
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME= \
    "$root/bin/$program" --help > "$work/help"
  grep -q "configuration  $work/config/incubator-monitor/incubator-monitor.ini$" "$work/help" || fail "$program --help: configuration"
  grep -q "day files      $work/home/.local/share/incubator-monitor/log$" "$work/help" || fail "$program --help: day files"
  grep -q -- '--log-dir <DIR>' "$work/help" || fail "$program --help has no --log-dir"
  env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/$program" --config /etc/x.ini --log-dir /srv/days --help > "$work/help"
  grep -q "configuration  /etc/x.ini$" "$work/help" || fail "$program --config"
  grep -q "day files      /srv/days$" "$work/help" || fail "$program --log-dir"
done
for command in decode humidity fields config sim report; do
  [ "$("$root/bin/incubator-tool" "$command" --version)" = "$version" ] || fail "incubator-tool $command --version"
  "$root/bin/incubator-tool" "$command" --help | grep -q "^usage: incubator-tool $command" || fail "incubator-tool $command --help"
done
echo "installed $(find "$work/stage" -type f | wc -l) files; desktop entry valid"
