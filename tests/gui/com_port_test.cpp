// SPDX-License-Identifier: GPL-3.0-or-later
// The serial port, its light and its setup dialog. The port runs over a
// pseudo-terminal pair made by socat: the component opens one end, the test
// plays the controller on the other.

#include "core/settings/ini_file.h"
#include "platform/link/com_port.h"
#include "ui/link/com_led.h"
#include "ui/link/port_setup_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace incubator;

// Lets appliesLineSettings carry a whole PortSettings in one test-table column. The macro must
// stand outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(incubator::PortSettings)

namespace {

// Milliseconds between reconnection attempts in the tests that lose the link, short enough for
// several attempts to fit into a wait of 250 or 300 ms.
constexpr int kShortRetryMs = 50;

// Two linked pseudo-terminals: `portPath()` for the component, the other end
// held open by the test for writing.
class PtyPair {
public:
    // Runs even when a failed QVERIFY returns early from a test, so socat doesn't outlive it.
    // After an explicit stop() it finds nothing left to do.
    ~PtyPair() { stop(); }

    // May be called again after stop(): the directory lives as long as the object, so the new pair
    // appears under the same names and a component retrying the old path finds it.
    bool start()
    {
        socat_.start(QStringLiteral("socat"), {link(portPath()), link(peerPath())});
        // Polls for both links for at most 100 × 20 ms = 2 s. Running out of time isn't reported
        // here: the open below then fails and start() returns false. qWait keeps the event loop
        // running, so a port under test goes on with its retries.
        for (int i = 0; i < 100 && !(QFile::exists(portPath()) && QFile::exists(peerPath())); ++i) QTest::qWait(20);
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        peerFd_ = ::open(QFile::encodeName(peerPath()).constData(), O_WRONLY | O_NOCTTY);
        return peerFd_ >= 0;
    }

    // The far end hangs up, as an unplugged adapter would.
    void stop()
    {
        if (peerFd_ >= 0) ::close(peerFd_);
        // Marks the descriptor as closed, so that a second stop() can't close a number the system
        // has since given to another file.
        peerFd_ = -1;
        if (socat_.state() == QProcess::NotRunning) return;
        socat_.terminate();
        // Waits for socat to end, so the pair is already gone when stop() returns.
        socat_.waitForFinished();
    }

