// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/history_memo.h"

#include "platform/common/deferred_call.h"
#include "platform/common/text_conversion.h"
#include "ui/common/steady_scroll_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>
#include <QtMath>

#include <algorithm>

namespace incubator {
namespace {

// Shows a growing list of text lines as an editable text box that paints just the rows in sight.
// The vertical bar counts lines and the horizontal one pixels; painting and mouse hits both start
// from those two values. Anchor and caret are line and column pairs, brought back into the text
// whenever they are read. Typing, pasting and deleting meet in insertText, which replaces the
// selection. Appended lines take a shorter path that leaves the caret alone and scrolls along if
// the list stood at its end.
constexpr int kMargin = THistoryMemo::textMargin();

using Step = THistoryMemo::Step;

// The plain and the selecting form of a key share one step; which of them matched decides whether
// the anchor stays behind.
struct KeyStep {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
    Step step;
};

constexpr KeyStep kKeySteps[] = {
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Step::PreviousChar},
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Step::NextChar},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Step::PreviousWord},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Step::NextWord},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Step::PreviousLine},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Step::NextLine},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Step::PreviousPage},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Step::NextPage},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Step::StartOfLine},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Step::EndOfLine},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Step::StartOfText},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Step::EndOfText},
};

// Pasted or typed text starts a new line at each of these.
const QRegularExpression& lineBreak()
{
    // "\r\n" comes first so that the pair counts as one break: "a\r\nb" gives two pieces, not
    // three.
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\r\n\u2028\u2029]"));
    return breaks;
}

// One character on from `column`, a surrogate pair being one.
int nextColumn(const QString& text, int column)
{
    // Columns count UTF-16 units: from column 1 of "a😀b" the next is 3, since stopping at 2 would
    // split the pair.
    return column + (column + 1 < text.size() && text.at(column).isHighSurrogate() ? 2 : 1);
}

int previousColumn(const QString& text, int column)
{
    return column - (column >= 2 && text.at(column - 1).isLowSurrogate() ? 2 : 1);
}

// The start of the word before `column`, or of the one after it: spaces
// between words go with the word after them.
int previousWord(const QString& text, int column)
{
    while (column > 0 && text.at(column - 1).isSpace()) --column;
    while (column > 0 && !text.at(column - 1).isSpace()) --column;
    // In "one two", column 7 leads to 4 and from there to 0.
    return column;
}

int nextWord(const QString& text, int column)
{
    while (column < text.size() && !text.at(column).isSpace()) ++column;
    while (column < text.size() && text.at(column).isSpace()) ++column;
    // In "one two", column 1 leads to 4, past the space.
    return column;
}

bool isTyped(const QKeyEvent* event)
{
    const QString typed = event->text();
    // Ctrl and Meta combinations are left to shortcuts. Keys with no text, or with a control
    // character such as Tab, do not count as typing either.
    return !typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

}  // namespace

THistoryMemo::THistoryMemo(QWidget* parent)
    : QAbstractScrollArea(parent), followEnd_(new DeferredCall([this] { scrollToEnd(); }, this))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    installSteadyScrollBars();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // Every row paints its whole width, so scrolling may move the picture
    // instead of painting it anew.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // changeEvent measures again on later font changes; this first call sets the row height that
    // fullRows and positionAt divide by.
    measureFont();
}

void THistoryMemo::installSteadyScrollBars()
{
    // The scroll area takes ownership of each new bar and deletes the one it replaces.
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new SteadyScrollBar(Qt::Horizontal));
    // Qt lays the scroll area out again at every range change, to show or
    // hide bars as needed; doing so raises both bars over each other and
    // repaints them, at every appended line. Ours are always shown.
    const QMetaObject& area = QAbstractScrollArea::staticMetaObject;
    // The slot is private to Qt and has to be found by its name; the index is -1 when it does not
    // exist.
    const int relayout = area.indexOfSlot("_q_showOrHideScrollBars()");
    if (relayout < 0) return;  // a Qt that does without it
    // The bars must already be installed at this point, because installing a bar is what makes the
    // connection undone here.
    const QMetaMethod rangeChanged = QMetaMethod::fromSignal(&QScrollBar::rangeChanged);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        disconnect(bar, rangeChanged, this, area.method(relayout));
}

// --- The lines -------------------------------------------------------------

