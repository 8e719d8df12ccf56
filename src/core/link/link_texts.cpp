// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/link_texts.h"

namespace incubator {
namespace {

// Builds the operator's messages about a silent or unopened port. openFailedText wraps the
// sentence that openFailureReason picks for the failure, and that in turn uses listed to join the
// names of the programs holding the port.
std::string listed(const std::vector<std::string>& items)
{
    std::string list;
    for (const std::string& item : items) list += (list.empty() ? "" : ", ") + item;
    return list;
}

std::string openFailureReason(const PortOpenFailure& failure)
{
    using Reason = PortOpenFailure::Reason;
    switch (failure.reason) {
    case Reason::NoDevice: return "нет такого устройства";
    case Reason::NoPermission:
        // The group is optional: without one the text stops at the missing permission and gives no
        // advice on joining.
        if (failure.group.empty()) return "нет прав доступа к устройству";
        return "нет прав доступа к устройству: нужно состоять в группе " + failure.group +
               " (после вступления в группу войти в систему заново)";
    case Reason::Busy:
        if (failure.holders.empty()) return "порт занят другой программой";
        // Holders may be several, so the noun changes to the plural from two on.
        return (failure.holders.size() == 1 ? "порт занят программой " : "порт занят программами ") +
               listed(failure.holders);
    // Leaves the switch for the return below, which shows the system's own text.
    case Reason::Other: break;
    }
    return "ошибка: " + failure.systemText;
}

}  // namespace

std::string noDataWarningText(bool portOpen, const std::string& portName)
{
    std::string text = "Нет данных от инкубатора.";
    if (!portOpen) text += "\rНе открыт ком порт \"" + portName + "\".";
    return text;
}

std::string openFailedText(const std::string& portName, const PortOpenFailure& failure)
{
    return "Не могу открыть порт: " + portName + " — " + openFailureReason(failure) + ".";
}

}  // namespace incubator
