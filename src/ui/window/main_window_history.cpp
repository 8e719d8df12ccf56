// SPDX-License-Identifier: GPL-3.0-or-later
// "История партии": the whole incubation in a window of its own, with the
// chart's colours and the thresholds the window watches with.

#include "ui/window/main_window.h"

#include "core/batch/batch_settings.h"
#include "ui/chart/chart_controller.h"
#include "ui/chart/graph_m.h"
#include "ui/overview/history_window.h"

namespace incubator {

void TForm1::NBatchHistoryClick()
{
    HistoryWindowSetup setup;
    setup.folder = env_.logFolder;
    if (pipeline_.batch().settings().running()) setup.batch = pipeline_.batch().settings();
    setup.thresholds = thresholds_;
    const TCurves& curves = ui_.chart.GraphM1->Curves();
    setup.colours.t1 = curves[CurveT1].ColorGraph();
    setup.colours.t2 = curves[CurveT2].ColorGraph();
    setup.colours.t3 = curves[CurveT3].ColorGraph();
    setup.colours.humidity = curves[CurveHm].ColorGraph();
    setup.colours.background = ui_.chart.GraphM1->Color();
    setup.colours.grid = ui_.chart.GraphM1->ColorGrid();
    setup.dialogs = env_.dialogs;
    auto* window = new HistoryWindow(std::move(setup), this);
    window->show();
    window->load(env_.logFolder);
}

}  // namespace incubator
