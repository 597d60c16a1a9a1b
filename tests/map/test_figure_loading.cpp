// Opening a figure whose image takes long to decode: the window shows at
// once with "Wird geladen..." over the map, stays movable and closable, the
// button "Abbrechen" shows after half a second, and closing the window or
// pressing the button stops the decoding and shows nothing half read.

#include "MapFixture.h"
#include "MapLayers.h"
#include "RasterReader.h"
#include "TMap.h"
#include "TMorvenland.h"
#include "TPictView.h"

#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextEdit>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace mapfixture;

namespace {

// A palette image of w x h pixels of noise, written as PNG under the
// figure's name (the image readers go by content): slow to decode, since
// noise does not compress.
bool writeNoiseFigure(const QString &path, int w, int h)
{
    QImage image(w, h, QImage::Format_Indexed8);
    image.setColorCount(4);
    for (int i = 0; i < 4; ++i)
        image.setColor(i, qRgb(60 * i, 200 - 40 * i, 90));
    QRandomGenerator random(28);
    for (int y = 0; y < h; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < w; x += 4) {
            const quint32 bits = random.generate();
            for (int k = 0; k < 4 && x + k < w; ++k)
                line[x + k] = uchar((bits >> (8 * k)) & 3);
        }
    }
    QImageWriter writer(path, "png");
    writer.setQuality(90); // light compression: quick to write
    return writer.write(image);
}

// Holds the reading thread after each chunk of rows until released, so that
// a read is still in its middle when the test acts, however fast the machine.
std::atomic<bool> g_holdReading{false};

void holdWhileAsked()
{
    // Released by the test; the bound only keeps a failing test from hanging.
    for (int i = 0; i < 60000 && g_holdReading.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Holds reads in their middle while it lives.
struct ReadingHeld
{
    ReadingHeld()
    {
        g_holdReading = true;
        mapctl::setRowsDecodedHook(&holdWhileAsked);
    }
    ~ReadingHeld() { release(); }
    void release()
    {
        g_holdReading = false;
        mapctl::setRowsDecodedHook(nullptr);
    }
};

QWidget *loadingNote(TPictView *view)
{
    return view->Map->findChild<QWidget *>(QStringLiteral("LoadingNote"));
}

} // namespace

class TestFigureLoading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void closingStopsTheDecoding();
    void cancelButtonStopsTheDecoding();
    void smallFigureLoadsAsBefore();

private:
    std::unique_ptr<Session> m_session;
    std::unique_ptr<MessageRecorder> m_messages;
    static constexpr int kWidth = 8000;
    static constexpr int kHeight = 8000;
    // The most rows the reader decodes at a time here: 4 MB of a level 6000
    // (the larger image, halved) to 8000 pixels wide.
    static constexpr int kChunkRows = (4 << 20) / 6000;
};

void TestFigureLoading::initTestCase()
{
    m_messages = std::make_unique<MessageRecorder>();
    m_session = std::make_unique<Session>();
    m_session->writeStandardFigure(QStringLiteral("77"));
    QVERIFY(writeNoiseFigure(m_session->programDir() + QStringLiteral("data/tifs/abb77.tif"), kWidth, kHeight));
}