    bool write(const QByteArray& bytes) const
    {
        // A short write and an error (-1) both give false, as does a call with no peer open.
        return ::write(peerFd_, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    }

    QString portPath() const { return dir_.filePath(QStringLiteral("a")); }

private:
    QString peerPath() const { return dir_.filePath(QStringLiteral("b")); }
    // With raw and echo=0 the terminal layer passes bytes through unchanged and sends none back.
    // Otherwise values such as 0x03 and 0x13, both in the first test's frame, could be taken for
    // an interrupt and a stop-output character.
    static QString link(const QString& path) { return QStringLiteral("pty,raw,echo=0,link=") + path; }

    // Declared before socat_ and so destroyed after it: the directory holding the links outlasts
    // the process that made them.
    QTemporaryDir dir_;
    QProcess socat_;
    int peerFd_ = -1;
};

// Sets the port name alone; the other fields keep the defaults of PortSettings.
PortSettings settingsFor(const QString& port)
{
    PortSettings settings;
    settings.port = port.toStdString();
    return settings;
}

// Collects what the receiver would: on each RxChar, the deliveries waiting then.
struct Reception {
    // The connection captures this object's address, so a Reception must stay where it was built.
    // It names no receiver object, so the lambda runs directly in the thread that emits RxChar.
    explicit Reception(TComPort& port)
    {
        QObject::connect(&port, &TComPort::RxChar, [this, &port] {
            // One signal may stand for several deliveries, so count can grow faster than the
            // number of signals.
            const auto deliveries = port.TakeDeliveries();
            // Stays set once a single RxChar has come with nothing to collect.
            notifiedEmpty = notifiedEmpty || deliveries.empty();
            for (const PortDelivery& delivery : deliveries) {
                // Each arrival may equal the one before but not precede it, nor lie in the future.
                // One breach leaves inOrder false for good. lastArrival starts at the clock's
                // epoch, so the first delivery has no real lower bound.
                inOrder = inOrder && delivery.arrival >= lastArrival && delivery.arrival <= std::chrono::steady_clock::now();
                lastArrival = delivery.arrival;
                bytes += delivery.bytes;
                ++count;
            }
        });
    }
    QByteArray bytes;
    int count = 0;
    std::chrono::steady_clock::time_point lastArrival;
    bool inOrder = true;
    bool notifiedEmpty = false;
};

// Gives the tests the QSerialPort inside the component, to compare what really reached it with
// what was asked for.
const QSerialPort& serialOf(TComPort& port) { return port.serialPort(); }

// Turns settings into one line, so that a failed QCOMPARE prints both sides in full. The preset of
// the dialog test begins "/dev/pts/77 12345 custom bits=7". A field added to PortSettings goes
// uncompared until it is added here too.
QString describe(const PortSettings& s)
{
    return QStringLiteral("%1 %2%3 bits=%4 stop=%5 parity=%6 flow=%7")
        .arg(QString::fromStdString(s.port))
        .arg(s.baudRate)
        .arg(s.customBaudRate ? QStringLiteral(" custom") : QString())
        .arg(s.dataBits)
        .arg(static_cast<int>(s.stopBits))
        .arg(static_cast<int>(s.parity))
        .arg(static_cast<int>(s.flowControl));
}

// Searches all descendants by type and object name. The result is never null: a missing widget
// ends the whole run through qFatal, since QVERIFY can't return from a function that yields a
// value.
template <typename Widget>
Widget* childNamed(QWidget& parent, const char* name)
{
    auto* widget = parent.findChild<Widget*>(QLatin1String(name));
    if (!widget) qFatal("no widget %s", name);
    return widget;
}

// Runs `answer` on the setup dialog once its modal loop is running.
void whenDialogShown(std::function<void(PortSetupDialog&)> answer)
{
    // Must be called before the dialog opens, because opening blocks the caller. The zero timer
    // waits until an event loop runs, which is then the dialog's own. It fires once, so every
    // dialog needs its own call.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<PortSetupDialog*>(QApplication::activeModalWidget());
        if (!dialog) qFatal("setup dialog not shown");
        answer(*dialog);
    });
}

}  // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table. The class has no fields, so no state passes from one test to the next.
class ComPortTest : public QObject {
    Q_OBJECT

private slots:
    void receivesBytesWithModemLinesSetOnPty();
    void deliveriesStayApartWhileOwnerIsBusy();
    void streamAtFullRateIsReadFrameByFrame();
    void aReadThatFindsNothingIsNoLoss();
    void openingMissingDeviceFails_data();
    void openingMissingDeviceFails();
    void appliesLineSettings_data();
    void appliesLineSettings();
    void newSettingsReachOpenPort();
    void ledFollowsConnection();
    void lostPortIsClosedAndReopened();
    void closeEndsReconnection();
    void setupDialogPresetsAndReturnsSettings();
    void showSetupDialogChangesSettingsOnlyWhenConfirmed();
    void setupDialogNamesChoicesInRussianAndStoresThemInEnglish_data();
    void setupDialogNamesChoicesInRussianAndStoresThemInEnglish();
};

// Follows one frame from the far end to the receiver, and checks that opening is announced exactly
// once.
void ComPortTest::receivesBytesWithModemLinesSetOnPty()
{
    PtyPair pair;
    QVERIFY(pair.start());
    TComPort port;
    port.setSettings(settingsFor(pair.portPath()));
    QSignalSpy changes(&port, &TComPort::connectionChanged);
    Reception reception(port);

    QVERIFY2(port.Open(), qPrintable(port.LastError()));
    // As the Start button does; a pseudo-terminal has no modem lines.
    port.SetDTR(true);
    port.SetRTS(false);
    // Modem-line requests that the device can't carry out must not be taken for a lost link.
    QVERIFY(port.Connected());

    // The length is given because the frame starts with a zero byte: read as a C string it would
    // be empty, and the comparison below would hold before anything arrived.
    const QByteArray frame("\x00\x10\x01\x20\x02\x30\x03\x13", 8);
    QVERIFY(pair.write(frame));
    QTRY_COMPARE(reception.bytes, frame);
    QVERIFY(reception.inOrder);
    QVERIFY(!reception.notifiedEmpty);
    QVERIFY(port.Connected());
    // One change for the whole test: neither the modem lines nor the data may announce another.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), true);
}

