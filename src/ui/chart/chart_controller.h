// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history chart's behaviour: the rebuild of the curves for the window
// of lines the history bar shows (a slide by one line when only a line was
// added), the scroll bars that pick the value range and the window's
// length, the heater trace, the crosshair and the cursor readout with its
// floating value window. It listens to the sample pipeline: each new line
// moves the history bar to it and rebuilds the chart ending there. The
// window lays the controls out and hands them over.

#include "core/chart/chart_math.h"
#include "core/pipeline/sample_pipeline.h"
#include "core/settings/ini_file.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

namespace incubator {

class SampleHistory;
class TFormHint;
class TGraphM;
class THistoryMemo;

// The chart's curves by index, as the rebuild fills them and the legend colours them.
enum ChartCurve {
    CurveT1 = 0,
    CurveT2 = 1,
    CurveT3 = 2,
    CurveHeater = 3,
    CrosshairVertical = 4,
    CrosshairHorizontal = 5,
    CurveHm = 6,
};

// The controls, named as the window lays them out.
struct ChartControls {
    TGraphM* GraphM1 = nullptr;
    QScrollBar* ScrollBarGainY = nullptr;    // the value range's size
    QScrollBar* ScrollBarPosY = nullptr;     // the value range's level
    QScrollBar* ScrollBarAllGraf = nullptr;  // the newest history line the chart shows
    QScrollBar* ScrollBarXScale = nullptr;   // the window's length - 50
    QLabel* LabelBeginPoint = nullptr;       // the time of the window's first line
    QLabel* LabelEndPoint = nullptr;         // the time of its last line
    QLabel* LbCurrentStr = nullptr;          // the cursor readout
    QPushButton* SpBtnDetails = nullptr;
    QCheckBox* ChBoxGrafNagrev = nullptr;    // the heater trace
    QLineEdit* EdOfsetNagreCurve = nullptr;
    QLineEdit* EdHeightNagreCurve = nullptr;
    QAction* PMenuT1 = nullptr;  // the curves drawn
    QAction* PMenuT2 = nullptr;
    QAction* PMenuT3 = nullptr;
    QAction* PMenuHm = nullptr;
    QAction* PMenuPerekrestie = nullptr;  // the crosshair
};

struct ChartHooks {
    std::function<void(const QString&)> setStatus;  // the window's status panel
    std::function<bool()> showsFloatingWindow;      // the ShowWindow setting, read at each move
};

class ChartController : public QObject, public SampleListener {
public:
    // `window` owns the floating value window; `memo` and `samples` are the
    // history the chart draws.
    ChartController(ChartControls controls, THistoryMemo& memo, const SampleHistory& samples, ChartHooks hooks,
                    QWidget& window);

    void RebuildChart(int newestLine);
    void ResetChartZoom();
    void ScrollBarGainYChange();
    void ScrollBarXScaleChange();
    void ScrollBarAllGrafScroll();
    void ScrollBarAllGrafChange();
    void SpBtnDetailsClick();
    void ChBoxGrafNagrevClick();
    void GraphM1MouseMove(int x, int y);
    // The pointer left the chart: the floating value window goes.
    void FormMouseMove();
    void fitChartToCurves();  // "Вписать по данным"

    // The heater trace and the bars as stored, and what to store at close.
    void restore(const IniFile& ini);
    std::vector<IniEntry> storedEntries() const;

    // A history loaded from a file: the chart ends at its newest line.
    void showLoadedHistory();
    // Empty curves and the times and readout as at start, for a history that is gone.
    void clear();

    int beginPointIndex() const { return BeginPointIndex; }
    int endPointIndex() const { return EndPointIndex; }

    // A new line: the history bar moves to it (the first line leaves the bar
    // alone) and the chart ends there.
    void addLine(const std::string& line, std::size_t index, const AlarmLatch& latches) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    bool refillChart(const ChartWindow& window, const ChartFill& fill);
    bool slideChart(const ChartWindow& window, const ChartFill& fill);
    bool appendChartSample(int position, int line, const ChartFill& fill);
    int linesWithSamples() const;
    bool chartSlides(int newestLine, const ChartFill& fill) const;
    void rememberChart(const std::optional<DrawnChart>& drawn);
    void clearChartReadout();
    void historyLinesChanged(int firstLine);
    bool lineIsEmpty(int line) const;

    ChartControls ui_;
    THistoryMemo& memo_;
    const SampleHistory& samples_;
    ChartHooks hooks_;
    TFormHint* FormHint;
    int BeginPointIndex = 0;
    int EndPointIndex = 0;
    // The chart as the last rebuild drew it, while nothing else changed its
    // curves or the history lines it shows: the next line may slide it.
    struct SlidableChart {
        DrawnChart drawn;
        std::array<std::uint64_t, 5> revisions{};  // of the rebuilt curves
    };
    std::optional<SlidableChart> slidableChart_;
};

}  // namespace incubator
