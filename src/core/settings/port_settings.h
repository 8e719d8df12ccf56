// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial port's own parameters, kept by the port in its section of the
// configuration file with the value forms of the Windows port component.

#include "core/settings/ini_file.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace incubator {

enum class StopBits { One, OneAndHalf, Two };
enum class Parity { None, Odd, Even, Mark, Space };
enum class FlowControl { Hardware, Software, None, Custom };

// A value of a port parameter and the text that names it in the
// configuration file and in the setup dialog.
template <typename T>
struct PortChoice {
    std::string_view name;
    T value;
};

inline constexpr std::string_view kCustomBaudRateName = "Custom";
inline constexpr std::array<PortChoice<int>, 15> kStandardBaudRates = {{
    {"110", 110}, {"300", 300}, {"600", 600}, {"1200", 1200}, {"2400", 2400},
    {"4800", 4800}, {"9600", 9600}, {"14400", 14400}, {"19200", 19200}, {"38400", 38400},
    {"56000", 56000}, {"57600", 57600}, {"115200", 115200}, {"128000", 128000}, {"256000", 256000},
}};
inline constexpr std::array<PortChoice<StopBits>, 3> kStopBitsChoices = {{
    {"1", StopBits::One}, {"1.5", StopBits::OneAndHalf}, {"2", StopBits::Two},
}};
inline constexpr std::array<PortChoice<int>, 4> kDataBitsChoices = {{{"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}}};
inline constexpr std::array<PortChoice<Parity>, 5> kParityChoices = {{
    {"None", Parity::None}, {"Odd", Parity::Odd}, {"Even", Parity::Even}, {"Mark", Parity::Mark}, {"Space", Parity::Space},
}};
inline constexpr std::array<PortChoice<FlowControl>, 4> kFlowControlChoices = {{
    {"Hardware", FlowControl::Hardware}, {"Software", FlowControl::Software},
    {"None", FlowControl::None}, {"Custom", FlowControl::Custom},
}};

struct PortSettings {
    std::string port = "/dev/ttyUSB0";   // design value on this platform
    int baudRate = 4800;                 // one of the standard rates, or any rate when customBaudRate
    bool customBaudRate = false;         // written as BaudRate=Custom plus CustomBaudRate
    int dataBits = 8;
    StopBits stopBits = StopBits::One;
    Parity parity = Parity::None;
    FlowControl flowControl = FlowControl::None;
};

// The port's own error when its keys cannot be stored: "Failed to store settings".
class PortSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads Port, BaudRate, CustomBaudRate, StopBits, DataBits, Parity and
// FlowControl, comparing texts without regard to case. A missing key keeps
// the current value; a text that matches no entry gives 9600 baud, one stop
// bit, 8 data bits, no parity, Custom flow control respectively.
void loadPortSettings(const IniFile& ini, std::string_view section, PortSettings& settings);

// Writes the same keys in one replacement of the file; CustomBaudRate only
// with BaudRate=Custom (also for a rate that is not a standard one).
// Throws PortSettingsError when the write is refused.
void storePortSettings(IniFile& ini, std::string_view section, const PortSettings& settings);

}  // namespace incubator
