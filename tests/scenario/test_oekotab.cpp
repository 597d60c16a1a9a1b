/*
 * Drives the economics table window against files on disk: a loading test fills a program
 * directory, points DataPaths at it, creates a Toekotab under a local owner, loads a table by name
 * and compares caption, document and recorded messages. One main window serves the whole suite and
 * takes in the child windows. After each test cleanup() closes them and clears the program
 * directory, so that window counts and paths start afresh. The MessageRecorder has to be in place
 * before loadTable() runs, because the failure cases compare what it collected.
 */
#include "DataPaths.h"
#include "TMorvenland.h"
#include "TestSupport.h"
#include "Toekotab.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>
#include <unistd.h>

namespace {

// A heading, two table rows of two cells and a closing line. An RTF hex escape takes exactly two
// digits, so \'b7234 is the code page 1252 middle dot followed by 234, and \'80 is the euro sign;
// the cell reads "1·234 €". The bytes also serve as the reference when a test checks that the file
// is unchanged.
const QByteArray kTableRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
    "\\pard\\qc\\b Kennzahlen\\b0\\par"
    "\\trowd\\cellx2000\\cellx4000\\intbl Betrieb\\cell Deckungsbeitrag\\cell\\row"
    "\\trowd\\cellx2000\\cellx4000\\intbl Ackerbau\\cell 1\\'b7234 \\'80\\cell\\row"
    "\\pard Stand der Beispieldaten\\par}";

// Looks only at the direct children of the root frame and returns the first table among them, so a
// table nested in another frame would not be found. Null means that the document has no such
// table, which the tests use as the sign that nothing was loaded.
QTextTable *tableIn(const QTextDocument *document)
{
    for (QTextFrame *frame : document->rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    }
    return nullptr;
}

// Gives a null string if the window has no sub-window around it, so a comparison fails with a
// readable message instead of a crash.
QString captionOf(Toekotab *window)
{
    QMdiSubWindow *sub = TMorvenland::subWindowOf(window);
    return sub ? sub->windowTitle() : QString();
}

} // namespace

class TestOekotab : public QObject
{
    Q_OBJECT

private:
    // Has to exist before a Toekotab is made: the tests pass the window only an owner, yet expect
    // it among this main window's children.
    TMorvenland *m_main = nullptr;

    // A program directory holding the four tables.
    static void writeTables(const FixtureProgramDir &dir)
    {
        // A failing QVERIFY here returns from this helper only; the calling test is marked as
        // failed but runs on.
        for (const char *name : {"gamsAusg", "gamsPerg", "gamsFerg", "gamsTerg"})
            QVERIFY(dir.write(QStringLiteral("data/gams/%1.rtf").arg(QLatin1String(name)), kTableRtf));
    }

private slots:
    void initTestCase()
    {
        m_main = new TMorvenland;
        // Larger than the 684 by 393 table window, so that centring gives real offsets instead of
        // being held at 0.
        m_main->resize(1200, 800);
        m_main->show();
    }

    void cleanupTestCase()
    {
        delete m_main;
    }

    // Runs after every test, when the test's local owner and directory objects are already
    // destroyed. Deferred deletions are delivered by hand because no event loop is running between
    // tests; without that, closed windows could still be counted by the next test.
    void cleanup()
    {
        m_main->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DataPaths::setProgramDir(QString());
    }

