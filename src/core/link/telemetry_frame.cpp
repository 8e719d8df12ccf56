// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/link/telemetry_frame.h"

#include "core/common/decimal_text.h"
#include "core/link/humidity.h"

namespace incubator {
namespace {

// Turns controller frames into samples and panel texts, and builds frames for the way back.
// decodeFrame() checks length and check byte before it reads a field, then derives the shown and
// the compared temperatures from the same raw words. encodeFrame() lays the bytes out in the order
// word() reads them and shares xorOf() with the check, so both sides must change together.
unsigned word(std::span<const std::uint8_t> frame, std::size_t offset)
{
    return frame[offset] | (static_cast<unsigned>(frame[offset + 1]) << 8);
}

std::uint8_t xorOf(std::span<const std::uint8_t> bytes)
{
    std::uint8_t check = 0;
    for (const std::uint8_t byte : bytes) check ^= byte;
    return check;
}

// T1 or T2: whole tenths while rounding, exact sixteenths otherwise.
double temperature(unsigned raw, bool rounding)
{
    return rounding ? tenthsFromRaw(raw) / 10.0 : raw / 16.0;
}

// Unlike the shown value this stays in tenths, and without rounding it keeps the fraction: raw 603
// (37.6875 °C) gives 376.875, with rounding 3017 / 8 = 377.
double comparedTenths(unsigned raw, bool rounding)
{
    return rounding ? tenthsFromRaw(raw) : raw * 10.0 / 16.0;
}

}  // namespace

bool checkByteMatches(std::span<const std::uint8_t> frame)
{
    // The empty test must come first, as size() - 1 would wrap around.
    return !frame.empty() && xorOf(frame.first(frame.size() - 1)) == frame.back();
}

std::optional<DecodedSample> decodeFrame(std::span<const std::uint8_t> frame, const DecodeOptions& options)
{
    const std::size_t length = frameLength(options.SHT10);
    if (frame.size() < length || !checkByteMatches(frame.first(length))) return std::nullopt;

    DecodedSample decoded;
    decoded.outputs = frame[0];
    decoded.heater = (frame[0] & kHeaterOutputBit) != 0;
    decoded.t1Raw = word(frame, 1);
    decoded.t2Raw = word(frame, 3);
    decoded.t3Raw = word(frame, 5);
    decoded.t1 = temperature(decoded.t1Raw, options.Okruglenie);
    decoded.t2 = temperature(decoded.t2Raw, options.Okruglenie);
    decoded.t1Compared = comparedTenths(decoded.t1Raw, options.Okruglenie);
    decoded.t2Compared = comparedTenths(decoded.t2Raw, options.Okruglenie);
    decoded.rounded = options.Okruglenie;
    if (options.SHT10) {
        decoded.t3 = decoded.t3Raw / 10.0;
        decoded.humidity = frame[7];
    } else {
        decoded.t3 = temperature(decoded.t3Raw, options.Okruglenie);
        // Takes the raw words, so the humidity does not depend on the rounding flag.
        decoded.humidity = PsychrometricHumidity(decoded.t1Raw, decoded.t3Raw);
    }
    return decoded;
}

std::string temperaturePanelText(double celsius)
{
    return formatShortest(celsius) + "°C";
}

std::string t3HumidityPanelText(double t3, int humidity)
{
    return temperaturePanelText(t3) + "\r\n" + std::to_string(humidity) + "%";
}

std::array<std::uint8_t, kMaxFrameLength> encodeFrame(std::uint8_t outputs, std::uint16_t t1Raw, std::uint16_t t2Raw,
                                                      std::uint16_t t3Raw, std::uint8_t humidity, bool sht10)
{
    std::array<std::uint8_t, kMaxFrameLength> frame{
        outputs,
        static_cast<std::uint8_t>(t1Raw & 0xFF), static_cast<std::uint8_t>(t1Raw >> 8),
        static_cast<std::uint8_t>(t2Raw & 0xFF), static_cast<std::uint8_t>(t2Raw >> 8),
        static_cast<std::uint8_t>(t3Raw & 0xFF), static_cast<std::uint8_t>(t3Raw >> 8),
        humidity, 0};
    const std::size_t length = frameLength(sht10);
    // In the plain variant length is 8, so the check byte overwrites the humidity placed at index
    // 7.
    frame[length - 1] = xorOf(std::span<const std::uint8_t>(frame).first(length - 1));
    if (!sht10) frame[8] = 0;
    return frame;
}

}  // namespace incubator