QString THistoryMemo::line(int index) const
{
    // The position after the last line break has the index lineCount(), and callers such as
    // selectedText ask for that line too.
    if (index < 0) return {};
    const std::string_view bytes = lines_.line(static_cast<std::size_t>(index));
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void THistoryMemo::addLine(const std::string& line, std::size_t, const AlarmLatch&) { append(line); }

void THistoryMemo::appendLine(const QString& line) { append(utf8(line)); }

void THistoryMemo::append(std::string_view line)
{
    // Asked before the line goes in: the longer range would put the maximum past the current
    // value, and the list would seem to have left its end.
    const bool followEnd = isAtEnd();
    lines_.append(line);
    modified_ = true;
    updateScrollRanges();
    // The scrolling is deferred, so a burst of appended lines needs one jump to the end instead of
    // one for each line.
    if (followEnd) followEnd_->request();
    updateLine(lineCount() - 1);
}

QString THistoryMemo::linesWithCrLf() const { return text(lines_.withCrLf()); }

void THistoryMemo::replaceLines(const std::vector<std::string>& lines)
{
    lines_.assign(lines);
    contentsReplaced();
}

void THistoryMemo::clear()
{
    lines_.clear();
    contentsReplaced();
}

void THistoryMemo::keepNewestLines(int count)
{
    if (count <= 0) {
        clear();
        return;
    }
    const int removed = lineCount() - count;
    if (removed <= 0) return;
    lines_.keepNewest(static_cast<std::size_t>(count));
    modified_ = true;
    const auto moved = [removed](TextPosition position) {
        return position.line >= removed ? TextPosition{position.line - removed, position.column} : TextPosition{};
    };
    anchor_ = moved(anchor_);
    caret_ = moved(caret_);
    // The lines in sight stay in sight, where they are left.
    verticalScrollBar()->setValue(std::max(0, topLine() - removed));
    // The range shrinks after the value has moved. The other way round, Qt would first clamp the
    // value to the new range and the removed lines would be taken off a second time.
    updateScrollRanges();
    viewport()->update();
    emit linesChanged(0);
}

void THistoryMemo::contentsReplaced()
{
    // Freshly set contents count as unmodified, unlike an edit or an appended line.
    // keepNewestLines with a count of zero or less ends here too, through clear().
    modified_ = false;
    anchor_ = caret_ = {};
    widest_ = 0;
    updateScrollRanges();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit linesChanged(0);
}

// --- Geometry and painting -------------------------------------------------

int THistoryMemo::topLine() const { return verticalScrollBar()->value(); }

// Rows wholly in sight.
int THistoryMemo::fullRows() const { return std::max(1, (viewport()->height() - kMargin) / rowHeight_); }

QRect THistoryMemo::lineRect(int index) const
{
    return {0, kMargin + (index - topLine()) * rowHeight_, viewport()->width(), rowHeight_};
}

void THistoryMemo::updateScrollRanges()
{
    QScrollBar* vertical = verticalScrollBar();
    vertical->setPageStep(fullRows());
    vertical->setRange(0, std::max(0, lineCount() - fullRows()));
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    horizontal->setPageStep(width);
    horizontal->setSingleStep(20);
    // The margin is counted on both sides, so the end of the widest line can be scrolled clear of
    // the right edge.
    horizontal->setRange(0, std::max(0, qCeil(widest_) + 2 * kMargin - width));
}

void THistoryMemo::measureFont()
{
    // At least 1, since the row height is a divisor.
    rowHeight_ = std::max(1, fontMetrics().lineSpacing());
    const QFontMetricsF metrics(font());
    for (std::size_t c = 0; c < asciiAdvances_.size(); ++c)
        asciiAdvances_[c] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(c)));
}

// The sideways range reaches the widest line drawn so far; a line out of
// sight costs nothing. Record lines are ASCII, whose widths are sums of
// their characters' (the list's font is not shaped), which costs a row's
// paint less than laying the line out again.
void THistoryMemo::noteLineWidth(const QString& text)
{
    qreal width = 0;
    for (const QChar c : text) {
        // The first character outside the table discards the sum so far, and the whole text is
        // measured instead.
        if (c.unicode() >= asciiAdvances_.size()) {
            width = QFontMetricsF(font()).horizontalAdvance(text);
            break;
        }
        width += asciiAdvances_[c.unicode()];
    }
    // The width just grows here; new contents or a new font set it back to 0.
    if (width <= widest_) return;
    widest_ = width;
    updateScrollRanges();
}

