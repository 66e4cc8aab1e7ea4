// A fault of the lesson logic inside a handler is reported once, on
// standard error and in a critical box, and the program ends with a failure
// status instead of going on; without a display the program says why and
// fails too.
#include <QProcess>
#include <QtTest>

// Each test starts a separate program through QProcess, waits for it to end, and judges it by exit
// status, exit code and captured output. The fault test runs once per row of its _data function,
// whose first column becomes the probe's only argument.
class FaultsTest final : public QObject {
    Q_OBJECT

private slots:
    void faultEndsTheProgramWithOneReport_data();
    void faultEndsTheProgramWithOneReport();
    void noDisplayIsAClearFailure();
};

void FaultsTest::faultEndsTheProgramWithOneReport_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("message");
    // The message is only the start of the probe's exception text, which goes on with ", outside
    // -32768..32767"; the checks use contains, so the prefix is enough.
    QTest::newRow("in the Start handler") << "start"
                                          << "counter overflow: probe would become 32768";
    QTest::newRow("in the tick that ends the lesson") << "tick"
                                                      << "counter overflow: probe would become 32768";
    QTest::newRow("in a slot outside the handlers") << "slot"
                                                    << "a slot outside every handler failed";
}

void FaultsTest::faultEndsTheProgramWithOneReport()
{
    QFETCH(QString, where);
    QFETCH(QString, message);
    QProcess probe;
    probe.start(QStringLiteral(VORANTEL_FAULT_PROBE), {where});
    QVERIFY(probe.waitForFinished(120000));
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    const QString err = QString::fromUtf8(probe.readAllStandardError());
    // An exit code means something only after a normal exit, so a crash has to be ruled out first.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 3);
    const QString line = QStringLiteral("vorantel: 内部エラーのため Vorantel を終了します: ") + message;
    QVERIFY2(err.contains(line), qPrintable(err));
    // The count is case-sensitive, so "Vorantel" inside the message does not add to it; a second
    // report would make it 2.
    QCOMPARE(err.count(QStringLiteral("vorantel: ")), 1);
    QVERIFY2(out.contains(QStringLiteral("box: 内部エラーのため Vorantel を終了します: ") + message), qPrintable(out));
    // The probe prints this total after its event loop has returned.
    QVERIFY2(out.contains(QStringLiteral("boxes: 1")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("box enabled: yes")), qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("result window opened")), qPrintable(out));
}

void FaultsTest::noDisplayIsAClearFailure()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The player's records, were any kept, in a folder of this test's own.
    const QTemporaryDir data;
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VORANTEL_PROGRAM), {});
    QVERIFY(program.waitForFinished(60000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(err.contains(QStringLiteral("could not connect to display")), qPrintable(err));
}

// The test itself needs no display, since this main creates a QCoreApplication.
QTEST_GUILESS_MAIN(FaultsTest)
#include "FaultsTest.moc"
