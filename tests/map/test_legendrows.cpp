// The legend that answers: class areas and shares counted from the figure's
// image, the statistics table on the clipboard, a class lit up on the map by
// pointing at or focusing its row, classes hidden and shown again by the
// swatch, Space and the legend's context menu, on the map, on paper and in
// an exported picture.
#include "MapFixture.h"

#include "ClassColours.h"
#include "ClassStatistics.h"
#include "LayerRenderer.h"
#include "LayerState.h"
#include "LegendRow.h"
#include "LegendRows.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "MapSheet.h"
#include "MapSheetWriter.h"
#include "OverlayCheckBox.h"
#include "RasterData.h"
#include "Swatch.h"
#include "TMap.h"
#include "TMorvenland.h"
#include "TPictView.h"
#include "TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QtTest>

#include <gdal_priv.h>

using namespace mapfixture;

namespace {

// The fixture figure: 20 x 10 cells of 2400 x 4800 m over the region
// (11,52 km² a cell). Columns 0-6 are class A, 7-11 class B, 12-14 class C,
// 15-19 lie outside every class (no data, or a colour of no legend row).
constexpr int kCols = 20, kRows = 10;
const QRgb kA = qRgb(230, 200, 60), kB = qRgb(40, 140, 40), kC = qRgb(60, 90, 220);
const QRgb kOther = qRgb(1, 2, 3);
const QByteArray kLegend = "1 230 200 60  Acker\r\n2 40 140 40  Gr\xFCnland\r\n3 60 90 220  Wasser\r\n"
                           "4 200 60 50  Moor\r\n";

int classOfColumn(int x)
{
    return x < 7 ? 0 : x < 12 ? 1 : x < 15 ? 2 : 3;
}

// Rgb is the figure as three colour bands (a classified map stored as
// colours); RgbPhoto has four times the cells along each side and cells of
// many colours outside the classes: a true-colour image, drawn smoothly.
enum class Kind { Paletted, PalettedNoData, Rgb, PalettedWithoutGeoreference, RgbPhoto };

// Writes the fixture figure's image in one of its kinds.
bool writeImage(const QString &path, Kind kind)
{
    GDALAllRegister();
    GDALDriver *gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");
    const bool rgb = kind == Kind::Rgb || kind == Kind::RgbPhoto;
    const int f = kind == Kind::RgbPhoto ? 4 : 1; // cells along a side of a fixture cell
    const int cols = kCols * f, rows = kRows * f;
    GDALDataset *ds = gtiff->Create(path.toUtf8().constData(), cols, rows, rgb ? 3 : 1, GDT_Byte, nullptr);
    if (!ds)
        return false;
    if (kind != Kind::PalettedWithoutGeoreference) {
        const MapRectangle r = region();
        double transform[6] = {r.left, r.width / cols, 0.0, r.top, 0.0, -r.height / rows};
        ds->SetGeoTransform(transform);
    }
    const QRgb colours[4] = {kA, kB, kC, kOther};
    bool ok = true;
    if (rgb) {
        for (int band = 0; band < 3; ++band) {
            std::vector<GByte> pixels(size_t(cols) * rows);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < cols; ++x) {
                    const int i = y * cols + x;
                    const int k = classOfColumn(x / f);
                    const QRgb c = kind == Kind::RgbPhoto && k == 3 ? qRgb(1 + i % 200, 2 + i / 200, 3) : colours[k];
                    pixels[size_t(i)] = GByte(band == 0 ? qRed(c) : band == 1 ? qGreen(c) : qBlue(c));
                }
            ok = ok && ds->GetRasterBand(band + 1)->RasterIO(GF_Write, 0, 0, cols, rows, pixels.data(), cols, rows,
                                                             GDT_Byte, 0, 0) == CE_None;
        }
    } else {
        GDALColorTable table;
        for (short i = 0; i < 4; ++i) {
            const GDALColorEntry e{short(qRed(colours[i])), short(qGreen(colours[i])), short(qBlue(colours[i])), 255};
            table.SetColorEntry(i, &e);
        }
        ds->GetRasterBand(1)->SetColorTable(&table);
        if (kind == Kind::PalettedNoData)
            ds->GetRasterBand(1)->SetNoDataValue(3);
        std::vector<GByte> pixels(size_t(kCols) * kRows);
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kCols; ++x)
                pixels[size_t(y) * kCols + size_t(x)] = GByte(classOfColumn(x));
        ok = ds->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, kCols, kRows, pixels.data(), kCols, kRows, GDT_Byte, 0,
                                            0) == CE_None;
    }
    GDALClose(ds);
    return ok;
}

