// The bundled Morvenland data set: the generator is run twice into temporary
// folders, and every file the program opens is checked against the program's
// own tables (contents tree, diagram areas, workbench menus and pictures) and
// read with the program's own readers.
#include "BookContents.h"
#include "DataPaths.h"
#include "Fonts.h"
#include "DiagramTable.h"
#include "FigureCatalog.h"
#include "FigureText.h"
#include "LegendFile.h"
#include "RtfReader.h"
#include "Swatch.h"
#include "TPictView.h"
#include "TestSupport.h"
#include "WorkbenchTables.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineF>
#include <QMap>
#include <QTabWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QtEndian>
#include <QtTest>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <map>
#include <memory>
#include <set>

namespace {

// Axis-aligned box in the map coordinates of the layer it was read from. The all-zero default
// doubles as "could not be read": raster() requires maxX > minX and maxY > minY before it compares
// anything with the box.
struct Bounds
{
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// A file that cannot be opened gives an empty array, the same as an empty file. Callers therefore
// have to check size or content before they rely on the bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Shapefiles mix byte orders: file code, lengths and record numbers are big-endian, while shape
// types, counts and coordinates are little-endian. Hence this reader and the two below. None of
// them checks the range, so a caller must first make sure that the array reaches past the last
// byte read.
quint32 be32(const QByteArray &b, int at)
{
    return qFromBigEndian<quint32>(b.constData() + at);
}

qint32 le32(const QByteArray &b, int at)
{
    return qFromLittleEndian<qint32>(b.constData() + at);
}

// Reads eight bytes as an IEEE double. Offsets such as 36 or 156 are not multiples of eight, so
// the value is fetched through Qt's endian helper, which copes with unaligned data, and not
// through a cast pointer.
double le64(const QByteArray &b, int at)
{
    return qFromLittleEndian<double>(b.constData() + at);
}

// The default exit code -1 stands for "no usable exit code": the process did not start, did not
// finish in time or crashed. No test expects -1, so these cases fail every comparison.
struct ProcessResult
{
    int exitCode = -1;
    QByteArray output;
};

// Runs the generator and blocks until it ends, for at most five minutes (300000 ms). Output and
// error streams are merged, so a test can look for a message without caring which stream carried
// it.
ProcessResult runGenerator(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform plugin lets a Qt program run where no display is available, such as
    // on a build server.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(GELVO_SAMPLEDATA_EXE), arguments);
    if (!p.waitForFinished(300000))
        return {};
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is mapped to -1
    // and cannot be mistaken for success.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

// Keys and table names that the program's windows open, each with where it comes from.
struct Opened
{
    // Used only in the name of the test row, so that a failure tells which window or table refers
    // to the key.
    QString source;
    QString name;
};

// Gathers figure keys from the contents tree, the diagram areas and the two workbench tables. A
// key reached from several places stays in the list several times, which gives each place its own
// test row; everyFigureIsOpenedByTheProgram() puts the list into a set instead.
QList<Opened> figureKeysOfProgram()
{
    QList<Opened> keys;
    for (const BookContents::Node &n : BookContents::nodes())
        if (BookContents::isFigure(n.stateIndex))
            keys.append({QStringLiteral("contents ") + n.caption.left(6), QString::number(n.stateIndex)});
    // noFigure() marks a diagram entry without a figure and must not be looked up in the catalog.
    for (const DiagramTable::Area &a : DiagramTable::areas())
        for (const QString &k : a.figureKeys)
            if (k != DiagramTable::noFigure())
                keys.append({QStringLiteral("diagram ") + a.name, k});
    // A target can name one or two figures. An empty second string means there is just one; the
    // pointer itself is dereferenced and so must not be null. Targets of another kind, such as
    // tables, are skipped here and collected by tableNamesOfProgram().
    auto addTarget = [&](const QString &source, const ScenarioTarget &t) {
        if (t.kind != ScenarioTarget::Figure)
            return;
        keys.append({source, QString::fromLatin1(t.first)});
        if (*t.second)
            keys.append({source, QString::fromLatin1(t.second)});
    };
    for (int i = 0; i < kStatusQuoCellCount; ++i)
        addTarget(QStringLiteral("status quo ") + QLatin1String(kStatusQuoCells[i].item), kStatusQuoCells[i].target);
    // The index t picks both the target and its letter in the row name: t = 1 takes byType[1] and
    // labels it with "PFT"[1], which is F. The string and the array must keep the same order.
    for (int i = 0; i < kResultCellCount; ++i)
        for (int t = 0; t < 3; ++t)
            addTarget(QStringLiteral("results ") + QLatin1String(kResultCells[i].item) + QLatin1Char(' ')
                          + QLatin1Char("PFT"[t]),
                      kResultCells[i].byType[t]);
    return keys;
}

// Collects the table targets of both workbench tables. Several cells may lead to the same table,
// so duplicates are dropped and each table is tested once.
QStringList tableNamesOfProgram()
{
    QStringList names;
    for (int i = 0; i < kStatusQuoCellCount; ++i)
        if (kStatusQuoCells[i].target.kind == ScenarioTarget::Table)
            names << QString::fromLatin1(kStatusQuoCells[i].target.first);
    for (int i = 0; i < kResultCellCount; ++i)
        for (const ScenarioTarget &t : kResultCells[i].byType)
            if (t.kind == ScenarioTarget::Table)
                names << QString::fromLatin1(t.first);
    names.removeDuplicates();
    return names;
}

// Each scenario row contributes its active, inactive and confirmed picture, and the cancelled
// picture is added at the end. Duplicates are removed by exact spelling, so two names that differ
// only in letter case would stay as two rows.
QStringList pictureNamesOfProgram()
{
    QStringList names;
    for (int i = 0; i < kScenarioPictureCount; ++i)
        names << QString::fromLatin1(kScenarioPictures[i].active) << QString::fromLatin1(kScenarioPictures[i].inactive)
              << QString::fromLatin1(kScenarioPictures[i].confirmed);
    names << QString::fromLatin1(kCancelledPicture);
    names.removeDuplicates();
    return names;
}

// A click area of the workbench and whether its picture must show something under it.
struct Area
{
    const char *name;
    QRect rect;
};

// Keeps only the controls whose picture is None. For these,
// workbenchTitlesLieUnderTheirClickAreas() looks for a painted title in the scenario picture
// itself, below the control's rectangle.
QList<Area> workbenchAreas()
{
    QList<Area> areas;
    for (int i = 0; i < kWorkbenchControlCount; ++i) {
        const WorkbenchControlRow &c = kWorkbenchControls[i];
        if (c.picture == ControlPicture::None)
            areas.append({c.name, QRect(c.left, c.top, c.width, c.height)});
    }
    return areas;
}

} // namespace

// Qt Test calls initTestCase() first and skips the remaining slots if it fails, so they can rely
// on both generated folders being there. The other slots only read those folders. A slot ending in
// _data supplies the rows for the slot of the same name without that ending.
class TestSampleData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void programKeysHaveFigures_data();
    void programKeysHaveFigures();
    void everyFigureIsOpenedByTheProgram();

