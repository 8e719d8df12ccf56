// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/alarms/threshold_edits.h"

#include "core/alarms/threshold_entry.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace incubator {
namespace {

constexpr std::size_t kTemperatureEdits = 4;

std::string utf8(const QString& text) { return text.toStdString(); }

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

bool isEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

// The character a key types, as the key filters see it. Keys that type
// nothing (moving the cursor or the focus) and editing shortcuts (Ctrl+A,
// Ctrl+C, Ctrl+V, which Qt delivers as control characters) are not the
// filters' business: a pasted text meets the check on leaving the edit.
std::optional<char32_t> typedCharacter(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Backspace) return kBackspace;
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return std::nullopt;
    const QList<uint> characters = key.text().toUcs4();
    if (characters.isEmpty() || QChar::category(characters.front()) == QChar::Other_Control) return std::nullopt;
    return static_cast<char32_t>(characters.front());
}

// Leaving by the operator's own move: not a window losing its activation or
// a menu opening, after which the focus comes back to the same edit.
bool leftByTheOperator(const QFocusEvent& focus)
{
    return focus.reason() != Qt::ActiveWindowFocusReason && focus.reason() != Qt::PopupFocusReason;
}

void setTextIfChanged(QLineEdit& edit, const QString& text)
{
    if (edit.text() != text) edit.setText(text);
}

}  // namespace

ThresholdEdits::ThresholdEdits(QWidget& window, std::array<QLineEdit*, 6> edits, ThresholdMessages messages, QObject* parent)
    : QObject(parent), window_(window), edits_(edits), messages_(std::move(messages))
{
    for (QLineEdit* edit : edits_) edit->installEventFilter(this);
}

bool ThresholdEdits::isTemperatureEdit(const QObject* edit) const
{
    const auto end = edits_.begin() + kTemperatureEdits;
    return std::find(edits_.begin(), end, edit) != end;
}

// Only the two events it acts on are looked at, and only on a whole edit: a
// window being destroyed sends its widgets events once they are no longer edits.
bool ThresholdEdits::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::FocusOut) return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr) return false;
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (EditT1HKeyDown(key)) return true;
        return isTemperatureEdit(edit) ? EditT1HKeyPress(*edit, key) : EditT3HKeyPress(key);
    }
    if (leftByTheOperator(static_cast<const QFocusEvent&>(*event))) {
        if (isTemperatureEdit(edit)) EditT1HExit(*edit);
        else EditT3HExit(*edit);
    }
    return false;
}

// Returns whether the key was taken: refused, or typed as another character.
bool ThresholdEdits::EditT1HKeyPress(QLineEdit& edit, const QKeyEvent& key)
{
    const auto typed = typedCharacter(key);
    if (!typed || *typed == kBackspace) return false;
    const auto passed = filterTemperatureKey(*typed, utf8(edit.text()), edit.hasSelectedText());
    if (!passed) return true;
    if (*passed == *typed) return false;
    edit.insert(QString::fromUcs4(&*passed, 1));
    return true;
}

bool ThresholdEdits::EditT3HKeyPress(const QKeyEvent& key)
{
    const auto typed = typedCharacter(key);
    return typed && !filterHumidityKey(*typed);
}

// Enter moves the focus along the ring of edits tagged as threshold edits,
// in the order they were made, from the last back to the first.
bool ThresholdEdits::EditT1HKeyDown(const QKeyEvent& key)
{
    if (!isEnter(key)) return false;
    QList<QLineEdit*> ring = window_.findChildren<QLineEdit*>();
    ring.removeIf([](const QLineEdit* edit) { return edit->property(kTagProperty).toInt() != kThresholdEditTag; });
    if (ring.isEmpty()) return true;
    const qsizetype current = ring.indexOf(window_.focusWidget());
    ring[(current + 1) % ring.size()]->setFocus(Qt::TabFocusReason);
    return true;
}

void ThresholdEdits::EditT1HExit(QLineEdit& edit)
{
    setTextIfChanged(edit, qText(normalisedTemperatureText(utf8(edit.text()))));
    const std::string shown = utf8(edit.text());
    switch (checkTemperatureRange(shown)) {
    case RangeCheck::InRange: return;
    case RangeCheck::NotANumber: messages_.notANumber(qText(notANumberMessage(shown))); return;
    case RangeCheck::OutOfRange:
        messages_.outOfRange(qText(temperatureRangeMessage(shown)));
        edit.setText(qText(kTemperatureResetText));
        return;
    }
}

void ThresholdEdits::EditT3HExit(QLineEdit& edit)
{
    const std::string shown = utf8(edit.text());
    if (checkHumidityRange(shown) != RangeCheck::OutOfRange) return;
    messages_.outOfRange(qText(humidityRangeMessage(shown)));
    edit.setText(qText(kHumidityResetText));
}

}  // namespace incubator
