// The Debian package, end to end: CPack builds it from this build tree, dpkg
// unpacks it into a scratch root, and the installed gelvo is started there
// offscreen until its main window shows.
#include <QtTest>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>

namespace {

// The outcome of one command; output holds standard output and standard error in one text, or the
// error string if the command did not start.
struct Result
{
    int code = -1; // -1: did not start or did not end in time
    QString output;
};

// Runs a command and blocks until it ends. timeoutMs covers the time after the start; the start
// itself has up to 30 seconds of its own.
Result run(const QString &program, const QStringList &arguments, int timeoutMs,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A tool that asks a question reads end of file at once and does not sit waiting until the
    // timeout.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    Result result;
    if (!process.waitForStarted(30000)) {
        result.output = process.errorString();
        return result;
    }
    const bool ended = process.waitForFinished(timeoutMs);
    result.output = QString::fromLocal8Bit(process.readAll());
    if (!ended) {
        // The output was read before the kill, so a failure message can show how far the command
        // got. The second wait lets the process end before the QProcess object goes.
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    // After a crash the exit code has no meaning, so code keeps its -1 and a check for 0 fails.
    if (process.exitStatus() == QProcess::NormalExit)
        result.code = process.exitCode();
    return result;
}

// Without an argument this gives the scratch folder itself, with a slash at its end. The macro has
// to be a string literal, as it is joined to the slash at compile time.
QString scratch(const QString &relative = QString())
{
    return QStringLiteral(GELVO_SCRATCH_DIR "/") + relative;
}

// The unpacked package's root and the program's folder in it.
QString root()
{
    return scratch(QStringLiteral("root"));
}

QString programFolder()
{
    return root() + QStringLiteral("/usr/" GELVO_INSTALL_DATADIR);
}

// The desktop entry, the icon and the AppStream file all take their base name from this.
const QString appId = QStringLiteral("org.morvenland.Gelvo");

} // namespace

// QtTest runs initTestCase() first and leaves out the other tests when it fails, so these may rely
// on the unpacked root and on m_depends.
class TestInstallDeb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void packageDependsOnWhatGelvoUses_data();
    void packageDependsOnWhatGelvoUses();
    void everyDependencyIsADebianPackage();
    void layout_data();
    void layout();
    void programIsLinkedIntoBin();
    void nothingOutsideUsr();
    void desktopEntryAndMetadataAreValid_data();
    void desktopEntryAndMetadataAreValid();
    void installedProgramStarts();

private:
    QString m_deb;
    QStringList m_depends; // package names, without versions or alternatives
};

void TestInstallDeb::initTestCase()
{
    // Leftovers of an earlier run would mislead the tests: an old package would break the count of
    // one below, and an old report.txt would look like a main window that has shown.
    QDir(scratch()).removeRecursively();
    QVERIFY(QDir().mkpath(scratch(QStringLiteral("package"))));

    QElapsedTimer timer;
    timer.start();
    // Builds into the scratch folder and has 8 minutes (480000 ms) for it.
    const Result cpack = run(QStringLiteral(GELVO_CPACK),
                             {QStringLiteral("--config"), QStringLiteral(GELVO_BUILD_DIR "/CPackConfig.cmake"),
                              QStringLiteral("-G"), QStringLiteral("DEB"),
                              QStringLiteral("-B"), scratch(QStringLiteral("package"))},
                             480000);
    QVERIFY2(cpack.code == 0, qPrintable(QStringLiteral("cpack failed:\n") + cpack.output));
    const QStringList debs = QDir(scratch(QStringLiteral("package"))).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // With more than one package, taking the first would be a matter of chance.
    QVERIFY2(debs.size() == 1, qPrintable(QStringLiteral("expected one .deb, found: ") + debs.join(QLatin1Char(' '))));
    m_deb = scratch(QStringLiteral("package/")) + debs.first();
    qInfo("cpack built %s in %lld ms", qPrintable(debs.first()), timer.elapsed());

    // Option -x just unpacks the files: it runs no maintainer scripts and makes no entry in the
    // package database, so the test needs no root rights.
    const Result unpack = run(QStringLiteral("dpkg"), {QStringLiteral("-x"), m_deb, root()}, 120000);
    QVERIFY2(unpack.code == 0, qPrintable(QStringLiteral("dpkg -x failed:\n") + unpack.output));

    const Result depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Depends")}, 30000);
    QVERIFY2(depends.code == 0, qPrintable(depends.output));
    // Commas separate the dependencies, bars the alternatives within one. From "libc6 (>= 2.34),
    // foo:any | bar" the names libc6, foo and bar are kept: the cut at the space drops the
    // version, the cut at the colon the architecture. An alternative counts as a name of its own,
    // so everyDependencyIsADebianPackage() asks for each of them.
    for (const QString &entry : depends.output.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        for (const QString &alternative : entry.split(QLatin1Char('|'))) {
            const QString name = alternative.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
            if (!name.isEmpty())
                m_depends << name;
        }
    }
}