// A colour mixed 70 % toward white, as a faded class shows.
QRgb faded(QRgb c)
{
    auto f = [](int v) { return v + ((255 - v) * 70 + 50) / 100; };
    return qRgb(f(qRed(c)), f(qGreen(c)), f(qBlue(c)));
}

int countColour(const QImage &image, QRgb colour, int tolerance = 0)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - qRed(colour)) <= tolerance && qAbs(qGreen(p) - qGreen(colour)) <= tolerance
                && qAbs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++n;
        }
    return n;
}

// Every pixel that showed `was` before shows `now` in `after`; there are many.
bool allBecame(const QImage &before, const QImage &after, QRgb was, QRgb now, QByteArray *why)
{
    int seen = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            if ((before.pixel(x, y) & 0xFFFFFF) != (was & 0xFFFFFF))
                continue;
            ++seen;
            if ((after.pixel(x, y) & 0xFFFFFF) != (now & 0xFFFFFF)) {
                *why = QByteArray::number(x) + "," + QByteArray::number(y) + ": "
                    + QByteArray::number(after.pixel(x, y) & 0xFFFFFF, 16) + " not " + QByteArray::number(now & 0xFFFFFF, 16);
                return false;
            }
        }
    if (seen < 100) {
        *why = "only " + QByteArray::number(seen) + " pixels of the colour";
        return false;
    }
    return true;
}

// The widget the mouse meets at the middle of `row`'s label on the legend page.
QWidget *rowAt(TPictView *view, int row, QPoint *where)
{
    const QRect label = view->legtxt[size_t(row)]->geometry();
    const QPoint onPage(label.left() + 20, label.center().y());
    QWidget *top = view->Tab1->childAt(onPage);
    *where = top ? top->mapFrom(view->Tab1, onPage) : QPoint();
    return top;
}

QWidget *swatchAt(TPictView *view, int row, QPoint *where)
{
    const QPoint onPage = view->Shape[size_t(row)]->geometry().center();
    QWidget *top = view->Tab1->childAt(onPage);
    *where = top ? top->mapFrom(view->Tab1, onPage) : QPoint();
    return top;
}

// Opens the legend's context menu at `row` the way a right click does and
// chooses the entry `text` in it with the keyboard.
bool chooseFromContextMenu(TPictView *view, int row, const QString &text)
{
    QPoint where;
    QWidget *target = rowAt(view, row, &where);
    if (!target)
        return false;
    bool chosen = false;
    QTimer::singleShot(50, [&chosen, text]() {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == text && action->isEnabled()) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                chosen = true;
                return;
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, where, target->mapToGlobal(where));
    QApplication::sendEvent(target, &event);
    QCoreApplication::processEvents();
    return chosen;
}

QImage renderPdfPage(const QString &pdf, int page, const QString &stem)
{
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                               QString::number(page), QStringLiteral("-r"), QStringLiteral("60"),
                                               QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    if (!process.waitForFinished(30000))
        return QImage();
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The bottom layer of the figure window's map: the figure.
MapLayer *figureOf(TMap *map)
{
    MapLayer *layer = map->Layers()->at(map->Layers()->Count() - 1);
    return layer && layer->kind() == MapLayer::Kind::Image ? layer : nullptr;
}

// The map's frame drawn anew with the figure's classes shown by `colours`:
// the map made a pixel wider and back, so that no picture of the view it
// shows is kept and every layer is drawn straight into the frame.
QImage drawnAnew(TMap *map, const mapctl::ClassColours &colours)
{
    figureOf(map)->setClassColours(colours);
    const QSize size = map->size();
    map->resize(size.width() + 1, size.height());
    map->redraw();
    map->resize(size);
    map->redraw();
    return map->picture();
}

// A frame the map patched is the frame drawn anew: equal where nothing lies
// over the figure (`overlays`, the frame without the figure, is white
// there), and up to the rounding of composing the layers above it in
// another order where they cover it in part (edges of lines, labels).
bool sameFrame(const QImage &patched, const QImage &drawn, const QImage &overlays, QByteArray *why)
{
    if (patched.size() != drawn.size() || patched.size() != overlays.size()) {
        *why = "sizes differ";
        return false;
    }
    for (int y = 0; y < patched.height(); ++y)
        for (int x = 0; x < patched.width(); ++x) {
            const QRgb p = patched.pixel(x, y), q = drawn.pixel(x, y);
            if (p == q)
                continue;
            const int off = std::max({qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))});
            if ((overlays.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF || off > 2) {
                *why = QByteArray::number(x) + "," + QByteArray::number(y) + ": patched "
                    + QByteArray::number(p & 0xFFFFFF, 16) + ", drawn " + QByteArray::number(q & 0xFFFFFF, 16);
                return false;
            }
        }
    return true;
}

} // namespace

