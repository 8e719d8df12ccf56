/*
 * Limits the stored size first and then tests whether the window in that size can be gripped on
 * some screen. If it can, the stored position is kept, even partly off screen; otherwise the
 * window is centred on the first screen. Both axes go through the same helpers as one-dimensional
 * spans.
 */
#include "app/window_geometry.h"

#include <algorithm>
#include <cstdint>

namespace incubator {
namespace {

// Edges in 64 bits: a stored left of 2147483647 plus any width overflows an int.
struct Span {
    std::int64_t begin;
    std::int64_t end;
};

// Negative when there is a gap: 0 to 100 and 150 to 200 give -50, which fails the grip test.
std::int64_t overlap(Span a, Span b) { return std::min(a.end, b.end) - std::max(a.begin, b.begin); }

Span horizontal(const DesktopRect& r) { return {r.left, std::int64_t{r.left} + r.width}; }
Span vertical(const DesktopRect& r) { return {r.top, std::int64_t{r.top} + r.height}; }

// The smallest span holding every screen's span along one axis.
template <typename Axis>
std::int64_t boundingLength(std::span<const DesktopRect> screens, Axis axis)
{
    // Needs at least one screen; fitWindowToScreens returns early when there is none.
    Span all = axis(screens.front());
    for (const DesktopRect& screen : screens) {
        all.begin = std::min(all.begin, axis(screen).begin);
        all.end = std::max(all.end, axis(screen).end);
    }
    // Gaps between screens count too: two screens 1920 wide, side by side, give 3840.
    return all.end - all.begin;
}

int limitedLength(int stored, int minimum, std::int64_t available)
{
    // The minimum wins over a smaller desktop, which also keeps the clamp's bounds in order, as
    // std::clamp requires. The result fits an int, because it is the stored value, the minimum or
    // a limit below the stored value.
    const std::int64_t largest = std::max<std::int64_t>(minimum, available);
    return static_cast<int>(std::clamp<std::int64_t>(stored, minimum, largest));
}

bool grippable(const DesktopRect& window, const DesktopRect& screen)
{
    // Both directions must reach the grip on the same screen; pieces on two screens are not added
    // up.
    return overlap(horizontal(window), horizontal(screen)) >= kWindowGrip &&
           overlap(vertical(window), vertical(screen)) >= kWindowGrip;
}

// Centred on the screen, or at its top-left corner when larger, so the title bar shows.
int centredEdge(int screenEdge, int screenLength, int windowLength)
{
    // A window 800 wide on a 1920 screen starts 560 from the edge; one 2500 wide would give -290,
    // which is raised to 0.
    return screenEdge + std::max(0, (screenLength - windowLength) / 2);
}

}  // namespace

DesktopRect fitWindowToScreens(const DesktopRect& stored, std::span<const DesktopRect> screens, int minimumWidth,
                               int minimumHeight)
{
    if (screens.empty()) return {0, 0, minimumWidth, minimumHeight};
    DesktopRect window = stored;
    window.width = limitedLength(stored.width, minimumWidth, boundingLength(screens, horizontal));
    window.height = limitedLength(stored.height, minimumHeight, boundingLength(screens, vertical));
    const bool reachable = std::any_of(screens.begin(), screens.end(),
                                       [&window](const DesktopRect& screen) { return grippable(window, screen); });
    if (reachable) return window;
    const DesktopRect& primary = screens.front();
    window.left = centredEdge(primary.left, primary.width, window.width);
    window.top = centredEdge(primary.top, primary.height, window.height);
    return window;
}

}  // namespace incubator
