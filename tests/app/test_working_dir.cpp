// Start-up and shutdown of the real main window around its working
// directory: staging, reuse, refusal of unsafe places, removal, and two
// Gelvos at the same time.

#include "ShellFixture.h"
#include "TMorvenland.h"
#include "TerminationSignals.h"
#include "WorkingDir.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace shellfixture;

namespace {

// A child window that notes when it is closed, and whether the working
// files were still there at that moment.
class RecordingChild : public QWidget
{
public:
    RecordingChild(const QString &name, QStringList *log, const QString &probe)
        : m_log(log), m_probe(probe)
    {
        setWindowTitle(name);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        const bool present = QFileInfo::exists(m_probe);
        *m_log << windowTitle() + (present ? QStringLiteral(" (Dateien da)") : QStringLiteral(" (Dateien weg)"));
        QWidget::closeEvent(event);
    }

private:
    QStringList *m_log;
    QString m_probe;
};

// The main window as the program shows it: freed when it closes.
TMorvenland *shownMainWindow()
{
    auto *window = new TMorvenland;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

QString ownDirName()
{
    return QStringLiteral("_mbnvqunq$-%1").arg(QCoreApplication::applicationPid());
}

// The bytes, inode and modification time of every file in a directory.
QStringList snapshot(const QString &dir)
{
    QStringList out;
    for (const QString &name : entries(dir)) {
        struct stat st {};
        ::lstat(QFile::encodeName(dir + name).constData(), &st);
        out << QStringLiteral("%1 %2 %3.%4 %5")
                   .arg(name)
                   .arg(qulonglong(st.st_ino))
                   .arg(qlonglong(st.st_mtim.tv_sec))
                   .arg(qlonglong(st.st_mtim.tv_nsec))
                   .arg(QString::fromLatin1(readAll(dir + name).toHex()));
    }
    return out;
}

// Another Gelvo: this test program started again in "hold" mode, which opens
// the main window on the given directories, prints "ready" and runs until
// its input closes.
class OtherGelvo
{
public:
    OtherGelvo(const Session &session)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--hold-working-dir"), session.base.path(), session.program.path()});
    }
    ~OtherGelvo()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool waitUntilReady()
    {
        while (!m_output.contains("ready")) {
            if (!m_process.waitForReadyRead(20000))
                return false;
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }
    // Closes its main window and waits for it to end.
    bool quit()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(20000))
            return false;
        m_output += m_process.readAllStandardOutput();
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    bool crash()
    {
        m_process.kill();
        return m_process.waitForFinished(20000);
    }
    QByteArray output() const { return m_output; }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

class TestWorkingDir : public QObject
{
    Q_OBJECT

private slots:
    void init() { Messages::setHandler({}); }

    // ---- start-up ---------------------------------------------------------

    void startup_stagesThirteenFilesWithTheirStoredBytes_data()
    {
        QTest::addColumn<bool>("upperCaseNames");
        QTest::addColumn<bool>("programDirWithSlash");
        QTest::newRow("names as asked, dir with slash") << false << true;
        QTest::newRow("names as asked, dir without slash") << false << false;
        QTest::newRow("names in other letter case") << true << true;
    }
    void startup_stagesThirteenFilesWithTheirStoredBytes()
    {
        QFETCH(bool, upperCaseNames);
        QFETCH(bool, programDirWithSlash);
        Session session(upperCaseNames);
        QString programDir = session.program.path();
        if (!programDirWithSlash)
            programDir.chop(1);
        DataPaths::setProgramDir(programDir);
        MessageRecorder messages;

        TMorvenland window;

        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(WorkingDir::path(), session.sharedDir());
        QCOMPARE(modeOf(session.sharedDir()) & 07777, mode_t(0700));
        QStringList expectedNames = workingNames();
        expectedNames.sort();
        QCOMPARE(entries(session.sharedDir()), expectedNames);
        for (const Staged &s : expectedStaging()) {
            const QString file = session.sharedDir() + QLatin1String(s.working);
            QVERIFY2(S_ISREG(modeOf(file)), s.working);
            QCOMPARE(modeOf(file) & 07777, mode_t(0600));
            QCOMPARE(readAll(file), storedBytes(QLatin1String(s.stored)));
        }
        QCOMPARE(window.helpFile(), session.program.path() + QStringLiteral("gelvo.qch"));
    }

    void startup_missingStoredFileIsNotReported()
    {
        Session session;
        QVERIFY(QFile::remove(session.program.path() + QStringLiteral("data/shapes/okn.hjk")));
        MessageRecorder messages;
        TMorvenland window;
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!QFileInfo::exists(session.sharedDir() + QStringLiteral("str.shp")));
        QCOMPARE(entries(session.sharedDir()).size(), 12);
    }

    void startup_reusesLeftOverDirectoryAndOverwritesIt()
    {
        Session session;
        QVERIFY(QDir().mkdir(session.sharedDir()));
        QVERIFY(QFile::setPermissions(session.sharedDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                               | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                               | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                                               | QFileDevice::ExeGroup));
        for (const QString &name : workingNames()) {
            QVERIFY(writeFile(session.sharedDir() + name, "left over from an earlier run, much longer than the new"));
            QVERIFY(QFile::setPermissions(session.sharedDir() + name, QFileDevice::ReadOwner));
        }
        MessageRecorder messages;

        TMorvenland window;

        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(WorkingDir::path(), session.sharedDir());
        QCOMPARE(modeOf(session.sharedDir()) & 07777, mode_t(0700));
        for (const Staged &s : expectedStaging()) {
            const QString file = session.sharedDir() + QLatin1String(s.working);
            QCOMPARE(readAll(file), storedBytes(QLatin1String(s.stored)));
            QCOMPARE(modeOf(file) & 07777, mode_t(0600));
        }
    }

    void startup_refusesUnsafePlaceAndWritesNothingThrough_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("link to a directory") << "dirlink" << "ist eine symbolische Verknüpfung";
        QTest::newRow("link to nowhere") << "dangling" << "ist eine symbolische Verknüpfung";
        QTest::newRow("a file") << "file" << "ist kein Verzeichnis";
        QTest::newRow("someone else's directory") << "foreign" << "gehört einem anderen Benutzer";
    }
    void startup_refusesUnsafePlaceAndWritesNothingThrough()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        Session session;
        const QString shared = session.baseDir() + QStringLiteral("_mbnvqunq$");
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.path() + QStringLiteral("/victim");
        if (kind == QLatin1String("dirlink")) {
            QVERIFY(QDir().mkdir(victim));
            QVERIFY(QFile::link(victim, shared));
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(QFile::link(victim, shared));
        } else if (kind == QLatin1String("file")) {
            QVERIFY(writeFile(shared, "a file"));
        } else {
            if (::geteuid() != 0)
                QSKIP("needs root to make a directory owned by someone else");
            QVERIFY(QDir().mkdir(shared));
            QVERIFY(writeFile(shared + QStringLiteral("/x.shp"), "theirs"));
            QVERIFY(::chown(QFile::encodeName(shared + QStringLiteral("/x.shp")).constData(), 65534, 65534) == 0);
            QVERIFY(::chown(QFile::encodeName(shared).constData(), 65534, 65534) == 0);
        }
        const mode_t before = modeOf(shared);
        MessageRecorder messages;