// The thread that owns the port sleeps through two writes: they still come
// as two deliveries, with the times they arrived.
void ComPortTest::deliveriesStayApartWhileOwnerIsBusy()
{
    PtyPair pair;
    QVERIFY(pair.start());
    TComPort port;
    port.setSettings(settingsFor(pair.portPath()));
    QVERIFY(port.Open());
    Reception reception(port);

    QVERIFY(pair.write("\x01\x02\x03\x04"));
    // msleep stops this thread's event loop, unlike qWait, so the bytes can be read in time only
    // on another thread. The pause also separates the two writes.
    QThread::msleep(150);
    QVERIFY(pair.write("\x05\x06"));
    QThread::msleep(150);
    // Taken before the event loop runs again. An arrival earlier than this shows that the time was
    // noted when the bytes were read, not when they were handed over.
    const auto handled = std::chrono::steady_clock::now();
    QTRY_COMPARE(reception.bytes, QByteArray("\x01\x02\x03\x04\x05\x06"));
    QCOMPARE(reception.count, 2);
    QVERIFY(reception.inOrder);
    QVERIFY(reception.lastArrival < handled);

    // What the port received before it closed is still handed over.
    QVERIFY(pair.write("\x07"));
    // Gives the reader time to fetch the byte while this thread, still asleep, can't collect it.
    // It is therefore still waiting when Close() is called.
    QThread::msleep(100);
    port.Close();
    QTRY_COMPARE(reception.bytes, QByteArray("\x01\x02\x03\x04\x05\x06\x07"));
}

// Frames at the link's full rate, one every 17 ms from the far end while
// the owner's event loop runs: each arrives as a delivery of its own, with
// its time, yet the owner is woken for a few at a time. Work queued for the
// port meanwhile (here the modem lines) is done without losing a frame, and
// a hang-up in the middle of the stream is noticed.
void ComPortTest::streamAtFullRateIsReadFrameByFrame()
{
    // 60 frames at 17 ms make a stream of a little over one second.
    constexpr int kFrames = 60;
    PtyPair pair;
    QVERIFY(pair.start());
    TComPort port;
    port.setSettings(settingsFor(pair.portPath()));
    QVERIFY(port.Open());
    Reception reception(port);
    QSignalSpy told(&port, &TComPort::RxChar);
    QSignalSpy lost(&port, &TComPort::linkLost);

    QByteArray sent;
    // Each frame is eight copies of one letter, A to Z and then A again from frame 26, so a lost
    // or swapped frame shows in the comparison.
    for (int i = 0; i < kFrames; ++i) sent += QByteArray(8, static_cast<char>('A' + i % 26));
    // Writes from a thread of its own, because this one has to run the event loop. It uses pair
    // and sent by reference, so it must be joined before they go.
    std::thread controller([&pair, &sent] {
        for (qsizetype at = 0; at < sent.size(); at += 8) {
            (void)pair.write(sent.mid(at, 8));
            std::this_thread::sleep_for(std::chrono::milliseconds(17));
        }
    });
    // About a dozen frames have been sent by now, so the modem-line request lands in the middle of
    // the stream.
    QTest::qWait(200);
    port.SetDTR(true);
    QTRY_COMPARE_WITH_TIMEOUT(reception.bytes.size(), sent.size(), 5000);
    controller.join();

    QCOMPARE(reception.bytes, sent);
    QVERIFY(reception.inOrder);
    // A reader held up past the gap between two frames merges them (which
    // loses nothing, but blurs their times): a few on a loaded machine, while
    // a reader that polled every 25 ms or slower would merge most of them.
    QVERIFY2(reception.count >= kFrames * 3 / 4, qPrintable(QString::number(reception.count)));
    // At least 45 deliveries with at most 30 signals: the frames stay separate while the owner is
    // woken for several together.
    QVERIFY2(told.count() <= kFrames / 2, qPrintable(QString::number(told.count())));

    pair.stop();  // while the reader still follows the stream
    QTRY_COMPARE(lost.count(), 1);
}

