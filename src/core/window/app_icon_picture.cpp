// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/window/app_icon_picture.h"

#include <cstdio>

namespace incubator::icon {
namespace {

// Builds the icon as an SVG text for a square of the given side. The shape constants are fractions
// of that side, so each coordinate and stroke width is multiplied by size before it is printed
// with four significant digits.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

std::string point(Point p, int size) { return number(p.x * size) + "," + number(p.y * size); }

std::string colour(Rgb c)
{
    // Holds exactly "#", six hex digits and the terminator, so each channel must fit in two
    // digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

}  // namespace

std::string svgDocument(int size)
{
    // Each C segment starts where the one before ended, so the order of kEggOutline matters.
    std::string path = "M" + point(kEggStart, size);
    for (const Cubic& segment : kEggOutline)
        path += " C" + point(segment.control1, size) + " " + point(segment.control2, size) + " " +
                point(segment.end, size);
    const std::string side = std::to_string(size);
    // The column comes second because SVG paints later elements over earlier ones.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + side + "\" height=\"" + side + "\" viewBox=\"0 0 " +
           side + " " + side + "\">\n"
           "  <path d=\"" + path + " Z\" fill=\"" + colour(kShell) + "\" stroke=\"" + colour(kOutline) +
           "\" stroke-width=\"" + number(kOutlineWidth * size) + "\" stroke-linejoin=\"bevel\"/>\n"
           "  <path d=\"M" + point(kColumnFrom, size) + " L" + point(kColumnTo, size) + "\" stroke=\"" +
           colour(kColumn) + "\" stroke-width=\"" + number(kColumnWidth * size) + "\" stroke-linecap=\"square\"/>\n"
           "</svg>\n";
}

}  // namespace incubator::icon