        {
            TMorvenland window;

            QCOMPARE(messages.texts().size(), 1);
            QCOMPARE(messages.kinds().first(), Messages::Kind::Error);
            const QString text = messages.texts().first();
            QVERIFY2(text.contains(QStringLiteral("„%1“ %2").arg(shared, reason)), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Sicherheitsgründen")), qPrintable(text));
            QVERIFY2(text.contains(ownDirName()), qPrintable(text));
            // The program goes on in a directory of its own.
            QCOMPARE(WorkingDir::path(), session.baseDir() + ownDirName() + QLatin1Char('/'));
            QCOMPARE(entries(WorkingDir::path()).size(), 13);
            window.close();
        }

        // Nothing was written through the link or into the foreign place.
        QCOMPARE(modeOf(shared), before);
        if (kind == QLatin1String("dirlink"))
            QCOMPARE(entries(victim), QStringList());
        if (kind == QLatin1String("dangling"))
            QVERIFY(!QFileInfo::exists(victim));
        if (kind == QLatin1String("file"))
            QCOMPARE(readAll(shared), QByteArray("a file"));
        if (kind == QLatin1String("foreign")) {
            QCOMPARE(entries(shared + QLatin1Char('/')), QStringList({QStringLiteral("x.shp")}));
            QCOMPARE(readAll(shared + QStringLiteral("/x.shp")), QByteArray("theirs"));
        }
        QVERIFY(!QFileInfo::exists(session.baseDir() + ownDirName()));
        QCOMPARE(messages.texts().size(), 1);
    }

