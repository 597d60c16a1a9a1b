// setup.exe's source built for 64-bit Windows (setup64.exe) on a real Windows API:
// wine64 in a throw-away prefix below the build
// tree. The medium is a folder mapped as drive D:; its map control is a tiny
// COM library whose registration writes a record, its further installer a
// tiny program that records where it ran (fixtures/).
#include <QtTest>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString probeName = QStringLiteral("gelvo-probe");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList recordLines(const QString &path)
{
    return QString::fromUtf8(fileBytes(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool sameWindowsPath(QString a, QString b)
{
    while (a.endsWith(QLatin1Char('\\')))
        a.chop(1);
    while (b.endsWith(QLatin1Char('\\')))
        b.chop(1);
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

class TestSetupWine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void install_data();
    void install();

private:
    // Runs a wine command (program and arguments) in the prefix; returns its
    // exit code, or -1 when it did not end within `timeoutMs`.
    int runWine(const QString &program, const QStringList &arguments, int timeoutMs,
                QByteArray *output = nullptr);
    bool waitForWineToEnd(int timeoutMs);
    QString systemDir() const { return m_prefix + QStringLiteral("/drive_c/windows/system32/"); }
    QString probeDir() const { return m_prefix + QStringLiteral("/drive_c/") + probeName + QLatin1Char('/'); }

    QString m_work;     // everything of this test lives below here
    QString m_prefix;   // the wine prefix
    QString m_disc;     // what drive D: shows
    QString m_wine;
    QString m_wineserver;
    QProcessEnvironment m_environment;
    bool m_ready = false;
};

int TestSetupWine::runWine(const QString &program, const QStringList &arguments, int timeoutMs,
                           QByteArray *output)
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(m_work);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return -1;
    const bool ended = process.waitForFinished(timeoutMs);
    if (output)
        *output = process.readAll();
    if (!ended) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool TestSetupWine::waitForWineToEnd(int timeoutMs)
{
    // wineserver -w returns once every program of the prefix has ended.
    return runWine(m_wineserver, {QStringLiteral("-w")}, timeoutMs) == 0;
}

void TestSetupWine::initTestCase()
{
    if (QStringLiteral(SETUP_EXE).isEmpty())
        QSKIP("setup64.exe was not built: GELVO_BUILD_SETUP_EXE is off or no 64-bit mingw-w64 compiler was found");
    m_wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    m_wineserver = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
    if (m_wine.isEmpty() || m_wineserver.isEmpty())
        QSKIP("wine is not installed (scripts/deps.sh installs it)");

    m_work = QStringLiteral(SETUP_WINE_WORK_DIR);
    m_prefix = m_work + QStringLiteral("/prefix");
    m_disc = m_work + QStringLiteral("/disc");
    QDir(m_work).removeRecursively();
    QVERIFY(QDir().mkpath(m_work));

    // No display, no window, no question: wine must neither offer to install
    // Mono or Gecko nor write menu entries; and it keeps out of the user's home.
    m_environment = QProcessEnvironment::systemEnvironment();
    QVERIFY(QDir().mkpath(m_work + QStringLiteral("/home")));
    m_environment.insert(QStringLiteral("HOME"), m_work + QStringLiteral("/home"));
    m_environment.remove(QStringLiteral("DISPLAY"));
    m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_environment.insert(QStringLiteral("WINEPREFIX"), m_prefix);
    m_environment.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
    m_environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    m_environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
                         QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d"));

    QElapsedTimer timer;
    timer.start();
    QByteArray output;
    const int code = runWine(m_wine, {QStringLiteral("wineboot"), QStringLiteral("-i")}, 300000, &output);
    QVERIFY2(code == 0, qPrintable(QStringLiteral("wineboot -i failed (%1): %2").arg(code).arg(QString::fromLocal8Bit(output))));
    QVERIFY2(waitForWineToEnd(120000), "the wine prefix did not settle after wineboot");
    QVERIFY2(QFileInfo(systemDir() + QStringLiteral("regsvr32.exe")).isFile(), "the wine prefix has no regsvr32.exe");
    qInfo("wine prefix created in %lld ms", timer.elapsed());

    // Drive D: shows the disc folder.
    QVERIFY(QDir().mkpath(m_disc));
    QVERIFY(QFile::link(m_disc, m_prefix + QStringLiteral("/dosdevices/d:")));
    m_ready = true;
}

void TestSetupWine::cleanupTestCase()
{
    if (!m_ready)
        return;
    runWine(m_wineserver, {QStringLiteral("-k")}, 30000);
    // The prefix is large; the next run makes a fresh one anyway.
    QDir(m_work).removeRecursively();
}

void TestSetupWine::init()
{
    QDir(m_disc).removeRecursively();
    QVERIFY(QDir().mkpath(m_disc));
    QDir(probeDir()).removeRecursively();
    QVERIFY(QDir().mkpath(probeDir()));
    for (const QString &name : {QStringLiteral("af10.dll"), QStringLiteral("MapCtl10.ocx")})
        QFile::remove(systemDir() + name);
}

void TestSetupWine::cleanup()
{
    // Whatever a failed case left running ends here.
    if (!waitForWineToEnd(1000))
        runWine(m_wineserver, {QStringLiteral("-k")}, 30000);
}

void TestSetupWine::install_data()
{
    QTest::addColumn<QString>("folder");        // where setup.exe lies on drive D:
    QTest::addColumn<bool>("withLibrary");
    QTest::addColumn<bool>("withControl");
    // Older copies already in the system directory. They work (the fixture
    // with bytes appended, which Windows ignores), so a registration that
    // should not happen would leave its record.
    QTest::addColumn<bool>("targetsPresent");

    QTest::newRow("medium root") << QString() << true << true << false;
    QTest::newRow("medium folder") << QStringLiteral("cd") << true << true << false;
    QTest::newRow("targets present are overwritten") << QStringLiteral("cd") << true << true << true;
    QTest::newRow("af10.dll missing") << QString() << false << true << true;
    QTest::newRow("MapCtl10.ocx missing") << QStringLiteral("cd") << true << false << true;
}

void TestSetupWine::install()
{
    QFETCH(QString, folder);
    QFETCH(bool, withLibrary);
    QFETCH(bool, withControl);
    QFETCH(bool, targetsPresent);

    QElapsedTimer timer;
    timer.start();

    // The medium: setup.exe, and prog\ with the control, its library and the installer.
    const QString medium = folder.isEmpty() ? m_disc + QLatin1Char('/') : m_disc + QLatin1Char('/') + folder + QLatin1Char('/');
    const QString windowsMedium = folder.isEmpty() ? QStringLiteral("D:\\") : QStringLiteral("D:\\") + folder + QLatin1Char('\\');
    QVERIFY(QDir().mkpath(medium + QStringLiteral("prog")));
    QVERIFY(QFile::copy(QStringLiteral(SETUP_EXE), medium + QStringLiteral("setup.exe")));
    QVERIFY(QFile::copy(QStringLiteral(FIXTURE_INSTALLER), medium + QStringLiteral("prog/aesetup.exe")));
    if (withLibrary)
        QVERIFY(QFile::copy(QStringLiteral(FIXTURE_LIBRARY), medium + QStringLiteral("prog/af10.dll")));
    if (withControl)
        QVERIFY(QFile::copy(QStringLiteral(FIXTURE_CONTROL), medium + QStringLiteral("prog/MapCtl10.ocx")));
    const QByteArray older("\nan older version\n");
    if (targetsPresent) {
        const QStringList names{QStringLiteral("af10.dll"), QStringLiteral("MapCtl10.ocx")};
        const QStringList fixtures{QStringLiteral(FIXTURE_LIBRARY), QStringLiteral(FIXTURE_CONTROL)};
        for (int i = 0; i < names.size(); ++i) {
            QFile old(systemDir() + names.at(i));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(fileBytes(fixtures.at(i)) + older);
        }
    }

    // setup.exe must come back while the installer it started still waits
    // for the release: it does not wait for what it starts.
    QByteArray output;
    const int code = runWine(m_wine, {windowsMedium + QStringLiteral("setup.exe")}, 30000, &output);
    QVERIFY2(code == 0, qPrintable(QStringLiteral("setup.exe did not end at once with exit code 0 (%1): %2")
                                       .arg(code).arg(QString::fromLocal8Bit(output))));
    QVERIFY2(!QFile::exists(probeDir() + QStringLiteral("installer.txt")),
             "the further installer finished before it was released");
    {
        QFile release(probeDir() + QStringLiteral("release"));
        QVERIFY(release.open(QIODevice::WriteOnly));
    }
    QVERIFY2(waitForWineToEnd(120000), "the programs started by setup did not end");

    // The further installer ran in every case, in the system directory.
    const QStringList installer = recordLines(probeDir() + QStringLiteral("installer.txt"));
    QVERIFY2(installer.size() >= 2, "the further installer did not run");
    QVERIFY2(sameWindowsPath(installer.at(0), windowsMedium + QStringLiteral("prog\\aesetup.exe")), qPrintable(installer.at(0)));
    QVERIFY2(sameWindowsPath(installer.at(1), QStringLiteral("C:\\windows\\system32")), qPrintable(installer.at(1)));

    // The library is copied when the medium has it; the control only after the
    // library. An older copy is replaced; one that is not replaced stays as it was.
    const bool libraryCopied = withLibrary;
    const bool controlCopied = withLibrary && withControl;
    const auto checkTarget = [&](const QString &name, bool copied, const char *fixture) {
        const QString target = systemDir() + name;
        const QByteArray fixtureBytes = fileBytes(QString::fromUtf8(fixture));
        if (copied)
            return fileBytes(target) == fixtureBytes;
        if (targetsPresent)
            return fileBytes(target) == fixtureBytes + older;
        return !QFile::exists(target);
    };
    QVERIFY2(checkTarget(QStringLiteral("af10.dll"), libraryCopied, FIXTURE_LIBRARY),
             libraryCopied ? "af10.dll was not copied to the system directory" : "af10.dll was touched");
    QVERIFY2(checkTarget(QStringLiteral("MapCtl10.ocx"), controlCopied, FIXTURE_CONTROL),
             controlCopied ? "MapCtl10.ocx was not copied to the system directory" : "MapCtl10.ocx was touched");

    // Registered only when both copies succeeded: silently, from the system directory.
    const QString registeredFile = probeDir() + QStringLiteral("registered.txt");
    if (controlCopied) {
        const QStringList registered = recordLines(registeredFile);
        QVERIFY2(registered.size() == 3, "the control was not registered");
        QVERIFY2(sameWindowsPath(registered.at(0), QStringLiteral("C:\\windows\\system32\\MapCtl10.ocx")),
                 qPrintable(registered.at(0)));
        QVERIFY2(registered.at(1).endsWith(QStringLiteral(" /s C:\\windows\\system32\\MapCtl10.ocx"), Qt::CaseInsensitive),
                 qPrintable(registered.at(1)));
        QVERIFY2(registered.at(1).contains(QStringLiteral("regsvr32.exe"), Qt::CaseInsensitive),
                 qPrintable(registered.at(1)));
        QCOMPARE(registered.at(2), QStringLiteral("af10 10"));
    } else {
        QVERIFY2(!QFile::exists(registeredFile), "the control was registered although a copy failed");
    }
    qInfo("case ran in %lld ms", timer.elapsed());
}

QTEST_GUILESS_MAIN(TestSetupWine)
#include "test_setup_wine.moc"