// Covers both ways to name a device: a full path, and a bare name that Qt Serial Port looks up
// under /dev.
void ComPortTest::openingMissingDeviceFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("path") << QStringLiteral("/nonexistent/ttyUSB9");
    QTest::newRow("name under /dev") << QStringLiteral("ttyIncubatorMissing");
}

void ComPortTest::openingMissingDeviceFails()
{
    QFETCH(QString, name);
    TComPort port;
    port.setSettings(settingsFor(name));
    QSignalSpy changes(&port, &TComPort::connectionChanged);

    QVERIFY(!port.Open());
    QVERIFY2(port.LastError().contains(name), qPrintable(port.LastError()));
    QVERIFY(!port.Connected());
    // A failed first Open() starts no retries; those belong to a link that was up and then lost.
    QVERIFY(!port.Reconnecting());
    QCOMPARE(changes.count(), 0);
    QCOMPARE(port.Port(), name);
}

// Each row holds the settings to apply, then the values expected from QSerialPort, streamed in the
// order of the columns.
void ComPortTest::appliesLineSettings_data()
{
    QTest::addColumn<PortSettings>("settings");
    QTest::addColumn<qint32>("baudRate");
    QTest::addColumn<QSerialPort::DataBits>("dataBits");
    QTest::addColumn<QSerialPort::StopBits>("stopBits");
    QTest::addColumn<QSerialPort::Parity>("parity");
    QTest::addColumn<QSerialPort::FlowControl>("flowControl");

    // Leaves the port name empty, because the pseudo-terminal's path isn't known until the test
    // itself runs.
    const auto settings = [](int baud, bool custom, int bits, StopBits stop, Parity parity, FlowControl flow) {
        return PortSettings{{}, baud, custom, bits, stop, parity, flow};
    };
    QTest::newRow("9600 8N1, no flow control")
        << settings(9600, false, 8, StopBits::One, Parity::None, FlowControl::None) << 9600 << QSerialPort::Data8
        << QSerialPort::OneStop << QSerialPort::NoParity << QSerialPort::NoFlowControl;
    QTest::newRow("custom rate, 7 bits, 1.5 stop, mark, RTS/CTS")
        << settings(12345, true, 7, StopBits::OneAndHalf, Parity::Mark, FlowControl::Hardware) << 12345
        << QSerialPort::Data7 << QSerialPort::OneAndHalfStop << QSerialPort::MarkParity << QSerialPort::HardwareControl;
    QTest::newRow("5 bits, 2 stop, odd, XON/XOFF")
        << settings(110, false, 5, StopBits::Two, Parity::Odd, FlowControl::Software) << 110 << QSerialPort::Data5
        << QSerialPort::TwoStop << QSerialPort::OddParity << QSerialPort::SoftwareControl;
    // QSerialPort has no counterpart for FlowControl::Custom, so the row expects no flow control.
    QTest::newRow("6 bits, even, custom flow control drives nothing")
        << settings(115200, false, 6, StopBits::One, Parity::Even, FlowControl::Custom) << 115200
        << QSerialPort::Data6 << QSerialPort::OneStop << QSerialPort::EvenParity << QSerialPort::NoFlowControl;
    QTest::newRow("space parity")
        << settings(4800, false, 8, StopBits::One, Parity::Space, FlowControl::None) << 4800 << QSerialPort::Data8
        << QSerialPort::OneStop << QSerialPort::SpaceParity << QSerialPort::NoFlowControl;
}

void ComPortTest::appliesLineSettings()
{
    QFETCH(PortSettings, settings);
    QFETCH(qint32, baudRate);
    QFETCH(QSerialPort::DataBits, dataBits);
    QFETCH(QSerialPort::StopBits, stopBits);
    QFETCH(QSerialPort::Parity, parity);
    QFETCH(QSerialPort::FlowControl, flowControl);
    PtyPair pair;
    QVERIFY(pair.start());
    TComPort port;
    // QFETCH made a local copy, so filling in the path leaves the table row as it was.
    settings.port = pair.portPath().toStdString();
    port.setSettings(settings);

    QVERIFY2(port.Open(), qPrintable(port.LastError()));
    const QSerialPort& serial = serialOf(port);
    QCOMPARE(serial.baudRate(), baudRate);
    QCOMPARE(serial.dataBits(), dataBits);
    QCOMPARE(serial.stopBits(), stopBits);
    QCOMPARE(serial.parity(), parity);
    QCOMPARE(serial.flowControl(), flowControl);
}

