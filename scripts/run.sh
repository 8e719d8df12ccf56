#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts the monitor. Without arguments
# it runs the demo: a simulated controller on a pseudo-terminal pair.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if (($#)); then
  exec build/bin/incubator-monitor "$@"
fi
exec build/bin/incubator-monitor --demo