class TestLegendRows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void counting_data();
    void counting();
    void counting_imageOfNoLegendColour();
    void copy_fromContextMenu();
    void lightUp_pointingAndFocus();
    void hide_swatchSpaceAndShowAll();
    void hide_onPaperAndInExport_data();
    void hide_onPaperAndInExport();
    void patchedFrames_asDrawnAnew_data();
    void patchedFrames_asDrawnAnew();
    void preparedChanges_followTheView();

private:
    TPictView *openFixture(Kind kind, const QByteArray &legend = kLegend);
    TPictView *openUnderOverlays(Kind kind);

    std::unique_ptr<Session> m_session;
    std::unique_ptr<MessageRecorder> m_messages;
    QTemporaryDir m_out;
};

void TestLegendRows::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    m_session = std::make_unique<Session>();
    QVERIFY(Morvenland);
}

void TestLegendRows::cleanup()
{
    m_session.reset();
    m_messages.reset();
}

TPictView *TestLegendRows::openFixture(Kind kind, const QByteArray &legend)
{
    const QString key = QStringLiteral("771");
    m_session->writeFigure(key, false, legend, figureText(QStringLiteral("Abb. CD.7.7.1"), 30));
    if (!writeImage(m_session->programDir() + QStringLiteral("data/tifs/abb771.tif"), kind))
        return nullptr;
    // Keys go to the active window (on X11 the test activates it itself).
    Morvenland->activateWindow();
    if (!QTest::qWaitForWindowActive(Morvenland))
        return nullptr;
    TPictView *view = TPictView::open(Morvenland, key);
    view->TabPages->setCurrentWidget(view->Tab1);
    // The boundary of the test data is a filled square over the figure:
    // switched off, so that the figure shows.
    view->cbGren->setChecked(false);
    view->cbGrenMouseUp();
    // The mouse away from the legend, where an earlier test may have left it.
    QTest::mouseMove(view->Tab1, QPoint(view->Tab1->width() - 2, view->Tab1->height() - 2));
    QCoreApplication::processEvents();
    return view;
}

// The fixture with roads, rivers and places over the figure, so that layers
// above it show, its classes counted; null if it did not open.
TPictView *TestLegendRows::openUnderOverlays(Kind kind)
{
    TPictView *view = openFixture(kind);
    if (!view || !QTest::qWaitFor([view] { return bool(view->legendRows()->statistics()); }))
        return nullptr;
    for (OverlayCheckBox *box : {view->cbStra, view->cbFlue, view->cbOrte})
        if (!box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    view->Map->redraw();
    return view;
}

// Rows: the text beside each legend row (area over share), its tooltip, and
// the last line.
void TestLegendRows::counting_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("rowTexts");
    QTest::addColumn<QStringList>("toolTips");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QList<qint64>>("cells");
    const QStringList withArea{QStringLiteral("806,4 km²\n46,7 %"), QStringLiteral("576,0 km²\n33,3 %"),
                               QStringLiteral("345,6 km²\n20,0 %"), QStringLiteral("0,0 km²\n0,0 %")};
    const QStringList tipsWithArea{
        QStringLiteral("Acker\nFläche: 806,4 km²\nAnteil: 46,7 %\nZellen: 70"),
        QStringLiteral("Grünland\nFläche: 576,0 km²\nAnteil: 33,3 %\nZellen: 50"),
        QStringLiteral("Wasser\nFläche: 345,6 km²\nAnteil: 20,0 %\nZellen: 30"),
        QStringLiteral("Moor\nFläche: 0,0 km²\nAnteil: 0,0 %\nZellen: 0")};
    const QString totalWithArea = QStringLiteral("Summe: 1.728,0 km², 150 Zellen\nOhne Klasse: 50 Zellen (576,0 km²)");
    const QList<qint64> cells{70, 50, 30, 0};
    QTest::newRow("colour table, no data") << int(Kind::PalettedNoData) << withArea << tipsWithArea << totalWithArea
                                           << cells;
    QTest::newRow("colour table, other colour") << int(Kind::Paletted) << withArea << tipsWithArea << totalWithArea
                                                << cells;
    QTest::newRow("RGB") << int(Kind::Rgb) << withArea << tipsWithArea << totalWithArea << cells;
    const QString note = QStringLiteral("Abbildung ohne Georeferenz: nur Anteile");
    QTest::newRow("no georeference")
        << int(Kind::PalettedWithoutGeoreference)
        << QStringList{QStringLiteral("46,7 %"), QStringLiteral("33,3 %"), QStringLiteral("20,0 %"), QStringLiteral("0,0 %")}
        << QStringList{QStringLiteral("Acker\nAnteil: 46,7 %\nZellen: 70\n") + note,
                       QStringLiteral("Grünland\nAnteil: 33,3 %\nZellen: 50\n") + note,
                       QStringLiteral("Wasser\nAnteil: 20,0 %\nZellen: 30\n") + note,
                       QStringLiteral("Moor\nAnteil: 0,0 %\nZellen: 0\n") + note}
        << QStringLiteral("Summe: 150 Zellen\nOhne Klasse: 50 Zellen\n") + note << cells;
}

