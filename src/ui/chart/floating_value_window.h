// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The floating value window: a small borderless, semi-transparent black
// window that follows the mouse over the chart and reads out one record.

#include <QWidget>

class QLabel;

namespace incubator {

class TFormHint : public QWidget {
    Q_OBJECT
public:
    explicit TFormHint(QWidget* owner);

    void setVisible(bool visible) override;

    // Time and the three temperatures of a record line; an empty line gives
    // the prefixes with empty fields.
    void fillFromLine(const QString& line);
    // The value level at the cursor, "05,270", shown as "Уровень=05,270".
    void setLevelText(const QString& text);


private:
    QLabel* Label1;  // T1
    QLabel* Label2;  // T2
    QLabel* Label3;  // T3
    QLabel* Label4;  // time
    QLabel* Label5;  // level at the cursor
};

}  // namespace incubator