    void startup_linksInsideTheDirectoryAreReplacedNotFollowed()
    {
        Session session;
        QVERIFY(QDir().mkdir(session.sharedDir()));
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.path() + QStringLiteral("/precious.txt");
        QVERIFY(writeFile(victim, "precious"));
        QVERIFY(QFile::link(victim, session.sharedDir() + QStringLiteral("x.shp")));
        QVERIFY(QFile::link(elsewhere.path() + QStringLiteral("/planted"), session.sharedDir() + QStringLiteral("gew.dbf")));
        MessageRecorder messages;

        TMorvenland window;

        QCOMPARE(readAll(victim), QByteArray("precious"));
        QVERIFY(!QFileInfo::exists(elsewhere.path() + QStringLiteral("/planted")));
        for (const QString name : {QStringLiteral("x.shp"), QStringLiteral("gew.dbf")}) {
            QVERIFY(!isLink(session.sharedDir() + name));
            QVERIFY(S_ISREG(modeOf(session.sharedDir() + name)));
        }
        QCOMPARE(readAll(session.sharedDir() + QStringLiteral("x.shp")), storedBytes(QStringLiteral("mapextnt.shp")));
        QCOMPARE(readAll(session.sharedDir() + QStringLiteral("gew.dbf")), storedBytes(QStringLiteral("hut.jai")));
    }

    void startup_workingDirectoryCannotBeMade_reportsIoErrorAndStillStarts()
    {
        Session session;
        // The place where the working directory belongs is a file.
        const QString blocked = session.baseDir() + QStringLiteral("blocked");
        QVERIFY(writeFile(blocked, "not a directory"));
        WorkingDir::setBaseDir(blocked);
        MessageRecorder messages;

        TMorvenland window;

        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(messages.kinds().first(), Messages::Kind::Error);
        QVERIFY2(messages.texts().first().startsWith(QStringLiteral("Ein-/Ausgabefehler: Das Arbeitsverzeichnis „")),
                 qPrintable(messages.texts().first()));
        QVERIFY(messages.texts().first().contains(blocked + QStringLiteral("/_mbnvqunq$")));
        QCOMPARE(WorkingDir::path(), QString());
        QVERIFY(!WorkingDir::replaceFile(QStringLiteral("x.shp"), "rectangle"));
        QCOMPARE(readAll(blocked), QByteArray("not a directory"));
        // The window is there and its help still set.
        QCOMPARE(window.windowTitle(), QStringLiteral("Vantora"));
        QCOMPARE(window.helpFile(), session.program.path() + QStringLiteral("gelvo.qch"));
        window.close();
        QCOMPARE(messages.texts().size(), 1);
    }