void ComPortTest::newSettingsReachOpenPort()
{
    PtyPair pair;
    QVERIFY(pair.start());
    TComPort port;
    PortSettings settings = settingsFor(pair.portPath());
    port.setSettings(settings);
    QVERIFY(port.Open());

    settings.baudRate = 19200;
    settings.stopBits = StopBits::Two;
    port.setSettings(settings);
    // Read with no wait in between: the new rate must be in force by the time setSettings()
    // returns, without closing the port.
    QCOMPARE(serialOf(port).baudRate(), 19200);
    QCOMPARE(serialOf(port).stopBits(), QSerialPort::TwoStop);
    QVERIFY(port.Connected());
}

void ComPortTest::ledFollowsConnection()
{
    PtyPair pair;
    QVERIFY(pair.start());
    TComPort port;
    port.setSettings(settingsFor(pair.portPath()));
    TComLed led;
    QCOMPARE(led.sizeHint(), QSize(16, 16));
    QVERIFY(!led.isLit());

    led.setComPort(&port);
    // Attaching a closed port must not light the lamp.
    QVERIFY(!led.isLit());
    QVERIFY(port.Open());
    // Checked straight after Open(), with no turn of the event loop, so the lamp has to follow the
    // port at once.
    QVERIFY(led.isLit());
    port.Close();
    QVERIFY(!led.isLit());
}

void ComPortTest::lostPortIsClosedAndReopened()
{
    PtyPair pair;
    QVERIFY(pair.start());
    TComPort port;
    port.setSettings(settingsFor(pair.portPath()));
    port.setReconnectInterval(kShortRetryMs);
    QVERIFY(port.Open());
    port.SetDTR(true);
    port.SetRTS(false);
    // The spies are set up after Open(), so the first change they record is the loss.
    QSignalSpy changes(&port, &TComPort::connectionChanged);
    QSignalSpy lost(&port, &TComPort::linkLost);
    QSignalSpy restored(&port, &TComPort::linkRestored);
    std::atomic<int> errors = 0;  // counted on the port's reading thread
    // With no receiver object the lambda runs in the thread that emits the signal, which is why
    // the counter is atomic.
    connect(&serialOf(port), &QSerialPort::errorOccurred, [&errors] { ++errors; });
    Reception reception(port);

    pair.stop();
    QTRY_COMPARE(lost.count(), 1);
    // When linkLost arrives, the rest must already agree: disconnected, device closed, retries
    // under way.
    QVERIFY(!port.Connected());
    QVERIFY(!serialOf(port).isOpen());
    QVERIFY(port.Reconnecting());
    QCOMPARE(lost.at(0).at(0).toString(), pair.portPath());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), false);

    // A port left open after the hang-up reports an error on every turn of
    // the event loop; closed, only the retries report their failures.
    errors = 0;
    // At one retry every 50 ms this wait holds about six, far below the limit of 100 errors.
    QTest::qWait(300);
    QVERIFY2(errors < 100, qPrintable(QString::number(errors.load())));
    QVERIFY(port.Reconnecting());
    QCOMPARE(restored.count(), 0);

    // The same path comes back, and the port must reopen it without another call to Open().
    QVERIFY(pair.start());
    QTRY_VERIFY(port.Connected());
    QCOMPARE(restored.count(), 1);
    QVERIFY(!port.Reconnecting());
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(1).at(0).toBool(), true);
    QCOMPARE(lost.count(), 1);

    // Being connected isn't enough: reading must also have resumed, now from the new pair.
    QVERIFY(pair.write("\x01\x02\x03"));
    QTRY_COMPARE(reception.bytes, QByteArray("\x01\x02\x03"));
}

