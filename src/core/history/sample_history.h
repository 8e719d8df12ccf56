// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numeric copy of the history: five parallel arrays, allocated once at
// full capacity. Entry i belongs to line i of the history list.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace incubator {

inline constexpr std::size_t HistoryCapacity = 87000;

// Stored as a byte: "no humidity" (-1) becomes 255.
inline std::uint8_t humidityByte(int humidity) { return static_cast<std::uint8_t>(humidity & 0xFF); }

struct Sample {
    double t1 = 0;
    double t2 = 0;
    double t3 = 0;
    std::uint8_t humidity = 0;
    std::uint8_t heater = 0;  // 1 while the heater output was on
};

class SampleHistory {
public:
    SampleHistory();

    // Writes all five entries at `index`; an index at or above the capacity
    // has no entry, so nothing is written and false is returned.
    bool store(std::size_t index, const Sample& sample);

    // Entries first ... first + count - 1 become entries 0 ... count - 1, as
    // their lines do when the older lines leave the list.
    void moveToFront(std::size_t first, std::size_t count);

    // The sample at `index`, or nothing at or above the capacity.
    std::optional<Sample> at(std::size_t index) const;

    // Direct, bounds-unchecked access for the chart's hot loop; the caller
    // keeps indices below HistoryCapacity.
    const double* t1() const { return t1_.get(); }
    const double* t2() const { return t2_.get(); }
    const double* t3() const { return t3_.get(); }
    const std::uint8_t* humidity() const { return humidity_.get(); }
    const std::uint8_t* heater() const { return heater_.get(); }

private:
    std::unique_ptr<double[]> t1_;
    std::unique_ptr<double[]> t2_;
    std::unique_ptr<double[]> t3_;
    std::unique_ptr<std::uint8_t[]> humidity_;
    std::unique_ptr<std::uint8_t[]> heater_;
};

}  // namespace incubator
