// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm sound through libcanberra into an ALSA device that is a file: a
// private HOME whose .asoundrc makes the default device write its samples to
// a file, so the test needs no sound card and hears what was played.

#include "platform/alarms/canberra_sound_output.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace incubator;

namespace {

const char* const kNoDeviceMode = "INCUBATOR_SOUND_TEST_NO_DEVICE";

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A mono 16-bit WAV file of the given samples at 8 kHz.
QByteArray wavFile(const QByteArray& samples)
{
    const auto le32 = [](quint32 v) { QByteArray b(4, '\0'); qToLittleEndian(v, b.data()); return b; };
    const auto le16 = [](quint16 v) { QByteArray b(2, '\0'); qToLittleEndian(v, b.data()); return b; };
    return "RIFF" + le32(36 + samples.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(16000) +
           le16(2) + le16(16) + "data" + le32(samples.size()) + samples;
}

QByteArray rampSamples()
{
    QByteArray samples;
    for (int i = 0; i < 4000; ++i) {
        const auto value = static_cast<qint16>((i % 200) * 100 - 10000);
        samples.append(reinterpret_cast<const char*>(&value), 2);
    }
    return samples;
}

}  // namespace

class CanberraSoundTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void themeNameFileAndFallbackReachTheDevice();
    void aFileBesideTheConfiguration();
    void saysOnceWhenNothingCanPlay();

private:
    // The bytes the device received once the sound has played to its end.
    QByteArray played();

    QTemporaryDir home;
    QString sink;
};

void CanberraSoundTest::initTestCase()
{
    qputenv("CANBERRA_DRIVER", "alsa");
    if (qEnvironmentVariableIsSet(kNoDeviceMode)) return;  // the child below brings its own HOME
    QVERIFY(home.isValid());
    sink = home.filePath(QStringLiteral("sink.raw"));
    writeFile(home.filePath(QStringLiteral(".asoundrc")),
              QStringLiteral("pcm.!default {\n type file\n slave.pcm \"null\"\n file \"%1\"\n format \"raw\"\n}\n")
                  .arg(sink)
                  .toUtf8());
    qputenv("HOME", QFile::encodeName(home.path()));
}

QByteArray CanberraSoundTest::played()
{
    // The device is a file behind a null device, which takes samples as fast
    // as they come: the sound is over once the file has stood still for a
    // second.
    QByteArray bytes;
    int stillFor = 0;
    for (int waited = 0; waited < 30000 && stillFor < 1000; waited += 100) {
        QTest::qWait(100);
        const QByteArray now = contents(sink);
        stillFor = !now.isEmpty() && now == bytes ? stillFor + 100 : 0;
        bytes = now;
    }
    QFile::remove(sink);
    return bytes;
}

void CanberraSoundTest::themeNameFileAndFallbackReachTheDevice()
{
    CanberraSoundOutput sound({});
    QSignalSpy failures(&sound, &CanberraSoundOutput::cannotPlay);

    sound.play("dialog-warning");
    const QByteArray warning = played();
    QVERIFY2(warning.size() > 1000, "the theme's warning sound did not reach the device");

    sound.play("bell");
    const QByteArray bell = played();
    QVERIFY(bell.size() > 1000);
    QVERIFY(bell != warning);

    const QString wav = home.filePath(QStringLiteral("alarm.wav"));
    writeFile(wav, wavFile(rampSamples()));
    sound.play(wav.toStdString());
    QCOMPARE(played(), rampSamples());

    // The old Windows default is neither a theme name nor a file here.
    sound.play("Windows XP - ошибка.wav");
    QCOMPARE(played(), warning);
    QCOMPARE(failures.count(), 0);
}

void CanberraSoundTest::aFileBesideTheConfiguration()
{
    QTemporaryDir configFolder;
    writeFile(configFolder.filePath(QStringLiteral("сирена.wav")), wavFile(rampSamples()));
    CanberraSoundOutput sound({QDir::currentPath().toStdString(), QFile::encodeName(configFolder.path()).toStdString()});
    sound.play("сирена.wav");
    QCOMPARE(played(), rampSamples());
}

// A default device that does not exist: nothing plays, and that is said
// once, not at every tick. Run in a child process, since ALSA reads the
// HOME's configuration once per process.
void CanberraSoundTest::saysOnceWhenNothingCanPlay()
{
    if (qEnvironmentVariableIsSet(kNoDeviceMode)) {
        CanberraSoundOutput sound({});
        QSignalSpy failures(&sound, &CanberraSoundOutput::cannotPlay);
        for (int tick = 0; tick < 3; ++tick) sound.play("dialog-warning");
        QCOMPARE(failures.count(), 1);
        QVERIFY(failures.front().front().toString().startsWith(QStringLiteral("Звук тревоги не воспроизводится")));
        return;
    }
    QTemporaryDir noDevice;
    writeFile(noDevice.filePath(QStringLiteral(".asoundrc")), "pcm.!default { type hw card 97 }\n");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), noDevice.path());
    environment.insert(QString::fromLatin1(kNoDeviceMode), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("saysOnceWhenNothingCanPlay")});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
}

QTEST_GUILESS_MAIN(CanberraSoundTest)
#include "canberra_sound_test.moc"