void THistoryMemo::updateLine(int index)
{
    const QRect row = lineRect(index);
    // A line out of sight asks for no repaint, which keeps appending cheap while the operator
    // reads further up.
    if (row.intersects(viewport()->rect())) viewport()->update(row);
}

qreal THistoryMemo::columnX(const QString& text, int column) const
{
    return QFontMetricsF(font()).horizontalAdvance(text, column);
}

// The column whose left edge is nearest to `x`, both in the line's own pixels.
int THistoryMemo::columnAt(const QString& text, qreal x) const
{
    // A binary search for the first column whose left edge is at or beyond `x`, which holds
    // because edges grow with the column. It ends at the text's length when `x` lies past the last
    // character.
    int low = 0;
    int high = static_cast<int>(text.size());
    while (low < high) {
        const int middle = (low + high) / 2;
        if (columnX(text, middle) < x) low = middle + 1;
        else high = middle;
    }
    // The edge before may be nearer. With characters 8 pixels wide, x = 19 finds column 3 at 24
    // and goes back to 2 at 16; at x = 20 the two are equally far and 3 stays.
    if (low > 0 && x - columnX(text, low - 1) < columnX(text, low) - x) --low;
    return low;
}

TextPosition THistoryMemo::positionAt(QPoint point) const
{
    if (lineCount() == 0) return {};
    // A point above the rows gives -1, the line before the top one, so dragging upwards scrolls
    // the list. Plain division would round small negative values to 0.
    const int row = point.y() < kMargin ? -1 : (point.y() - kMargin) / rowHeight_;
    const int index = std::clamp(topLine() + row, 0, lineCount() - 1);
    const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
    return {index, columnAt(line(index), x)};
}

void THistoryMemo::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    // The viewport is marked opaque, so Qt does not clear it first: the whole area has to be
    // filled here, also below the last line.
    painter.fillRect(area, palette().base());
    painter.setFont(font());
    // An area that starts in the margin would give a negative row, hence the lower limit of 0.
    const int first = topLine() + std::max(0, (area.top() - kMargin) / rowHeight_);
    const int last = std::min(lineCount() - 1, topLine() + std::max(0, (area.bottom() - kMargin) / rowHeight_));
    const auto selected = selection();
    for (int index = first; index <= last; ++index) paintLine(painter, index, selected);
    // The caret comes last, or the rows and the selection would cover it.
    if (caretShown_ && lineRect(clamped(caret_).line).intersects(area)) paintCaret(painter);
}

void THistoryMemo::paintLine(QPainter& painter, int index, const std::pair<TextPosition, TextPosition>& selected)
{
    const QString text = line(index);
    // May widen the horizontal range while painting, as a line's width is first learnt when it
    // comes into sight.
    noteLineWidth(text);
    const QRect row = lineRect(index);
    // drawText takes the baseline, which lies one ascent below the row's top.
    const QPointF origin(kMargin - horizontalScrollBar()->value(), row.top() + fontMetrics().ascent());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(origin, text);

    const auto& [from, to] = selected;
    if (index < from.line || index > to.line) return;
    const int start = index == from.line ? from.column : 0;
    const int end = index == to.line ? to.column : static_cast<int>(text.size());
    // Every selected line but the last has its line break selected as well.
    const bool breakSelected = index < to.line;
    if (start == end && !breakSelected) return;
    const qreal left = origin.x() + columnX(text, start);
    qreal right = origin.x() + columnX(text, end);
    // A band one space wide stands for the break, so a selected empty line can be seen.
    if (breakSelected) right += QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    const QRectF band(left, row.top(), right - left, row.height());
    painter.fillRect(band, palette().highlight());
    painter.save();
    // The whole text is drawn again, clipped to the band, so its letters fall exactly on those
    // drawn before and one cut by the band's edge changes colour right there.
    painter.setClipRect(band);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(origin, text);
    painter.restore();
}

void THistoryMemo::paintCaret(QPainter& painter)
{
    const TextPosition caret = clamped(caret_);
    const QRect row = lineRect(caret.line);
    const qreal x = kMargin - horizontalScrollBar()->value() + columnX(line(caret.line), caret.column);
    painter.fillRect(QRectF(x, row.top(), 1, row.height()), palette().text());
}

void THistoryMemo::scrollContentsBy(int dx, int dy)
{
    // The vertical bar counts lines, so its step is turned into pixels: dy = -3 with rows of 16
    // pixels moves the picture up by 48.
    viewport()->scroll(dx, dy * rowHeight_);
    // Rows fill the viewport under its top margin: what moved into the
    // margin is painted over.
    viewport()->update(QRect(0, 0, viewport()->width(), kMargin));
}

