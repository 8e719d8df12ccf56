// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/sample_history.h"

#include <algorithm>

namespace incubator {

// Holds the samples in five parallel arrays, made once here and never resized. One index names the
// same sample in all five, so storing writes them together and moving shifts them by the same
// distance. The arrays start zeroed, so an index not yet stored reads as zeros.
SampleHistory::SampleHistory()
    : t1_(std::make_unique<double[]>(HistoryCapacity)),
      t2_(std::make_unique<double[]>(HistoryCapacity)),
      t3_(std::make_unique<double[]>(HistoryCapacity)),
      humidity_(std::make_unique<std::uint8_t[]>(HistoryCapacity)),
      heater_(std::make_unique<std::uint8_t[]>(HistoryCapacity))
{
}

bool SampleHistory::store(std::size_t index, const Sample& sample)
{
    if (index >= HistoryCapacity) return false;
    t1_[index] = sample.t1;
    t2_[index] = sample.t2;
    t3_[index] = sample.t3;
    humidity_[index] = sample.humidity;
    heater_[index] = sample.heater;
    return true;
}

std::optional<Sample> SampleHistory::at(std::size_t index) const
{
    if (index >= HistoryCapacity) return std::nullopt;
    return Sample{t1_[index], t2_[index], t3_[index], humidity_[index], heater_[index]};
}

void SampleHistory::moveToFront(std::size_t first, std::size_t count)
{
    if (first == 0 || first >= HistoryCapacity) return;
    // Clamped by subtraction, so a huge count cannot overflow: from 86990 at most 10 entries move.
    count = std::min(count, HistoryCapacity - first);
    const auto move = [first, count](auto& entries) {
        std::copy_n(entries.get() + first, count, entries.get());
    };
    move(t1_);
    move(t2_);
    move(t3_);
    move(humidity_);
    move(heater_);
}

}  // namespace incubator