    void raster_data();
    void raster();
    void legend_data();
    void legend();
    void figureText_data();
    void figureText();
    void figureTitleFitsItsPanel_data();
    void figureTitleFitsItsPanel();
    void figureTextReadsAsPrintedNotes_data();
    void figureTextReadsAsPrintedNotes();
    void twelveLegendRowsClearScaleAndArrow_data();
    void twelveLegendRowsClearScaleAndArrow();

    void baseLayer_data();
    void baseLayer();
    void placeNamesAreGainedWhenZoomingIn();
    void extentTemplate();

    void economicTable_data();
    void economicTable();
    void workbenchPicture_data();
    void workbenchPicture();
    void workbenchTitlesLieUnderTheirClickAreas_data();
    void workbenchTitlesLieUnderTheirClickAreas();

    void twoRunsGiveIdenticalBytes();
    void generatorFailsClearly_data();
    void generatorFailsClearly();

private:
    QString dataPath(const QString &relative) const { return DataPaths::resolve(m_data, relative); }
    // A workbench picture as the workbench finds it below its program folder.
    QString picturePath(const QString &name) const
    {
        // Resolved from the folder above m_data, because kSzenGuiFolder is relative to the program
        // folder and not to the data folder.
        return DataPaths::resolve(m_first.path(), QString::fromLatin1(kSzenGuiFolder) + name);
    }
    Bounds regionBounds() const;
    // The points of a place-name layer, name to position, as the program
    // stages it (stored files copied under the layer's name).
    QMap<QString, QPointF> placeNames(const QStringList &stored, const QString &field) const;

