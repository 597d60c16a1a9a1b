// Broken, truncated and hostile data files: the layer stays empty, the map
// reports one German error naming the file, nothing crashes or hangs, and
// memory stays bounded.

#include "DataCache.h"
#include "ImageLayer.h"
#include "MapFixtures.h"
#include "ShapeLayer.h"
#include "TMap.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

using namespace fixtures;

namespace {

// The figure is a high-water mark that never falls, so a difference of two calls gives how far the
// peak rose in between, even when the memory was freed again. On Linux it is in kilobytes.
long peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Sets the width and height tags of a little-endian classic TIFF.
bool patchTiffSize(const QString &path, quint32 width, quint32 height)
{
    const QByteArray bytes = readFile(path);
    // The first directory's offset sits in bytes 4 to 7, so shorter files are turned away before
    // it is read. The mark "II" means little-endian, the only order the two readers below handle.
    if (bytes.size() < 8 || bytes.left(2) != "II")
        return false;
    // The casts to uchar matter where char is signed: a byte 0x86 would otherwise widen to
    // 0xffffff86 and spoil the upper bits.
    auto u16 = [&](int at) { return quint32(uchar(bytes[at])) | quint32(uchar(bytes[at + 1])) << 8; };
    auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    const int ifd = int(u32(4));
    const int count = int(u16(ifd));
    for (int i = 0; i < count; ++i) {
        // A directory is a 2-byte entry count followed by entries of 12 bytes: tag at 0, type at
        // 2, value count at 4, value at 8. The third entry (i = 2) thus starts at ifd + 26.
        const int entry = ifd + 2 + 12 * i;
        const quint32 tag = u16(entry);
        const quint32 type = u16(entry + 2);
        // Tag 256 is the image width and 257 its height; other entries keep their bytes.
        if (tag != 256 && tag != 257)
            continue;
        const quint32 value = tag == 256 ? width : height;
        // Type 3 is a 16-bit SHORT, which fills the first two bytes of the 4-byte value field.
        // 30000 is 0x7530 and becomes 30 75 00 00.
        QByteArray v = type == 3 ? QByteArray(le32(value).left(2) + QByteArray(2, '\0')) : le32(value);
        // 100000 is 0x186a0; cut to 16 bits it would read as 34464. The type is therefore changed
        // to 4 and all four bytes are written. The explicit length 2 keeps the zero byte of the
        // type.
        if (type == 3 && value > 0xffff) {
            // Make it a LONG.
            if (!patchFile(path, entry + 2, QByteArray("\x04\x00", 2)))
                return false;
            v = le32(value);
        }
        if (!patchFile(path, entry + 8, v))
            return false;
    }
    return true;
}

} // namespace

// Each test writes intact files, damages them and lets a fresh TMap load them, then checks the
// layer's errorText() and the loadError signals the map raised.
class TestMapctlBadFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void brokenShapefile_data();
    void brokenShapefile();
    void brokenImage_data();
    void brokenImage();
    void errorReportedOncePerFile();
    void fixedFileIsReadAgain();
    // Qt Test runs the slots in the order declared here, so a new test that reads broken files
    // belongs above this one to be counted.
    void memoryStaysBounded();

private:
    QString validShapefile(const QString &name);
    // Shared by all tests, so each needs file names of its own.
    QTemporaryDir m_dir;
    long m_startKb = 0;
};

void TestMapctlBadFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Taken before any test file is written, so that what Qt and the libraries used at startup is
    // not counted.
    m_startKb = peakMemoryKb();
}