// Qt Serial Port reports a read that found nothing as a read error, be it
// a hang-up or a wake-up whose bytes someone else took (the port's own
// buffer clear, another reader of the device). Only a device that is gone
// is a lost port; otherwise reading goes on.
void ComPortTest::aReadThatFindsNothingIsNoLoss()
{
    PtyPair pair;
    QVERIFY(pair.start());
    TComPort port;
    port.setSettings(settingsFor(pair.portPath()));
    QVERIFY(port.Open());
    QSignalSpy lost(&port, &TComPort::linkLost);
    Reception reception(port);

    for (const auto error : {QSerialPort::ReadError, QSerialPort::ResourceError}) {
        // Emitting the signal needs a non-const object; nothing in the port's settings is changed.
        auto& serial = const_cast<QSerialPort&>(serialOf(port));
        // Emits the error in the thread the QSerialPort lives in and waits until the handlers
        // called there have run. A blocking queued call would deadlock if that were the test's own
        // thread.
        QVERIFY(QMetaObject::invokeMethod(&serial, [&serial, error] { emit serial.errorOccurred(error); },
                                          Qt::BlockingQueuedConnection));
    }
    // Leaves time for a wrongly reported loss to reach this thread before the count is checked.
    QTest::qWait(100);
    QCOMPARE(lost.count(), 0);
    QVERIFY(port.Connected());
    QVERIFY(pair.write("\x01\x02\x03"));
    QTRY_COMPARE(reception.bytes, QByteArray("\x01\x02\x03"));
}

void ComPortTest::closeEndsReconnection()
{
    PtyPair pair;
    QVERIFY(pair.start());
    TComPort port;
    port.setSettings(settingsFor(pair.portPath()));
    port.setReconnectInterval(kShortRetryMs);
    QVERIFY(port.Open());
    QSignalSpy changes(&port, &TComPort::connectionChanged);

    pair.stop();
    QTRY_VERIFY(port.Reconnecting());
    port.Close();
    QVERIFY(!port.Reconnecting());

    // The device is back, so a retry that survived Close() would now succeed and show up as a
    // connection.
    QVERIFY(pair.start());
    // 5 × 50 ms = 250 ms, room for several retries had they gone on.
    QTest::qWait(5 * kShortRetryMs);
    QVERIFY(!port.Connected());
    QCOMPARE(changes.count(), 1);  // only the loss
}