void TestInstallDeb::packageDependsOnWhatGelvoUses_data()
{
    QTest::addColumn<QString>("package");
    // Linked libraries (found by dpkg-shlibdeps)
    for (const char *name : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6printsupport6",
                             "libqt6help6", "libqt6svg6", "libc6", "libstdc++6"})
        QTest::newRow(name) << QString::fromLatin1(name);
    // Loaded at run time, named by the package
    for (const char *name : {"libqt6sql6-sqlite", "qt6-image-formats-plugins", "qt6-translations-l10n",
                             "fonts-liberation2", "fonts-dejavu-core"})
        QTest::newRow(name) << QString::fromLatin1(name);
    // A pattern, because the name of the GDAL library package carries a number that changes with
    // its releases.
    QTest::newRow("GDAL") << QStringLiteral("libgdal*");
}

void TestInstallDeb::packageDependsOnWhatGelvoUses()
{
    QFETCH(QString, package);
    // The anchors make the whole name count: "libc6" does not match "libc6-dev", while "libgdal*"
    // takes any ending without a slash.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(QRegularExpression::wildcardToRegularExpression(
        package, QRegularExpression::UnanchoredWildcardConversion)));
    // With an empty dependency list nothing is found, and the row fails.
    bool found = false;
    for (const QString &name : m_depends)
        found = found || pattern.match(name).hasMatch();
    QVERIFY2(found, qPrintable(QStringLiteral("Depends lacks %1: %2").arg(package, m_depends.join(QStringLiteral(", ")))));
}

void TestInstallDeb::everyDependencyIsADebianPackage()
{
    // Catches a misspelt name: each one is a package this machine has installed.
    for (const QString &name : std::as_const(m_depends)) {
        // The exit code alone is not enough: a package that was removed but left its configuration
        // files is still known to dpkg-query, with a different status text.
        const Result query = run(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), name}, 30000);
        QVERIFY2(query.code == 0 && query.output.contains(QStringLiteral("install ok installed")),
                 qPrintable(QStringLiteral("%1 is not an installed Debian package: %2").arg(name, query.output)));
    }
}

void TestInstallDeb::layout_data()
{
    QTest::addColumn<QString>("path");
    // Tells layout() whether to expect a folder with something in it or a file that is not empty.
    QTest::addColumn<bool>("folder");
    QTest::newRow("program") << programFolder() + QStringLiteral("/gelvo") << false;
    QTest::newRow("desktop entry") << root() + QStringLiteral("/usr/share/applications/") + appId + QStringLiteral(".desktop") << false;
    QTest::newRow("icon") << root() + QStringLiteral("/usr/share/icons/hicolor/scalable/apps/") + appId + QStringLiteral(".svg") << false;
    QTest::newRow("AppStream metadata") << root() + QStringLiteral("/usr/share/metainfo/") + appId + QStringLiteral(".metainfo.xml") << false;
    // Used as a plain value, so the build has to define it as 0 or 1. Without a data set the two
    // rows are left out and do not fail.
    if (GELVO_HAS_DATA) {
        QTest::newRow("data set: base layers") << programFolder() + QStringLiteral("/data/shapes") << true;
        QTest::newRow("data set: figures") << programFolder() + QStringLiteral("/data/tifs") << true;
    }
    if (GELVO_HAS_HELP)
        QTest::newRow("help") << programFolder() + QStringLiteral("/gelvo.qch") << false;
}

