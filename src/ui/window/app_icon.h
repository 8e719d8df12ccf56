// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>

namespace incubator {

// The program's icon, an egg, drawn rather than shipped as an image.
QIcon applicationIcon();
// The icon at one size, for the desktop's icon files.
QImage applicationIconImage(int size);

}  // namespace incubator