// Returns the path without extension, to which callers add ".shp", ".shx" or ".dbf", or an empty
// string when writing failed.
QString TestMapctlBadFiles::validShapefile(const QString &name)
{
    const QString base = m_dir.filePath(name);
    std::vector<Feature> features;
    for (int i = 0; i < 20; ++i) {
        Feature f;
        // Line i runs from x = 10i to 10i + 9 and from y = 0 to 100. All records have three points
        // and so the same length.
        f.parts = {{QPointF(i * 10.0, 0.0), QPointF(i * 10.0 + 5.0, 50.0), QPointF(i * 10.0 + 9.0, 100.0)}};
        f.values = {QStringLiteral("Strecke %1").arg(i)};
        features.push_back(f);
    }
    if (!writeShapefile(base, Geometry::Line, {QStringLiteral("NAME")}, features))
        return QString();
    return base;
}

void TestMapctlBadFiles::brokenShapefile_data()
{
    QTest::addColumn<QString>("damage");
    // Left empty where the message need only contain the base name, whichever of the three files
    // it blames.
    QTest::addColumn<QString>("namedFile"); // extension of the file the message names

    QTest::newRow("shp missing") << "shp missing" << "shp";
    QTest::newRow("shx missing") << "shx missing" << "shx";
    QTest::newRow("shp zero bytes") << "shp empty" << "shp";
    QTest::newRow("shx zero bytes") << "shx empty" << "shx";
    QTest::newRow("dbf zero bytes") << "dbf empty" << "dbf";
    QTest::newRow("shp truncated in a record") << "shp truncated" << "shp";
    QTest::newRow("shp truncated in the header") << "shp header cut" << "shp";
    QTest::newRow("shx truncated in an entry") << "shx truncated" << "shx";
    QTest::newRow("shx truncated in the header") << "shx header cut" << "shx";
    QTest::newRow("dbf truncated") << "dbf truncated" << "";
    QTest::newRow("index points past the end") << "offset past end" << "";
    QTest::newRow("record longer than the file") << "record length huge" << "";
    QTest::newRow("shx claims a huge file") << "shx length huge" << "";
    QTest::newRow("dbf claims a huge record count") << "dbf count huge" << "";
    QTest::newRow("shp of random bytes") << "shp garbage" << "";
}

void TestMapctlBadFiles::brokenShapefile()
{
    QFETCH(QString, damage);
    QFETCH(QString, namedFile);
    const QString name = QStringLiteral("broken_") + QString(damage).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString base = validShapefile(name);
    QVERIFY(!base.isEmpty());
    const QString shp = base + ".shp", shx = base + ".shx", dbf = base + ".dbf";
    const qint64 shpSize = QFileInfo(shp).size();

    // The .shp and .shx both start with a 100-byte header, so cuts to 60 and 40 bytes end inside
    // it. Index entries follow, 8 bytes each: offset, then length, big-endian and in 16-bit words.
    // The sixth starts at 100 + 8 * 5 = 140, its length at 144. Byte 24 of the header holds the
    // file length; in the .dbf, byte 4 holds the little-endian record count. The last .shp record
    // ends in three 16-byte points, so 30 bytes less cut into its last two.
    if (damage == "shp missing")
        QVERIFY(QFile::remove(shp));
    else if (damage == "shx missing")
        QVERIFY(QFile::remove(shx));
    else if (damage == "shp empty")
        QVERIFY(truncateFile(shp, 0));
    else if (damage == "shx empty")
        QVERIFY(truncateFile(shx, 0));
    else if (damage == "dbf empty")
        QVERIFY(truncateFile(dbf, 0));
    else if (damage == "shp truncated")
        QVERIFY(truncateFile(shp, shpSize - 30));
    else if (damage == "shp header cut")
        QVERIFY(truncateFile(shp, 60));
    else if (damage == "shx truncated")
        QVERIFY(truncateFile(shx, QFileInfo(shx).size() - 3));
    else if (damage == "shx header cut")
        QVERIFY(truncateFile(shx, 40));
    else if (damage == "dbf truncated")
        QVERIFY(truncateFile(dbf, QFileInfo(dbf).size() / 2));
    else if (damage == "offset past end")
        QVERIFY(patchFile(shx, 100 + 8 * 5, be32(0x3fffffff))); // sixth record, in 16-bit words
    else if (damage == "record length huge")
        QVERIFY(patchFile(shx, 100 + 8 * 5 + 4, be32(0x3fffffff)));
    else if (damage == "shx length huge")
        QVERIFY(patchFile(shx, 24, be32(0x7ffffff0)));
    else if (damage == "dbf count huge")
        QVERIFY(patchFile(dbf, 4, le32(0x7ffffff0)));
    else if (damage == "shp garbage") {
        QFile f(shp);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray junk(4000, '\0');
        // The fixed seed gives the same junk on every run. The top byte is taken because the low
        // bits of such a generator repeat after short periods.
        quint32 x = 12345;
        for (char &c : junk) {
            x = x * 1103515245u + 12345u;
            c = char(x >> 24);
        }
        // The file is flushed and closed when f leaves this block, before the layer reads it.
        f.write(junk);
    }

    TMap map;
    map.resize(200, 150);
    // Must be listening before the layer is added, as the add can already raise the error without
    // a redraw.
    QSignalSpy errors(&map, &TMap::loadError);
    auto *layer = new ShapeLayer;
    layer->setFile(base);
    map.Layers()->add(layer);
    map.redraw();
    // The second redraw must not report the error again; the count below stays at one.
    map.redraw();

    QVERIFY2(!layer->errorText().isEmpty(), qPrintable(damage));
    QVERIFY(layer->Extent().isEmpty());
    QCOMPARE(errors.count(), 1);
    const QString message = errors.at(0).at(0).toString();
    QCOMPARE(message, layer->errorText());
    QVERIFY2(message.contains(QFileInfo(base).fileName()), qPrintable(message));
    if (!namedFile.isEmpty())
        QVERIFY2(message.contains(QFileInfo(base).fileName() + "." + namedFile), qPrintable(message));
    QVERIFY2(message.startsWith("Die Datei „"), qPrintable(message));
    // Nothing of the broken layer is drawn.
    QCOMPARE(map.picture().pixel(100, 75), qRgb(255, 255, 255));
}

