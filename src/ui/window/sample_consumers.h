// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's small consumers of the sample pipeline. The others are the
// history list (THistoryMemo), the chart (ChartController), the automatic
// save's reports (StatisticsCommands) and the broker (MqttPublisher); the
// window registers each on the pipeline.

#include "core/pipeline/sample_pipeline.h"

#include <QString>

#include <functional>
#include <string>
#include <string_view>

class QLabel;

namespace incubator {

class TTrayIcon;

// The value panels and the tray icon's hint: the newest sample's readings
// and where the batch stands.
class ValuePanels final : public SampleListener {
public:
    ValuePanels(QLabel& Panel1, QLabel& Panel2, QLabel& LbT3HM, TTrayIcon& tray);

    void showSample(const DecodedSample& sample) override;
    void batchNews(const BatchNews& news) override;

private:
    // "T1=", "T2=" and "T3=" with the panels' texts, then the batch's line.
    void updateTrayHint();

    QLabel& Panel1;
    QLabel& Panel2;
    QLabel& LbT3HM;
    TTrayIcon& tray_;
    QString batchLine_;
};

// The batch's line under the panels, its balloons, and its news and the
// trays' alarms as events for the broker.
class BatchLine final : public SampleListener {
public:
    using Publish = std::function<void(std::string_view channel, const std::string& text)>;
    // `latch` tells why the trays are latched.
    BatchLine(QLabel& line, TTrayIcon& tray, const AlarmLatch& latch, Publish publish);

    void batchNews(const BatchNews& news) override;
    void alarmChanged(AlarmChannel channel, AlarmChange change) override;
    // The tooltip: the batch and today's turns.
    void showDetails(const BatchWatch& batch);

private:
    QLabel& line_;
    TTrayIcon& tray_;
    const AlarmLatch& latch_;
    Publish publish_;
};

// The early warnings: today's time out of band in the status bar (its
// tooltip in full), and each warning latched as an event for the broker.
class WatchReadout final : public SampleListener {
public:
    using Publish = std::function<void(std::string_view channel, const std::string& text)>;
    WatchReadout(QLabel& exposurePanel, const EarlyWatch& watch, Publish publish);

    void addLine(const std::string& line, std::size_t index, const AlarmLatch& latches) override;
    void alarmChanged(AlarmChannel channel, AlarmChange change) override;

private:
    QLabel& panel_;
    const EarlyWatch& watch_;
    Publish publish_;
    std::string shown_;  // the tooltip's text: the panel is set only when it changes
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
