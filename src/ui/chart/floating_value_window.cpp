// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chart/floating_value_window.h"

#include "core/history/record_readers.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>

namespace incubator {
namespace {

constexpr double kOpacity = 153.0 / 255.0;

QLabel* whiteLabel(QWidget* parent, const char* objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setStyleSheet(QStringLiteral("color: white; background: black;"));
    label->setFixedHeight(16);
    return label;
}

QString field(std::string (*reader)(std::string_view), const QString& line)
{
    return QString::fromStdString(reader(line.toStdString()));
}

}  // namespace

TFormHint::TFormHint(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("FormHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowOpacity(kOpacity);
    setStyleSheet(QStringLiteral("background: black;"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(0);
    Label4 = whiteLabel(this, "Label4");
    Label1 = whiteLabel(this, "Label1");
    Label2 = whiteLabel(this, "Label2");
    Label3 = whiteLabel(this, "Label3");
    Label5 = whiteLabel(this, "Label5");
    for (QLabel* label : {Label4, Label1, Label2, Label3, Label5}) column->addWidget(label);
    setLayout(column);
    hide();
}

void TFormHint::setVisible(bool visible)
{
    const bool appearing = visible && !isVisible();
    QWidget::setVisible(visible);
    if (!appearing) return;
    // The pointer passes through to the chart, so that a pointer overtaking
    // the window does not leave the main window. Qt's X11 window takes the
    // flag only as a change made while it is mapped: set afresh at every showing.
    windowHandle()->setFlag(Qt::WindowTransparentForInput, false);
    windowHandle()->setFlag(Qt::WindowTransparentForInput, true);
}

void TFormHint::fillFromLine(const QString& line)
{
    Label1->setText(QStringLiteral("T1=") + field(get_T1, line));
    Label2->setText(QStringLiteral("T2=") + field(get_T2, line));
    Label3->setText(QStringLiteral("T3=") + field(get_T3, line));
    Label4->setText(field(get_time, line));
    adjustSize();
}

void TFormHint::setLevelText(const QString& text) { Label5->setText(QStringLiteral("Уровень=") + text); }

}  // namespace incubator
