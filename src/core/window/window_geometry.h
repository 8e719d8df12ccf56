// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the main window starts: the stored position and size, made to fit
// the screens the desktop has now. A window larger than its screen hides its
// lower controls below the edge (or makes the style's painting fail), and a
// window left on a screen that is gone can no longer be reached.

#include <span>

namespace incubator {

// A rectangle in desktop pixels: the left and top edges, the size.
struct DesktopRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const DesktopRect&, const DesktopRect&) = default;
};

// What the window manager's frame adds around the window's own area.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The window to apply, given the stored one (the frame's left and top edges,
// the size of the window's own area, as the close handler writes them), the
// frame around it and the available areas of the screens (without task bars
// and docks), the primary screen first. The window goes to the screen that
// holds the largest part of it, or is centred on the primary screen when no
// screen holds any; its size is raised to the minimum and otherwise limited
// to that screen, and it is moved so that it lies wholly on it, frame
// included. With no screen at all the window gets the minimum size at the
// origin.
DesktopRect fitWindowToScreens(const DesktopRect& stored, std::span<const DesktopRect> screens, int minimumWidth,
                               int minimumHeight, const FrameMargins& frame = {});

}  // namespace incubator
