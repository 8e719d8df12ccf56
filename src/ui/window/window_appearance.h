// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's colours and the history list's font. A click on a colour of
// the legend chooses that curve's, the background's or the grid's colour, the
// font menu the list's font; a choice is applied at once and stored in the
// configuration. The legend's "V" opens the curves menu.

#include <QColor>
#include <QObject>

#include <filesystem>
#include <functional>

class QFont;
class QFrame;
class QLabel;
class QMenu;

namespace incubator {

class IniFile;
struct IntKey;
class TGraphM;
class THistoryMemo;
class UserDialogs;

// The controls, named as the window lays them out.
struct AppearanceControls {
    TGraphM* GraphM1 = nullptr;
    THistoryMemo* Memo1 = nullptr;
    QFrame* Panel4 = nullptr;  // the legend
    QLabel* LbColorT1 = nullptr;
    QLabel* LbColorT2 = nullptr;
    QLabel* LbColorT3 = nullptr;
    QLabel* LbHmColor = nullptr;
    QLabel* LbColorFon = nullptr;
    QLabel* LbGirdColor = nullptr;
    QLabel* Label1 = nullptr;  // "V": the curves menu
    QMenu* PopupMenuCurves = nullptr;
};

class WindowAppearance : public QObject {
public:
    // `window` is the dialogs' parent.
    WindowAppearance(AppearanceControls controls, std::filesystem::path configPath, UserDialogs& dialogs,
                     QWidget& window);

    // The stored colours and font.
    void restore(const IniFile& ini);

    void LbColorT1Click();
    void LbColorT2Click();
    void LbColorT3Click();
    void LbHmColorClick();
    void N10Click();  // the heater curve's colour
    void LbColorFonClick();
    void LbGirdColorClick();
    void NFontClick();
    void Label1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseColour(QColor current, const std::function<void(QColor)>& apply, const IntKey& key);
    void chooseCurveColour(QLabel* label, int curve, const IntKey& key);
    void applyMemoFont(const QFont& font);
    void reportError(const std::exception& error);

    AppearanceControls ui_;
    std::filesystem::path configPath_;
    UserDialogs& dialogs_;
    QWidget& window_;
};

}  // namespace incubator