void TestLegendRows::counting()
{
    QFETCH(int, kind);
    QFETCH(QStringList, rowTexts);
    QFETCH(QStringList, toolTips);
    QFETCH(QString, total);
    QFETCH(QList<qint64>, cells);
    TPictView *view = openFixture(Kind(kind));
    QVERIFY(view);
    QTRY_VERIFY(view->legendRows()->statistics());
    const ClassStatistics &s = *view->legendRows()->statistics();
    QCOMPARE(s.rows.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(s.rows.at(i).cells, cells.at(i));
        auto *stat = view->Tab1->findChild<QLabel *>(QStringLiteral("legstat%1").arg(i + 1));
        QVERIFY(stat && stat->isVisible());
        QCOMPARE(stat->text(), rowTexts.at(i));
        // On the row, within the page: the form is not widened.
        QVERIFY(stat->geometry().right() < view->Tab1->width());
        QVERIFY(qAbs(stat->y() - view->legtxt[size_t(i)]->y()) <= 2);
        // The row's tooltip, where the mouse meets the row.
        QPoint where;
        QWidget *row = rowAt(view, i, &where);
        QVERIFY(row);
        QCOMPARE(row->toolTip(), toolTips.at(i));
    }
    QVERIFY(!view->Tab1->findChild<QLabel *>(QStringLiteral("legstat5"))->isVisible());
    auto *last = view->Tab1->findChild<QLabel *>(QStringLiteral("legsumme"));
    QVERIFY(last && last->isVisible());
    QCOMPARE(last->text(), total);
    // Below the last shown row.
    QVERIFY(last->y() >= view->legtxt[3]->geometry().bottom());
    QCOMPARE(m_messages->texts(), QStringList());
}

// An image whose colours match no legend row: every row counts nothing,
// pointing at a row leaves the map as it is, and no message comes.
void TestLegendRows::counting_imageOfNoLegendColour()
{
    TPictView *view = openFixture(Kind::Paletted, "1 9 9 9 Nichts\r\n2 8 8 8 Auch nichts\r\n");
    QVERIFY(view);
    QTRY_VERIFY(view->legendRows()->statistics());
    const ClassStatistics &s = *view->legendRows()->statistics();
    QCOMPARE(s.rows.at(0).cells, 0);
    QCOMPARE(s.rows.at(1).cells, 0);
    QCOMPARE(s.outside, qint64(kCols * kRows));
    QCOMPARE(view->Tab1->findChild<QLabel *>(QStringLiteral("legstat1"))->text(), QStringLiteral("0,0 km²\n0,0 %"));
    view->Map->redraw();
    const QImage before = view->Map->picture();
    QPoint where;
    QWidget *row = rowAt(view, 0, &where);
    QTest::mouseMove(row, where);
    QTRY_VERIFY(qobject_cast<LegendRow *>(row) && qobject_cast<LegendRow *>(row)->isPointed());
    QCOMPARE(view->legendRows()->litRow(), -1);
    QCOMPARE(view->Map->picture(), before);
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestLegendRows::copy_fromContextMenu()
{
    TPictView *view = openFixture(Kind::PalettedNoData);
    QVERIFY(view);
    QTRY_VERIFY(view->legendRows()->statistics());
    QApplication::clipboard()->setText(QStringLiteral("vorher"));
    QVERIFY(chooseFromContextMenu(view, 1, QStringLiteral("Klassenstatistik kopieren")));
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("Klasse\tFläche (km²)\tAnteil (%)\tZellen\r\n"
                            "Acker\t806,400\t46,67\t70\r\n"
                            "Grünland\t576,000\t33,33\t50\r\n"
                            "Wasser\t345,600\t20,00\t30\r\n"
                            "Moor\t0,000\t0,00\t0\r\n"
                            "Summe\t1.728,000\t100,00\t150\r\n"
                            "Ohne Klasse\t576,000\t\t50\r\n"));
}

