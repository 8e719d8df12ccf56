// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's icon, an egg with a thermometer's column, as data in a unit
// square: the window paints it (app_icon.cpp) and the build writes it as SVG
// and PNG files for the desktop, so the picture has one source.

#include <array>
#include <string>

namespace incubator::icon {

struct Point {
    double x;
    double y;
};

// One cubic Bézier segment from the end of the one before.
struct Cubic {
    Point control1;
    Point control2;
    Point end;
};

struct Rgb {
    int red;
    int green;
    int blue;
};

inline constexpr Point kEggStart{0.5, 0.06};
inline constexpr std::array<Cubic, 3> kEggOutline{{
    {{0.86, 0.06}, {0.92, 0.62}, {0.86, 0.74}},
    {{0.78, 0.96}, {0.22, 0.96}, {0.14, 0.74}},
    {{0.08, 0.62}, {0.14, 0.06}, {0.5, 0.06}},
}};
inline constexpr Rgb kShell{250, 225, 170};
inline constexpr Rgb kOutline{120, 80, 30};
inline constexpr double kOutlineWidth = 1.0 / 16;

inline constexpr Point kColumnFrom{0.5, 0.3};
inline constexpr Point kColumnTo{0.5, 0.7};
inline constexpr Rgb kColumn{200, 40, 30};
inline constexpr double kColumnWidth = 1.0 / 12;

// The picture as an SVG document of `size` × `size` units. Strokes end
// square and join bevelled, as the window's painter draws them.
std::string svgDocument(int size);

}  // namespace incubator::icon
