#pragma once

#include <QIcon>

namespace incubator {

// The program's icon, an egg, drawn rather than shipped as an image.
QIcon applicationIcon();

}  // namespace incubator
