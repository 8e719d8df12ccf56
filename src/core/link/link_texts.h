// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixed texts of the link's messages.

#include "core/link/port_open_failure.h"

#include <string>

namespace incubator {

inline constexpr const char* kBalloonAttention = "Внимание!";
inline constexpr const char* kBalloonDataError = "Ошибка в данных!";
inline constexpr const char* kChecksumMismatchText = "Не совпадает контрольная сумма.";
inline constexpr int kChecksumBalloonSeconds = 20;
inline constexpr int kNoDataBalloonSeconds = 10;
inline constexpr int kOpenFailedBalloonSeconds = 50;

// "Нет данных от инкубатора." and, while the port is closed, a second line
// naming it: Не открыт ком порт "COM1".
std::string noDataWarningText(bool portOpen, const std::string& portName);

// "Не могу открыть порт: " followed by the port name and the reason:
// "Не могу открыть порт: /dev/ttyUSB9 — нет такого устройства."
std::string openFailedText(const std::string& portName, const PortOpenFailure& failure);

}  // namespace incubator