void TestLegendRows::lightUp_pointingAndFocus()
{
    TPictView *view = openFixture(Kind::PalettedNoData);
    QVERIFY(view);
    QTRY_VERIFY(view->legendRows()->statistics());
    view->Map->redraw();
    const QImage plain = view->Map->picture();
    QVERIFY(countColour(plain, kA) > 100);

    // Pointing at the row of B: B keeps its colour, A and C fade.
    QPoint where;
    QWidget *row = rowAt(view, 1, &where);
    QVERIFY(row);
    QTest::mouseMove(row, where);
    QTRY_COMPARE(view->legendRows()->litRow(), 1);
    QByteArray why;
    const QImage lit = view->Map->picture();
    QVERIFY2(allBecame(plain, lit, kB, kB, &why), why);
    QVERIFY2(allBecame(plain, lit, kA, faded(kA), &why), why);
    QVERIFY2(allBecame(plain, lit, kC, faded(kC), &why), why);

    // Leaving the row restores the map at once.
    QTest::mouseMove(view->Tab1, QPoint(view->Tab1->width() - 2, view->Tab1->height() - 2));
    QTRY_COMPARE(view->legendRows()->litRow(), -1);
    QCOMPARE(view->Map->picture(), plain);

    // With the keyboard: a click gives the row of A the focus, Down moves
    // it on to C's row below B's; the pointer is elsewhere.
    row = rowAt(view, 0, &where);
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, where);
    QTest::mouseMove(view->Tab1, QPoint(view->Tab1->width() - 2, view->Tab1->height() - 2));
    QTRY_COMPARE(view->legendRows()->litRow(), 0);
    QVERIFY2(allBecame(plain, view->Map->picture(), kA, kA, &why), why);
    QTRY_VERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("legzeile3"));
    QCOMPARE(view->legendRows()->litRow(), 2);
    QVERIFY2(allBecame(plain, view->Map->picture(), kC, kC, &why), why);
    QVERIFY2(allBecame(plain, view->Map->picture(), kB, faded(kB), &why), why);
    // The focus leaves the legend: the map is plain again.
    view->Map->setFocus(Qt::TabFocusReason);
    QCOMPARE(view->legendRows()->litRow(), -1);
    QCOMPARE(view->Map->picture(), plain);
}

void TestLegendRows::hide_swatchSpaceAndShowAll()
{
    TPictView *view = openFixture(Kind::Rgb);
    QVERIFY(view);
    QTRY_VERIFY(view->legendRows()->statistics());
    view->Map->redraw();
    const QImage plain = view->Map->picture();
    QByteArray why;

    // A click on A's swatch hides A: its pixels turn to the white under the
    // figure; the row is marked.
    QPoint where;
    QWidget *swatch = swatchAt(view, 0, &where);
    QVERIFY(swatch);
    QTest::mouseClick(swatch, Qt::LeftButton, Qt::NoModifier, where);
    QTest::mouseMove(view->Tab1, QPoint(view->Tab1->width() - 2, view->Tab1->height() - 2));
    QTRY_COMPARE(view->legendRows()->litRow(), -1);
    QVERIFY(view->legendRows()->isHidden(0));
    QVERIFY(view->Shape[0]->isStruck());
    QVERIFY(!view->Shape[1]->isStruck());
    QVERIFY2(allBecame(plain, view->Map->picture(), kA, qRgb(255, 255, 255), &why), why);
    QVERIFY2(allBecame(plain, view->Map->picture(), kB, kB, &why), why);

    // Space on the focused row of C hides C too (the click gave A's row the
    // focus; Down twice reaches C).
    QTRY_COMPARE(QApplication::focusWidget(), rowAt(view, 0, &where));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(view->legendRows()->isHidden(2));
    view->Map->setFocus(Qt::TabFocusReason);
    QVERIFY2(allBecame(plain, view->Map->picture(), kC, qRgb(255, 255, 255), &why), why);

    // The class under the cursor is named hidden.
    const QPointF onA = view->Map->mapPointToPixel(kRegionLeft + 3.5 * 2400, kRegionBottom + 3.5 * 4800);
    QTest::mouseMove(view->Map, onA.toPoint());
    QTRY_VERIFY2(view->cursorText().endsWith(QStringLiteral("Acker (ausgeblendet)")), qPrintable(view->cursorText()));
    const QPointF onB = view->Map->mapPointToPixel(kRegionLeft + 9.5 * 2400, kRegionBottom + 3.5 * 4800);
    QTest::mouseMove(view->Map, onB.toPoint());
    QTRY_VERIFY2(view->cursorText().endsWith(QStringLiteral("Grünland")), qPrintable(view->cursorText()));

    // Zooming in keeps the choice: no pixel of A or C, B still there.
    QTest::keyClick(view->Map, Qt::Key_Plus);
    const QImage zoomed = view->Map->picture();
    QCOMPARE(countColour(zoomed, kA), 0);
    QCOMPARE(countColour(zoomed, kC), 0);
    QVERIFY(countColour(zoomed, kB) > 100);
    view->fExtClick();
    view->Map->redraw();

    // "Alle Klassen zeigen" brings every class back.
    QVERIFY(chooseFromContextMenu(view, 3, QStringLiteral("Alle Klassen zeigen")));
    QVERIFY(!view->legendRows()->isHidden(0) && !view->legendRows()->isHidden(2));
    QVERIFY(!view->Shape[0]->isStruck());
    QTest::mouseMove(view->Tab1, QPoint(view->Tab1->width() - 2, view->Tab1->height() - 2));
    view->Map->setFocus(Qt::TabFocusReason);
    view->Map->redraw();
    QCOMPARE(view->Map->picture(), plain);
}