    // Plays the part of the program folder, with the generated files in its "data" subfolder. The
    // figure window tests hand this path to DataPaths::setProgramDir(). The folder is deleted
    // together with the test object.
    QTemporaryDir m_first;
    // Holds the second run, which is needed only for the byte comparison in
    // twoRunsGiveIdenticalBytes().
    QTemporaryDir m_second;
    // The data folder of the first run, with a trailing slash. It is empty until initTestCase()
    // has set it, so dataPath() must not be used earlier.
    QString m_data;
    bool m_secondRunOk = false;
};

void TestSampleData::initTestCase()
{
    // GDAL finds no driver until they are registered, so this has to come before the first
    // GDALOpenEx().
    GDALAllRegister();
    // Done before any figure window is opened, because the title and legend tests measure text in
    // the program's fonts.
    Fonts::installSubstitutions();
    QVERIFY(m_first.isValid() && m_second.isValid());
    m_data = m_first.path() + QStringLiteral("/data/");
    // Only the temporary folder exists at this point; the generator has to create "data" inside
    // it.
    const ProcessResult first = runGenerator({m_first.path() + QStringLiteral("/data")});
    QVERIFY2(first.exitCode == 0, first.output.constData());
    const ProcessResult second = runGenerator({m_second.path() + QStringLiteral("/data")});
    m_secondRunOk = second.exitCode == 0;
    QVERIFY2(m_secondRunOk, second.output.constData());
}

// Opens gre.shp afresh on each call and returns the extent of its first layer. If opening or
// measuring fails, the zero box comes back.
Bounds TestSampleData::regionBounds() const
{
    Bounds b;
    GDALDataset *ds = static_cast<GDALDataset *>(
        GDALOpenEx(dataPath(QStringLiteral("shapes/gre.shp")).toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    if (!ds)
        return b;
    OGREnvelope env;
    // TRUE lets OGR scan the features if the extent cannot be had cheaply.
    if (ds->GetLayer(0)->GetExtent(&env, TRUE) == OGRERR_NONE)
        b = {env.MinX, env.MinY, env.MaxX, env.MaxY};
    GDALClose(ds);
    return b;
}

// ---- figure keys --------------------------------------------------------------

void TestSampleData::programKeysHaveFigures_data()
{
    QTest::addColumn<QString>("key");
    // The source is part of the row name because the same key can come from several places, and
    // the name alone then tells the rows apart.
    for (const Opened &o : figureKeysOfProgram())
        QTest::addRow("%s: %s", qPrintable(o.source), qPrintable(o.name)) << o.name;
}

// Covers the direction from the program to the data: whatever key a window opens must have a
// catalog entry and its four files. For a key 25 these would be tifs/abb25.tif, .tfw, .leg and
// .txt.
void TestSampleData::programKeysHaveFigures()
{
    QFETCH(QString, key);
    QVERIFY2(FigureCatalog::find(key), qPrintable(QStringLiteral("no catalog entry for ") + key));
    for (const char *ext : {".tif", ".tfw", ".leg", ".txt"}) {
        const QString path = dataPath(QStringLiteral("tifs/abb") + key + QLatin1String(ext));
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
    }
}

// Covers the opposite direction to programKeysHaveFigures(): no catalog entry may be left without
// a window that opens it. Together the two tests make the catalog's keys and the program's keys
// the same set.
void TestSampleData::everyFigureIsOpenedByTheProgram()
{
    QSet<QString> opened;
    for (const Opened &o : figureKeysOfProgram())
        opened.insert(o.name);
    const QStringList catalog = FigureCatalog::keys();
    const QSet<QString> catalogKeys(catalog.begin(), catalog.end());
    // A repeated key would be stored once in the set and make it smaller than the list.
    QCOMPARE(catalogKeys.size(), catalog.size()); // no key twice
    QStringList unused;
    for (const QString &k : catalog)
        if (!opened.contains(k))
            unused << k;
    QVERIFY2(unused.isEmpty(), qPrintable(QStringLiteral("figures no window opens: ") + unused.join(u' ')));

    // Nothing else lies in the figure folder.
    QDirIterator it(dataPath(QStringLiteral("tifs")), QDir::Files);
    // The captured digits are the figure key: abb12.leg gives 12, which must then be in the
    // catalog. This finds stray files; missing ones are found by programKeysHaveFigures().
    const QRegularExpression name(QStringLiteral("^abb(\\d+)\\.(tif|tfw|leg|txt)$"));
    while (it.hasNext()) {
        it.next();
        const auto m = name.match(it.fileName());
        QVERIFY2(m.hasMatch(), qPrintable(it.fileName()));
        QVERIFY2(catalogKeys.contains(m.captured(1)), qPrintable(it.fileName()));
    }
}

// ---- rasters, legends, texts ------------------------------------------------------

namespace {
// Shared by the figure tests that run once for every catalog key, with the key as the row name.
void addCatalogRows()
{
    QTest::addColumn<QString>("key");
    for (const QString &k : FigureCatalog::keys())
        QTest::addRow("%s", qPrintable(k)) << k;
}
} // namespace

void TestSampleData::raster_data()
{
    addCatalogRows();
}

// Checks one figure's raster against three sources: the region's extent, its own world file and
// the classes in the catalog entry.
void TestSampleData::raster()
{
    QFETCH(QString, key);
    const FigureEntry *entry = FigureCatalog::find(key);
    QVERIFY(entry);
    const Bounds region = regionBounds();
    QVERIFY(region.maxX > region.minX && region.maxY > region.minY);

    const QString path = dataPath(QStringLiteral("tifs/abb") + key + QStringLiteral(".tif"));
    // The deleter closes the dataset on every way out. This matters because a failing QVERIFY or
    // QCOMPARE returns from the function at once.
    std::unique_ptr<GDALDataset, void (*)(GDALDataset *)> ds(
        static_cast<GDALDataset *>(GDALOpenEx(path.toUtf8().constData(), GDAL_OF_RASTER, nullptr, nullptr, nullptr)),
        [](GDALDataset *d) { GDALClose(d); });
    QVERIFY2(ds, qPrintable(path));
    QCOMPARE(ds->GetRasterCount(), 1);
    GDALRasterBand *band = ds->GetRasterBand(1);
    QCOMPARE(band->GetRasterDataType(), GDT_Byte);

    // Georeferenced by its own tags, with 50 m cells, inside the region's extent.
    double gt[6];
    // GDAL's geotransform gives the outer corner of the top left cell in gt[0] and gt[3], and the
    // cell size in gt[1] and gt[5]. The height is negative because rows run from north to south;
    // gt[2] and gt[4] are zero for an unrotated grid.
    QCOMPARE(ds->GetGeoTransform(gt), CE_None);
    QCOMPARE(gt[1], 50.0);
    QCOMPARE(gt[5], -50.0);
    QCOMPARE(gt[2], 0.0);
    QCOMPARE(gt[4], 0.0);
    const int w = ds->GetRasterXSize();
    const int h = ds->GetRasterYSize();
    const double tolerance = 1e-6;
    QVERIFY(gt[0] >= region.minX - tolerance);
    QVERIFY(gt[3] <= region.maxY + tolerance);
    // The right edge is the left edge plus all columns: 100 columns of 50 m reach 5000 m further
    // east. The bottom edge below works the same way, with the negative height leading south.
    QVERIFY(gt[0] + w * gt[1] <= region.maxX + tolerance);
    QVERIFY(gt[3] + h * gt[5] >= region.minY - tolerance);
    QVERIFY(QByteArray(ds->GetProjectionRef()).contains("31467"));

    // ... and by its world file, which says the same.
    const QStringList world = QString::fromLatin1(readAll(dataPath(QStringLiteral("tifs/abb") + key + QStringLiteral(".tfw"))))
                                  .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QCOMPARE(world.size(), 6);
    // A world file lists x size, two rotation terms, y size and then the position of the first
    // cell, so the sizes stand at index 0 and 3. The position differs from the geotransform by
    // half a cell: a corner at x = 1000 is written as 1025.
    QCOMPARE(world[0].toDouble(), 50.0);
    QCOMPARE(world[3].toDouble(), -50.0);
    QCOMPARE(world[4].toDouble(), gt[0] + 25.0); // the world file names the centre of the first cell
    QCOMPARE(world[5].toDouble(), gt[3] - 25.0);

    // Nodata 0 outside the region; every legend class and nothing else inside.
    int hasNoData = 0;
    // The returned value alone does not tell whether a nodata value is set; hasNoData does, so
    // both are checked.
    QCOMPARE(band->GetNoDataValue(&hasNoData), 0.0);
    QVERIFY(hasNoData);
    // The cast makes the multiplication run in size_t, so a large raster cannot overflow int.
    // Cells are stored row by row: column x of row y is at y * w + x.
    std::vector<GByte> cells(static_cast<size_t>(w) * h);
    QCOMPARE(band->RasterIO(GF_Read, 0, 0, w, h, cells.data(), w, h, GDT_Byte, 0, 0, nullptr), CE_None);
    // The four corners of the box must lie outside the region and the centre cell must lie inside
    // it.
    QCOMPARE(int(cells[0]), 0);
    QCOMPARE(int(cells[w - 1]), 0);
    QCOMPARE(int(cells[static_cast<size_t>(h - 1) * w]), 0);
    QCOMPARE(int(cells[static_cast<size_t>(h) * w - 1]), 0);
    QVERIFY(cells[static_cast<size_t>(h / 2) * w + w / 2] != 0);
    std::map<int, long> counts;
    for (GByte v : cells)
        ++counts[v];
    const int classes = static_cast<int>(entry->classes.size());
    QVERIFY(classes >= 1 && classes <= 12);
    // Value 0 passes here as nodata. The upper limit is the number of classes because class values
    // run from 1 without gaps, which the next loop confirms.
    for (const auto &c : counts)
        QVERIFY2(c.first <= classes, qPrintable(QStringLiteral("value %1 beyond the legend").arg(c.first)));
    // Indexing the map with a value that never occurred yields 0, so a missing class fails the
    // check instead of going unnoticed.
    for (int k = 1; k <= classes; ++k)
        QVERIFY2(counts[k] > 0, qPrintable(QStringLiteral("class %1 missing").arg(k)));
    // A region, not a rectangle: a good share of the box is nodata, most of it is not.
    QVERIFY(counts[0] > long(cells.size()) / 20);
    QVERIFY(counts[0] < long(cells.size()) / 2);

    // The colour table draws each class in its legend colour.
    const GDALColorTable *table = band->GetColorTable();
    QVERIFY(table);
    QCOMPARE(band->GetColorInterpretation(), GCI_PaletteIndex);
    for (int k = 1; k <= classes; ++k) {
        // The entry is null if the colour table is too short for this class. Cell value k belongs
        // to classes[k - 1], since value 0 is taken by nodata.
        const GDALColorEntry *e = table->GetColorEntry(k);
        QVERIFY(e);
        const FigureClass &c = entry->classes[k - 1];
        QCOMPARE(int(e->c1), int(c.red));
        QCOMPARE(int(e->c2), int(c.green));
        QCOMPARE(int(e->c3), int(c.blue));
    }
}

void TestSampleData::legend_data()
{
    addCatalogRows();
}

void TestSampleData::legend()
{
    QFETCH(QString, key);
    const FigureEntry *entry = FigureCatalog::find(key);
    QVERIFY(entry);
    const QString path = dataPath(QStringLiteral("tifs/abb") + key + QStringLiteral(".leg"));
    const LegendFile legend = LegendFile::read(path);
    QVERIFY2(legend.ok(), qPrintable(legend.error));
    const int classes = static_cast<int>(entry->classes.size());
    QCOMPARE(legend.shownCount, classes);
    for (int k = 0; k < classes; ++k) {
        const FigureClass &c = entry->classes[k];
        const LegendFile::Slot &slot = legend.entries[k];
        QCOMPARE(slot.red, int(c.red));
        QCOMPARE(slot.green, int(c.green));
        QCOMPARE(slot.blue, int(c.blue));
        // The reader keeps the blank in front of the label, so it is part of the expected text.
        // Both sides are compared as Unicode, although the catalog holds UTF-8 and the file does
        // not.
        QCOMPARE(slot.label, QStringLiteral(" ") + QString::fromUtf8(c.label));
    }

    // A Windows text file: every line ends in CR LF, nothing after the last one.
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.endsWith("\r\n"));
    QVERIFY(!bytes.endsWith("\r\n\r\n"));
    // Pairs, line feeds and carriage returns must all be as many as the classes. Three classes
    // need exactly three of each, which rules out a lone CR or LF as well as an extra line.
    QCOMPARE(bytes.count("\r\n"), classes);
    QCOMPARE(bytes.count('\n'), classes);
    QCOMPARE(bytes.count('\r'), classes);
    QVERIFY(!bytes.contains(" \r\n"));
    // In UTF-8 the German umlauts and ß all begin with the byte C3, for example C3 A4 for ä. In
    // Windows-1252 that byte is a letter that German does not use.
    QVERIFY(!bytes.contains("\xC3")); // Windows-1252, not UTF-8
}

void TestSampleData::figureText_data()
{
    addCatalogRows();
}

// Checks the raw bytes first, then the split lines, then the fields that FigureText::read() makes
// of them. A failure therefore shows at the lowest level it affects.
void TestSampleData::figureText()
{
    QFETCH(QString, key);
    const QString path = dataPath(QStringLiteral("tifs/abb") + key + QStringLiteral(".txt"));
    const QByteArray bytes = readAll(path);
    QVERIFY(!bytes.contains("\xC3"));
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    const QStringList lines = FigureText::splitLines(bytes);
    QVERIFY2(lines.size() >= 24, qPrintable(QString::number(lines.size())));

    const FigureText text = FigureText::read(path);
    QVERIFY2(text.ok(), qPrintable(text.error));
    QVERIFY(text.caption.startsWith(QStringLiteral("Abb. CD.")));
    QCOMPARE(text.caption, FigureCatalog::caption(key));
    // "Abb. CD." is eight characters long. What follows, without its dots, must be the key: "Abb.
    // CD.3.12" leaves "3.12" and then "312".
    QCOMPARE(text.caption.mid(8).remove(u'.'), key);
    QVERIFY(!text.title.first().isEmpty());
    for (int i = 0; i < 4; ++i)
        QVERIFY(!text.info.at(i).trimmed().isEmpty());
    // The body describes the map and says that it is sample data.
    QVERIFY(text.body.size() > 200);
    QVERIFY(text.body.contains(QStringLiteral("Beispieldatensatz")));
    QVERIFY(text.body.contains(QStringLiteral("erfunden")));
    // Lines 18 on are joined without separator by the contents browser: they end in a blank.
    for (int i = 17; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            QVERIFY2(lines[i].endsWith(u' '), qPrintable(lines[i]));
}

// ---- base layers ---------------------------------------------------------------

void TestSampleData::figureTitleFitsItsPanel_data()
{
    addCatalogRows();
}

// The figure window shows the title in its fixed `titel` panel, in the
// program's fonts: every line of it shows whole there.
void TestSampleData::figureTitleFitsItsPanel()
{
    QFETCH(QString, key);
    MessageRecorder messages;
    // The program folder is set only while the window is opened. It is reset before the first
    // check, because a failing check returns at once and would otherwise leave the folder set for
    // the tests that follow.
    DataPaths::setProgramDir(m_first.path());
    const std::unique_ptr<TPictView> view(TPictView::open(nullptr, key));
    DataPaths::setProgramDir(QString());
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    // The window has to be shown so that the panel gets its real size and the document is laid out
    // to it.
    view->show();
    QTextEdit *titel = view->titel;
    const QTextDocument *document = titel->document();
    // Confirms that the text is wrapped at the panel's visible width. Otherwise the heights
    // measured below would belong to a different layout from the one on screen.
    QVERIFY(qAbs(document->textWidth() - titel->viewport()->width()) < 1);
    // The last block with visible text decides; empty blocks after it may run past the panel
    // without loss.
    QTextBlock last;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        if (!b.text().trimmed().isEmpty())
            last = b;
    QVERIFY(last.isValid());
    // Collected only for the failure message, since wrapped lines are the likely cause of a title
    // that has become too tall.
    QStringList wrapped;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        if (b.layout()->lineCount() > 1)
            wrapped << b.text();
    const qreal bottom = document->documentLayout()->blockBoundingRect(last).bottom();
    QVERIFY2(bottom <= titel->viewport()->height(),
             qPrintable(QStringLiteral("\"%1\" ends at %2 of %3 pixels; wrapped: %4")
                            .arg(last.text()).arg(bottom).arg(titel->viewport()->height())
                            .arg(wrapped.join(QStringLiteral(" | ")))));
}

void TestSampleData::figureTextReadsAsPrintedNotes_data()
{
    addCatalogRows();
}

// What a reader gets of a figure's text (the contents browser's message from
// line 18 on, the window's information lines and body) reads like the notes
// printed under a figure: no file names of the data set, and the body's
// paragraphs kept apart, each one line that the window wraps.
void TestSampleData::figureTextReadsAsPrintedNotes()
{
    QFETCH(QString, key);
    const QString path = dataPath(QStringLiteral("tifs/abb") + key + QStringLiteral(".txt"));
    const QStringList lines = FigureText::splitLines(readAll(path));
    QVERIFY(lines.size() > 23);
    // Two forms are caught, in either letter case: a figure's base name such as abb12, and any
    // word with one of the listed endings, such as gre.shp.
    const QRegularExpression fileName(QStringLiteral("\\b(abb\\d+|\\w+\\.(tif|tfw|leg|txt|shp|shx|dbf|rtf|bmp))\\b"),
                                      QRegularExpression::CaseInsensitiveOption);
    for (const QString &line : lines)
        QVERIFY2(!fileName.match(line).hasMatch(), qPrintable(line));

    // The browser's message starts with a sentence, not a bare field.
    const QString message = lines.mid(17).join(QString());
    QVERIFY2(message.at(0).isUpper(), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Erläuterung: ")), qPrintable(message));

    const FigureText text = FigureText::read(path);
    QVERIFY(text.ok());
    // Paragraphs: separated by one empty line, none broken inside.
    const QStringList paragraphs = text.body.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    QVERIFY2(paragraphs.size() >= 2, qPrintable(text.body));
    for (const QString &paragraph : paragraphs) {
        const QString trimmed = paragraph.trimmed();
        QVERIFY2(!trimmed.contains(QLatin1Char('\n')), qPrintable(paragraph));
        // Also rejects a part that is empty after trimming, so the access to its first character
        // below is valid.
        QVERIFY2(trimmed.endsWith(QLatin1Char('.')), qPrintable(paragraph));
        QVERIFY2(trimmed.at(0).isUpper(), qPrintable(paragraph));
    }
    QVERIFY(paragraphs.last().contains(QStringLiteral("Beispieldatensatz")));
}

void TestSampleData::twelveLegendRowsClearScaleAndArrow_data()
{
    QTest::addColumn<QString>("key");
    for (const FigureEntry &entry : FigureCatalog::all())
        if (entry.classes.size() == 12)
            QTest::addRow("%s", entry.key) << QString::fromLatin1(entry.key);
}

// A figure with twelve legend classes fills every row of the legend page:
// no row (swatch or label, and the text the label shows) reaches the scale
// text, the raster note or the north arrow below them.
void TestSampleData::twelveLegendRowsClearScaleAndArrow()
{
    QFETCH(QString, key);
    MessageRecorder messages;
    DataPaths::setProgramDir(m_first.path());
    const std::unique_ptr<TPictView> view(TPictView::open(nullptr, key));
    DataPaths::setProgramDir(QString());
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    view->show();
    // Widgets on a tab page that is not current count as not visible, so the legend page must come
    // to the front before the visibility checks.
    view->TabPages->setCurrentWidget(view->Tab1);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->updmstab();

    // Geometries are relative to the parent widget. Comparing them with the rows makes sense only
    // as long as labels, swatches and these three widgets sit in the same parent.
    const QList<QWidget *> below{view->mstab, view->RasterText, view->NorthArrow};
    for (QWidget *w : below) {
        // A hidden widget still has a geometry, and being clear of it would prove nothing.
        QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
        QVERIFY2(w->geometry().bottom() < view->Tab1->height(), qPrintable(w->objectName()));
    }
    for (int i = 0; i < 12; ++i) {
        QLabel *label = view->legtxt[size_t(i)];
        QWidget *swatch = view->Shape[size_t(i)];
        QVERIFY2(label->isVisible() && swatch->isVisible(), qPrintable(QString::number(i + 1)));
        // The text as drawn: its width and the font's line height.
        const QRect text(label->pos(), QSize(label->fontMetrics().horizontalAdvance(label->text()),
                                             label->fontMetrics().height()));
        QVERIFY2(text.width() <= label->width(), qPrintable(label->text()));
        // The text has its own rectangle because its line height can exceed the label's height,
        // and the text could then reach further down than the label does.
        for (const QRect &row : {label->geometry(), swatch->geometry(), text})
            for (QWidget *w : below)
                QVERIFY2(!row.intersects(w->geometry()),
                         qPrintable(QStringLiteral("row %1 (%2) meets %3").arg(i + 1).arg(label->text(), w->objectName())));
    }
}

void TestSampleData::baseLayer_data()
{
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QStringList>("stored"); // .shp, .shx, .dbf as stored in data/shapes
    QTest::addColumn<int>("geometry");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("minFeatures");
    // For layers stored under their own name. The list order .shp, .shx, .dbf matters, because
    // baseLayer() and placeNames() pair it by index with the endings.
    auto own = [](const char *n) {
        const QString s = QString::fromLatin1(n);
        return QStringList{s + QStringLiteral(".shp"), s + QStringLiteral(".shx"), s + QStringLiteral(".dbf")};
    };
    QTest::newRow("gre") << "gre" << own("gre") << int(wkbLineString) << "NAME" << 1;
    QTest::newRow("mvlbnd") << "mvlbnd" << own("mvlbnd") << int(wkbLineString) << "KREISE" << 3;
    QTest::newRow("wld") << "wld" << own("wld") << int(wkbPolygon) << "ART" << 10;
    QTest::newRow("sfl") << "sfl" << own("sfl") << int(wkbPolygon) << "ORT" << 25;
    QTest::newRow("ort1") << "ort1" << own("ort1") << int(wkbPoint) << "GEMEINDE" << 20;
    // Stored under names unrelated to the layer: adf.xdh is copied to ort2.shp, dhp.krt to
    // ort2.shx and fgj.iza to ort2.dbf.
    QTest::newRow("ort2") << "ort2" << QStringList{"adf.xdh", "dhp.krt", "fgj.iza"} << int(wkbPoint) << "STADT_Name" << 45;
    QTest::newRow("str") << "str" << QStringList{"okn.hjk", "zza.gdh", "trv.zgh"} << int(wkbLineString) << "STR_NR" << 5;
    QTest::newRow("gew") << "gew" << QStringList{"gra.iqw", "hgs.svr", "hut.jai"} << int(wkbLineString) << "NAME" << 5;
}

// Checks geometry type, key field, number of features, position and text encoding of one layer,
// reading it from a staged copy and not from the data folder.
void TestSampleData::baseLayer()
{
    QFETCH(QString, layer);
    QFETCH(QStringList, stored);
    QFETCH(int, geometry);
    QFETCH(QString, field);
    QFETCH(int, minFeatures);

    // Copied under the layer's own name, as the program stages it (only these three files).
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QStringList exts = {QStringLiteral(".shp"), QStringLiteral(".shx"), QStringLiteral(".dbf")};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(QFile::copy(dataPath(QStringLiteral("shapes/") + stored[i]), work.path() + u'/' + layer + exts[i]),
                 qPrintable(stored[i]));

    const QByteArray file = (work.path() + u'/' + layer + QStringLiteral(".shp")).toUtf8();
    GDALDataset *ds = static_cast<GDALDataset *>(GDALOpenEx(file.constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    QVERIFY(ds);
    OGRLayer *l = ds->GetLayer(0);
    // Flattening removes the Z and M variants, so a point layer with heights would still count as
    // wkbPoint.
    QCOMPARE(int(wkbFlatten(l->GetGeomType())), geometry);
    const int fieldIndex = l->GetLayerDefn()->GetFieldIndex(field.toUtf8().constData());
    QVERIFY2(fieldIndex >= 0, qPrintable(field));
    // GetFieldIndex() ignores letter case. Comparing the field's own name makes sure of the exact
    // spelling, as in STADT_Name.
    QCOMPARE(QString::fromUtf8(l->GetLayerDefn()->GetFieldDefn(fieldIndex)->GetNameRef()), field);
    QVERIFY(l->GetFeatureCount() >= minFeatures);

    const Bounds region = regionBounds();
    bool umlaut = false;
    QSet<QString> names;
    int features = 0;
    l->ResetReading();
    // GetNextFeature() hands the feature over to the caller. Everything needed is copied out and
    // the feature destroyed before the checks, since a failing check leaves the loop and the
    // function.
    while (OGRFeature *f = l->GetNextFeature()) {
        OGREnvelope env;
        f->GetGeometryRef()->getEnvelope(&env);
        const double slack = 0.01;
        const bool inside = env.MinX >= region.minX - slack && env.MaxX <= region.maxX + slack
                            && env.MinY >= region.minY - slack && env.MaxY <= region.maxY + slack;
        const QString value = QString::fromUtf8(f->GetFieldAsString(fieldIndex));
        OGRFeature::DestroyFeature(f);
        QVERIFY2(inside, qPrintable(layer + QStringLiteral(" feature outside the region")));
        QVERIFY(!value.isEmpty());
        // fromUtf8() puts the replacement character where bytes are not valid UTF-8, so finding
        // one means that the attribute text was decoded with the wrong code page.
        QVERIFY2(!value.contains(QChar::ReplacementCharacter), qPrintable(value));
        names.insert(value);
        ++features;
        umlaut = umlaut || value.contains(QRegularExpression(QStringLiteral("[äöüÄÖÜß]")));
    }
    GDALClose(ds);
    if (layer == QStringLiteral("ort1") || layer == QStringLiteral("ort2")) {
        // Place names: German, invented, some with umlauts, each once.
        QVERIFY(umlaut);
        // The set drops repeated names, so equal numbers mean that no name occurs twice.
        QCOMPARE(names.size(), features);
    }
    // Named layers carry their code page in a .cpg beside them.
    if (stored.first() == layer + QStringLiteral(".shp"))
        QCOMPARE(readAll(dataPath(QStringLiteral("shapes/") + layer + QStringLiteral(".cpg"))).trimmed(), QByteArray("CP1252"));
}

// Returns an empty map if copying or opening fails, or if the field does not exist; the caller
// notices through its minimum size. A repeated name would keep only its last position.
QMap<QString, QPointF> TestSampleData::placeNames(const QStringList &stored, const QString &field) const
{
    QMap<QString, QPointF> names;
    QTemporaryDir work;
    const QStringList exts = {QStringLiteral(".shp"), QStringLiteral(".shx"), QStringLiteral(".dbf")};
    for (int i = 0; i < 3; ++i)
        if (!QFile::copy(dataPath(QStringLiteral("shapes/") + stored[i]), work.path() + QStringLiteral("/layer") + exts[i]))
            return names;
    const QByteArray file = (work.path() + QStringLiteral("/layer.shp")).toUtf8();
    GDALDataset *ds = static_cast<GDALDataset *>(GDALOpenEx(file.constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    if (!ds)
        return names;
    OGRLayer *l = ds->GetLayer(0);
    const int column = l->GetLayerDefn()->GetFieldIndex(field.toUtf8().constData());
    l->ResetReading();
    while (OGRFeature *f = l->GetNextFeature()) {
        const auto *p = f->GetGeometryRef() ? f->GetGeometryRef()->toPoint() : nullptr;
        if (column >= 0 && p)
            names.insert(QString::fromUtf8(f->GetFieldAsString(column)), QPointF(p->getX(), p->getY()));
        OGRFeature::DestroyFeature(f);
    }
    GDALClose(ds);
    return names;
}

// The map shows "ort1" zoomed out and "ort2" zoomed in: every place of the
// first stands in the second at the same point, and the second names more
// (parts of the towns, hamlets), so zooming in gains names and loses none.
void TestSampleData::placeNamesAreGainedWhenZoomingIn()
{
    const QMap<QString, QPointF> wide = placeNames(
        {QStringLiteral("ort1.shp"), QStringLiteral("ort1.shx"), QStringLiteral("ort1.dbf")}, QStringLiteral("GEMEINDE"));
    const QMap<QString, QPointF> close = placeNames(
        {QStringLiteral("adf.xdh"), QStringLiteral("dhp.krt"), QStringLiteral("fgj.iza")}, QStringLiteral("STADT_Name"));
    // Without this minimum an empty map would pass, because the loop over its places would have
    // nothing to compare.
    QVERIFY(wide.size() >= 20);
    QStringList missing;
    for (auto it = wide.cbegin(); it != wide.cend(); ++it) {
        if (!close.contains(it.key()))
            missing << it.key();
        else
            QVERIFY2(QLineF(close.value(it.key()), it.value()).length() < 1.0, qPrintable(it.key()));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    // At least 20 more names must appear: 25 places zoomed out need 45 or more zoomed in.
    QVERIFY2(close.size() >= wide.size() + 20, qPrintable(QStringLiteral("%1 of %2").arg(close.size()).arg(wide.size())));
    // Each name once (the layer's own test), all inside the region.
    const Bounds region = regionBounds();
    for (auto it = close.cbegin(); it != close.cend(); ++it) {
        QVERIFY2(it.value().x() >= region.minX && it.value().x() <= region.maxX && it.value().y() >= region.minY
                     && it.value().y() <= region.maxY,
                 qPrintable(it.key()));
    }
}

void TestSampleData::extentTemplate()
{
    const QByteArray shp = readAll(dataPath(QStringLiteral("shapes/mapextnt.shp")));
    const QByteArray shx = readAll(dataPath(QStringLiteral("shapes/mapextnt.shx")));
    const QByteArray dbf = readAll(dataPath(QStringLiteral("shapes/mapextnt.dbf")));
    // One polyline record of one part with five points: the 236 bytes the overview writes.
    QCOMPARE(shp.size(), 236);
    QCOMPARE(be32(shp, 0), 9994u);
    // Shapefile lengths count 16-bit words, so 236 bytes are given as 118. The record's 64 at
    // offset 104 likewise means 128 bytes.
    QCOMPARE(be32(shp, 24), 236u / 2);
    QCOMPARE(le32(shp, 28), 1000);
    QCOMPARE(le32(shp, 32), 3);
    QCOMPARE(be32(shp, 100), 1u);
    QCOMPARE(be32(shp, 104), 64u);
    QCOMPARE(le32(shp, 108), 3);
    QCOMPARE(le32(shp, 144), 1);
    QCOMPARE(le32(shp, 148), 5);
    QCOMPARE(le32(shp, 152), 0);
    // The header's and the record's box are the region's extent, and so is the ring.
    const Bounds region = regionBounds();
    // The header's box starts at byte 36. The record's starts at 112, right after the record
    // header and the four bytes of the shape type. Both hold minX, minY, maxX, maxY.
    for (int at : {36, 112}) {
        QCOMPARE(le64(shp, at), region.minX);
        QCOMPARE(le64(shp, at + 8), region.minY);
        QCOMPARE(le64(shp, at + 16), region.maxX);
        QCOMPARE(le64(shp, at + 24), region.maxY);
    }
    // Starts at the top left, runs down, right and up, and repeats the first point to close the
    // ring.
    const double expected[5][2] = {{region.minX, region.maxY}, {region.minX, region.minY}, {region.maxX, region.minY},
                                   {region.maxX, region.maxY}, {region.minX, region.maxY}};
    for (int i = 0; i < 5; ++i) {
        // Points start at byte 156 and take 16 bytes each, y following x by eight. The last one
        // has x at 220 and y at 228 and ends at 236, the end of the file.
        QCOMPARE(le64(shp, 156 + 16 * i), expected[i][0]);
        QCOMPARE(le64(shp, 164 + 16 * i), expected[i][1]);
    }
    // Its index points at that record; its table holds one row.
    QCOMPARE(shx.size(), 108);
    QCOMPARE(be32(shx, 100), 50u);
    QCOMPARE(be32(shx, 104), 64u);
    // The row count read next lies at byte 4 of the dBASE header, so the file must be long enough
    // to hold it.
    QVERIFY(dbf.size() > 32);
    QCOMPARE(qFromLittleEndian<quint32>(dbf.constData() + 4), 1u);
    // Only the three files that the program stages.
    QVERIFY(!QFileInfo::exists(dataPath(QStringLiteral("shapes/mapextnt.prj"))));
}

// ---- economic tables and workbench pictures ---------------------------------------

void TestSampleData::economicTable_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &n : tableNamesOfProgram())
        QTest::addRow("%s", qPrintable(n)) << n;
}

// Checks the table file as raw bytes first and then as the document that RtfReader builds from it,
// so both the encoding and the reader's result are covered.
void TestSampleData::economicTable()
{
    QFETCH(QString, name);
    const QString path = dataPath(QStringLiteral("gams/") + name + QStringLiteral(".rtf"));
    const QByteArray bytes = readAll(path);
    QVERIFY2(!bytes.isEmpty(), qPrintable(path));
    QVERIFY(bytes.startsWith("{\\rtf1\\ansi"));
    // Plain 7-bit RTF: umlauts are escapes.
    for (const char c : bytes)
        QVERIFY(static_cast<unsigned char>(c) < 0x80);
    // This escape is ö, as in the word "Kenngröße" that the table's first cell must show.
    QVERIFY(bytes.contains("\\'f6"));
    QCOMPARE(bytes.count('{'), bytes.count('}'));

    QTextDocument doc;
    const RtfReader::Result result = RtfReader::read(bytes, &doc);
    QVERIFY(result.isRtf);
    QVERIFY(result.balanced);
    const QString text = doc.toPlainText();
    QVERIFY(text.contains(QStringLiteral("Ökonomische Kenngrößen")));
    QVERIFY(text.contains(QStringLiteral("Beispieldaten")));

    QTextTable *table = nullptr;
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable *>(f)))
            break;
    QVERIFY(table);
    QVERIFY(table->columns() >= 3);
    QVERIFY(table->rows() >= 6);
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("Kenngröße"));
    QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("Einheit"));
    QVERIFY(table->cellAt(0, 0).firstCursorPosition().charFormat().fontWeight() >= QFont::Bold);
    // Every body row has a value with a unit.
    for (int r = 1; r < table->rows(); ++r) {
        QVERIFY(!table->cellAt(r, 1).firstCursorPosition().block().text().isEmpty());
        QVERIFY(table->cellAt(r, 2).firstCursorPosition().block().text().contains(QRegularExpression(QStringLiteral("\\d"))));
    }
}

void TestSampleData::workbenchPicture_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &n : pictureNamesOfProgram())
        QTest::addRow("%s", qPrintable(n)) << n;
}

void TestSampleData::workbenchPicture()
{
    QFETCH(QString, name);
    // Found whatever the letter case of the name.
    const QString path = picturePath(name);
    QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.startsWith("BM"));
    // Byte 28 of a BMP file holds the bits per pixel; 8 bits give the palette of up to 256
    // colours.
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(8)); // 256 colours
    QImage image;
    QVERIFY(image.loadFromData(bytes, "BMP"));
    QCOMPARE(image.size(), QSize(1024, 744));
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QVERIFY(image.colorCount() <= 256);

    // The workbench shows the top left 792 x 540 pixels: everything painted
    // lies there, the rest is one bare colour.
    const QRect shown(0, 0, 792, 540);
    // The bottom right pixel lies outside the shown part and serves as the reference for the bare
    // colour.
    const QRgb bare = image.pixel(1023, 743);
    int painted = 0;
    QPoint first;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!shown.contains(x, y) && image.pixel(x, y) != bare) {
                // The counter is tested before it goes up, so only the first stray pixel is
                // remembered for the message.
                if (painted++ == 0)
                    first = QPoint(x, y);
            }
        }
    }
    QVERIFY2(painted == 0, qPrintable(QStringLiteral("%1 pixels painted outside the shown part, the first at %2, %3")
                                          .arg(painted).arg(first.x()).arg(first.y())));
    // The shown part ends with the application's status bar, whose texts
    // (the scenario, the sample data note) are seen.
    int ink = 0;
    // Covers 18 rows of 784 pixels, 14112 in all, of which more than 200 must be dark, with a grey
    // value below 64.
    for (int y = 520; y < 538; ++y)
        for (int x = 4; x < 788; ++x)
            ink += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
    QVERIFY2(ink > 200, qPrintable(QStringLiteral("only %1 text pixels in the status bar").arg(ink)));
}

