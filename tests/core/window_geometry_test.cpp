// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/window/window_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

namespace incubator {

// Checks that a stored window position and size end up on the screens there are now, whatever
// numbers were stored. Each case gives a stored rectangle, the screens with the primary first and,
// where it matters, the frame's margins, and names the one rectangle that may result. This printer
// lets GoogleTest show a rectangle's numbers when a case fails; it stands outside the unnamed
// namespace, next to DesktopRect's own, so that argument-dependent lookup finds it.
void PrintTo(const DesktopRect& r, std::ostream* out)
{
    *out << '{' << r.left << ", " << r.top << ", " << r.width << ", " << r.height << '}';
}

namespace {

constexpr int kMinWidth = 557;
constexpr int kMinHeight = 400;

// A 1920 x 1080 screen with a 40-pixel task bar at the bottom.
constexpr DesktopRect kPrimary{0, 0, 1920, 1040};
// Begins exactly where the primary ends, so a window can lie across both. Its height of 1024
// differs from the primary's 1040, which shows in the result which screen was used.
constexpr DesktopRect kRightOfPrimary{1920, 0, 1280, 1024};
// Its coordinates are negative, which must not be taken for a position off the screen.
constexpr DesktopRect kLeftOfPrimary{-1280, 0, 1280, 1024};

struct Case {
    const char* what;
    DesktopRect stored;
    std::vector<DesktopRect> screens;  // primary first
    DesktopRect fitted;
    // Left out in most cases: with margins of zero the window is judged without a frame.
    FrameMargins frame{};
};

// 1280 x 900 at a scale factor of 2, less a 26-pixel panel at the bottom;
// a title bar of 11 and borders of 2 logical pixels.
constexpr DesktopRect kScaledSmall{0, 0, 640, 437};
// With the frame, the minimum window takes 561 x 413, which the last case's 560 x 405 screen
// cannot hold.
constexpr FrameMargins kTitleBar{2, 11, 2, 2};

// A window that still lies on a screen is shifted as little as needed; one that touches none is
// centred on the primary. The extreme int values are there because adding a position and a size of
// that order overflows an int.
TEST(WindowGeometry, StoredGeometryIsFittedToTheScreens)
{
    // Centring 584 x 703 on 1920 x 1040 gives 1336 / 2 = 668 and 337 / 2 = 168, rounded down.
    // Across two screens, 120 columns lie on the primary and 464 on the right one, so the window
    // moves to 1920. With a frame the position is that of the frame's corner: on 640 x 437 the
    // height left is 437 - 11 - 2 = 424, and the left edge 640 - 584 - 4 = 52.
    const Case cases[] = {
        {"fits: kept", {100, 100, 584, 703}, {kPrimary}, {100, 100, 584, 703}},
        {"below the minimum: raised", {100, 100, 100, 100}, {kPrimary}, {100, 100, kMinWidth, kMinHeight}},
        {"negative size: the minimum", {100, 100, -5, INT_MIN}, {kPrimary}, {100, 100, kMinWidth, kMinHeight}},
        {"huge width: the screen's, from its edge", {100, 100, 16777215, 703}, {kPrimary}, {0, 100, 1920, 703}},
        {"huge height: the screen's, from its top", {100, 100, 584, INT_MAX}, {kPrimary}, {100, 0, 584, 1040}},
        {"maximized position just off the corner: onto the screen", {-8, -8, 584, 703}, {kPrimary}, {0, 0, 584, 703}},
        {"huge position: centred on the primary", {INT_MAX, INT_MAX, 584, 703}, {kPrimary}, {668, 168, 584, 703}},
        {"most negative position: centred", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {kPrimary}, {0, 0, 1920, 1040}},
        {"only a sliver on the screen: moved onto it", {1900, 100, 584, 703}, {kPrimary}, {1336, 100, 584, 703}},
        {"below the task bar: moved up", {100, 600, 584, 703}, {kPrimary}, {100, 337, 584, 703}},
        {"on the right screen: kept", {2000, 100, 584, 703}, {kPrimary, kRightOfPrimary}, {2000, 100, 584, 703}},
        {"across two screens: onto the one holding more of it", {1800, 100, 584, 703}, {kPrimary, kRightOfPrimary},
         {1920, 100, 584, 703}},
        {"right screen unplugged: centred on the primary", {2000, 100, 584, 703}, {kPrimary}, {668, 168, 584, 703}},
        {"on a screen left of the primary: kept", {-1000, 50, 584, 703}, {kPrimary, kLeftOfPrimary}, {-1000, 50, 584, 703}},
        {"wider than one screen: that screen's width", {0, 0, 5000, 703}, {kPrimary, kRightOfPrimary}, {0, 0, 1920, 703}},
        {"off both screens and wider than the primary: its width", {9000, 0, 3000, 703}, {kPrimary, kRightOfPrimary},
         {0, 168, 1920, 703}},
        {"primary right of the other: centred on it", {-5000, 100, 584, 703}, {kRightOfPrimary, kPrimary},
         {1920 + 348, 160, 584, 703}},
        {"task bar at the top: below it", {100, -2000, 584, 703}, {{0, 40, 1920, 1040}}, {668, 208, 584, 703}},
        {"screens smaller than the minimum: the minimum", {0, 0, 800, 800}, {{0, 0, 500, 300}}, {0, 0, kMinWidth, kMinHeight}},
        {"no screen: the minimum at the origin", {INT_MAX, 5, 16777215, 9}, {}, {0, 0, kMinWidth, kMinHeight}},
        {"the default on a doubled 1280 x 900: frame and all on the screen", {100, 100, 584, 703}, {kScaledSmall},
         {52, 0, 584, 424}, kTitleBar},
        {"the frame counts at the edges", {1920 - 584, 1040 - 703, 584, 703}, {kPrimary}, {1920 - 588, 1040 - 716, 584, 703},
         kTitleBar},
        {"the minimum and its frame larger than the screen: the minimum from the corner", {100, 100, 584, 703},
         {{0, 0, 560, 405}}, {0, 0, kMinWidth, kMinHeight}, kTitleBar},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitWindowToScreens(c.stored, c.screens, kMinWidth, kMinHeight, c.frame), c.fitted) << c.what;
}

}  // namespace
}  // namespace incubator
