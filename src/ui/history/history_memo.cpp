// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/history_memo.h"

#include "platform/common/deferred_call.h"
#include "platform/common/text_conversion.h"
#include "ui/common/steady_scroll_bar.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace incubator {

THistoryMemo::THistoryMemo(QWidget* parent)
    : QPlainTextEdit(parent), followEnd_(new DeferredCall([this] { scrollToEnd(); }, this))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(false);  // weeks of appended lines must not pile up as undo steps
    document()->setDocumentMargin(2);  // the width goes to the record lines
    installSteadyScrollBars();
}

void THistoryMemo::installSteadyScrollBars()
{
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal));
    // Qt lays the scroll area out again at every range change, to show or
    // hide bars as needed; doing so raises both bars over each other and
    // repaints them, at every appended line. Ours are always shown.
    const QMetaObject& area = QAbstractScrollArea::staticMetaObject;
    const int relayout = area.indexOfSlot("_q_showOrHideScrollBars()");
    if (relayout < 0) return;  // a Qt that does without it
    const QMetaMethod rangeChanged = QMetaMethod::fromSignal(&QScrollBar::rangeChanged);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        disconnect(bar, rangeChanged, this, area.method(relayout));
}

int THistoryMemo::lineCount() const
{
    const QTextDocument* text = document();
    const int blocks = text->blockCount();
    return text->lastBlock().length() <= 1 ? blocks - 1 : blocks;  // length counts the block separator
}

QString THistoryMemo::line(int index) const
{
    if (index < 0 || index >= lineCount()) return {};
    return document()->findBlockByNumber(index).text();
}

void THistoryMemo::addLine(const std::string& line, std::size_t, const AlarmLatch&) { appendLine(text(line)); }

void THistoryMemo::appendLine(const QString& line)
{
    const bool followEnd = isAtEnd();
    QTextCursor end(document());
    // Inside an edit block the cursor does not lay its line out to find its x.
    end.beginEditBlock();
    end.movePosition(QTextCursor::End);
    // After a final line break the new line fills the empty last block, so
    // that its index is the line count taken before the append.
    if (document()->lastBlock().length() > 1) end.insertBlock();
    end.insertText(line);
    end.endEditBlock();
    if (followEnd) followEnd_->request();
}

void THistoryMemo::resizeEvent(QResizeEvent* event)
{
    // A list that was at its end stays there, whatever the new height.
    const bool followEnd = isAtEnd();
    QPlainTextEdit::resizeEvent(event);
    if (followEnd) scrollToEnd();
}

bool THistoryMemo::isAtEnd() const
{
    const QScrollBar* bar = verticalScrollBar();
    return followEnd_->requested() || bar->value() >= bar->maximum();
}

void THistoryMemo::scrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

QString THistoryMemo::linesWithCrLf() const
{
    QString text;
    const int count = lineCount();
    for (int i = 0; i < count; ++i) text += line(i) + QStringLiteral("\r\n");
    return text;
}

namespace {

// The document starts a new line at these characters too; inside a loaded
// line they would shift every later line off its sample.
bool breaksTheLine(QChar c) { return c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1); }

}  // namespace

void THistoryMemo::keepNewestLines(int count)
{
    if (count <= 0) {
        clear();
        return;
    }
    const int removed = lineCount() - count;
    if (removed <= 0) return;
    QTextCursor oldest(document());
    oldest.setPosition(document()->findBlockByNumber(removed).position(), QTextCursor::KeepAnchor);
    oldest.removeSelectedText();
}

void THistoryMemo::replaceLines(const std::vector<std::string>& lines)
{
    std::string joined;
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 1;
    joined.reserve(size);
    for (const std::string& line : lines) joined.append(line).push_back('\n');
    QString text = QString::fromStdString(joined);
    for (QChar& c : text)
        if (breaksTheLine(c)) c = QChar::ReplacementCharacter;

    setUpdatesEnabled(false);
    setPlainText(text);
    setUpdatesEnabled(true);
}

int THistoryMemo::caretLine() const { return document()->findBlock(textCursor().selectionStart()).blockNumber(); }

void THistoryMemo::mouseReleaseEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) emit clicked();
}

bool THistoryMemo::isModified() const { return document()->isModified(); }

void THistoryMemo::setModified(bool modified) { document()->setModified(modified); }

}  // namespace incubator
