// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon for the desktop: OUTDIR/hicolor/scalable/apps/
// incubator-monitor.svg and OUTDIR/hicolor/NxN/apps/incubator-monitor.png.
// Run by the build; the picture itself lives in app_icon_picture.h.

#include "core/window/app_icon_picture.h"
#include "ui/window/app_icon.h"

#include <QDir>

#include <cstdio>
#include <fstream>

// Renders the icon into the hicolor tree under the one argument: first a scalable SVG, then a PNG
// for each of eight sizes, making folders as it goes. The exit status is 2 for a wrong argument
// count and 1 at the first PNG that cannot be saved, which leaves the later sizes unwritten.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: incubator-icon-export OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString name = QStringLiteral("apps/incubator-monitor");
    const QString svg = out.filePath(QStringLiteral("hicolor/scalable/") + name + QStringLiteral(".svg"));
    QDir().mkpath(QFileInfo(svg).path());
    std::ofstream(svg.toStdString()) << incubator::icon::svgDocument(256);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Size 16 gives hicolor/16x16/apps/incubator-monitor.png: the one argument fills both %1
        // marks.
        const QString png = out.filePath(QStringLiteral("hicolor/%1x%1/").arg(size) + name + QStringLiteral(".png"));
        QDir().mkpath(QFileInfo(png).path());
        if (!incubator::applicationIconImage(size).save(png, "PNG")) {
            std::fprintf(stderr, "incubator-icon-export: cannot write %s\n", qPrintable(png));
            return 1;
        }
    }
    return 0;
}
