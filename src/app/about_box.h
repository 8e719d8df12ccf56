#pragma once
// The about box: version, home page and the libraries the program is built with.

#include <QDialog>

class QLabel;

namespace incubator {

class TfAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfAbout(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QLabel* addLink(const QString& address);
    void highlight(QLabel* link);

    QList<QLabel*> links_;
};

}  // namespace incubator