void TestSampleData::workbenchTitlesLieUnderTheirClickAreas_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("startDialog");
    // The no-scenario pictures show the start dialog.
    const ScenarioPictureRow &none = scenarioPictures('.');
    const QStringList start = {QString::fromLatin1(none.active), QString::fromLatin1(none.inactive),
                               QString::fromLatin1(none.confirmed), QString::fromLatin1(kCancelledPicture)};
    for (const QString &pic : pictureNamesOfProgram()) {
        // Letter case is ignored because the tables may spell the same picture differently.
        const bool isStart = start.contains(pic, Qt::CaseInsensitive);
        for (const Area &a : workbenchAreas()) {
            // The position alone tells the two groups apart: areas starting lower than row 100
            // count as start dialog buttons, the others as titles expected on every picture. The
            // flag also goes into the row and switches on the button check.
            const bool onDialog = a.rect.top() > 100;
            // The start dialog's buttons are painted on the no-scenario pictures only.
            if (onDialog && !isStart)
                continue;
            QTest::addRow("%s %s", qPrintable(pic), a.name) << pic << a.rect << onDialog;
        }
    }
}

void TestSampleData::workbenchTitlesLieUnderTheirClickAreas()
{
    QFETCH(QString, picture);
    QFETCH(QRect, area);
    QFETCH(bool, startDialog);
    QImage image(picturePath(picture));
    QVERIFY(!image.isNull());
    image = image.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(image.rect());
    // The painted title or button shows as a patch of text in the middle of the
    // area, and the area's middle row is not empty background.
    int ink = 0;
    // A pixel just inside the top left corner gives the background to compare with, so the test
    // does not depend on fixed colours.
    const QRgb face = image.pixel(inside.left() + 1, inside.top() + 1);
    // Cuts a fifth off each side and a quarter off top and bottom, which keeps borders out of the
    // count. An area of 100 x 20 at the origin leaves columns 20 to 79 and rows 5 to 14.
    const QRect middle = inside.adjusted(inside.width() / 5, inside.height() / 4, -inside.width() / 5, -inside.height() / 4);
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(face) - 40)
                ++ink;
    QVERIFY2(ink >= 8, qPrintable(QStringLiteral("only %1 text pixels").arg(ink)));
    if (startDialog) {
        // A raised button: light top edge, dark bottom edge within the area.
        bool light = false, dark = false;
        // Looks down the centre column through the first five rows for something lighter than the
        // face, then through the last five for something clearly darker.
        for (int y = area.top(); y <= area.top() + 4; ++y)
            light = light || qGray(image.pixel(area.center().x(), y)) > qGray(face);
        for (int y = area.bottom() - 4; y <= area.bottom(); ++y)
            dark = dark || qGray(image.pixel(area.center().x(), y)) < qGray(face) - 40;
        QVERIFY(light && dark);
    }
}