// A hidden class is gone from the printed window and from the exported map
// sheet, and back once every class is shown again.
void TestLegendRows::hide_onPaperAndInExport_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("colour table") << int(Kind::PalettedNoData);
    QTest::newRow("RGB") << int(Kind::Rgb);
}

void TestLegendRows::hide_onPaperAndInExport()
{
    QFETCH(int, kind);
    TPictView *view = openFixture(Kind(kind));
    QVERIFY(view);
    QTRY_VERIFY(view->legendRows()->statistics());
    QVERIFY(m_out.isValid());

    // Every print goes to one file (the print dialog keeps the name it was
    // first given); its second page, the window, is looked at after each.
    const QString pdf = m_out.filePath(QStringLiteral("karte.pdf"));
    auto printed = [&](const QString &name) {
        QFile::remove(pdf);
        view->printer()->setOutputFormat(QPrinter::PdfFormat);
        view->printer()->setOutputFileName(pdf);
        answerNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
        QTest::mouseClick(view->ToolBar->widgetForAction(view->PrintBtn), Qt::LeftButton);
        return renderPdfPage(pdf, 2, m_out.filePath(name));
    };
    auto exported = [&](const QString &name) {
        const QString png = m_out.filePath(name + QStringLiteral(".png"));
        if (!MapSheetWriter::write(MapSheet::ofWindow(*view), png, MapSheetWriter::Format::Png, 150))
            return QImage();
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    };

    const QImage paperBefore = printed(QStringLiteral("vorher"));
    const QImage sheetBefore = exported(QStringLiteral("vorher"));
    QVERIFY(!paperBefore.isNull() && !sheetBefore.isNull());
    QVERIFY(countColour(paperBefore, kA, 2) > 50);
    QVERIFY(countColour(sheetBefore, kA) > 50);

    QPoint where;
    QWidget *swatch = swatchAt(view, 0, &where);
    QTest::mouseClick(swatch, Qt::LeftButton, Qt::NoModifier, where);
    QTest::mouseMove(view->Tab1, QPoint(view->Tab1->width() - 2, view->Tab1->height() - 2));
    view->Map->setFocus(Qt::TabFocusReason);
    QVERIFY(view->legendRows()->isHidden(0));
    QCOMPARE(view->legendRows()->litRow(), -1);

    const QImage paper = printed(QStringLiteral("ohne"));
    const QImage sheet = exported(QStringLiteral("ohne"));
    // On paper the legend tab shows A's swatch struck through, paled: only
    // the map could show A's colour, and it does not.
    QCOMPARE(countColour(paper, kA, 2), 0);
    QVERIFY(countColour(paper, kB, 2) > 50);
    // The sheet's legend swatch of A is paled too; the map shows no A.
    QCOMPARE(countColour(sheet, kA), 0);
    QVERIFY(countColour(sheet, kB) > 50);

    QVERIFY(chooseFromContextMenu(view, 0, QStringLiteral("Alle Klassen zeigen")));
    QTest::mouseMove(view->Tab1, QPoint(view->Tab1->width() - 2, view->Tab1->height() - 2));
    view->Map->setFocus(Qt::TabFocusReason);
    QVERIFY(countColour(printed(QStringLiteral("wieder")), kA, 2) > 50);
    QVERIFY(countColour(exported(QStringLiteral("wieder")), kA) > 50);
}