    // Checks the freshly made window before any table is loaded, including that the global oekotab
    // points to it.
    void windowAsDesigned()
    {
        QObject owner;
        auto *window = new Toekotab(&owner);
        QCOMPARE(oekotab, window);
        QCOMPARE(window->objectName(), QStringLiteral("oekotab"));
        QMdiSubWindow *sub = TMorvenland::subWindowOf(window);
        QVERIFY(sub);
        QVERIFY(m_main->childWindows().contains(sub));
        QVERIFY(sub->isVisible());
        QCOMPARE(sub->size(), QSize(684, 393));
        QCOMPARE(captionOf(window), QStringLiteral("Ökonomie"));
        // Centred in the main window's client area.
        const QSize area = m_main->mdiArea()->viewport()->size();
        // With an area 1200 wide the left edge is (1200 - 684) / 2 = 258. The qMax keeps the
        // caption reachable at 0 when the area is smaller than the window.
        QCOMPARE(sub->pos(), QPoint(qMax(0, (area.width() - 684) / 2), qMax(0, (area.height() - 393) / 2)));

        QTextEdit *box = window->findChild<QTextEdit *>(QStringLiteral("ErgRtf"));
        QCOMPARE(box, window->ErgRtf);
        QCOMPARE(box->geometry(), window->rect());
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The box accepts typing on purpose; editsAreNeverWrittenBack() depends on it.
        QVERIFY(!box->isReadOnly());
        QCOMPARE(window->font().family(), QStringLiteral("MS Sans Serif"));
    }

    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("loaded");

