// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours are stored as Windows colour references, 0x00BBGGRR, so that a
// configuration brought from the Windows version keeps its colours.

#include <QColor>

namespace incubator {

inline QColor colourFromRef(int ref)
{
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

inline int colourRef(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

}  // namespace incubator
