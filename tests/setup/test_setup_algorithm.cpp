// The setup algorithm against a fake platform: directory rules, file names,
// the order of the steps and what a failed step skips.
#include "Setup.h"
#include "SetupPlatform.h"

#include <QtTest>

#include <map>
#include <string>

namespace {

// A platform that records every call. Files are names with contents; a copy
// succeeds when its source exists and its target is not locked.
class FakePlatform : public SetupPlatform
{
public:
    // When false, systemDirectory returns before it touches its output argument, so the value of
    // reportedSystemDirectory plays no part in that run.
    bool systemDirectoryReadable = true;
    // Has no trailing backslash, so a run with the default values also depends on Setup adding one
    // before it joins file names.
    std::string reportedSystemDirectory = "C:\\WINDOWS\\system32";
    std::string runningProgram = "D:\\setup.exe";
    std::map<std::string, std::string> files;
    // Looked up with operator[], which inserts false for an unknown path: a target that a test
    // never mentions counts as writable.
    std::map<std::string, bool> locked;
    // The log that most tests compare. Each platform method appends its entry before it decides on
    // success, so a refused attempt shows up just like one that worked.
    QStringList calls;

    bool systemDirectory(std::string &directory) override
    {
        calls << QStringLiteral("systemDirectory");
        if (!systemDirectoryReadable)
            return false;
        directory = reportedSystemDirectory;
        return true;
    }
    bool programFileReadable = true;
    bool programFile(std::string &file) override
    {
        calls << QStringLiteral("programFile");
        if (!programFileReadable)
            return false;
        file = runningProgram;
        return true;
    }
    bool copyFile(const std::string &from, const std::string &to) override
    {
        // The two-argument form of arg fills both places in one pass, so a percent sign inside the
        // first path cannot be mistaken for the second placeholder.
        calls << QStringLiteral("copy %1 -> %2").arg(q(from), q(to));
        const auto source = files.find(from);
        // The source is checked first; the lock on the target is looked up only when there is
        // something to copy.
        if (source == files.end() || locked[to])
            return false;
        // Replaces the contents of an existing target. Inserting a new key is harmless to the
        // iterator, because std::map keeps its iterators valid on insertion.
        files[to] = source->second;
        return true;
    }
    // Returns nothing, so the algorithm gets no answer from a start. The fake does not look into
    // files either: a start is logged whether or not the program was listed.
    void shellOpen(const std::string &file, const std::string &parameters,
                   const std::string &workingDirectory) override
    {
        calls << QStringLiteral("open [%1] [%2] in [%3]").arg(q(file), q(parameters), q(workingDirectory));
    }
    std::string lastErrorReport() override
    {
        calls << QStringLiteral("lastErrorReport");
        // A fixed text containing the word "Code". The tests use it both to recognise the system's
        // report and to prove that it is absent from Setup's own message.
        return "Systemfehler. Code: 5.\r\n\r\nZugriff verweigert";
    }
    void showError(const std::string &caption, const std::string &text) override
    {
        calls << QStringLiteral("error [%1] [%2]").arg(q(caption), q(text));
    }

    static QString q(const std::string &s) { return QString::fromStdString(s); }
};

// The default reportedSystemDirectory in its finished form, with the closing backslash, so that
// file names can be appended directly.
const std::string sys = "C:\\WINDOWS\\system32\\";

// Must match the format of FakePlatform::shellOpen to the character, including the blank before
// the first closing bracket. It takes no program directory because the tool, its parameter and the
// working directory all lie in the system directory.
QString openRegistration()
{
    return QStringLiteral("open [C:\\WINDOWS\\system32\\RegSvr32.exe ] "
                          "[/s C:\\WINDOWS\\system32\\MapCtl10.ocx] in [C:\\WINDOWS\\system32\\]");
}

// programDirectory must end in a backslash: "D:\" gives "D:\prog\aesetup.exe". The empty brackets
// stand for no parameters, and the working directory is the system directory, not the installer's
// own folder.
QString openInstaller(const QString &programDirectory)
{
    return QStringLiteral("open [%1prog\\aesetup.exe] [] in [C:\\WINDOWS\\system32\\]").arg(programDirectory);
}

QString copyLibrary(const QString &programDirectory)
{
    return QStringLiteral("copy %1prog\\af10.dll -> C:\\WINDOWS\\system32\\af10.dll").arg(programDirectory);
}

QString copyControl(const QString &programDirectory)
{
    return QStringLiteral("copy %1prog\\MapCtl10.ocx -> C:\\WINDOWS\\system32\\MapCtl10.ocx").arg(programDirectory);
}

} // namespace

