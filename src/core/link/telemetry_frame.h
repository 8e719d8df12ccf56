// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One telemetry frame of the incubator controller and its decoding.
//
// Plain firmware, 8 bytes:  outputs, T1 lo/hi, T2 lo/hi, T3 lo/hi, check
// SHT10 firmware, 9 bytes:  outputs, T1 lo/hi, T2 lo/hi, T3 lo/hi, HM, check
// Temperatures are unsigned sixteenths of a degree, except the SHT10 T3
// which is in tenths; the check byte is the XOR of all bytes before it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace incubator {

inline constexpr std::size_t kPlainFrameLength = 8;
inline constexpr std::size_t kSht10FrameLength = 9;
inline constexpr std::size_t kMaxFrameLength = kSht10FrameLength;

// The two runtime flags that select the decoding branch.
struct DecodeOptions {
    bool SHT10 = false;       // 9-byte frames carrying the humidity
    bool Okruglenie = true;   // round T1, T2 (and plain T3) to tenths
};

inline std::size_t frameLength(bool sht10) { return sht10 ? kSht10FrameLength : kPlainFrameLength; }

// Whole tenths of a degree from sixteenths: floor((5 * raw + 2) / 8).
inline int tenthsFromRaw(unsigned raw) { return static_cast<int>((5 * raw + 2) / 8); }

// True when the last byte of the frame is the XOR of the bytes before it.
bool checkByteMatches(std::span<const std::uint8_t> frame);

// The controller's outputs as bits of a frame's first byte and of the record
// line's mask (output k, character k of OUT=, is bit k - 1).
inline constexpr std::uint8_t kHeaterOutputBit = 1u << 1;            // output 2
inline constexpr std::uint8_t kHumidifierOutputBit = 1u << 3;        // output 4
inline constexpr std::uint8_t kTrayMovementOutputBit = 1u << 4;      // output 5
inline constexpr std::uint8_t kEmergencyCoolingOutputBit = 1u << 6;  // output 7
inline constexpr std::uint8_t kEmergencyRelayOutputBit = 1u << 7;    // output 8

struct DecodedSample {
    std::uint8_t outputs = 0;
    unsigned t1Raw = 0;
    unsigned t2Raw = 0;
    unsigned t3Raw = 0;
    double t1 = 0;  // degrees Celsius, as stored and shown
    double t2 = 0;
    double t3 = 0;
    int humidity = 0;  // percent; -1 when a plain frame lies outside the table
    bool heater = false;
    double t1Compared = 0;  // tenths of a degree, the value the alarm limits see
    double t2Compared = 0;
    bool rounded = true;  // T1 and T2 in whole tenths (Okruglenie), else exact sixteenths
};

// Decodes a frame of frameLength(options.SHT10) bytes (further bytes are
// ignored). Nothing when the frame is short or its check byte does not match.
std::optional<DecodedSample> decodeFrame(std::span<const std::uint8_t> frame, const DecodeOptions& options);

// Texts of the value panels: "37,5°C" and, for T3 with humidity, "33,9°C\r\n75%".
std::string temperaturePanelText(double celsius);
std::string t3HumidityPanelText(double t3, int humidity);

// Builds a frame with a correct check byte; the simulator and tests use it.
// `humidity` is sent only in the SHT10 variant.
std::array<std::uint8_t, kMaxFrameLength> encodeFrame(std::uint8_t outputs, std::uint16_t t1Raw, std::uint16_t t2Raw,
                                                      std::uint16_t t3Raw, std::uint8_t humidity, bool sht10);

}  // namespace incubator