void TestLegendRows::patchedFrames_asDrawnAnew_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("colour table") << int(Kind::PalettedNoData);
    QTest::newRow("RGB") << int(Kind::Rgb);
    QTest::newRow("true colour") << int(Kind::RgbPhoto);
}

// Lighting classes up and hiding them, one after another, before and after
// a zoom: every frame the map shows is the one it draws anew for the same
// classes. A classified figure's changes are prepared a moment after each
// new view: once ready, no change draws any layer. A true-colour figure,
// drawn smoothly, is not prepared: its first change in a view draws the
// layers above it, and it is drawn again each time.
void TestLegendRows::patchedFrames_asDrawnAnew()
{
    QFETCH(int, kind);
    TPictView *view = openUnderOverlays(Kind(kind));
    QVERIFY(view);
    TMap *map = view->Map;
    MapLayer *figure = figureOf(map);
    QVERIFY(figure);
    const int layersAboveFigure = [&] {
        int n = 0;
        for (int i = 0; i < map->Layers()->Count() - 1; ++i)
            n += map->Layers()->at(i)->visible() ? 1 : 0;
        return n;
    }();
    QVERIFY(layersAboveFigure > 0);
    QCOMPARE(figure->state().raster->classified, kind != int(Kind::RgbPhoto));
    const qint64 figureDrawings = kind == int(Kind::RgbPhoto) ? 1 : 0;
    const bool prepares = kind != int(Kind::RgbPhoto);
    // The time a person takes to reach the legend.
    auto reachLegend = [&]() {
        if (prepares)
            QTRY_VERIFY(map->classChangesPrepared());
        else
            QVERIFY(!map->classChangesPrepared());
    };
    const qint64 firstDrawings = prepares ? 0 : layersAboveFigure;
    reachLegend();

    struct Shown
    {
        QImage frame;
        mapctl::ClassColours colours;
    };
    std::vector<Shown> shown;
    // Frames made by each step (a row left and the next one pointed at are
    // two), and the layer pictures drawn for them beyond the figure's.
    int frames = 0;
    connect(map, &TMap::OnAfterLayerDraw, this, [&frames](QObject *, qint16 index, qintptr) { frames += index == 0; });
    QList<int> framesOf;
    QList<qint64> drawings;
    auto step = [&](const std::function<void()> &act) {
        const quint64 before = mapctl::LayerRenderer::renderCount();
        frames = 0;
        act();
        framesOf.append(frames);
        drawings.append(qint64(mapctl::LayerRenderer::renderCount() - before) - frames * figureDrawings);
        shown.push_back(Shown{map->picture(), figure->classColours()});
    };
    auto pointAt = [&](int row) {
        QPoint where;
        QWidget *target = rowAt(view, row, &where);
        QTest::mouseMove(target, where);
        QTRY_COMPARE(view->legendRows()->litRow(), row);
    };
    auto clickSwatch = [&](int row) {
        QPoint where;
        QWidget *target = swatchAt(view, row, &where);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, where);
        QVERIFY(view->legendRows()->isHidden(row));
    };
    // Every frame shown against the frame drawn anew, then the figure shown
    // as the legend last asked for.
    auto compareAll = [&]() {
        QVERIFY(!shown.empty());
        const mapctl::ClassColours last = shown.back().colours;
        figure->setVisible(false);
        const QImage overlays = drawnAnew(map, last);
        figure->setVisible(true);
        for (std::size_t k = 0; k < shown.size(); ++k) {
            QByteArray why;
            QVERIFY2(sameFrame(shown[k].frame, drawnAnew(map, shown[k].colours), overlays, &why),
                     QByteArray("frame " + QByteArray::number(qulonglong(k + 1)) + ": " + why).constData());
        }
        QVERIFY(figure->classColours() == last);
        shown.clear();
    };

    // The whole figure: B lit up, then A, then C hidden by its swatch and
    // shown again with Space on its row, which has the focus.
    step([&] { pointAt(1); });
    step([&] { pointAt(0); });
    step([&] { clickSwatch(2); });
    step([&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(!view->legendRows()->isHidden(2));
    });
    // Prepared, no change draws a layer; else the first change keeps the
    // layers above the figure, and the next ones draw no layer but the
    // figure when it is smooth.
    QVERIFY2(!framesOf.contains(0), qPrintable(QDebug::toString(framesOf)));
    QCOMPARE(drawings, (QList<qint64>{firstDrawings, 0, 0, 0}));
    compareAll();

    // Zoomed in: B lit up, A hidden, C pointed at.
    QTest::keyClick(map, Qt::Key_Plus);
    reachLegend();
    framesOf.clear();
    drawings.clear();
    step([&] { pointAt(1); });
    step([&] { clickSwatch(0); });
    step([&] { pointAt(2); });
    QVERIFY2(!framesOf.contains(0), qPrintable(QDebug::toString(framesOf)));
    QCOMPARE(drawings, (QList<qint64>{firstDrawings, 0, 0}));
    compareAll();
}