void THistoryMemo::resizeEvent(QResizeEvent* event)
{
    // A list that was at its end stays there, whatever the new height.
    const bool followEnd = isAtEnd();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
    // Done at once rather than deferred, so the list is not painted away from its end in between.
    if (followEnd) scrollToEnd();
}

void THistoryMemo::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    measureFont();
    // The width was measured in the old font; painting finds the new one.
    widest_ = 0;
    updateScrollRanges();
    viewport()->update();
}

// --- Following the end -----------------------------------------------------

bool THistoryMemo::isAtEnd() const
{
    const QScrollBar* bar = verticalScrollBar();
    // While a deferred scroll is pending the value lags behind the grown range. Without the first
    // test, a second line appended before that scroll would see the list as scrolled up and stop
    // following.
    return followEnd_->requested() || bar->value() >= bar->maximum();
}

void THistoryMemo::scrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

// --- Caret, selection and edits --------------------------------------------

TextPosition THistoryMemo::clamped(TextPosition position) const
{
    // lineCount() itself is allowed: it is the place after the last line break, where column 0 is
    // the one column.
    const int index = std::clamp(position.line, 0, lineCount());
    if (index == lineCount()) return {index, 0};
    return {index, std::clamp(position.column, 0, static_cast<int>(line(index).size()))};
}

std::pair<TextPosition, TextPosition> THistoryMemo::selection() const
{
    // Lines may have changed since the positions were stored, so they are limited on every read.
    // The pair is returned in text order, whichever way the selection was made.
    const TextPosition anchor = clamped(anchor_);
    const TextPosition caret = clamped(caret_);
    return anchor < caret ? std::pair{anchor, caret} : std::pair{caret, anchor};
}

void THistoryMemo::select(TextPosition anchor, TextPosition caret)
{
    anchor_ = clamped(anchor);
    caret_ = clamped(caret);
    restartCaretBlink();
    viewport()->update();
}

// From the first line to the end of the text, after the last line break:
// deleting it all leaves no line.
void THistoryMemo::selectAll() { select({}, {lineCount(), 0}); }

void THistoryMemo::moveCaret(TextPosition caret, bool keepAnchor)
{
    // Passing the caret as its own anchor drops the selection.
    select(keepAnchor ? anchor_ : caret, caret);
    ensureCaretVisible();
}

QString THistoryMemo::selectedText() const
{
    const auto [from, to] = selection();
    QStringList parts;
    // With everything selected the loop also visits the empty place after the last line, so the
    // lines "a" and "b" give "a\nb\n".
    for (int index = from.line; index <= to.line; ++index) {
        const QString text = line(index);
        const int start = index == from.line ? from.column : 0;
        const int end = index == to.line ? to.column : static_cast<int>(text.size());
        parts << text.mid(start, end - start);
    }
    return parts.join(QLatin1Char('\n'));
}

void THistoryMemo::insertText(const QString& inserted)
{
    const auto [from, to] = selection();
    if (from == to && inserted.isEmpty()) return;
    QStringList pieces = inserted.split(lineBreak());
    const TextPosition caret{from.line + static_cast<int>(pieces.size()) - 1,
                             static_cast<int>((pieces.size() == 1 ? from.column : 0) + pieces.last().size())};
    // With one piece, first and last are the same string, which then gets both the text before the
    // selection and the text after it.
    pieces.first().prepend(line(from.line).left(from.column));
    pieces.last().append(line(to.line).mid(to.column));
    // What follows the text's last line break is no line of its own.
    const int count = lineCount();
    // Without this, deleting everything would leave one empty line, and inserting "x\n" at the end
    // would add an empty line after "x".
    if (to.line == count && pieces.last().isEmpty()) pieces.removeLast();
    std::vector<std::string> edited;
    for (const QString& piece : pieces) edited.push_back(utf8(piece));
    // The place after the last break is no stored line and is not counted. In an empty list this
    // gives 0, a pure insertion.
    const int replaced = std::max(0, std::min(to.line, count - 1) - from.line + 1);
    lines_.replace(static_cast<std::size_t>(from.line), static_cast<std::size_t>(replaced), edited);

    modified_ = true;
    updateScrollRanges();
    // The lines and ranges must be up to date first, as the caret is limited to the text and
    // scrolled into sight.
    moveCaret(caret, false);
    emit linesChanged(from.line);
}