// Qt Test calls the private slots in the order of their declaration and feeds a test from the slot
// of the same name with _data appended, so both names of a pair must change together.
class TestSetupAlgorithm : public QObject
{
    Q_OBJECT

private slots:
    void systemDirectoryText_data();
    void systemDirectoryText();
    void programDirectoryText_data();
    void programDirectoryText();
    void fileNames();
    void registrationQuotesABlankInTheSystemDirectory();
    void run_data();
    void run();
    void existingTargetsAreOverwritten();
    void unreadableSystemDirectoryStopsBeforeCopying_data();
    void unreadableSystemDirectoryStopsBeforeCopying();
    void unreadableProgramFileStopsBeforeCopying_data();
    void unreadableProgramFileStopsBeforeCopying();
};

void TestSetupAlgorithm::systemDirectoryText_data()
{
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("expected");
    QTest::newRow("folder") << "C:\\WINDOWS\\system32" << "C:\\WINDOWS\\system32\\";
    // Appending without a check would give "C:\\" with two backslashes; one is added only where
    // the text does not already end in one.
    QTest::newRow("drive root keeps its one backslash") << "C:\\" << "C:\\";
    QTest::newRow("already ends in a backslash") << "E:\\WinNT\\System32\\" << "E:\\WinNT\\System32\\";
    // Only one character longer than a drive root, yet it is a folder and needs its backslash.
    QTest::newRow("short folder name") << "C:\\S" << "C:\\S\\";
}

void TestSetupAlgorithm::systemDirectoryText()
{
    QFETCH(QString, reported);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(Setup::systemDirectoryText(reported.toStdString())), expected);
}

void TestSetupAlgorithm::programDirectoryText_data()
{
    QTest::addColumn<QString>("programFile");
    QTest::addColumn<QString>("expected");
    QTest::newRow("drive root") << "D:\\setup.exe" << "D:\\";
    QTest::newRow("folder") << "D:\\cd\\setup.exe" << "D:\\cd\\";
    QTest::newRow("nested folder") << "D:\\Gelvo\\Medium 1\\setup.exe" << "D:\\Gelvo\\Medium 1\\";
    QTest::newRow("network share") << "\\\\server\\share\\setup.exe" << "\\\\server\\share\\";
    // What precedes the last separator, "\cd", has three characters like "D:\", so length alone
    // does not tell a root from a folder.
    QTest::newRow("three-character folder") << "\\cd\\setup.exe" << "\\cd\\";
    // Nothing is left in front of the only separator, but the result must still be the root and
    // not an empty text.
    QTest::newRow("root of the current drive") << "\\setup.exe" << "\\";
    // A forward slash also separates the file name. Only the last one is turned into a backslash;
    // the one after the drive stays as it was.
    QTest::newRow("forward slashes") << "D:/cd/setup.exe" << "D:/cd\\";
}

void TestSetupAlgorithm::programDirectoryText()
{
    QFETCH(QString, programFile);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(Setup::programDirectoryText(programFile.toStdString())), expected);
}

void TestSetupAlgorithm::fileNames()
{
    // Both arguments already end in a backslash, as the two directory functions deliver them;
    // paths only has to append the names.
    const Setup::Paths p = Setup::paths(sys, "D:\\cd\\");
    QCOMPARE(p.systemDirectory, sys);
    QCOMPARE(p.programDirectory, std::string("D:\\cd\\"));
    QCOMPARE(p.librarySource, std::string("D:\\cd\\prog\\af10.dll"));
    QCOMPARE(p.libraryTarget, std::string("C:\\WINDOWS\\system32\\af10.dll"));
    QCOMPARE(p.controlSource, std::string("D:\\cd\\prog\\MapCtl10.ocx"));
    QCOMPARE(p.controlTarget, std::string("C:\\WINDOWS\\system32\\MapCtl10.ocx"));
    // The tool's name ends in a blank.
    QCOMPARE(p.registrationTool, std::string("C:\\WINDOWS\\system32\\RegSvr32.exe "));
    QCOMPARE(p.registrationParameters, std::string("/s C:\\WINDOWS\\system32\\MapCtl10.ocx"));
    QCOMPARE(p.furtherInstaller, std::string("D:\\cd\\prog\\aesetup.exe"));

    // With a drive root the names must join without a doubled backslash. Only names that depend on
    // the program directory are compared again.
    const Setup::Paths root = Setup::paths(sys, "D:\\");
    QCOMPARE(root.librarySource, std::string("D:\\prog\\af10.dll"));
    QCOMPARE(root.controlSource, std::string("D:\\prog\\MapCtl10.ocx"));
    QCOMPARE(root.furtherInstaller, std::string("D:\\prog\\aesetup.exe"));
}