    void startup_sharedAndOwnPlaceBothUnsafe_nothingStaged()
    {
        Session session;
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), session.baseDir() + QStringLiteral("_mbnvqunq$")));
        QVERIFY(QFile::link(elsewhere.path(), session.baseDir() + ownDirName()));
        MessageRecorder messages;

        TMorvenland window;

        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().contains(QStringLiteral("Ein-/Ausgabefehler")), qPrintable(messages.texts().first()));
        QCOMPARE(WorkingDir::path(), QString());
        QCOMPARE(entries(elsewhere.path()), QStringList());
    }

    void startup_removesPrivateDirectoriesOfGelvosThatNoLongerRun()
    {
        Session session;
        // Two process ids that no longer run, and one that does.
        QList<qint64> ended;
        for (int i = 0; i < 2; ++i) {
            QProcess process;
            process.start(QStringLiteral("true"), QStringList());
            QVERIFY(process.waitForStarted());
            ended << process.processId();
            QVERIFY(process.waitForFinished());
        }
        const QString abandoned = session.baseDir() + QStringLiteral("_mbnvqunq$-%1/").arg(ended.at(0));
        const QString withNote = session.baseDir() + QStringLiteral("_mbnvqunq$-%1/").arg(ended.at(1));
        const QString running = session.baseDir() + QStringLiteral("_mbnvqunq$-%1/").arg(qint64(::getppid()));
        for (const QString &dir : {abandoned, withNote, running}) {
            QVERIFY(QDir().mkdir(dir));
            for (const QString &name : workingNames())
                QVERIFY(writeFile(dir + name, "old"));
        }
        QVERIFY(writeFile(withNote + QStringLiteral("notiz.txt"), "keep me"));
        const QStringList runningFiles = snapshot(running);

        TMorvenland window;

        QVERIFY(!QFileInfo::exists(abandoned));
        QCOMPARE(entries(withNote), QStringList({QStringLiteral("notiz.txt")}));
        QCOMPARE(snapshot(running), runningFiles);
    }

    void replaceFile_writesOwnerOnlyAndNeverThroughALink()
    {
        Session session;
        TMorvenland window;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.path() + QStringLiteral("/victim");
        QVERIFY(writeFile(victim, "victim"));
        QVERIFY(QFile::remove(session.sharedDir() + QStringLiteral("x.shp")));
        QVERIFY(QFile::link(victim, session.sharedDir() + QStringLiteral("x.shp")));

        QVERIFY(WorkingDir::replaceFile(QStringLiteral("x.shp"), QByteArray("rect\0angle", 10)));

        QCOMPARE(readAll(victim), QByteArray("victim"));
        QVERIFY(S_ISREG(modeOf(session.sharedDir() + QStringLiteral("x.shp"))));
        QCOMPARE(modeOf(session.sharedDir() + QStringLiteral("x.shp")) & 07777, mode_t(0600));
        QCOMPARE(readAll(session.sharedDir() + QStringLiteral("x.shp")), QByteArray("rect\0angle", 10));
        // Only names inside the directory.
        QVERIFY(!WorkingDir::replaceFile(QStringLiteral("../escape"), "x"));
        QVERIFY(!QFileInfo::exists(session.baseDir() + QStringLiteral("escape")));
    }

    // ---- shutdown ---------------------------------------------------------

    void shutdown_closesEveryChildFirstThenDeletesFilesAndDirectory()
    {
        Session session;
        MessageRecorder messages;
        TMorvenland *window = shownMainWindow();
        QStringList log;
        const QString probe = session.sharedDir() + QStringLiteral("gew.dbf");
        QList<QMdiSubWindow *> subs;
        for (const char *name : {"Erstes", "Zweites", "Drittes"}) {
            QMdiSubWindow *sub = window->addChild(new RecordingChild(QLatin1String(name), &log, probe));
            sub->show();
            subs << sub;
        }
        // Activation order Zweites, Erstes, Drittes: the list then reads
        // Drittes (0), Erstes (1), Zweites (2).
        for (int i : {1, 0, 2})
            window->mdiArea()->setActiveSubWindow(subs.at(i));
        QStringList order;
        for (QMdiSubWindow *sub : window->childWindows())
            order << sub->widget()->windowTitle();
        QCOMPARE(order, QStringList({"Drittes", "Erstes", "Zweites"}));
        QPointer<TMorvenland> guard(window);

        QVERIFY(window->close());

        QCOMPARE(log, QStringList({"Zweites (Dateien da)", "Erstes (Dateien da)", "Drittes (Dateien da)"}));
        QVERIFY(!QFileInfo::exists(session.sharedDir()));
        QCOMPARE(entries(session.baseDir()), QStringList());
        QCOMPARE(messages.texts(), QStringList());
        QTRY_VERIFY(!guard);
    }

    void shutdown_foreignFileMakesRemovalFailWithReportedError()
    {
        Session session;
        MessageRecorder messages;
        {
            TMorvenland window;
            QVERIFY(writeFile(session.sharedDir() + QStringLiteral("notiz.txt"), "someone's note"));
            QVERIFY(window.close());

            QCOMPARE(messages.texts().size(), 1);
            QCOMPARE(messages.kinds().first(), Messages::Kind::Error);
            QCOMPARE(messages.texts().first(),
                     QStringLiteral("Ein-/Ausgabefehler: Das Arbeitsverzeichnis „%1_mbnvqunq$“ konnte nicht "
                                    "entfernt werden (das Verzeichnis ist nicht leer).")
                         .arg(session.baseDir()));
            // The staged files are gone, the foreign one stays; the window closed.
            QCOMPARE(entries(session.sharedDir()), QStringList({QStringLiteral("notiz.txt")}));
            QVERIFY(!window.isVisible());
            // Closing a second time does not run the shutdown again.
            window.close();
            QCOMPARE(messages.texts().size(), 1);
        }
        // The directory is given up: the next start takes it again.
        QVERIFY(!QFileInfo::exists(session.lockFile()));
        messages.clear();
        TMorvenland next;
        QCOMPARE(WorkingDir::path(), session.sharedDir());
        QCOMPARE(messages.texts(), QStringList());
    }

    void shutdown_undeletableFileIsSkippedSilently()
    {
        Session session;
        MessageRecorder messages;
        TMorvenland window;
        // A directory where a staged file should be cannot be deleted as a file.
        QVERIFY(QFile::remove(session.sharedDir() + QStringLiteral("str.shx")));
        QVERIFY(QDir().mkdir(session.sharedDir() + QStringLiteral("str.shx")));
        window.close();
        // Every other file went; only the removal of the directory is reported.
        QCOMPARE(entries(session.sharedDir()), QStringList({QStringLiteral("str.shx")}));
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("konnte nicht entfernt werden")));
    }

    void shutdown_onTerminationSignal()
    {
        Session session;
        MessageRecorder messages;
        QPointer<TMorvenland> guard(shownMainWindow());
        TerminationSignals::closeOnSignal(guard);
        QVERIFY(QFileInfo::exists(session.sharedDir()));

        ::raise(SIGTERM);

        QTRY_VERIFY(!guard);
        QVERIFY(!QFileInfo::exists(session.sharedDir()));
        QCOMPARE(messages.texts(), QStringList());
    }

    void shutdown_onTerminationSignalWhileAModalDialogRuns()
    {
        Session session;
        QPointer<TMorvenland> guard(shownMainWindow());
        TerminationSignals::closeOnSignal(guard);
        QDialog chooser;
        bool rescued = false;
        QTimer::singleShot(50, []() { ::raise(SIGTERM); });
        QTimer::singleShot(5000, &chooser, [&]() {
            rescued = true;
            chooser.reject();
        });

        chooser.exec();

        QVERIFY(!rescued);
        QVERIFY(!QFileInfo::exists(session.sharedDir()));
        QTRY_VERIFY(!guard);
    }

    // ---- two Gelvos -------------------------------------------------------

    void secondInstance_leavesTheFirstOnesFilesAlone()
    {
        Session session;
        OtherGelvo first(session);
        QVERIFY2(first.waitUntilReady(), first.errors().constData());
        QVERIFY2(first.output().contains(session.sharedDir().toUtf8()), first.output().constData());
        QCOMPARE(entries(session.sharedDir()).size(), 13);
        const QStringList firstFiles = snapshot(session.sharedDir());
        MessageRecorder messages;

        {
            TMorvenland second;
            QCOMPARE(messages.texts(), QStringList());
            const QString own = session.baseDir() + ownDirName() + QLatin1Char('/');
            QCOMPARE(WorkingDir::path(), own);
            QCOMPARE(entries(own).size(), 13);
            QCOMPARE(readAll(own + QStringLiteral("ort2.shp")), storedBytes(QStringLiteral("adf.xdh")));
            QVERIFY(WorkingDir::replaceFile(QStringLiteral("x.shp"), "second's rectangle"));
            QCOMPARE(snapshot(session.sharedDir()), firstFiles);

            QVERIFY(second.close());
            QVERIFY(!QFileInfo::exists(own));
            QCOMPARE(messages.texts(), QStringList());
        }
        // The first one's files are untouched, byte, inode and time.
        QCOMPARE(snapshot(session.sharedDir()), firstFiles);
        QVERIFY(QFileInfo::exists(session.lockFile()));

        QVERIFY2(first.quit(), first.errors().constData());
        QVERIFY(!QFileInfo::exists(session.sharedDir()));
        QCOMPARE(entries(session.baseDir()), QStringList());
    }

    void crashedInstance_leftOverDirectoryIsTakenOver()
    {
        Session session;
        OtherGelvo crashed(session);
        QVERIFY2(crashed.waitUntilReady(), crashed.errors().constData());
        QVERIFY(crashed.crash());
        QVERIFY(QFileInfo::exists(session.lockFile()));
        QVERIFY(writeFile(session.sharedDir() + QStringLiteral("ort2.shp"), "stale"));
        MessageRecorder messages;

        TMorvenland window;

        QCOMPARE(WorkingDir::path(), session.sharedDir());
        QCOMPARE(readAll(session.sharedDir() + QStringLiteral("ort2.shp")), storedBytes(QStringLiteral("adf.xdh")));
        window.close();
        QCOMPARE(entries(session.baseDir()), QStringList());
        QCOMPARE(messages.texts(), QStringList());
    }
};

// "Hold" mode: the other Gelvo of the two-instance tests.
static int holdWorkingDir(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Messages::setHandler([](Messages::Kind, const QString &text) {
        std::cerr << text.toStdString() << std::endl;
    });
    WorkingDir::setBaseDir(QString::fromLocal8Bit(argv[2]));
    DataPaths::setProgramDir(QString::fromLocal8Bit(argv[3]));
    auto *window = new TMorvenland;
    std::cout << "ready " << WorkingDir::path().toStdString() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    window->close();
    delete window;
    return 0;
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--hold-working-dir") == 0)
        return holdWorkingDir(argc, argv);
    QApplication app(argc, argv);
    TestWorkingDir test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_working_dir.moc"