// What the map prepares for a view serves that view only: a row pointed at
// right after the view changed (before the new view is prepared), after a
// view change while the one before was being prepared, and once the new
// view is prepared, each shows the frame drawn anew; the last draws no layer.
void TestLegendRows::preparedChanges_followTheView()
{
    TPictView *view = openUnderOverlays(Kind::PalettedNoData);
    QVERIFY(view);
    TMap *map = view->Map;
    MapLayer *figure = figureOf(map);
    QVERIFY(figure);
    QTRY_VERIFY(map->classChangesPrepared());

    auto pointAt = [&](int row) {
        QPoint where;
        QWidget *target = rowAt(view, row, &where);
        QTest::mouseMove(target, where);
        QTRY_COMPARE(view->legendRows()->litRow(), row);
    };
    auto leaveLegend = [&]() {
        QTest::mouseMove(view->Tab1, QPoint(view->Tab1->width() - 2, view->Tab1->height() - 2));
        QTRY_COMPARE(view->legendRows()->litRow(), -1);
    };
    // The frame shown against the frame drawn anew for the same classes.
    auto asDrawnAnew = [&](const QByteArray &what) {
        const QImage shown = map->picture();
        const mapctl::ClassColours colours = figure->classColours();
        figure->setVisible(false);
        const QImage overlays = drawnAnew(map, colours);
        figure->setVisible(true);
        QByteArray why;
        const bool same = sameFrame(shown, drawnAnew(map, colours), overlays, &why);
        map->redraw();
        return same ? QByteArray() : what + ": " + why;
    };

    // Zoomed in and lit up once prepared: what was prepared is taken over.
    QTest::keyClick(map, Qt::Key_Plus);
    QTRY_VERIFY(map->classChangesPrepared());
    pointAt(0);
    leaveLegend();

    // The view moves (the arrow keys pan) and a row is pointed at before
    // the new view is prepared: what was prepared is of the view before.
    QTest::keyClick(map, Qt::Key_Left);
    pointAt(1);
    QByteArray failed = asDrawnAnew("right after a pan");
    QVERIFY2(failed.isEmpty(), failed.constData());
    leaveLegend();

    // Zoomed in, the preparation under way (or done) when the view changes
    // again: the second view is prepared anew.
    QTest::keyClick(map, Qt::Key_Plus);
    QTest::qWait(80);
    QTest::keyClick(map, Qt::Key_Right);
    QTRY_VERIFY(map->classChangesPrepared());
    const quint64 before = mapctl::LayerRenderer::renderCount();
    pointAt(2);
    QCOMPARE(mapctl::LayerRenderer::renderCount(), before);
    failed = asDrawnAnew("prepared after two view changes");
    QVERIFY2(failed.isEmpty(), failed.constData());

    // In a new view a row lit up and the pointer gone from the legend: the
    // plain map again, pixel for pixel the frame shown before, and no layer
    // drawn for either change.
    leaveLegend();
    QTest::keyClick(map, Qt::Key_Left);
    QTRY_VERIFY(map->classChangesPrepared());
    const QImage plain = map->picture().copy();
    const quint64 beforeRows = mapctl::LayerRenderer::renderCount();
    pointAt(1);
    QTRY_VERIFY(map->picture() != plain);
    leaveLegend();
    QTRY_VERIFY(map->picture() == plain);
    QCOMPARE(mapctl::LayerRenderer::renderCount(), beforeRows);
}

QTEST_MAIN(TestLegendRows)
#include "test_legendrows.moc"