// ---- determinism and failures ----------------------------------------------------------

void TestSampleData::twoRunsGiveIdenticalBytes()
{
    QVERIFY(m_secondRunOk);
    QStringList firstFiles;
    QDirIterator it(m_first.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        firstFiles << it.next().mid(m_first.path().size());
    QStringList secondFiles;
    QDirIterator it2(m_second.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it2.hasNext())
        secondFiles << it2.next().mid(m_second.path().size());
    // The order in which a folder is listed is not fixed, so both lists are sorted before they are
    // compared.
    firstFiles.sort();
    secondFiles.sort();
    // The lists are compared before the contents, because readAll() would give the same empty
    // result for a missing file and an empty one.
    QCOMPARE(secondFiles, firstFiles);
    // Keeps two nearly empty folders from passing as identical.
    QVERIFY(firstFiles.size() > 150);
    for (const QString &f : firstFiles)
        QVERIFY2(readAll(m_first.path() + f) == readAll(m_second.path() + f), qPrintable(f));
}

// The first column is the number of folders to pass. A wrong number must end with exit code 2 and
// a usage text, a folder that cannot be made with exit code 1 and a message containing "blocked".
void TestSampleData::generatorFailsClearly_data()
{
    QTest::addColumn<int>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no folder given") << 0 << 2 << "usage";
    QTest::newRow("two folders given") << 2 << 2 << "usage";
    QTest::newRow("folder under a file") << 1 << 1 << "blocked";
}

void TestSampleData::generatorFailsClearly()
{
    QFETCH(int, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A regular file, so no folder can be created below it. Its name is part of the path passed
    // on, which is where the expected word in the message can come from.
    QFile blocker(dir.path() + QStringLiteral("/blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList args;
    if (arguments >= 1)
        args << dir.path() + QStringLiteral("/blocked/data");
    // The first of the two folders is the blocked one here as well, so the wrong number of
    // arguments has to be reported before the generator tries to create anything.
    if (arguments >= 2)
        args << dir.path() + QStringLiteral("/other");
    const ProcessResult r = runGenerator(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(QString::fromLocal8Bit(r.output).contains(message), r.output.constData());
}

// With Qt Widgets in use this macro creates a QApplication before the slots run, which the figure
// window tests need.
QTEST_MAIN(TestSampleData)
#include "test_sampledata.moc"
