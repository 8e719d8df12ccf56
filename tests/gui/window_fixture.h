// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window on a temporary configuration file, with scripted dialogs,
// a fixed clock and, on request, a pseudo-terminal pair made by socat.

#include "platform/alarms/sound_output.h"
#include "test_dialogs.h"
#include "ui/window/main_window.h"
#include "ui/window/tray_icon.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace incubator {

// Builds one main window for a GUI test and records what it asks of the outside. A test may write
// a configuration or start the terminal pair first; open() then creates the window over the
// temporary folder and lends it the fixture's dialogs, sound and clock. Tray messages collect as
// Balloon entries and sound requests in RecordedSound, where the test reads them. The window must
// not outlive the fixture, whose members it points to.
struct Balloon {
    QString title;
    QString text;
    int seconds = 0;
};

// The alarm sound's requests, instead of a sound.
class RecordedSound final : public SoundOutput {
public:
    QStringList played;
    int stops = 0;
    void play(const std::string& name) override { played << QString::fromStdString(name); }
    void stop() override { ++stops; }
};

class WindowFixture {
public:
    WindowFixture() { QVERIFY(dir.isValid()); }
    ~WindowFixture()
    {
        // The window goes first by hand: sound and balloons are declared after it, so the default
        // order would destroy them while the window could still use them.
        window.reset();
        if (socat.state() != QProcess::NotRunning) {
            socat.kill();
            socat.waitForFinished();
        }
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString configPath() const { return path(QStringLiteral("monitor.ini")); }

    void writeConfig(const QByteArray& text)
    {
        QFile file(configPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QString readConfig() const
    {
        QFile file(configPath());
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Starts socat with two linked pseudo-terminals: the window opens `a`,
    // the test writes to `b`.
    bool startPtyPair()
    {
        const QString a = path(QStringLiteral("a")), b = path(QStringLiteral("b"));
        // Raw mode without echo passes the bytes through unchanged and sends none back to the
        // writer.
        socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + a, QStringLiteral("pty,raw,echo=0,link=") + b});
        // The links appear some time after socat starts, so this polls for both, 100 times 20 ms
        // or about 2 s at most.
        for (int i = 0; i < 100 && !(QFile::exists(a) && QFile::exists(b)); ++i) QTest::qWait(20);
        return QFile::exists(a) && QFile::exists(b);
    }
    QString portA() const { return path(QStringLiteral("a")); }

    void writeToPeer(const QByteArray& bytes)
    {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling
        // terminal.
        const int fd = ::open(path(QStringLiteral("b")).toLocal8Bit().constData(), O_WRONLY | O_NOCTTY);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }

    TForm1& open()
    {
        MainWindowEnvironment environment;
        environment.configPath = configPath().toStdString();
        environment.logFolder = path(QStringLiteral("log")).toStdString();
        environment.stateFolder = path(QStringLiteral("state")).toStdString();
        environment.dialogs = &dialogs;
        // Reads the member at each call, so a test moves the time by assigning `now` after open().
        environment.clock = [this] { return now; };
        environment.sound = &sound;
        environment.trayAvailable = trayAvailable;
        window = std::make_unique<TForm1>(environment);
        QObject::connect(window->trayIcon(), &TTrayIcon::balloonFallback,
                         [this](const QString& title, const QString& text, int seconds) { balloons.push_back({title, text, seconds}); });
        return *window;
    }

    template <typename T>
    T* child(const char* name) const
    {
        // Gives null when no child has both this object name and type T.
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    // Declared first and so destroyed last, after the members that use files in it.
    QTemporaryDir dir;
    QProcess socat;
    TestDialogs dialogs;
    LocalDateTime now{2026, 12, 14, 16, 54, 36};
    std::unique_ptr<TForm1> window;
    std::vector<Balloon> balloons;
    RecordedSound sound;
    std::function<bool()> trayAvailable;  // none: the offscreen desktop's answer, no tray
};

}  // namespace incubator
