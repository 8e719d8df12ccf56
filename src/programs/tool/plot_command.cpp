// SPDX-License-Identifier: GPL-3.0-or-later
// plot: the history chart of day files drawn offscreen, by the history
// window's own painter, to a PNG (and an SVG where Qt SVG is built in).

#include "summary_input.h"
#include "tool_commands.h"

#include "core/overview/local_time_axis.h"
#include "ui/overview/history_chart.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#ifdef INCUBATOR_TOOL_SVG
#include <QSvgGenerator>
#endif

#include <cstdio>
#include <iostream>

namespace incubator::tool {
namespace {

// Turns the command line into a time window and a picture size, then paints the loaded history
// into an image and, on request, again into an SVG. The shared options are taken out first, then
// the plot's own, and what remains are the input paths. Times stay text until the store is loaded,
// because they are measured from its origin. Bad arguments or times end with 2, a failed load or
// write with 1.
struct PlotOptions {
    std::string png;
    std::optional<std::string> svg;
    std::optional<std::string> from;
    std::optional<std::string> to;
    QSize size{1600, 600};
};

// "yyyy-mm-dd", "yyyy-mm-dd hh:mm" or "yyyy-mm-dd hh:mm:ss", local time, on the store's axis.
std::optional<double> secondOf(const std::string& text, const HistoryStore& store)
{
    CalendarDate date;
    int hour = 0, minute = 0, second = 0;
    char extra = 0;
    // The count of fields read tells the forms apart: 3 for a date, 5 with minutes, 6 with
    // seconds. An hour without minutes gives 4, and a character after the seconds gives 7; both
    // are refused.
    const int read = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &date.year, &date.month, &date.day, &hour,
                                 &minute, &second, &extra);
    if (read != 3 && read != 5 && read != 6) return std::nullopt;
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    LocalTimeAxis axis;
    // Parts left out stay 0, so a bare date means midnight: --to 2024-05-02 ends the view as that
    // day begins.
    return double(axis.epochOf(date, hour, minute, second, 0) - store.origin());
}

std::optional<QSize> sizeOf(const std::string& text)
{
    int width = 0, height = 0;
    char extra = 0;
    // The trailing %c catches leftovers: "1600x600" reads 2 fields, "1600x600px" reads 3 and is
    // refused.
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &extra) != 2 || width < 200 || height < 120 ||
        width > 10000 || height > 10000)
        return std::nullopt;
    return QSize(width, height);
}

// Takes the plot's own options from `args`; the rest are the files. A message and false on a bad one.
bool takePlotOptions(Arguments& args, PlotOptions& options)
{
    Arguments rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg != "--png" && arg != "--svg" && arg != "--from" && arg != "--to" && arg != "--size") {
            if (arg.starts_with("--")) {
                std::cerr << "incubator-tool: plot: unknown option " << arg << '\n';
                return false;
            }
            rest.push_back(arg);
            continue;
        }
        if (i + 1 == args.size()) {
            std::cerr << "incubator-tool: plot: " << arg << " needs a value\n";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, even if it starts with
        // "--". A repeated option keeps its last value.
        const std::string& value = args[++i];
        if (arg == "--png") options.png = value;
        else if (arg == "--svg") options.svg = value;
        else if (arg == "--from") options.from = value;
        else if (arg == "--to") options.to = value;
        else if (const auto size = sizeOf(value)) options.size = *size;
        else {
            std::cerr << "incubator-tool: plot: --size wants WIDTHxHEIGHT, such as 1600x600\n";
            return false;
        }
    }
    args = rest;
    if (options.png.empty() || args.empty()) {
        printCommandUsage(std::cerr, "plot");
        return false;
    }
    return true;
}

std::optional<HistoryView> viewOf(const PlotOptions& options, const HistoryStore& store)
{
    // Starting from the whole view lets either bound be given alone.
    HistoryView view = wholeView(store);
    for (const auto& [text, into] : {std::pair{options.from, &view.from}, std::pair{options.to, &view.to}}) {
        if (!text) continue;
        const auto second = secondOf(*text, store);
        if (!second) {
            std::cerr << "incubator-tool: plot: not a moment: " << *text << " (yyyy-mm-dd [hh:mm[:ss]])\n";
            return std::nullopt;
        }
        *into = *second;
    }
    // Equal bounds are refused too, as is a single bound that falls beyond the other end of the
    // whole view.
    if (view.to <= view.from) {
        std::cerr << "incubator-tool: plot: --to must come after --from\n";
        return std::nullopt;
    }
    return view;
}

bool writeSvg(const std::string& path, const HistoryStore& store, const HistoryView& view, QSize size)
{
#ifdef INCUBATOR_TOOL_SVG
    QSvgGenerator svg;
    svg.setFileName(QString::fromStdString(path));
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("История партии"));
    QPainter painter(&svg);
    drawHistory(painter, QRect(QPoint(0, 0), size), store, view, HistoryColours{});
    // Ending the painter explicitly yields a result to return, which its destructor could not
    // give.
    return painter.end();
#else
    (void)store, (void)view, (void)size;
    std::cerr << "incubator-tool: plot: " << path << ": this build has no SVG support (Qt SVG)\n";
    return false;
#endif
}

}  // namespace

// Qt's offscreen platform: no display is needed, and pictures come out the
// same on every machine with the same fonts.
int runPlot(const Arguments& given)
{
    Arguments args = given;
    HistoryInput input;
    PlotOptions options;
    // The order matters: takePlotOptions refuses any "--" option it does not know, so --events and
    // --config must be gone by then.
    if (!takeHistoryOptions(args, input) || !takePlotOptions(args, options)) return 2;
    input.paths = args;
    // Must be set before the application object is built, since Qt chooses its platform plugin
    // there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to argc and argv, so they must outlive the application.
    int argc = 1;
    char name[] = "incubator-tool";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    const auto store = loadHistoryInput(input);
    if (!store) return 1;
    const auto view = viewOf(options, *store);
    if (!view) return 2;
    // A new QImage has uninitialised pixels; the background depends on drawHistory painting the
    // whole rectangle.
    QImage image(options.size, QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&image);
        drawHistory(painter, image.rect(), *store, *view, HistoryColours{});
    }
    if (!image.save(QString::fromStdString(options.png), "PNG")) {
        std::cerr << "incubator-tool: plot: cannot write " << options.png << '\n';
        return 1;
    }
    // The PNG is already written here, so a failed SVG returns 1 but leaves it in place.
    if (options.svg && !writeSvg(*options.svg, *store, *view, options.size)) return 1;
    return 0;
}

}  // namespace incubator::tool