void TestFigureLoading::closingStopsTheDecoding()
{
    TMorvenland *main = m_session->mainWindow();
    QPointer<TPictView> seen;
    QPointer<QMdiSubWindow> window;
    bool noteShown = false;
    bool moved = false;
    qint64 rowsAtClose = -1;
    const qint64 rowsBefore = mapctl::rasterRowsDecoded();
    // The read is held after its first chunk of rows until the window was
    // closed, however fast the machine decodes.
    ReadingHeld held;

    // While the figure loads, the test's timer runs: it finds the window,
    // checks the note, moves the window and closes it once decoding began.
    QTimer poll;
    poll.setInterval(1);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (rowsAtClose >= 0)
            return;
        const auto views = main->findChildren<TPictView *>();
        for (TPictView *v : views) {
            QWidget *note = loadingNote(v);
            if (!note)
                continue;
            seen = v;
            window = v->subWindow();
            const auto *text = note->findChild<QLabel *>(QStringLiteral("LoadingText"));
            noteShown = note->isVisible() && text && text->text() == QStringLiteral("Wird geladen...");
            const QPoint from = window->pos();
            window->move(from + QPoint(7, 5));
            moved = window->pos() == from + QPoint(7, 5);
            if (mapctl::rasterRowsDecoded() > rowsBefore) {
                rowsAtClose = mapctl::rasterRowsDecoded();
                window->close();
                held.release();
            }
        }
    });
    poll.start();
    TPictView *view = TPictView::open(main, QStringLiteral("77"));
    poll.stop();

    QVERIFY(noteShown);
    QVERIFY(moved);
    QVERIFY(rowsAtClose > rowsBefore);
    QVERIFY2(rowsAtClose - rowsBefore < kHeight, "the image was decoded before the window closed");
    QVERIFY(!view); // closed while it loaded
    QTRY_VERIFY(!seen);
    QVERIFY(!window);
    // Closing stopped the decoding: at most the chunk of rows that was
    // finishing as the window closed came after it.
    QCoreApplication::processEvents();
    QVERIFY2(mapctl::rasterRowsDecoded() - rowsAtClose <= kChunkRows,
             qPrintable(QString::number(mapctl::rasterRowsDecoded() - rowsAtClose)));
    QVERIFY(m_messages->texts().isEmpty());
}

void TestFigureLoading::cancelButtonStopsTheDecoding()
{
    const QString image = m_session->programDir() + QStringLiteral("data/tifs/abb78.tif");
    m_session->writeStandardFigure(QStringLiteral("78"));
    QVERIFY(writeNoiseFigure(image, kWidth, kHeight));
    // The read is held after its first chunk of rows until the button was
    // clicked: the button has time to show.
    ReadingHeld held;
    TMorvenland *main = m_session->mainWindow();
    bool buttonHiddenAtFirst = false;
    bool clicked = false;
    bool firstLook = true;
    qint64 rowsAtClick = -1;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        for (TPictView *v : main->findChildren<TPictView *>()) {
            QWidget *note = loadingNote(v);
            if (!note || clicked)
                continue;
            auto *button = note->findChild<QPushButton *>(QStringLiteral("CancelLoading"));
            if (firstLook) {
                buttonHiddenAtFirst = button && !button->isVisible();
                firstLook = false;
            }
            if (button && button->isVisible()) {
                clicked = true;
                rowsAtClick = mapctl::rasterRowsDecoded();
                QTest::mouseClick(button, Qt::LeftButton);
                held.release();
            }
        }
    });
    poll.start();
    QPointer<TPictView> view = TPictView::open(main, QStringLiteral("78"));
    poll.stop();

    QVERIFY(view); // the window stays, empty
    QVERIFY(buttonHiddenAtFirst);
    QVERIFY2(clicked, "the image was decoded before the button showed");
    QVERIFY2(mapctl::rasterRowsDecoded() - rowsAtClick <= kChunkRows,
             qPrintable(QString::number(mapctl::rasterRowsDecoded() - rowsAtClick)));
    QVERIFY(!loadingNote(view));
    QCOMPARE(view->Map->Layers()->Count(), 7); // the overlays, no image
    QVERIFY(view->legtxt[0]->isHidden());
    QCOMPARE(view->titel->toPlainText(), QStringLiteral("1\n2\n3\n4\n5\n"));
    QVERIFY(m_messages->texts().isEmpty());
    view->subWindow()->close();
    QTRY_VERIFY(!view);
}

void TestFigureLoading::smallFigureLoadsAsBefore()
{
    m_session->writeStandardFigure(QStringLiteral("79"));
    TPictView *view = TPictView::open(m_session->mainWindow(), QStringLiteral("79"));
    QVERIFY(view);
    QVERIFY(!loadingNote(view));
    QCOMPARE(view->Map->Layers()->Count(), 8);
    QVERIFY(!view->legtxt[0]->isHidden());
    QVERIFY(m_messages->texts().isEmpty());
    view->subWindow()->close();
}

QTEST_MAIN(TestFigureLoading)
#include "test_figure_loading.moc"