void TestSetupAlgorithm::registrationQuotesABlankInTheSystemDirectory()
{
    // The quotes belong to the command line alone. Unquoted, the blank would split the path into
    // two arguments at "C:\Windows", while the copy target is handed over as a plain path and must
    // stay without quotes.
    const Setup::Paths p = Setup::paths("C:\\Windows Server\\system32\\", "D:\\");
    QCOMPARE(p.controlTarget, std::string("C:\\Windows Server\\system32\\MapCtl10.ocx"));
    QCOMPARE(p.registrationParameters, std::string("/s \"C:\\Windows Server\\system32\\MapCtl10.ocx\""));
}

void TestSetupAlgorithm::run_data()
{
    QTest::addColumn<QString>("programFile");
    QTest::addColumn<bool>("hasLibrary");
    QTest::addColumn<bool>("hasControl");
    QTest::addColumn<bool>("libraryTargetLocked");
    // Holds the complete log of a run, so a superfluous call or a changed order fails the row as
    // surely as a missing call.
    QTest::addColumn<QStringList>("expectedCalls");

    const QStringList start{QStringLiteral("systemDirectory"), QStringLiteral("programFile")};
    const QString root = QStringLiteral("D:\\");
    const QString cd = QStringLiteral("D:\\cd\\");

    QTest::newRow("medium root, complete")
        << "D:\\setup.exe" << true << true << false
        << start + QStringList{copyLibrary(root), copyControl(root), openRegistration(), openInstaller(root)};
    QTest::newRow("medium folder, complete")
        << "D:\\cd\\setup.exe" << true << true << false
        << start + QStringList{copyLibrary(cd), copyControl(cd), openRegistration(), openInstaller(cd)};
    QTest::newRow("library missing: no control copy, no registration")
        << "D:\\cd\\setup.exe" << false << true << false
        << start + QStringList{copyLibrary(cd), openInstaller(cd)};
    QTest::newRow("control missing: no registration")
        << "D:\\cd\\setup.exe" << true << false << false
        << start + QStringList{copyLibrary(cd), copyControl(cd), openInstaller(cd)};
    QTest::newRow("both missing")
        << "D:\\setup.exe" << false << false << false
        << start + QStringList{copyLibrary(root), openInstaller(root)};
    // The source exists here and only the target refuses. The log equals that of a missing
    // library, since the algorithm learns no more than that the copy failed.
    QTest::newRow("library target cannot be written")
        << "D:\\setup.exe" << true << true << true
        << start + QStringList{copyLibrary(root), openInstaller(root)};
}

void TestSetupAlgorithm::run()
{
    QFETCH(QString, programFile);
    QFETCH(bool, hasLibrary);
    QFETCH(bool, hasControl);
    QFETCH(bool, libraryTargetLocked);
    QFETCH(QStringList, expectedCalls);

    FakePlatform platform;
    platform.runningProgram = programFile.toStdString();
    // The files are laid out with the function under test, but the expected calls come from
    // literal directories, so a wrong result still shows up in the comparison.
    const std::string dir = Setup::programDirectoryText(platform.runningProgram);
    if (hasLibrary)
        platform.files[dir + "prog\\af10.dll"] = "library";
    if (hasControl)
        platform.files[dir + "prog\\MapCtl10.ocx"] = "control";
    platform.files[dir + "prog\\aesetup.exe"] = "installer";
    platform.locked[sys + "af10.dll"] = libraryTargetLocked;

    // The result is 0 in every row, even when a copy failed: a failed copy skips the steps that
    // depend on it but does not end setup with an error.
    QCOMPARE(Setup::run(platform), 0);
    QCOMPARE(platform.calls, expectedCalls);
}

void TestSetupAlgorithm::existingTargetsAreOverwritten()
{
    FakePlatform platform;
    platform.files["D:\\prog\\af10.dll"] = "new library";
    platform.files["D:\\prog\\MapCtl10.ocx"] = "new control";
    platform.files[sys + "af10.dll"] = "old library";
    platform.files[sys + "MapCtl10.ocx"] = "old control";

    QCOMPARE(Setup::run(platform), 0);
    QCOMPARE(platform.files[sys + "af10.dll"], std::string("new library"));
    QCOMPARE(platform.files[sys + "MapCtl10.ocx"], std::string("new control"));
    // Registration must follow even when the control was already present in the system directory.
    QVERIFY(platform.calls.contains(openRegistration()));
}

