// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Controls keep the names they are known by in the window layouts, so that
// tests and the code find them by those names.

#include <QString>

#include <utility>

namespace incubator {

template <typename Widget, typename... Args>
Widget* named(const char* objectName, Args&&... args)
{
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

}  // namespace incubator
