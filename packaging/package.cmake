# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages, made by CPack from the build's own install rules
# (packaging/CMakeLists.txt): `cpack -G DEB` in the build folder, or
# scripts/package.sh from a fresh clone. Two packages, so that a board
# without a screen installs the recorder without the desktop libraries:
#   incubator-monitor   the window, its desktop entry, icon and metadata, and
#                       incubator-tool (the window's demo runs its simulator,
#                       and its chart pictures are drawn by the window's code)
#   incubator-recorder  the recorder and its service (Qt Core, Serial Port)
# Library dependencies come from dpkg-shlibdeps.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME incubator-monitor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL monitor recorder)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)

set(maintainer "Incubator monitor maintainers <maintainers@users.noreply.c-seed-56df5e71.example>")
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://c-seed-56df5e71.example/maintainers/incubator-monitor)
set(CPACK_DEBIAN_PACKAGE_SOURCE incubator-monitor)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_MONITOR_PACKAGE_NAME incubator-monitor)
set(CPACK_DEBIAN_MONITOR_PACKAGE_SECTION x11)
# The platform plugins are loaded, not linked, so dpkg-shlibdeps cannot see
# them; without one the window cannot open.
set(CPACK_DEBIAN_MONITOR_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_MONITOR_PACKAGE_RECOMMENDS "qt6-translations-l10n, sound-theme-freedesktop")
set(CPACK_DEBIAN_MONITOR_PACKAGE_SUGGESTS "incubator-recorder")
set(CPACK_COMPONENT_MONITOR_DESCRIPTION "egg incubator monitor: the window
Watches an egg incubator's controller over a serial line: the temperatures
and the humidity in value panels, a chart and a history list, latched alarms
with a sound and a tray balloon, a statistics file per day, the outputs'
switching reports and the batch of eggs (day of incubation, lockdown, tray
turning). It can publish to an MQTT broker. Its texts are Russian.
.
incubator-tool applies the same rules on the command line: it decodes a
capture of the controller's bytes, reads and writes the configuration file,
prints the output reports and a per-day summary of day files, draws the
chart to a picture, and simulates a controller.")

set(CPACK_DEBIAN_RECORDER_PACKAGE_NAME incubator-recorder)
# systemd-sysusers creates the service's user on install.
set(CPACK_DEBIAN_RECORDER_PACKAGE_DEPENDS "systemd | systemd-standalone-sysusers | systemd-sysusers")
set(CPACK_DEBIAN_RECORDER_PACKAGE_RECOMMENDS "sound-theme-freedesktop")
set(CPACK_DEBIAN_RECORDER_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/debian/recorder/postinst
  ${CMAKE_CURRENT_LIST_DIR}/debian/recorder/prerm
  ${CMAKE_CURRENT_LIST_DIR}/debian/recorder/postrm)
set(CPACK_COMPONENT_RECORDER_DESCRIPTION "egg incubator recorder: the service without a window
Records what the incubator monitor records, without a display, for a board
without a screen: the day files, the latched alarms and the alarm sound, the
batch's phase, and (optionally) every sample and event to an MQTT broker.
Events go to standard error, one a line. Uses Qt Core and Qt Serial Port
only. A systemd service is installed but not enabled; its user incubator is
created on install.")

include(CPack)
