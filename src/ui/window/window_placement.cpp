// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/window_placement.h"

#include "core/settings/config_keys.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace incubator {
namespace {

// Keeps the main window on the screens that exist now and reports its position for storing.
// restore() applies the stored rectangle without frame margins, then the maximized state; the
// window's first Show event sets up a one-time wait for exposure, after which the rectangle is
// fitted again with the real margins. Both passes go through apply(), and restore() has to come
// before the window is shown for the second pass to refine its result.
bool isNormalState(const QWidget& window) { return !(window.isMaximized() || window.isMinimized()); }

// The screens' areas free of task bars and docks, the primary screen first.
std::vector<DesktopRect> availableScreenAreas()
{
    std::vector<DesktopRect> areas;
    const auto add = [&areas](const QScreen* screen) {
        const QRect area = screen->availableGeometry();
        areas.push_back({area.x(), area.y(), area.width(), area.height()});
    };
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) add(primary);
    // The primary screen is in this list too and is skipped so that it isn't added twice.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary) add(screen);
    return areas;
}

// Runs `act` once, after the window's first exposure: by then the window
// manager has framed it.
class FirstExposure final : public QObject {
public:
    // Being a child of the QWindow, the filter goes with it if the window is never exposed.
    FirstExposure(QWindow& window, std::function<void()> act) : QObject(&window), act_(std::move(act))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An Expose event also arrives when a window stops being visible, so isExposed() has to
        // confirm it.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            // Deferred until control returns to the event loop. The context is the parent, not
            // this object, which is deleted soon and would cancel the call.
            QTimer::singleShot(0, parent(), act_);
            // Deleted later because this object's own method is still running; removing the filter
            // keeps another Expose from running `act_` twice meanwhile.
            deleteLater();
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    std::function<void()> act_;
};

}  // namespace

WindowPlacement::WindowPlacement(QMainWindow& window) : QObject(&window), window_(window)
{
    window.installEventFilter(this);
}

// The frame the window manager adds is known only once the window is shown:
// fitted without it now, with it then.
void WindowPlacement::restore(const IniFile& ini)
{
    apply({read(ini, keys::FormLeft), read(ini, keys::FormTop), read(ini, keys::FormWidth), read(ini, keys::FormHeight)},
          {});
    window_.setWindowState(read(ini, keys::FormInitMax) ? Qt::WindowMaximized : Qt::WindowNoState);
}

std::vector<IniEntry> WindowPlacement::storedEntries() const
{
    // move() places the frame's corner while resize() sets the size without the frame, so the
    // position is taken from the frame and the size is not. Storing the inner corner would shift
    // the window by the frame's thickness at each restart.
    const QRect frame = window_.frameGeometry();
    std::vector<IniEntry> entries = {
        entryOf(keys::FormTop, integerText(frame.top())),
        entryOf(keys::FormLeft, integerText(frame.left())),
    };
    // A maximized or minimized window's size isn't its normal one, so no size entries are returned
    // for it.
    if (isNormalState(window_)) {
        entries.push_back(entryOf(keys::FormWidth, integerText(window_.width())));
        entries.push_back(entryOf(keys::FormHeight, integerText(window_.height())));
    }
    entries.push_back(entryOf(keys::FormInitMax, booleanText(window_.isMaximized())));
    return entries;
}

void WindowPlacement::apply(const DesktopRect& stored, const FrameMargins& frame)
{
    const DesktopRect fitted =
        fitWindowToScreens(stored, availableScreenAreas(), window_.minimumWidth(), window_.minimumHeight(), frame);
    window_.move(fitted.left, fitted.top);
    window_.resize(fitted.width, fitted.height);
}

void WindowPlacement::fitFrameToScreens()
{
    QWindow* handle = window_.windowHandle();
    if (!isNormalState(window_) || handle == nullptr) return;
    const QRect outer = window_.frameGeometry();
    const QMargins margins = handle->frameMargins();
    apply({outer.left(), outer.top(), window_.width(), window_.height()},
          {margins.left(), margins.top(), margins.right(), margins.bottom()});
}

// The window's first show.
bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    // Show comes again whenever a hidden window returns; the flag limits the fitting to once. It
    // is set only when a native handle exists, as FirstExposure needs one.
    if (event->type() == QEvent::Show && !frameFitted_ && window_.windowHandle() != nullptr) {
        frameFitted_ = true;
        new FirstExposure(*window_.windowHandle(), [this] { fitFrameToScreens(); });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace incubator
