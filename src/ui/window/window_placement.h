// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the main window sits: the stored rectangle and maximized state,
// fitted to the screens there are now and fitted again with the window
// manager's frame once the window is first shown, and what to store at close.

#include "core/settings/ini_file.h"
#include "core/window/window_geometry.h"

#include <QObject>

#include <vector>

class QMainWindow;

namespace incubator {

class WindowPlacement : public QObject {
public:
    explicit WindowPlacement(QMainWindow& window);

    void restore(const IniFile& ini);
    // Top, Left, InitMax and, unless maximized or minimized, Width and Height.
    std::vector<IniEntry> storedEntries() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const DesktopRect& stored, const FrameMargins& frame);
    void fitFrameToScreens();

    QMainWindow& window_;
    bool frameFitted_ = false;  // fitted to the screens with the window manager's frame
};

}  // namespace incubator
