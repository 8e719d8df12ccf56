// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/port_settings.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

namespace incubator {
namespace {

using test::readBytes;
using test::ScratchFolder;
using test::writeBytes;

// Checks how the serial port settings are read from and written to one section of an ini file. The
// reading cases put a text into the file, load it over a set of starting values and compare the
// result, which separates three outcomes: a missing key keeps the starting value, a known text
// sets its value, and an unknown text falls back to a fixed one. The storing cases compare the
// file's bytes and load them again.
class PortSettingsTest : public testing::Test {
protected:
    // Takes start by value and loads over this copy, so the result shows the caller's values
    // wherever the file has no key. The file is rewritten on each call.
    PortSettings load(std::string_view fileText, PortSettings start = {})
    {
        writeBytes(path, fileText);
        loadPortSettings(IniFile(path), "ComPort1", start);
        return start;
    }

    ScratchFolder folder;
    const std::filesystem::path path = folder / "config.ini";
};

TEST_F(PortSettingsTest, MissingKeysKeepTheCurrentValues)
{
    PortSettings current;
    current.port = "/dev/ttyS3";
    current.baudRate = 19200;
    current.stopBits = StopBits::Two;
    current.flowControl = FlowControl::Hardware;
    // The rate stands in another section and must not be picked up, so 19200 stays.
    const PortSettings loaded = load("[Other]\nBaudRate=9600\n", current);
    EXPECT_EQ(loaded.port, "/dev/ttyS3");
    EXPECT_EQ(loaded.baudRate, 19200);
    EXPECT_EQ(loaded.stopBits, StopBits::Two);
    EXPECT_EQ(loaded.flowControl, FlowControl::Hardware);
}

TEST_F(PortSettingsTest, BaudRateTexts)
{
    struct Case {
        const char* lines;
        int baudRate;
        bool custom;
    } const cases[] = {
        {"BaudRate=fast", 9600, false},
        {"baudrate=4800", 4800, false},  // key in any case
        {"BAUDRATE=115200", 115200, false},
        {"BaudRate=04800", 9600, false},  // matched as text, like the component does
        {"BaudRate=custom\nCustomBaudRate=31250", 31250, true},
        {"BaudRate=Custom", 9600, true},
        {"BaudRate=Custom\nCustomBaudRate=many", 9600, true},
        {"BaudRate=57600\nCustomBaudRate=31250", 57600, false},  // read only with Custom
    };
    for (const auto& c : cases) {
        PortSettings start;
        // No case expects 300, so a result of 9600 proves a fallback and not a starting value that
        // was kept. This also holds for Custom without a readable CustomBaudRate.
        start.baudRate = 300;
        // The section is written in lower case but loaded as ComPort1, so its name must match in
        // any case too.
        const PortSettings loaded = load(std::string("[comport1]\n") + c.lines + "\n", start);
        EXPECT_EQ(loaded.baudRate, c.baudRate) << c.lines;
        EXPECT_EQ(loaded.customBaudRate, c.custom) << c.lines;
    }
}

TEST_F(PortSettingsTest, OtherTextsAndTheirFallBacks)
{
    const PortSettings windows = load("[ComPort1]\nPort=COM1\nStopBits=1.5\nDataBits=7\nParity=EVEN\nFlowControl=software\n");
    EXPECT_EQ(windows.port, "COM1");  // kept as written
    EXPECT_EQ(windows.stopBits, StopBits::OneAndHalf);
    EXPECT_EQ(windows.dataBits, 7);
    EXPECT_EQ(windows.parity, Parity::Even);
    EXPECT_EQ(windows.flowControl, FlowControl::Software);

    // Each starting value differs from the expected fallback. An unknown text therefore replaces
    // the current value, unlike a missing key. Flow control falls back to Custom, the other three
    // to One, 8 and None.
    PortSettings start;
    start.stopBits = StopBits::Two;
    start.dataBits = 5;
    start.parity = Parity::Odd;
    const PortSettings unknown = load("[ComPort1]\nStopBits=3\nDataBits=9\nParity=x\nFlowControl=none?\n", start);
    EXPECT_EQ(unknown.stopBits, StopBits::One);
    EXPECT_EQ(unknown.dataBits, 8);
    EXPECT_EQ(unknown.parity, Parity::None);
    EXPECT_EQ(unknown.flowControl, FlowControl::Custom);
}

TEST_F(PortSettingsTest, StoreWritesTheComponentsFormsBesideOtherKeys)
{
    // BaudRate is replaced where it stands, OpenStart stays untouched, and the keys that were
    // missing follow at the end of the section.
    writeBytes(path, "[ComPort1]\nOpenStart=1\nBaudRate=9600\n");
    IniFile ini(path);
    storePortSettings(ini, "ComPort1", PortSettings{});
    EXPECT_EQ(readBytes(path),
              "[ComPort1]\nOpenStart=1\nBaudRate=4800\nPort=/dev/ttyUSB0\nStopBits=1\nDataBits=8\nParity=None\n"
              "FlowControl=None\n");

    PortSettings custom;
    custom.baudRate = 31250;  // not a standard rate: stored as Custom even unflagged
    custom.stopBits = StopBits::OneAndHalf;
    custom.parity = Parity::Space;
    custom.flowControl = FlowControl::Custom;
    storePortSettings(ini, "ComPort1", custom);
    PortSettings loaded;
    loadPortSettings(IniFile(path), "ComPort1", loaded);
    EXPECT_EQ(loaded.baudRate, 31250);
    // The flag was never set before the store. It comes back true because the rate was written as
    // Custom with the number in CustomBaudRate.
    EXPECT_TRUE(loaded.customBaudRate);
    EXPECT_EQ(loaded.stopBits, StopBits::OneAndHalf);
    EXPECT_EQ(loaded.parity, Parity::Space);
    EXPECT_EQ(loaded.flowControl, FlowControl::Custom);
    // CustomBaudRate comes last because the first store did not write it. The other keys keep the
    // places they had.
    EXPECT_NE(readBytes(path).find("BaudRate=Custom\nPort=/dev/ttyUSB0\nStopBits=1.5\nDataBits=8\nParity=Space\n"
                                   "FlowControl=Custom\nCustomBaudRate=31250\n"),
              std::string::npos)
        << readBytes(path);
}

TEST_F(PortSettingsTest, RefusedStoreRaisesThePortsOwnError)
{
    // The parent of the ini path is a regular file, so the ini file cannot be created below it.
    writeBytes(folder / "file", "");
    IniFile ini(folder / "file" / "config.ini");
    try {
        storePortSettings(ini, "ComPort1", PortSettings{});
        // Reached only if nothing was thrown. An exception of an unrelated type passes the handler
        // below and fails the test as well.
        FAIL() << "store went through";
    } catch (const PortSettingsError& error) {
        EXPECT_STREQ(error.what(), "Failed to store settings");
    }
}

}  // namespace
}  // namespace incubator