void TestInstallDeb::layout()
{
    QFETCH(QString, path);
    QFETCH(bool, folder);
    const QFileInfo info(path);
    // exists() follows symbolic links, so a link whose target is gone counts as missing.
    QVERIFY2(info.exists(), qPrintable(path + QStringLiteral(" is not in the package")));
    QCOMPARE(info.isDir(), folder);
    if (folder)
        QVERIFY2(!QDir(path).isEmpty(), qPrintable(path + QStringLiteral(" is empty")));
    else
        QVERIFY(info.size() > 0);
}

void TestInstallDeb::programIsLinkedIntoBin()
{
    const QFileInfo link(root() + QStringLiteral("/usr/bin/gelvo"));
    QVERIFY2(link.isSymLink(), "usr/bin/gelvo is not a symbolic link");
    // Relative, so that it holds wherever the root is.
    const std::filesystem::path target = std::filesystem::read_symlink(link.filePath().toStdString());
    // An absolute target such as /usr/... would lead out of the scratch root into the system of
    // the machine that runs the test.
    QVERIFY2(target.is_relative(), target.c_str());
    // Both sides are made canonical, since the scratch folder may itself be reached through a
    // link. Two missing files would compare equal as empty strings; the check for an executable
    // then fails.
    QCOMPARE(link.canonicalFilePath(), QFileInfo(programFolder() + QStringLiteral("/gelvo")).canonicalFilePath());
    QVERIFY(QFileInfo(link.canonicalFilePath()).isExecutable());
}

void TestInstallDeb::nothingOutsideUsr()
{
    // Hidden entries are listed too, so a stray dot file at the top of the package is noticed.
    QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{QStringLiteral("usr")});
    // QDir::System brings in broken links and special files, which a plain file listing leaves
    // out.
    QDirIterator it(root(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The scratch path is cut off first: <scratch>/root/usr/bin/gelvo becomes /usr/bin/gelvo.
        // Otherwise a build folder with /tests/ in its own path would fail every file.
        const QString path = it.next().mid(root().size());
        QVERIFY2(!path.endsWith(QStringLiteral(".exe")) && !path.contains(QStringLiteral("/tests/"))
                     && !path.contains(QStringLiteral("/include/")) && !path.endsWith(QStringLiteral(".a")),
                 qPrintable(path + QStringLiteral(" does not belong in the package")));
    }
}

void TestInstallDeb::desktopEntryAndMetadataAreValid_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("desktop entry")
        << QStringLiteral("desktop-file-validate")
        << QStringList{root() + QStringLiteral("/usr/share/applications/") + appId + QStringLiteral(".desktop")};
    // With --no-net the links in the metadata are not fetched, so the result does not depend on a
    // network connection.
    QTest::newRow("AppStream metadata")
        << QStringLiteral("appstreamcli")
        << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                       root() + QStringLiteral("/usr/share/metainfo/") + appId + QStringLiteral(".metainfo.xml")};
}

void TestInstallDeb::desktopEntryAndMetadataAreValid()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    const QString program = QStandardPaths::findExecutable(tool);
    // A missing tool skips the row and does not fail it, since that says nothing about the
    // package.
    if (program.isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed (scripts/deps.sh installs it)")));
    const Result check = run(program, arguments, 60000);
    QVERIFY2(check.code == 0, qPrintable(check.output));
    // desktop-file-validate passes with hints; none are expected here.
    QVERIFY2(!check.output.contains(QStringLiteral("error")) && !check.output.contains(QStringLiteral("warning")),
             qPrintable(check.output));
}

