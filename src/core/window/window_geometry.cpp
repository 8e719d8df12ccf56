// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/window/window_geometry.h"

#include <algorithm>
#include <cstdint>

namespace incubator {
namespace {

// Edges in 64 bits: a stored left of 2147483647 plus any width overflows an int.
struct Span {
    std::int64_t begin;
    std::int64_t end;
};

std::int64_t overlap(Span a, Span b) { return std::max<std::int64_t>(0, std::min(a.end, b.end) - std::max(a.begin, b.begin)); }

Span horizontal(const DesktopRect& r) { return {r.left, std::int64_t{r.left} + r.width}; }
Span vertical(const DesktopRect& r) { return {r.top, std::int64_t{r.top} + r.height}; }

std::int64_t sharedArea(const DesktopRect& a, const DesktopRect& b)
{
    return overlap(horizontal(a), horizontal(b)) * overlap(vertical(a), vertical(b));
}

// The stored length, at least the minimum and at most what the screen
// leaves beside the frame (unless the minimum is more).
int limitedLength(int stored, int minimum, int screen, int frame)
{
    const std::int64_t largest = std::max<std::int64_t>(minimum, std::int64_t{screen} - frame);
    return static_cast<int>(std::clamp<std::int64_t>(stored, minimum, largest));
}

// An edge that keeps the outer length on the screen; a window longer than
// the screen starts at the screen's edge, so that the title bar shows.
int edgeOnScreen(int edge, int outerLength, int screenEdge, int screenLength)
{
    const std::int64_t last = std::max<std::int64_t>(screenEdge, std::int64_t{screenEdge} + screenLength - outerLength);
    return static_cast<int>(std::clamp<std::int64_t>(edge, screenEdge, last));
}

int centredEdge(int screenEdge, int screenLength, int outerLength)
{
    return screenEdge + std::max(0, (screenLength - outerLength) / 2);
}

}  // namespace

DesktopRect fitWindowToScreens(const DesktopRect& stored, std::span<const DesktopRect> screens, int minimumWidth,
                               int minimumHeight, const FrameMargins& frame)
{
    if (screens.empty()) return {0, 0, minimumWidth, minimumHeight};
    const int frameWidth = frame.left + frame.right;
    const int frameHeight = frame.top + frame.bottom;
    const DesktopRect outer{stored.left, stored.top, std::max(stored.width, minimumWidth) + frameWidth,
                            std::max(stored.height, minimumHeight) + frameHeight};
    const auto holding = std::max_element(screens.begin(), screens.end(), [&outer](const DesktopRect& a, const DesktopRect& b) {
        return sharedArea(outer, a) < sharedArea(outer, b);
    });
    const bool onAScreen = sharedArea(outer, *holding) > 0;
    const DesktopRect& screen = onAScreen ? *holding : screens.front();

    DesktopRect window;
    window.width = limitedLength(stored.width, minimumWidth, screen.width, frameWidth);
    window.height = limitedLength(stored.height, minimumHeight, screen.height, frameHeight);
    const int outerWidth = window.width + frameWidth;
    const int outerHeight = window.height + frameHeight;
    if (onAScreen) {
        window.left = edgeOnScreen(stored.left, outerWidth, screen.left, screen.width);
        window.top = edgeOnScreen(stored.top, outerHeight, screen.top, screen.height);
    } else {
        window.left = centredEdge(screen.left, screen.width, outerWidth);
        window.top = centredEdge(screen.top, screen.height, outerHeight);
    }
    return window;
}

}  // namespace incubator
