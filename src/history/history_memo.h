#pragma once
// The history list: an editable plain-text list of record lines, one per
// sample, newest last. Its line count is the sample count.

#include <QPlainTextEdit>

namespace incubator {

class THistoryMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit THistoryMemo(QWidget* parent = nullptr);

    // Text lines, not counting the empty line after a final line break.
    int lineCount() const;
    // The text of line `index`; an index outside the list reads as empty.
    QString line(int index) const;
    // Appends a line; a list scrolled to its end follows it.
    void appendLine(const QString& line);
    // Every line followed by CR LF, as a statistics file holds them.
    QString linesWithCrLf() const;

    bool isModified() const;
    void setModified(bool modified);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The operator is at the newest line: appended lines stay in sight.
    bool isAtEnd() const;
    void scrollToEnd();
};

}  // namespace incubator