void THistoryMemo::deleteBeside(bool forward)
{
    // Selects the character to be deleted. At the edge of a line the step goes to the neighbouring
    // line, so the two are joined; at either end of the text it stays put and insertText returns
    // without a change.
    if (!hasSelection()) anchor_ = stepped(clamped(caret_), forward ? Step::NextChar : Step::PreviousChar);
    insertText({});
}

void THistoryMemo::copy() const
{
    if (anchor_ != caret_) QGuiApplication::clipboard()->setText(selectedText());
}

void THistoryMemo::cut()
{
    if (!hasSelection()) return;
    copy();
    insertText({});
}

void THistoryMemo::paste() { insertText(QGuiApplication::clipboard()->text()); }

// The selected text is offered to the other programs as the primary
// selection, as X11 text boxes do.
void THistoryMemo::offerSelection() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection()) clipboard->setText(selectedText(), QClipboard::Selection);
}

void THistoryMemo::selectWordAt(TextPosition position)
{
    const QString text = line(position.line);
    int start = position.column;
    // A position between two spaces gives an empty selection; one right behind a word selects that
    // word.
    int end = position.column;
    while (start > 0 && !text.at(start - 1).isSpace()) --start;
    while (end < text.size() && !text.at(end).isSpace()) ++end;
    select({position.line, start}, {position.line, end});
}

void THistoryMemo::ensureCaretVisible()
{
    // After "select all" the caret stands behind the last line, which has no row of its own, so
    // the last line is shown.
    const int index = std::min(caret_.line, std::max(0, lineCount() - 1));
    QScrollBar* vertical = verticalScrollBar();
    if (index < topLine()) vertical->setValue(index);
    else if (index >= topLine() + fullRows()) vertical->setValue(index - fullRows() + 1);

    const QString text = line(caret_.line);
    // The horizontal range has to reach this line's end first, or setValue below would be cut off
    // at the old maximum.
    noteLineWidth(text);
    const qreal x = columnX(text, caret_.column);
    QScrollBar* horizontal = horizontalScrollBar();
    const int visible = viewport()->width() - 2 * kMargin;
    if (x < horizontal->value()) horizontal->setValue(qFloor(x));
    else if (x > horizontal->value() + visible) horizontal->setValue(qCeil(x) - visible);
}

// Where `step` takes the caret from `at`. Steps stay on the lines; only
// "select all" reaches the end of the text after the last line break.
TextPosition THistoryMemo::stepped(TextPosition at, Step step) const
{
    // The limit of 0 keeps the clamp in linesAway valid for an empty list.
    const int last = std::max(0, lineCount() - 1);
    const QString text = line(at.line);
    const int length = static_cast<int>(text.size());
    const auto lineEnd = [this](int index) { return TextPosition{index, static_cast<int>(line(index).size())}; };
    const auto linesAway = [&](int lines) {
        const int index = std::clamp(at.line + lines, 0, last);
        // On the first line a step up goes to its start, and on the last one a step down to its
        // end.
        if (index == at.line) return lines < 0 ? TextPosition{index, 0} : lineEnd(index);
        // The caret keeps its place in pixels, not its column, so it moves straight up or down in
        // a proportional font too.
        return TextPosition{index, columnAt(line(index), columnX(text, at.column))};
    };
    // Character and word steps cross to the neighbouring line from a line's edge; where there is
    // none, they stay where they are.
    const TextPosition previousLineEnd = at.line > 0 ? lineEnd(at.line - 1) : at;
    const TextPosition nextLineStart = at.line < last ? TextPosition{at.line + 1, 0} : at;
    switch (step) {
    case Step::PreviousChar: return at.column > 0 ? TextPosition{at.line, previousColumn(text, at.column)} : previousLineEnd;
    case Step::NextChar: return at.column < length ? TextPosition{at.line, nextColumn(text, at.column)} : nextLineStart;
    case Step::PreviousWord: return at.column > 0 ? TextPosition{at.line, previousWord(text, at.column)} : previousLineEnd;
    case Step::NextWord: return at.column < length ? TextPosition{at.line, nextWord(text, at.column)} : nextLineStart;
    case Step::PreviousLine: return linesAway(-1);
    case Step::NextLine: return linesAway(1);
    case Step::PreviousPage: return linesAway(-fullRows());
    case Step::NextPage: return linesAway(fullRows());
    case Step::StartOfLine: return {at.line, 0};
    case Step::EndOfLine: return lineEnd(at.line);
    case Step::StartOfText: return {};
    case Step::EndOfText: return lineEnd(last);
    }
    return at;
}