void TestMapctlBadFiles::brokenImage_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("expected"); // part of the message

    QTest::newRow("missing") << "missing" << "nicht gefunden";
    QTest::newRow("zero bytes") << "empty" << "ist leer";
    QTest::newRow("truncated") << "truncated" << "beschädigt";
    QTest::newRow("text file") << "text" << "keine lesbare";
    QTest::newRow("claims 100000 x 100000, sparse") << "huge sparse" << "zu groß";
    QTest::newRow("claims 100000 x 100000 in its header") << "huge header" << "zu groß";
    // 900 million pixels are expected to pass the size limit and fail on the missing data, while
    // the ten billion of the rows above are refused for their size.
    QTest::newRow("claims 30000 x 30000 with 64 x 64 of data") << "large header" << "beschädigt";
}

void TestMapctlBadFiles::brokenImage()
{
    QFETCH(QString, damage);
    QFETCH(QString, expected);
    const QString path = m_dir.filePath(QStringLiteral("img_") + QString(damage).replace(' ', '_') + ".tif");

    Raster r;
    r.width = 64;
    r.height = 64;
    r.pixels.assign(64 * 64, 3);
    QVERIFY(writeRaster(path, r));
    // The rows work on the valid 64 x 64 raster just written, except "huge sparse", which writes a
    // new file at the same path.
    if (damage == "missing")
        QVERIFY(QFile::remove(path));
    else if (damage == "empty")
        QVERIFY(truncateFile(path, 0));
    else if (damage == "truncated")
        QVERIFY(truncateFile(path, QFileInfo(path).size() / 3));
    else if (damage == "text") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Dies ist kein Bild.\n");
    } else if (damage == "huge sparse")
        QVERIFY(writeSparseTiff(path, 100000, 100000));
    else if (damage == "huge header")
        QVERIFY(patchTiffSize(path, 100000, 100000));
    else if (damage == "large header")
        QVERIFY(patchTiffSize(path, 30000, 30000));

    TMap map;
    map.resize(200, 150);
    QSignalSpy errors(&map, &TMap::loadError);
    auto *layer = new ImageLayer;
    layer->setFile(path);
    map.Layers()->add(layer);
    map.redraw();

    QVERIFY2(!layer->errorText().isEmpty(), qPrintable(damage));
    QVERIFY(layer->Extent().isEmpty());
    QCOMPARE(errors.count(), 1);
    const QString message = errors.at(0).at(0).toString();
    QVERIFY2(message.contains(QFileInfo(path).fileName()), qPrintable(message));
    QVERIFY2(message.contains(expected), qPrintable(message));
    QCOMPARE(map.picture().pixel(100, 75), qRgb(255, 255, 255));
}