void TestSetupAlgorithm::unreadableSystemDirectoryStopsBeforeCopying_data()
{
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("reported");
    // The reported text is never read in this row, because the fake refuses before assigning it.
    QTest::newRow("system refuses") << false << QString();
    // The call succeeds but yields nothing usable; it must end exactly like a refusal.
    QTest::newRow("system reports an empty text") << true << QString();
}

void TestSetupAlgorithm::unreadableSystemDirectoryStopsBeforeCopying()
{
    QFETCH(bool, readable);
    QFETCH(QString, reported);

    FakePlatform platform;
    platform.systemDirectoryReadable = readable;
    platform.reportedSystemDirectory = reported.toStdString();
    platform.files["D:\\prog\\af10.dll"] = "library";
    platform.files["D:\\prog\\MapCtl10.ocx"] = "control";

    QCOMPARE(Setup::run(platform), 1);
    // The log shows that setup stops before it asks for its own file name, and that the report is
    // fetched before the message is shown and passed on unchanged.
    QCOMPARE(platform.calls,
             (QStringList{QStringLiteral("systemDirectory"), QStringLiteral("lastErrorReport"),
                          QStringLiteral("error [Gelvo - Setup] [Systemfehler. Code: 5.\r\n\r\nZugriff verweigert]")}));
}

void TestSetupAlgorithm::unreadableProgramFileStopsBeforeCopying_data()
{
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("programFile");
    QTest::newRow("system refuses or the name is too long") << false << QString();
    QTest::newRow("system reports an empty name") << true << QString();
    QTest::newRow("a name without a folder") << true << "setup.exe";
}

// Without its own full name, setup would copy from and start whatever lies
// in the current folder: it stops with the system's report when the system
// could not tell the name, and with its own message when the name it told
// names no folder.
void TestSetupAlgorithm::unreadableProgramFileStopsBeforeCopying()
{
    QFETCH(bool, readable);
    QFETCH(QString, programFile);

    FakePlatform platform;
    platform.programFileReadable = readable;
    platform.runningProgram = programFile.toStdString();
    // The list holds plain character pointers; declaring dir as std::string converts each one,
    // which makes the concatenations below possible. The files are present so that a stop can only
    // come from the name, not from a missing source.
    for (const std::string dir : {"", "D:\\"}) {
        platform.files[dir + "prog\\af10.dll"] = "library";
        platform.files[dir + "prog\\MapCtl10.ocx"] = "control";
        platform.files[dir + "prog\\aesetup.exe"] = "installer";
    }

    QCOMPARE(Setup::run(platform), 1);
    if (!readable) {
        // The system's own report of why it could not tell the name.
        QCOMPARE(platform.calls,
                 (QStringList{QStringLiteral("systemDirectory"), QStringLiteral("programFile"),
                              QStringLiteral("lastErrorReport"),
                              QStringLiteral("error [Gelvo - Setup] [Systemfehler. Code: 5.\r\n\r\nZugriff verweigert]")}));
        // The checks below apply to Setup's own message, which does not occur when the system
        // refused.
        return;
    }
    // The name was read but names no folder: setup says so in German, with
    // no error code left over from an earlier call of the system.
    const QString expected = programFile.isEmpty()
        ? QStringLiteral("Der eigene Dateiname von Setup ist leer. ")
        : QStringLiteral("Der eigene Dateiname von Setup (\u201E%1\u201C) nennt keinen Ordner. ").arg(programFile);
    // QCOMPARE leaves the function on a mismatch, so the access to index 2 below is reached only
    // with three entries. Three also means that lastErrorReport was not called.
    QCOMPARE(platform.calls.size(), 3);
    QCOMPARE(platform.calls.mid(0, 2), (QStringList{QStringLiteral("systemDirectory"), QStringLiteral("programFile")}));
    const QString error = platform.calls.at(2);
    // Compares only the beginning, since the message goes on after this sentence; the next check
    // looks for the folder name in the rest.
    QVERIFY2(error.startsWith(QStringLiteral("error [Gelvo - Setup] [") + expected), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("Ordner \u201Eprog\u201C")), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("Code")), qPrintable(error));
    // Cuts the message out of the log entry: the prefix has 23 characters and the closing bracket
    // one, so an entry of 100 characters leaves 76. Counting bytes with qstrlen works because the
    // prefix is pure ASCII.
    QCOMPARE(QString::fromStdString(Setup::noFolderMessage(programFile.toStdString())),
             error.mid(int(qstrlen("error [Gelvo - Setup] [")), error.size() - int(qstrlen("error [Gelvo - Setup] [")) - 1));
}

// Creates no application object; the fake and the tests work with strings and containers and need
// no event loop. The moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_APPLESS_MAIN(TestSetupAlgorithm)
#include "test_setup_algorithm.moc"
