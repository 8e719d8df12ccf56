// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history list: the record lines, one per sample, newest last. The lines
// live once, in the list's line store; the list draws only the rows in
// sight, so a new line costs the list a row's paint at most, however long
// the history. It is a text box to the operator: a caret, a selection to
// copy, and typing, deleting and pasting, each an edit of the lines it
// touches. Its line count is the sample count. It listens to the sample
// pipeline for its lines.

#include "core/history/history_lines.h"
#include "core/pipeline/sample_pipeline.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace incubator {

class DeferredCall;

// A place in the list's text: a line, and a column in it (UTF-16 units, as
// QString counts). Line lineCount(), column 0, is the end of the text, after
// the last line's break.
struct TextPosition {
    int line = 0;
    int column = 0;
    auto operator<=>(const TextPosition&) const = default;
};

class THistoryMemo : public QAbstractScrollArea, public SampleListener {
    Q_OBJECT
public:
    explicit THistoryMemo(QWidget* parent = nullptr);

    const HistoryLines& lines() const { return lines_; }
    // Text lines, not counting the empty line after a final line break.
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // The text of line `index`; an index outside the list reads as empty.
    QString line(int index) const;
    // Appends a line; a list scrolled to its end follows it once the event
    // loop comes round.
    void appendLine(const QString& line);
    // Every line followed by CR LF, as a statistics file holds them.
    QString linesWithCrLf() const;
    // Replaces every line by `lines` (UTF-8), so that line i is `lines[i]`.
    void replaceLines(const std::vector<std::string>& lines);
    // Empties the list but for its newest `count` lines.
    void keepNewestLines(int count);
    void clear();

    // The 0-based line that holds the caret (the start of the selection).
    int caretLine() const { return selection().first.line; }
    void setCaret(TextPosition caret) { select(caret, caret); }
    void select(TextPosition anchor, TextPosition caret);
    void selectAll();
    // The selected text, its line breaks as "\n".
    QString selectedText() const;
    // The operator's edit: the selection replaced by `text`, whose line
    // breaks start new lines.
    void insertText(const QString& text);
    void copy() const;
    void cut();
    void paste();

    // Where line `index` is drawn, in the viewport.
    QRect lineRect(int index) const;
    // The blank border around the text, in pixels.
    static constexpr int textMargin() { return 2; }

    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    void addLine(const std::string& line, std::size_t index, const AlarmLatch& latches) override;

    // The caret's moves, as keys make them.
    enum class Step {
        PreviousChar, NextChar, PreviousWord, NextWord, PreviousLine, NextLine, PreviousPage, NextPage,
        StartOfLine, EndOfLine, StartOfText, EndOfText,
    };
    void emptyHistory(std::size_t keptLines) override { keepNewestLines(static_cast<int>(keptLines)); }

signals:
    // A mouse click in the list, after the caret has moved to it.
    void clicked();
    // Lines from `firstLine` on are not what they were: an edit, a load, the
    // list emptied. Appended lines change no line before them and are not told.
    void linesChanged(int firstLine);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void installSteadyScrollBars();
    void append(std::string_view line);
    // The list's text is new as a whole: unmodified, caret at the start, nothing scrolled.
    void contentsReplaced();

    // Geometry: rows of equal height under the top margin.
    void measureFont();
    int topLine() const;
    int fullRows() const;
    void updateScrollRanges();
    void noteLineWidth(const QString& text);
    void updateLine(int index);
    qreal columnX(const QString& text, int column) const;
    int columnAt(const QString& text, qreal x) const;
    TextPosition positionAt(QPoint point) const;
    void paintLine(QPainter& painter, int index, const std::pair<TextPosition, TextPosition>& selected);
    void paintCaret(QPainter& painter);

    // Following the end.
    bool isAtEnd() const;
    void scrollToEnd();

    // Caret and selection.
    std::pair<TextPosition, TextPosition> selection() const;  // in text order
    bool hasSelection() const { return anchor_ != caret_; }
    TextPosition clamped(TextPosition position) const;
    void moveCaret(TextPosition caret, bool keepAnchor);
    TextPosition stepped(TextPosition at, Step step) const;
    bool moveByKey(QKeyEvent* event);
    void deleteBeside(bool forward);
    void selectWordAt(TextPosition position);
    void ensureCaretVisible();
    void restartCaretBlink();
    void offerSelection() const;

    HistoryLines lines_;
    bool modified_ = false;
    TextPosition anchor_;
    TextPosition caret_;
    bool caretShown_ = false;
    QBasicTimer caretBlink_;
    bool selecting_ = false;  // the left button is down in the list
    int rowHeight_ = 1;
    std::array<qreal, 128> asciiAdvances_{};  // of the list's font
    qreal widest_ = 0;  // the widest line drawn since the text was replaced
    // At the link's full rate a few lines come at a time: one scroll for
    // them moves the list's picture once, not once per line.
    DeferredCall* followEnd_;
};

}  // namespace incubator
