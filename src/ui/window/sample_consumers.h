// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's small consumers of the sample pipeline. The others are the
// history list (THistoryMemo), the chart (ChartController), the automatic
// save's reports (StatisticsCommands) and the broker (MqttPublisher); the
// window registers each on the pipeline.

#include "core/pipeline/sample_pipeline.h"

#include <QString>

#include <functional>

class QLabel;

namespace incubator {

class TTrayIcon;

// The value panels and the tray icon's hint: the newest sample's readings.
class ValuePanels final : public SampleListener {
public:
    ValuePanels(QLabel& Panel1, QLabel& Panel2, QLabel& LbT3HM, TTrayIcon& tray);

    void showSample(const DecodedSample& sample) override;

private:
    // "T1=", "T2=" and "T3=" with the panels' texts.
    void updateTrayHint();

    QLabel& Panel1;
    QLabel& Panel2;
    QLabel& LbT3HM;
    TTrayIcon& tray_;
};

// What the sample road tells the operator: a bad check byte and missing
// data in a balloon, a frame that could not be handled in the status bar.
class LinkNotices final : public SampleListener {
public:
    LinkNotices(TTrayIcon& tray, std::function<void(const QString&)> setStatus);

    void frameRejected() override;
    void frameFailed() override;
    void noData(const NoDataTick& tick) override;

private:
    TTrayIcon& tray_;
    std::function<void(const QString&)> setStatus_;
};

}  // namespace incubator
