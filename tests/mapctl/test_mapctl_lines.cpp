// The line painters against the geometry they draw, and the coverage mask
// they draw into.

#include "CoverageMask.h"
#include "ThickLinePainter.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace mapctl;

namespace {

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0.0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF e = p - (a + t * d);
    return std::sqrt(e.x() * e.x() + e.y() * e.y());
}

// How much of pixel (x, y) lies within `radius` of the line, from 16 x 16
// samples.
double exactCoverage(const std::vector<QPointF> &line, bool closed, double radius, int x, int y)
{
    int inside = 0;
    for (int sy = 0; sy < 16; ++sy) {
        for (int sx = 0; sx < 16; ++sx) {
            const QPointF p(x + (sx + 0.5) / 16, y + (sy + 0.5) / 16);
            double d = line.size() == 1 ? distanceToSegment(p, line[0], line[0]) : 1e9;
            for (std::size_t i = 1; i < line.size(); ++i)
                d = std::min(d, distanceToSegment(p, line[i - 1], line[i]));
            if (closed)
                d = std::min(d, distanceToSegment(p, line.back(), line.front()));
            inside += d <= radius;
        }
    }
    return inside / 256.0;
}

} // namespace

class TestMapctlLines : public QObject
{
    Q_OBJECT

private slots:
    void wideLineCoversItsShape_data();
    void wideLineCoversItsShape();
    void maskStartsEmptyAfterAnother();
    void maskPaintsOnlyWhereCoveredWithinTheArea();
    void maskLaysItsColourOverThePicture();
};

void TestMapctlLines::wideLineCoversItsShape_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<std::vector<QPointF>>("line");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<double>("tolerance"); // largest coverage off at one pixel
    const std::vector<QPointF> level{{4.3, 20.6}, {59.2, 23.1}};
    const std::vector<QPointF> steep{{30.7, 3.2}, {24.1, 60.4}};
    // Turns of 150 and 120 degrees and a reversal: the joins need their dots.
    const std::vector<QPointF> zigzag{{6.2, 50.5}, {16.7, 12.3}, {27.4, 50.1}, {40.9, 30.8}, {60.3, 31.4}, {44.6, 31.0}};
    const std::vector<QPointF> ring{{10.5, 10.5}, {52.2, 14.8}, {48.6, 53.3}, {12.9, 47.1}};
    const std::vector<QPointF> point{{31.37, 29.81}};
    // Two pixels: a line one logical pixel wide at device pixel ratio 2.
    // Lines up to 9 pixels wide are drawn as strips cut along the pixel
    // columns (or rows), which meet without a seam where the line bends a
    // little; where it turns sharply, a dot fills the join, and beside it a
    // sliver of the strip's corner stays uncovered on lines wider than 4.
    for (double width : {2.0, 3.0, 6.0, 9.0, 12.0}) {
        const QByteArray w = QByteArray::number(width);
        const double joins = width > 4.0 && width <= 9.0 ? 0.65 : 0.3;
        QTest::newRow("level " + w) << width << level << false << 0.3;
        QTest::newRow("steep " + w) << width << steep << false << 0.3;
        QTest::newRow("zigzag " + w) << width << zigzag << false << joins;
        QTest::newRow("ring " + w) << width << ring << true << 0.3;
        QTest::newRow("point " + w) << width << point << false << 0.3;
    }
}

void TestMapctlLines::wideLineCoversItsShape()
{
    // Each pixel is covered about as much as the line with round ends and
    // joins covers it: no gaps at the joins, no dots out of place, the
    // line as wide as asked.
    QFETCH(double, width);
    QFETCH(std::vector<QPointF>, line);
    QFETCH(bool, closed);
    QFETCH(double, tolerance);
    CoverageMask mask(64, 64);
    ThickLinePainter painter(mask, width);
    painter.polyline(line.data(), int(line.size()), closed);

    double worst = 0.0, drawnArea = 0.0, exactArea = 0.0;
    QPoint worstAt;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const double drawn = mask.bits()[y * 64 + x] / 255.0;
            const double exact = exactCoverage(line, closed, width / 2, x, y);
            drawnArea += drawn;
            exactArea += exact;
            if (std::abs(drawn - exact) > worst) {
                worst = std::abs(drawn - exact);
                worstAt = QPoint(x, y);
            }
            if (drawn > 0.0)
                QVERIFY2(mask.covered().contains(x, y), "a covered pixel outside the covered rectangle");
        }
    }
    QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("%1 off at %2,%3").arg(worst).arg(worstAt.x()).arg(worstAt.y())));
    QVERIFY2(std::abs(drawnArea - exactArea) <= std::max(0.5, 0.04 * exactArea),
             qPrintable(QStringLiteral("area %1, expected %2").arg(drawnArea).arg(exactArea)));
}

