#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the build needs (Debian 12), then configures and builds into
# build/. Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# Real package names (not virtual ones, which dpkg never reports installed).
packages=(
  build-essential cmake pkg-config
  googletest libgtest-dev libbenchmark-dev
  qt6-base-dev qt6-serialport-dev libgl-dev
  # incubator-tool plot --svg
  qt6-svg-dev
  qt6-translations-l10n
  # The alarm sound: libcanberra plays through ALSA; the freedesktop sound
  # theme holds the warning sound that stands in for a name not found.
  libcanberra-dev libasound2 sound-theme-freedesktop
  socat locales
  # Publishing to an MQTT broker; the tests start their own Mosquitto.
  libmosquitto-dev mosquitto mosquitto-clients
  # The installed desktop entry is checked with desktop-file-validate.
  desktop-file-utils
  # The manual pages are written with scdoc; the Debian packages are made by
  # CPack (dpkg-shlibdeps finds the libraries of the ELF files that `file`
  # recognises) and checked by lintian, appstreamcli, man and bash-completion.
  scdoc dpkg-dev file lintian appstream man-db bash-completion
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "setup.sh: not root and no sudo to run: $*" >&2
    return 1
  fi
}

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "setup.sh: installing ${missing[*]}"
  # Another apt or dpkg (an unattended upgrade) may hold the lock for a while.
  apt_options=(-qq -o DPkg::Lock::Timeout=60)
  if ! as_root apt-get "${apt_options[@]}" update ||
     ! as_root env DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" install -y --no-install-recommends "${missing[@]}"; then
    echo "setup.sh: could not install the packages this build needs: ${missing[*]}" >&2
    echo "setup.sh: install them (apt-get install ${missing[*]}) and run again" >&2
    exit 1
  fi
fi

# A locale with a decimal comma, so tests can show that the record lines do
# not follow the machine's locale.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf8$'; then
  as_root sed -i 's/^# *ru_RU.UTF-8 UTF-8/ru_RU.UTF-8 UTF-8/' /etc/locale.gen
  as_root locale-gen >/dev/null
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
