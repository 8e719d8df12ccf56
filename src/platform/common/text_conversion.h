// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The core speaks UTF-8 std::string, the widgets QString.

#include <QString>

#include <string>

namespace incubator {

inline QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

inline std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace incubator
