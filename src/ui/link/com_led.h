// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The connection light beside the Start/Stop button: green while the bound
// port is open, dark otherwise.

#include <QPointer>
#include <QWidget>

namespace incubator {

class TComPort;

class TComLed : public QWidget {
    Q_OBJECT

public:
    explicit TComLed(QWidget* parent = nullptr);

    void setComPort(TComPort* port);
    bool isLit() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<TComPort> port_;
    QMetaObject::Connection stateConnection_;
};

}  // namespace incubator