bool THistoryMemo::moveByKey(QKeyEvent* event)
{
    const auto found = std::find_if(std::begin(kKeySteps), std::end(kKeySteps), [event](const KeyStep& key) {
        return event->matches(key.move) || event->matches(key.select);
    });
    if (found == std::end(kKeySteps)) return false;
    // A selecting key keeps the anchor, while a plain move takes it along.
    moveCaret(stepped(clamped(caret_), found->step), event->matches(found->select));
    offerSelection();
    return true;
}

void THistoryMemo::keyPressEvent(QKeyEvent* event)
{
    // moveByKey acts as part of its test, so its branch is empty. Typed text is tried last, and
    // what nothing here takes goes on to the scroll area.
    if (event->matches(QKeySequence::SelectAll)) selectAll();
    else if (event->matches(QKeySequence::Copy)) copy();
    else if (event->matches(QKeySequence::Cut)) cut();
    else if (event->matches(QKeySequence::Paste)) paste();
    else if (moveByKey(event)) {}
    else if (event->key() == Qt::Key_Backspace) deleteBeside(false);
    else if (event->matches(QKeySequence::Delete)) deleteBeside(true);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) insertText(QStringLiteral("\n"));
    else if (isTyped(event)) insertText(event->text());
    else return QAbstractScrollArea::keyPressEvent(event);
    event->accept();
}

// --- Mouse, menu and caret blink ------------------------------------------

void THistoryMemo::mousePressEvent(QMouseEvent* event)
{
    const TextPosition at = positionAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        // A click with Shift extends the selection from the old anchor.
        moveCaret(at, event->modifiers() & Qt::ShiftModifier);
        selecting_ = true;
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // The caret moves first, so that the text goes in at the click instead of replacing the
        // selection.
        setCaret(at);
        insertText(QGuiApplication::clipboard()->text(QClipboard::Selection));
    }
}

void THistoryMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (selecting_ && (event->buttons() & Qt::LeftButton)) moveCaret(positionAt(event->position().toPoint()), true);
}

void THistoryMemo::mouseReleaseEvent(QMouseEvent* event)
{
    // A double click sends no press of its own, so dragging on from one leaves the selected word
    // as it is.
    selecting_ = false;
    if (event->button() != Qt::LeftButton) return;
    offerSelection();
    emit clicked();
}

void THistoryMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    selectWordAt(positionAt(event->position().toPoint()));
    offerSelection();
}

// The text box's own menu, in the words of Qt's text boxes.
void THistoryMemo::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu lives on the heap and deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this, menu](const char* caption, QKeySequence::StandardKey key, bool enabled, auto handler) {
        // The captions have to match Qt's source texts to the letter, ampersands included, for its
        // translation to be found.
        QAction* action = menu->addAction(QCoreApplication::translate("QWidgetTextControl", caption), this, handler);
        action->setShortcut(key);
        action->setEnabled(enabled);
    };
    const bool selected = hasSelection();
    add("Cu&t", QKeySequence::Cut, selected, &THistoryMemo::cut);
    add("&Copy", QKeySequence::Copy, selected, &THistoryMemo::copy);
    add("&Paste", QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(), &THistoryMemo::paste);
    add("Delete", QKeySequence::Delete, selected, [this] { insertText({}); });
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, lineCount() > 0, &THistoryMemo::selectAll);
    menu->popup(event->globalPos());
}

void THistoryMemo::restartCaretBlink()
{
    if (!hasFocus()) return;
    // The caret shows at once after each move and the blink starts afresh, so it stays visible
    // while it travels.
    caretShown_ = true;
    const int flashTime = QApplication::cursorFlashTime();
    // A flash time of 1000 ms toggles the caret every 500. With zero or less no timer is started
    // and the caret stays on.
    if (flashTime > 0) caretBlink_.start(flashTime / 2, this);
    updateLine(caret_.line);
}

void THistoryMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartCaretBlink();
}

void THistoryMemo::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    caretBlink_.stop();
    caretShown_ = false;
    updateLine(caret_.line);
}

void THistoryMemo::timerEvent(QTimerEvent* event)
{
    // The scroll area may run timers of its own, which must still reach it.
    if (event->timerId() != caretBlink_.timerId()) return QAbstractScrollArea::timerEvent(event);
    caretShown_ = !caretShown_;
    updateLine(caret_.line);
}

}  // namespace incubator