void ComPortTest::setupDialogPresetsAndReturnsSettings()
{
    // The values follow the field order of PortSettings: port, rate, custom flag, data bits, stop
    // bits, parity, flow control.
    const PortSettings preset{"/dev/pts/77", 12345, true, 7, StopBits::OneAndHalf, Parity::Mark, FlowControl::Hardware};
    PortSetupDialog dialog(preset);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ком порт"));
    // Settings must pass through the untouched dialog unchanged.
    QCOMPARE(describe(dialog.settings()), describe(preset));

    auto* port = childNamed<QComboBox>(dialog, "portCombo");
    auto* baudRate = childNamed<QComboBox>(dialog, "baudRateCombo");
    auto* customRate = childNamed<QSpinBox>(dialog, "customBaudRateSpin");
    QCOMPARE(port->currentText(), QStringLiteral("/dev/pts/77"));
    QCOMPARE(baudRate->currentText(), QStringLiteral("Другая"));
    QCOMPARE(customRate->value(), 12345);
    QVERIFY(customRate->isEnabled());
    QCOMPARE(childNamed<QComboBox>(dialog, "stopBitsCombo")->currentText(), QStringLiteral("1,5"));
    QCOMPARE(childNamed<QComboBox>(dialog, "flowControlCombo")->currentText(), QStringLiteral("Аппаратное"));

    port->setCurrentText(QStringLiteral("ttyS3"));
    baudRate->setCurrentText(QStringLiteral("115200"));
    // Picking a rate from the list disables the free entry at once, though it still holds 12345;
    // the chosen settings below must carry 115200.
    QVERIFY(!customRate->isEnabled());
    childNamed<QComboBox>(dialog, "dataBitsCombo")->setCurrentText(QStringLiteral("5"));
    childNamed<QComboBox>(dialog, "stopBitsCombo")->setCurrentText(QStringLiteral("2"));
    childNamed<QComboBox>(dialog, "parityCombo")->setCurrentText(QStringLiteral("Пробел"));
    childNamed<QComboBox>(dialog, "flowControlCombo")->setCurrentText(QStringLiteral("Особое"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const PortSettings chosen{"ttyS3", 115200, false, 5, StopBits::Two, Parity::Space, FlowControl::Custom};
    QCOMPARE(describe(dialog.settings()), describe(chosen));

    // A rate outside the list can only be shown, and kept, as a custom one.
    const PortSettings odd{"ttyS0", 31250, false, 8, StopBits::One, Parity::None, FlowControl::None};
    PortSetupDialog oddDialog(odd);
    QCOMPARE(childNamed<QComboBox>(oddDialog, "baudRateCombo")->currentText(), QStringLiteral("Другая"));
    // Just the rate is compared, since the dialog shows it as a custom one although the preset's
    // flag was false.
    QCOMPARE(oddDialog.settings().baudRate, 31250);
}

void ComPortTest::showSetupDialogChangesSettingsOnlyWhenConfirmed()
{
    TComPort port;
    // The port is never opened here, so the named devices needn't exist.
    port.setSettings(settingsFor(QStringLiteral("/dev/ttyUSB0")));

    whenDialogShown([](PortSetupDialog& dialog) {
        childNamed<QComboBox>(dialog, "portCombo")->setCurrentText(QStringLiteral("/dev/ttyS1"));
        dialog.reject();
    });
    // The edit made before reject() must be dropped: the call returns false and the old name
    // stays.
    QVERIFY(!ShowSetupDialog(port, nullptr));
    QCOMPARE(port.Port(), QStringLiteral("/dev/ttyUSB0"));

    whenDialogShown([](PortSetupDialog& dialog) {
        childNamed<QComboBox>(dialog, "portCombo")->setCurrentText(QStringLiteral("/dev/ttyS1"));
        childNamed<QComboBox>(dialog, "baudRateCombo")->setCurrentText(QStringLiteral("9600"));
        dialog.accept();
    });
    QVERIFY(ShowSetupDialog(port, nullptr));
    QCOMPARE(port.Port(), QStringLiteral("/dev/ttyS1"));
    QCOMPARE(port.settings().baudRate, 9600);
}

// Each row names a combo box, the text it shows and the line expected in the settings file. The
// box is needed because "Нет" occurs in both parity and flow control.
void ComPortTest::setupDialogNamesChoicesInRussianAndStoresThemInEnglish_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("parity none") << "parityCombo" << "Нет" << "Parity=None";
    QTest::newRow("parity odd") << "parityCombo" << "Нечёт" << "Parity=Odd";
    QTest::newRow("parity even") << "parityCombo" << "Чёт" << "Parity=Even";
    QTest::newRow("parity mark") << "parityCombo" << "Маркер" << "Parity=Mark";
    QTest::newRow("parity space") << "parityCombo" << "Пробел" << "Parity=Space";
    QTest::newRow("flow hardware") << "flowControlCombo" << "Аппаратное" << "FlowControl=Hardware";
    QTest::newRow("flow software") << "flowControlCombo" << "Xon / Xoff" << "FlowControl=Software";
    QTest::newRow("flow none") << "flowControlCombo" << "Нет" << "FlowControl=None";
    QTest::newRow("flow custom") << "flowControlCombo" << "Особое" << "FlowControl=Custom";
    // Shown with a decimal comma, stored with a point.
    QTest::newRow("stop bits") << "stopBitsCombo" << "1,5" << "StopBits=1.5";
    QTest::newRow("custom rate") << "baudRateCombo" << "Другая" << "BaudRate=Custom";
}

void ComPortTest::setupDialogNamesChoicesInRussianAndStoresThemInEnglish()
{
    QFETCH(QString, combo);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    PortSetupDialog dialog(settingsFor(QStringLiteral("/dev/ttyS0")));
    auto* box = childNamed<QComboBox>(dialog, combo.toLatin1().constData());
    // Checked first because setCurrentText on a non-editable box ignores an unknown text, which
    // would leave the default selected.
    QVERIFY(box->findText(shown) >= 0);
    box->setCurrentText(shown);

    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("monitor.ini")).toStdString());
    TComPort port;
    port.setSettings(dialog.settings());
    // The file is read back while ini is still alive, so the text must be on disk once this call
    // returns.
    port.StoreSettings(ini);
    QFile file(dir.filePath(QStringLiteral("monitor.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).contains(stored));
}

// Supplies a main() with the QApplication that the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ComPortTest)
#include "com_port_test.moc"
