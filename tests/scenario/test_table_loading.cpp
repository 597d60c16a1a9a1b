// Opening an economic table that takes long to read: the window shows at
// once with "Wird geladen...", stays movable and closable, the button
// "Abbrechen" shows after half a second, and closing the window or pressing
// the button stops the reading and shows nothing half read.

#include "DataPaths.h"
#include "RtfReader.h"
#include "TMorvenland.h"
#include "TestSupport.h"
#include "Toekotab.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A table of `rows` rows: some ten tokens a row for the reader.
QByteArray longTable(int rows)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                     "\\pard\\qc\\b Kennzahlen\\b0\\par";
    for (int i = 0; i < rows; ++i)
        rtf += "\\trowd\\cellx2000\\cellx4000\\intbl Betrieb " + QByteArray::number(i)
               + "\\cell 1234\\cell\\row";
    return rtf + "\\pard Stand der Beispieldaten\\par}";
}

bool hasTable(const QTextDocument *document)
{
    for (QTextFrame *frame : document->rootFrame()->childFrames())
        if (qobject_cast<QTextTable *>(frame))
            return true;
    return false;
}

// Steps of reading done, and a hold on the reading thread after each step
// until the test releases it, so that a read is still in its middle when the
// test acts, however fast the machine.
std::atomic<int> g_steps{0};
std::atomic<bool> g_holdReading{false};

void countAndHold()
{
    ++g_steps;
    // Released by the test; the bound only keeps a failing test from hanging.
    for (int i = 0; i < 60000 && g_holdReading.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct ReadingHeld
{
    ReadingHeld()
    {
        g_steps = 0;
        g_holdReading = true;
        RtfReader::setProgressHook(&countAndHold);
    }
    ~ReadingHeld()
    {
        release();
        RtfReader::setProgressHook(nullptr);
    }
    void release() { g_holdReading = false; }
};

QWidget *loadingNote(Toekotab *window)
{
    return window->ErgRtf->findChild<QWidget *>(QStringLiteral("LoadingNote"));
}

} // namespace

class TestTableLoading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void closingStopsTheReading();
    void cancelButtonStopsTheReading();
    void heldSmallTableShowsAfterTheNote();

private:
    TMorvenland *m_main = nullptr;
    std::unique_ptr<FixtureProgramDir> m_dir;
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestTableLoading::initTestCase()
{
    m_dir = std::make_unique<FixtureProgramDir>();
    QVERIFY(m_dir->write(QStringLiteral("data/gams/gamsAusg.rtf"), longTable(3000)));
    QVERIFY(m_dir->write(QStringLiteral("data/gams/gamsPerg.rtf"), longTable(500)));
    DataPaths::setProgramDir(m_dir->path());
    m_messages = std::make_unique<MessageRecorder>();
    m_main = new TMorvenland;
    m_main->resize(1200, 800);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
}

void TestTableLoading::cleanupTestCase()
{
    delete m_main;
    DataPaths::setProgramDir(QString());
}

void TestTableLoading::cleanup()
{
    m_main->mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_messages->clear();
}

void TestTableLoading::closingStopsTheReading()
{
    QObject owner;
    QPointer<Toekotab> window = new Toekotab(&owner);
    QPointer<QMdiSubWindow> sub = TMorvenland::subWindowOf(window);
    QVERIFY(sub);
    bool noteShown = false;
    bool moved = false;
    int stepsAtClose = -1;
    ReadingHeld held;

    // While the table loads, the test's timer runs: it checks the note,
    // moves the window and closes it once reading began.
    QTimer poll;
    poll.setInterval(1);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (stepsAtClose >= 0 || !window || g_steps.load() == 0)
            return;
        QWidget *note = loadingNote(window);
        if (!note)
            return;
        const auto *text = note->findChild<QLabel *>(QStringLiteral("LoadingText"));
        noteShown = note->isVisible() && text && text->text() == QStringLiteral("Wird geladen...");
        const QPoint from = sub->pos();
        sub->move(from + QPoint(7, 5));
        moved = sub->pos() == from + QPoint(7, 5);
        stepsAtClose = g_steps.load();
        sub->close();
        held.release();
    });
    poll.start();
    window->loadTable(QStringLiteral("gamsAusg"));
    poll.stop();

    QVERIFY(noteShown);
    QVERIFY(moved);
    QVERIFY(stepsAtClose > 0);
    QTRY_VERIFY(!window);
    QVERIFY(!sub);
    // Closing stopped the reading: at most the step that was finishing as
    // the window closed came after it.
    QVERIFY2(g_steps.load() - stepsAtClose <= 1, qPrintable(QString::number(g_steps.load() - stepsAtClose)));
    QVERIFY(m_messages->texts().isEmpty());
}

void TestTableLoading::cancelButtonStopsTheReading()
{
    QObject owner;
    QPointer<Toekotab> window = new Toekotab(&owner);
    ReadingHeld held;
    bool buttonHiddenAtFirst = false;
    bool firstLook = true;
    int stepsAtClick = -1;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (stepsAtClick >= 0 || !window)
            return;
        QWidget *note = loadingNote(window);
        if (!note)
            return;
        auto *button = note->findChild<QPushButton *>(QStringLiteral("CancelLoading"));
        if (firstLook) {
            buttonHiddenAtFirst = button && !button->isVisible();
            firstLook = false;
        }
        if (button && button->isVisible()) {
            stepsAtClick = g_steps.load();
            QTest::mouseClick(button, Qt::LeftButton);
            held.release();
        }
    });
    poll.start();
    window->loadTable(QStringLiteral("gamsAusg"));
    poll.stop();

    QVERIFY(window); // the window stays, without a table
    QVERIFY(buttonHiddenAtFirst);
    QVERIFY2(stepsAtClick > 0, "the table was read before the button showed");
    QVERIFY2(g_steps.load() - stepsAtClick <= 1, qPrintable(QString::number(g_steps.load() - stepsAtClick)));
    QVERIFY(!loadingNote(window));
    QVERIFY(!hasTable(window->ErgRtf->document()));
    QVERIFY(window->ErgRtf->document()->isEmpty());
    QVERIFY(m_messages->texts().isEmpty());
}

// A table held past the quiet wait shows the note, then the whole table
// once the reading ends.
void TestTableLoading::heldSmallTableShowsAfterTheNote()
{
    QObject owner;
    QPointer<Toekotab> window = new Toekotab(&owner);
    ReadingHeld held;
    bool noteSeen = false;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (window && loadingNote(window) && g_steps.load() > 0) {
            noteSeen = true;
            held.release();
        }
    });
    poll.start();
    window->loadTable(QStringLiteral("gamsPerg"));
    poll.stop();

    QVERIFY(noteSeen);
    QVERIFY(window);
    QVERIFY(!loadingNote(window));
    QTextDocument *document = window->ErgRtf->document();
    QVERIFY(hasTable(document));
    QVERIFY(document->toPlainText().contains(QStringLiteral("Betrieb 499")));
    QVERIFY(document->toPlainText().contains(QStringLiteral("Stand der Beispieldaten")));
    QCOMPARE(document->parent(), window->ErgRtf);
    QVERIFY(m_messages->texts().isEmpty());
}

QTEST_MAIN(TestTableLoading)
#include "test_table_loading.moc"
