#pragma once
// The serial port's own parameters, kept by the port in its section of the
// configuration file with the value forms of the Windows port component.

#include "settings/ini_file.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace incubator {

enum class StopBits { One, OneAndHalf, Two };
enum class Parity { None, Odd, Even, Mark, Space };
enum class FlowControl { Hardware, Software, None, Custom };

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
