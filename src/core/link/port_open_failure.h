// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a serial port did not open, in terms an operator can act on: no such
// device, no permission (and the group that may open it), or busy (and the
// programs that hold it). Found by looking at the device node and at the
// processes' open files, never by opening the device: an open raises DTR,
// which resets some controllers.

#include <filesystem>
#include <string>
#include <vector>

namespace incubator {

// What the serial port layer said when the open failed.
enum class PortRefusal {
    NotFound,    // no such node, or no device behind it
    Permission,  // access denied, or the device is locked or in exclusive use
    Other,
};

struct PortOpenFailure {
    enum class Reason { NoDevice, NoPermission, Busy, Other };
    Reason reason = Reason::Other;
    std::string group;                 // NoPermission: the group whose members may open it; empty when none
    std::vector<std::string> holders;  // Busy: "minicom (PID 1234)", by PID; empty when none is seen
    std::string systemText;            // Other: what the port layer said
};

// `processes` is where the processes' open files are listed (/proc).
PortOpenFailure explainPortOpenFailure(const std::filesystem::path& device, PortRefusal refusal,
                                       const std::string& systemText,
                                       const std::filesystem::path& processes = "/proc");

}  // namespace incubator