void TestMapctlBadFiles::errorReportedOncePerFile()
{
    const QString base = validShapefile("once");
    QVERIFY(truncateFile(base + ".shp", 0));

    TMap map;
    map.resize(100, 100);
    QSignalSpy errors(&map, &TMap::loadError);
    // Every round uses a new layer object, so a final count of one shows that reports are
    // remembered by file and not by layer.
    for (int i = 0; i < 3; ++i) {
        auto *layer = new ShapeLayer;
        layer->setFile(base);
        map.Layers()->add(layer);
        map.redraw();
        map.Layers()->Remove(0); // as the overview replaces its layer at every paint
    }
    map.redraw();
    QCOMPARE(errors.count(), 1);

    // A second bad file gets its own message; a second map reports on its own.
    const QString other = validShapefile("once_other");
    QVERIFY(QFile::remove(other + ".shx"));
    auto *layer = new ShapeLayer;
    layer->setFile(other);
    map.Layers()->add(layer);
    QCOMPARE(errors.count(), 2);
    QVERIFY(errors.at(1).at(0).toString().contains("once_other.shx"));

    TMap second;
    QSignalSpy secondErrors(&second, &TMap::loadError);
    auto *again = new ShapeLayer;
    again->setFile(base);
    second.Layers()->add(again);
    // The first map has already reported this file; the record of reports is not shared between
    // maps.
    QCOMPARE(secondErrors.count(), 1);
}

void TestMapctlBadFiles::fixedFileIsReadAgain()
{
    const QString base = validShapefile("mended");
    const QByteArray good = readFile(base + ".shp");
    QVERIFY(truncateFile(base + ".shp", 0));

    TMap map;
    QSignalSpy errors(&map, &TMap::loadError);
    auto *layer = new ShapeLayer;
    layer->setFile(base);
    map.Layers()->add(layer);
    QCOMPARE(errors.count(), 1);

    QFile f(base + ".shp");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(good);
    // Here f lives on to the end of the test, so without this call the layer could read the file
    // before the buffered bytes are written.
    f.close();
    // Setting the same path again has to read the file anew and clear the earlier error.
    layer->setFile(base);
    QVERIFY(layer->errorText().isEmpty());
    QVERIFY(!layer->Extent().isEmpty());
    QCOMPARE(errors.count(), 1);

    // Broken again: reported again.
    QVERIFY(truncateFile(base + ".shp", 0));
    layer->setFile(base);
    // The good load in between makes this failure a new one, and setFile() on a layer already in
    // the map raises it without a redraw.
    QCOMPARE(errors.count(), 2);
}

void TestMapctlBadFiles::memoryStaysBounded()
{
    // Runs last: every hostile file above was read by now.
    const long grownKb = peakMemoryKb() - m_startKb;
    // The limit is 400 MB. Reading the 30000 x 30000 image whole, at one byte a pixel, would take
    // about 879,000 kB and fail here.
    QVERIFY2(grownKb < 400 * 1024, qPrintable(QString::number(grownKb) + " kB"));
}

// The test class is declared in a source file, so its moc output has to be included below for the
// slots to be found and the program to link.
QTEST_MAIN(TestMapctlBadFiles)
#include "test_mapctl_badfiles.moc"