        QTest::newRow("status quo") << "gamsAusg" << "Ökonomie, Ausgangszustand" << true;
        QTest::newRow("prices and costs") << "gamsPerg" << "Ökonomie, Szenario \"Kosten/Erlöse\"" << true;
        QTest::newRow("biotope areas") << "gamsFerg" << "Ökonomie, Szenario \"Flächenentzug\"" << true;
        QTest::newRow("mulch sowing") << "gamsTerg" << "Ökonomie, Szenario \"Anbautechnik\"" << true;
        // The caption compares letter case exactly; the file is still found.
        QTest::newRow("other letter case") << "GAMSAUSG" << "Ökonomie" << true;
        QTest::newRow("unknown table") << "gamsXerg" << "Ökonomie" << false;
        QTest::newRow("empty name") << "" << "Ökonomie" << false;
    }
    // Checks the caption twice, on the window and through the static captionFor(), so the two
    // cannot drift apart. A name without a file still opens a window, with the plain caption and
    // exactly one message.
    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, loaded);

        FixtureProgramDir dir;
        writeTables(dir);
        DataPaths::setProgramDir(dir.path());
        MessageRecorder messages;

        QObject owner;
        auto *window = new Toekotab(&owner);
        window->loadTable(name);
        QCOMPARE(captionOf(window), caption);
        QCOMPARE(Toekotab::captionFor(name), caption);
        QCOMPARE(tableIn(window->ErgRtf->document()) != nullptr, loaded);
        QCOMPARE(messages.texts(),
                 loaded ? QStringList() : QStringList{QStringLiteral("Tabelle noch nicht eingefügt!")});
    }

    // Follows one table from the RTF bytes to the document: two rows and two columns, the text
    // before and after them, and the decoded special characters.
    void loadedTableIsShownAsTable()
    {
        FixtureProgramDir dir;
        writeTables(dir);
        DataPaths::setProgramDir(dir.path());
        MessageRecorder messages;

        QObject owner;
        auto *window = new Toekotab(&owner);
        window->loadTable(QStringLiteral("gamsAusg"));
        QVERIFY(messages.texts().isEmpty());
        QTextTable *table = tableIn(window->ErgRtf->document());
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 2);
        const QString text = window->ErgRtf->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("Kennzahlen")));
        QVERIFY(text.contains(QStringLiteral("1·234 €")));
        QVERIFY(text.contains(QStringLiteral("Stand der Beispieldaten")));
        // The cursor stands at the start after loading, so the table is shown from its top and
        // typed text goes in front.
        QCOMPARE(window->ErgRtf->textCursor().position(), 0);

        // Loading again replaces the content.
        QVERIFY(dir.write(QStringLiteral("data/gams/gamsPerg.rtf"), "{\\rtf1 Nur Text\\par}"));
        // Loads into the same window. Comparing the whole text, not just a part, proves that the
        // first table was replaced and not added to.
        window->loadTable(QStringLiteral("gamsPerg"));
        QCOMPARE(window->ErgRtf->toPlainText(), QStringLiteral("Nur Text"));
        QVERIFY(!tableIn(window->ErgRtf->document()));
    }

    void missingTable_data()
    {
        QTest::addColumn<bool>("directoryInstead");
        QTest::newRow("no file") << false;
        QTest::newRow("a folder of that name") << true;
    }
    // A folder with the file's name counts as a missing table: both rows expect the same
    // information message, not an error.
    void missingTable()
    {
        QFETCH(bool, directoryInstead);
        FixtureProgramDir dir;
        if (directoryInstead)
            QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("data/gams/gamsFerg.rtf")));
        DataPaths::setProgramDir(dir.path());
        MessageRecorder messages;

        QObject owner;
        // The QPointer becomes null if the window is deleted. Checking it after the events have
        // been processed shows that a failed load leaves the window open.
        QPointer<Toekotab> window = new Toekotab(&owner);
        window->loadTable(QStringLiteral("gamsFerg"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Tabelle noch nicht eingefügt!")});
        QCOMPARE(messages.kinds(), QList<Messages::Kind>{Messages::Kind::Information});
        QCoreApplication::processEvents();
        QVERIFY(window);
        QVERIFY(m_main->childWindows().contains(TMorvenland::subWindowOf(window)));
        // The caption follows the requested name even though nothing could be loaded.
        QCOMPARE(captionOf(window), QStringLiteral("Ökonomie, Szenario \"Flächenentzug\""));
        QVERIFY(window->ErgRtf->toPlainText().isEmpty());
        QVERIFY(!tableIn(window->ErgRtf->document()));
    }

    // The file exists but cannot be opened, which has to be reported as an error naming the file,
    // unlike the plain information given for a missing one.
    void unreadableTableIsReportedAsError()
    {
        if (::geteuid() == 0)
            QSKIP("file permissions do not stop the superuser");
        FixtureProgramDir dir;
        writeTables(dir);
        const QString path = dir.path() + QStringLiteral("data/gams/gamsTerg.rtf");
        // An empty permission set takes reading away from the owner too.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        DataPaths::setProgramDir(dir.path());
        MessageRecorder messages;

        QObject owner;
        QPointer<Toekotab> window = new Toekotab(&owner);
        window->loadTable(QStringLiteral("gamsTerg"));
        QCOMPARE(messages.kinds(), QList<Messages::Kind>{Messages::Kind::Error});
        QVERIFY2(messages.texts().first().contains(QStringLiteral("kann nicht geöffnet werden")),
                 qPrintable(messages.texts().first()));
        QVERIFY(messages.texts().first().contains(QStringLiteral("gamsTerg.rtf")));
        QVERIFY(window);
        QCOMPARE(captionOf(window), QStringLiteral("Ökonomie, Szenario \"Anbautechnik\""));
        QVERIFY(!tableIn(window->ErgRtf->document()));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void oversizedTableIsReportedAsError()
    {
        FixtureProgramDir dir;
        QVERIFY(dir.write(QStringLiteral("data/gams/gamsAusg.rtf"), "{\\rtf1 "));
        QFile file(dir.path() + QStringLiteral("data/gams/gamsAusg.rtf"));
        // 65 MB is 68157440 bytes, just above the 64 MB (67108864 bytes) that the message names.
        // The file begins like RTF, so size is what sets it apart from a loadable table.
        QVERIFY(file.resize(65LL * 1024 * 1024)); // sparse: takes no room on disk
        DataPaths::setProgramDir(dir.path());
        MessageRecorder messages;

        QObject owner;
        QPointer<Toekotab> window = new Toekotab(&owner);
        window->loadTable(QStringLiteral("gamsAusg"));
        QCOMPARE(messages.kinds(), QList<Messages::Kind>{Messages::Kind::Error});
        QVERIFY2(messages.texts().first().contains(QStringLiteral("64 MB")), qPrintable(messages.texts().first()));
        QVERIFY(window);
        QCOMPARE(captionOf(window), QStringLiteral("Ökonomie, Ausgangszustand"));
        QVERIFY(window->ErgRtf->toPlainText().isEmpty());
    }

    // Loading a table that is already shown does not reuse its window. Both stay filled, while the
    // global oekotab moves on to the newer one.
    void twoWindowsForTheSameTable()
    {
        FixtureProgramDir dir;
        writeTables(dir);
        DataPaths::setProgramDir(dir.path());
        MessageRecorder messages;

        QObject owner;
        auto *first = new Toekotab(&owner);
        first->loadTable(QStringLiteral("gamsAusg"));
        auto *second = new Toekotab(&owner);
        second->loadTable(QStringLiteral("gamsAusg"));
        QVERIFY(first != second);
        QCOMPARE(oekotab, second);
        QVERIFY(TMorvenland::subWindowOf(first) != TMorvenland::subWindowOf(second));
        QCOMPARE(captionOf(first), QStringLiteral("Ökonomie, Ausgangszustand"));
        QCOMPARE(captionOf(second), QStringLiteral("Ökonomie, Ausgangszustand"));
        QVERIFY(tableIn(first->ErgRtf->document()));
        QVERIFY(tableIn(second->ErgRtf->document()));
        QVERIFY(messages.texts().isEmpty());
    }

    // Deleting an owner takes its windows and their MDI frames along and leaves those of other
    // owners alone: three child windows become one.
    void windowsGoWithTheirOwner()
    {
        auto *owner = new QWidget;
        QObject otherOwner;
        QPointer<Toekotab> first = new Toekotab(owner);
        QPointer<Toekotab> second = new Toekotab(owner);
        QPointer<Toekotab> other = new Toekotab(&otherOwner);
        QPointer<QMdiSubWindow> firstSub = TMorvenland::subWindowOf(first);
        QCOMPARE(m_main->childWindows().size(), 3);

        delete owner;
        // Delivers deletions that were only posted, so that the pointers below can be checked at
        // once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(!second);
        QVERIFY(!firstSub);
        QVERIFY(other);
        QCOMPARE(m_main->childWindows().size(), 1);
    }

    // Here the owner is still alive, so the window has to go because it was closed. QTRY_VERIFY
    // keeps the event loop running until the deletion has happened.
    void closedWindowFreesItself()
    {
        QObject owner;
        QPointer<Toekotab> window = new Toekotab(&owner);
        QMdiSubWindow *sub = TMorvenland::subWindowOf(window);
        QVERIFY(sub->close());
        QTRY_VERIFY(!window);
        QVERIFY(m_main->childWindows().isEmpty());
    }

    void editsAreNeverWrittenBack()
    {
        FixtureProgramDir dir;
        writeTables(dir);
        DataPaths::setProgramDir(dir.path());
        MessageRecorder messages;

        QObject owner;
        QPointer<Toekotab> window = new Toekotab(&owner);
        window->loadTable(QStringLiteral("gamsAusg"));
        window->ErgRtf->setFocus();
        // The keys arrive at cursor position 0, hence the check that the text now starts with
        // them.
        QTest::keyClicks(window->ErgRtf, QStringLiteral("Notiz "));
        QVERIFY(window->ErgRtf->toPlainText().startsWith(QStringLiteral("Notiz ")));
        TMorvenland::subWindowOf(window)->close();
        QTRY_VERIFY(!window);

        QFile file(dir.path() + QStringLiteral("data/gams/gamsAusg.rtf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compares byte for byte after the window is gone, so that saving on close would show as
        // well as saving while typing.
        QCOMPARE(file.readAll(), kTableRtf);
    }
};

// Supplies the application object that widgets need. The .moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestOekotab)
#include "test_oekotab.moc"
