#pragma once
// Where the main window starts: the stored position and size, made to fit
// the screens the desktop has now. A size larger than every screen together
// makes the style's painting fail, and a window left on a screen that is
// gone can no longer be reached.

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

// The window rectangle to apply, given the stored one and the available areas
// of the screens (without task bars and docks), the primary screen first.
// The size is raised to the minimum and otherwise limited to the bounding
// rectangle of all screens; a window with no grip-sized part on any screen
// is centred on the primary one. With no screen at all the window gets the
// minimum size at the origin.
DesktopRect fitWindowToScreens(const DesktopRect& stored, std::span<const DesktopRect> screens, int minimumWidth,
                               int minimumHeight);

// How much of the window must lie on one screen for the operator to see it
// and drag it back: a piece this many pixels wide and high.
inline constexpr int kWindowGrip = 40;

}  // namespace incubator
