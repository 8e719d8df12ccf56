// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history list: an editable plain-text list of record lines, one per
// sample, newest last. Its line count is the sample count. It listens to the
// sample pipeline for its lines.

#include "core/pipeline/sample_pipeline.h"

#include <QPlainTextEdit>

#include <string>
#include <vector>

namespace incubator {

class DeferredCall;

class THistoryMemo : public QPlainTextEdit, public SampleListener {
    Q_OBJECT
public:
    explicit THistoryMemo(QWidget* parent = nullptr);

    // Text lines, not counting the empty line after a final line break.
    int lineCount() const;
    // The text of line `index`; an index outside the list reads as empty.
    QString line(int index) const;
    // Appends a line; a list scrolled to its end follows it once the event
    // loop comes round.
    void appendLine(const QString& line);
    // Every line followed by CR LF, as a statistics file holds them.
    QString linesWithCrLf() const;
    // Replaces the whole text by `lines` (UTF-8), with redrawing suspended.
    // Each line is followed by a break, so that line i of the list is
    // `lines[i]` and the next appended line follows the last.
    void replaceLines(const std::vector<std::string>& lines);
    // Empties the list but for its newest `count` lines.
    void keepNewestLines(int count);
    // The 0-based line that holds the caret (the start of the selection).
    int caretLine() const;

    bool isModified() const;
    void setModified(bool modified);

    void addLine(const std::string& line, std::size_t index, const AlarmLatch& latches) override;
    void emptyHistory(std::size_t keptLines) override { keepNewestLines(static_cast<int>(keptLines)); }

signals:
    // A mouse click in the list, after the caret has moved to it.
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void installSteadyScrollBars();
    // The operator is at the newest line: appended lines stay in sight.
    bool isAtEnd() const;
    void scrollToEnd();

    // At the link's full rate a few lines come at a time: one scroll for
    // them moves the list's picture once, not once per line.
    DeferredCall* followEnd_;
};

}  // namespace incubator