void TestMapctlLines::maskStartsEmptyAfterAnother()
{
    // A mask's memory serves the next one: whatever was covered, painted or
    // not, the next mask starts with nothing covered.
    {
        CoverageMask first(50, 40);
        first.cover(3, 4, 200);
        ThickLinePainter(first, 4.0).polyline(std::vector<QPointF>{{0, 0}, {49, 39}}.data(), 2);
        ThickLinePainter(first, 2.0).segment(QPointF(45, 5), QPointF(45, 5));
        QImage picture(50, 40, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        first.paintAndClear(picture, qRgb(0, 0, 255), QRect(0, 0, 20, 20));
        QVERIFY(!first.covered().isEmpty());
    }
    CoverageMask second(37, 61);
    QVERIFY(second.covered().isEmpty());
    QVERIFY(std::all_of(second.bits(), second.bits() + 37 * 61, [](uchar c) { return c == 0; }));
}

void TestMapctlLines::maskPaintsOnlyWhereCoveredWithinTheArea()
{
    CoverageMask mask(40, 30);
    mask.cover(5, 5, 255);
    mask.cover(30, 20, 128);
    mask.cover(35, 25, 255);
    QCOMPARE(mask.covered(), QRect(QPoint(5, 5), QPoint(35, 25)));
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    mask.paintAndClear(picture, qRgb(255, 0, 0), QRect(0, 0, 32, 30));
    QCOMPARE(picture.pixel(5, 5), qRgb(255, 0, 0));
    const QRgb half = picture.pixel(30, 20); // half red over white
    QVERIFY(qRed(half) == 255 && std::abs(qGreen(half) - 127) <= 1 && std::abs(qBlue(half) - 127) <= 1);
    QCOMPARE(picture.pixel(35, 25), qRgb(255, 255, 255)); // outside the area: left as it is
    int changed = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            changed += picture.pixel(x, y) != qRgb(255, 255, 255);
    QCOMPARE(changed, 2);
    // What lay outside the area is still covered.
    QCOMPARE(mask.bits()[25 * 40 + 35], uchar(255));
    QCOMPARE(mask.bits()[5 * 40 + 5], uchar(0));
    mask.paintAndClear(picture, qRgb(0, 0, 255), QRect(0, 0, 40, 30));
    QCOMPARE(picture.pixel(35, 25), qRgb(0, 0, 255));
    QVERIFY(mask.covered().isEmpty());
}

void TestMapctlLines::maskLaysItsColourOverThePicture()
{
    // Every coverage, in a half transparent colour, over pixels of every
    // kind (opaque, half transparent, empty): the colour times the coverage
    // over what lies below, premultiplied, within rounding.
    const QRgb colour = qRgba(200, 40, 90, 180);
    const QRgb below[] = {qRgb(10, 220, 130), qPremultiply(qRgba(255, 128, 0, 128)), 0u};
    for (QRgb under : below) {
        CoverageMask mask(259, 1); // not a multiple of the pixels done at once
        for (int x = 0; x < 256; ++x)
            mask.cover(x + 2, 0, unsigned(x));
        QImage picture(259, 1, QImage::Format_ARGB32_Premultiplied);
        picture.fill(under);
        mask.paint(picture, colour, picture.rect());
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(0));
        QCOMPARE(row[0], under);
        QCOMPARE(row[1], under);
        for (int a = 0; a < 256; ++a) {
            const double s = qAlpha(colour) / 255.0 * a / 255.0; // the colour's share
            auto channel = [&](int c, int u) { return c * s + u * (1.0 - s); };
            const QRgb got = row[a + 2];
            const double expected[] = {channel(qRed(colour), qRed(under)), channel(qGreen(colour), qGreen(under)),
                                       channel(qBlue(colour), qBlue(under)), channel(255, qAlpha(under))};
            const int actual[] = {qRed(got), qGreen(got), qBlue(got), qAlpha(got)};
            for (int c = 0; c < 4; ++c)
                QVERIFY2(std::abs(actual[c] - expected[c]) <= 1.5,
                         qPrintable(QStringLiteral("coverage %1, channel %2: %3, expected %4")
                                        .arg(a).arg(c).arg(actual[c]).arg(expected[c])));
        }
    }
}

QTEST_MAIN(TestMapctlLines)
#include "test_mapctl_lines.moc"
