#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages from this checkout in one command: installs
# what is missing and builds (scripts/setup.sh), then CPack makes
# incubator-monitor, incubator-recorder and incubator-tool in
# build/packages/, and lintian checks them. Install the window with
#   sudo apt install ./build/packages/incubator-monitor_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
rm -rf build/packages
(cd build && cpack -G DEB > /dev/null)
rm -rf build/packages/_CPack_Packages
lintian --fail-on error,warning build/packages/*.deb
for deb in build/packages/*.deb; do
  echo "$deb: $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
done