void TestInstallDeb::installedProgramStarts()
{
    const QString runtime = scratch(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    // The XDG rules want the runtime folder open to its owner alone, and Qt complains about other
    // permissions.
    QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString report = scratch(QStringLiteral("report.txt"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform needs no display, so the test also runs on a machine without one.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Qt hands this name to GelvoProbePlugin::create(), which puts the probe in as an event filter
    // on the application. The path below lets the installed program find the plugin, which is not
    // part of the package.
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("gelvoprobe"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(GELVO_PROBE_PLUGIN_DIR));
    environment.insert(QStringLiteral("GELVO_PROBE_REPORT"), report);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // What the program stores by way of HOME lands in the scratch folder and not with the user who
    // runs the test.
    environment.insert(QStringLiteral("HOME"), scratch(QStringLiteral("home")));
    // The program has to find its libraries as an installed one does; a library path from the
    // build environment could hide a dependency that is missing.
    environment.remove(QStringLiteral("LD_LIBRARY_PATH"));

    // Not started through run(), because the test has to watch the program while it is running and
    // read its output in two parts.
    QProcess gelvo;
    gelvo.setProcessEnvironment(environment);
    gelvo.setProcessChannelMode(QProcess::MergedChannels);
    gelvo.setStandardInputFile(QProcess::nullDevice());
    // Not the program's own folder, so looking for data in the current directory would not find
    // it.
    gelvo.setWorkingDirectory(scratch());
    // Started by the name a user types: the link in usr/bin.
    gelvo.start(root() + QStringLiteral("/usr/bin/gelvo"), {});
    QVERIFY2(gelvo.waitForStarted(30000), qPrintable(gelvo.errorString()));
    QElapsedTimer timer;
    timer.start();

    QDeadlineTimer deadline(120000);
    // Ends when the report is there, when the program has ended or after 120 seconds. The probe
    // writes through QSaveFile, which puts the file in place once it is complete, so a report that
    // exists can be read in full. waitForFinished() serves as the pause and also keeps the process
    // state up to date, as no event loop runs here.
    while (!QFile::exists(report) && gelvo.state() == QProcess::Running && !deadline.hasExpired())
        gelvo.waitForFinished(100);
    const QString output = QString::fromLocal8Bit(gelvo.readAll());
    QVERIFY2(QFile::exists(report),
             qPrintable(QStringLiteral("the main window did not show; the program said:\n") + output));

    // Counted from the moment the process had started, and accurate to about the 100 ms of one
    // pause.
    qInfo("main window shown after %lld ms", timer.elapsed());

    QFile file(report);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QMap<QString, QString> seen;
    // Each line is cut at its first equals sign: "title=a=b" gives the key title and the value
    // a=b.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        seen.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    QCOMPARE(seen.value(QStringLiteral("class")), QStringLiteral("TMorvenland"));
    QCOMPARE(seen.value(QStringLiteral("objectName")), QStringLiteral("Morvenland"));
    QCOMPARE(seen.value(QStringLiteral("visible")), QStringLiteral("yes"));
    // The program knows its own folder, where its data lies, through the link.
    QCOMPARE(seen.value(QStringLiteral("applicationDirPath")), QFileInfo(programFolder()).canonicalFilePath());

    // The probe closes the windows; the program then ends normally.
    const bool ended = gelvo.state() == QProcess::NotRunning || gelvo.waitForFinished(60000);
    const QString rest = QString::fromLocal8Bit(gelvo.readAll());
    // The probe closes windows every 200 ms and stops at its 101st try, after about 20 seconds, so
    // 60 seconds leave it time for all of them. A program that is still there is killed, so that
    // it does not outlive the test.
    if (!ended) {
        gelvo.kill();
        gelvo.waitForFinished(5000);
    }
    QVERIFY2(ended, qPrintable(QStringLiteral("gelvo did not end after its windows were closed:\n") + output + rest));
    // Checked before the exit code, which has a meaning just for a normal exit.
    QCOMPARE(gelvo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(gelvo.exitCode(), 0);
}

// The test itself opens no window and needs no display; the graphical program runs in its own
// process.
QTEST_GUILESS_MAIN(TestInstallDeb)
#include "test_install_deb.moc"
