/*
 * Builds a fixed-size dialog of labels, some of which act as links. The constructor creates those
 * through addLink, which puts the dialog's event filter on each and records it in links_. That
 * list tells eventFilter which labels are links and highlight which ones to restyle. A mouse press
 * that reaches the dialog closes it, so the filter consumes presses on links and opens the address
 * on release.
 */
#include "app/about_box.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

namespace incubator {
namespace {

constexpr const char* kHomePage = "https://github.com/topics/egg-incubator";

struct Library {
    const char* name;
    const char* address;
};

// What the program is really built with: Qt Widgets for the windows, Qt
// Serial Port for the link, and Qt GUI's QPainter for the chart.
constexpr Library kLibraries[] = {
    {"Qt Widgets", "https://doc.qt.io/qt-6/qtwidgets-index.html"},
    {"Qt Serial Port", "https://doc.qt.io/qt-6/qtserialport-index.html"},
    {"2D графики (QPainter)", "https://doc.qt.io/qt-6/qpainter.html"},
};

// Sets both underline and colour in either state, so false fully undoes true.
void setLinkLook(QLabel* link, bool highlighted)
{
    QFont font = link->font();
    font.setUnderline(highlighted);
    link->setFont(font);
    link->setStyleSheet(highlighted ? QStringLiteral("color: blue;") : QStringLiteral("color: black;"));
}

}  // namespace

TfAbout::TfAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    setMouseTracking(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("V1.24   15.07.2015")), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Домашняя страничка")), 1, 0);
    grid->addWidget(addLink(QString::fromLatin1(kHomePage)), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("В программе использованны следующие компоненты")), 2, 0, 1, 2);
    int row = 3;
    for (const Library& library : kLibraries) {
        // row advances only in the second call, so a name and its address share a row.
        grid->addWidget(new QLabel(QString::fromUtf8(library.name)), row, 0);
        grid->addWidget(addLink(QString::fromLatin1(library.address)), row++, 1);
    }
    // Tracking is not inherited, and without it Qt delivers moves only while a button is held. The
    // layout has made the labels children of the dialog by now, so findChildren finds them.
    for (QLabel* label : findChildren<QLabel*>()) label->setMouseTracking(true);
    setFixedSize(sizeHint().expandedTo(QSize(298, 153)));
}

// The label's text doubles as the address that eventFilter opens, so it must stay a plain URL.
QLabel* TfAbout::addLink(const QString& address)
{
    auto* link = new QLabel(address);
    link->setObjectName(QStringLiteral("link%1").arg(links_.size()));
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
    setLinkLook(link, false);
    links_.append(link);
    return link;
}

// A null link matches no entry and so clears every highlight.
void TfAbout::highlight(QLabel* link)
{
    for (QLabel* each : links_) setLinkLook(each, each == link);
}

bool TfAbout::eventFilter(QObject* watched, QEvent* event)
{
    auto* link = qobject_cast<QLabel*>(watched);
    if (!links_.contains(link)) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) highlight(link);
    if (event->type() == QEvent::MouseButtonRelease) {
        QDesktopServices::openUrl(QUrl(link->text()));
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) return true;  // a link click does not close the box
    return QDialog::eventFilter(watched, event);
}

void TfAbout::mousePressEvent(QMouseEvent* /*event*/) { accept(); }

void TfAbout::mouseMoveEvent(QMouseEvent* /*event*/) { highlight(nullptr); }

}  // namespace incubator
