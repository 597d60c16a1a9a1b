/*
 * Turns one catalogue entry and its class raster into the files of a figure. writeFigure first
 * compares the raster with the legend and throws before any file is touched; then it writes the
 * raster, the legend and the text under one base name. Raster value k, palette slot k and legend
 * line k stand for the same class, with 0 kept for cells without data. Legend and text are built
 * as QString and encoded to Cp1252 at the very end. An error in a later step leaves the files of
 * the earlier steps on disk.
 */
#include "FigureFiles.h"

#include "Cp1252.h"
#include "FigureCatalog.h"
#include "Landscape.h"
#include "OutputFiles.h"

#include <QLocale>
#include <QStringList>

#include <gdal_priv.h>

#include <set>
#include <stdexcept>

namespace sampledata {

namespace {

const char *const kSampleNote =
    "Hinweis: Diese Karte gehört zum synthetischen Beispieldatensatz von Gelvo. Gebiet, Ortsnamen und "
    "Werte sind erfunden. Sie zeigen, wie die Abbildungen des Buches im Programm erscheinen, und erlauben "
    "keine Aussage über eine wirkliche Landschaft. Wer die Daten des Buches besitzt, legt sie an Stelle "
    "dieser Dateien in den Ordner data.";

// `path` has no extension. `classes` must hold cols x rows bytes, row by row from the north;
// RasterIO reads that many without knowing the vector's size.
void writeRaster(const QString &path, const FigureEntry &entry, const std::vector<std::uint8_t> &classes,
                 const QByteArray &wkt)
{
    // Both go before Create, so a failed run does not leave the raster or world file of an earlier
    // one.
    for (const char *ext : {".tif", ".tfw"})
        removeIfExists(path + QLatin1String(ext));
    // The lookup gives null unless the GDAL drivers were registered beforehand.
    GDALDriver *driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    if (!driver)
        throw std::runtime_error("GDAL lacks the GeoTIFF driver");
    const char *options[] = {"COMPRESS=DEFLATE", "TFW=YES", nullptr};
    const QByteArray file = (path + QStringLiteral(".tif")).toUtf8();
    GDALDataset *ds = driver->Create(file.constData(), RegionGrid::cols, RegionGrid::rows, 1, GDT_Byte,
                                     const_cast<char **>(options));
    if (!ds)
        throw std::runtime_error("cannot create " + file.toStdString());
    // The region's origin is its lower left corner, GDAL's the upper left: hence the added height
    // and the negative cell size, which makes row 0 the northernmost.
    double gt[6] = {RegionGrid::originX, RegionGrid::cell, 0.0, RegionGrid::originY + RegionGrid::height, 0.0,
                    -RegionGrid::cell};
    ds->SetGeoTransform(gt);
    ds->SetProjection(wkt.constData());
    GDALRasterBand *band = ds->GetRasterBand(1);
    band->SetNoDataValue(0);
    GDALColorTable table(GPI_RGB);
    GDALColorEntry none = {255, 255, 255, 0};
    table.SetColorEntry(0, &none);
    // Classes count from 0 here but slots from 1, so the first class gets palette entry 1 and
    // leaves 0 to the cells without data.
    for (size_t k = 0; k < entry.classes.size(); ++k) {
        const FigureClass &c = entry.classes[k];
        GDALColorEntry e = {c.red, c.green, c.blue, 255};
        table.SetColorEntry(static_cast<int>(k + 1), &e);
    }
    band->SetColorTable(&table);
    band->SetColorInterpretation(GCI_PaletteIndex);
    // The result is kept until the dataset is closed, so that a failed write does not leak the
    // handle.
    const CPLErr err = band->RasterIO(GF_Write, 0, 0, RegionGrid::cols, RegionGrid::rows,
                                      const_cast<std::uint8_t *>(classes.data()), RegionGrid::cols, RegionGrid::rows,
                                      GDT_Byte, 0, 0, nullptr);
    GDALClose(ds);
    if (err != CE_None)
        throw std::runtime_error("cannot write " + file.toStdString());
}

// One line per class: slot, red, green, blue, label. A class in slot 2 with colour 255, 200, 0
// gives "2 255 200 0 label". The label is filled in last, so a percent sign with a digit inside it
// is not taken for a placeholder.
QByteArray legendBytes(const FigureEntry &entry)
{
    QString text;
    for (size_t k = 0; k < entry.classes.size(); ++k) {
        const FigureClass &c = entry.classes[k];
        text += QStringLiteral("%1 %2 %3 %4 %5\r\n")
                    .arg(k + 1)
                    .arg(c.red)
                    .arg(c.green)
                    .arg(c.blue)
                    .arg(QString::fromUtf8(c.label));
    }
    return Cp1252::encode(text);
}

// Readers find the parts by position: caption, five titles, a blank line, the information lines,
// then the body. An empty title still takes up its line.
QByteArray textBytes(const FigureEntry &entry, double regionHa)
{
    // A fixed locale groups the digits with points (12345 becomes "12.345") whatever the machine's
    // settings are.
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString key = QString::fromLatin1(entry.key);
    QStringList lines;
    lines << FigureCatalog::caption(key);
    for (const char *t : entry.title)
        lines << QString::fromUtf8(t);
    lines << QString();
    // Fifteen information lines; the figure window shows the first four.
    lines << QString::fromUtf8(entry.theme)
          << QStringLiteral("Einheit: ") + QString::fromUtf8(entry.unit)
          << QString::fromUtf8(entry.state)
          << QStringLiteral("Beispieldaten (synthetisch)")
          << QStringLiteral("Gebiet: Morvenland")
          << QStringLiteral("Gebietsfläche: %1 ha").arg(german.toString(qRound(regionHa)))
          << QStringLiteral("Rasterweite: 50 m")
          << QStringLiteral("Spalten x Zeilen: %1 x %2").arg(RegionGrid::cols).arg(RegionGrid::rows)
          << QStringLiteral("Rechtswert: %1 bis %2")
                 .arg(qRound(RegionGrid::originX))
                 .arg(qRound(RegionGrid::originX + RegionGrid::width))
          << QStringLiteral("Hochwert: %1 bis %2")
                 .arg(qRound(RegionGrid::originY))
                 .arg(qRound(RegionGrid::originY + RegionGrid::height))
          // These five lines end in a blank: the contents browser joins them
          // with the body text into one message, which reads as the notes
          // printed under a figure.
          << QStringLiteral("Dargestellt in %1 Klassen, Rasterweite 50 m. ").arg(entry.classes.size())
          << QStringLiteral("Kartengrundlage: Geobasisdaten Morvenland. ")
          << QStringLiteral("Bezugssystem: Gauß-Krüger, 3. Streifen. ")
          << QStringLiteral("Bearbeitung: synthetische Beispieldaten. ")
          << QStringLiteral("Erläuterung: ");
    // The body: one line per paragraph, which the figure window wraps to its
    // width. Each ends in a blank, so that lines joined without a separator
    // still read as running text.
    lines << QString();
    lines << QString::fromUtf8(entry.description) + QLatin1Char(' ');
    lines << QString();
    lines << QString::fromUtf8(kSampleNote) + QLatin1Char(' ');
    // join sets line ends between the lines only; the last line gets its own here.
    return Cp1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace

void writeFigure(const FigureEntry &entry, const std::vector<std::uint8_t> &classes, const QString &dir,
                 double regionHa, const QByteArray &wkt)
{
    // Every legend class shows on the map, and the map shows nothing else.
    std::set<int> present;
    // Zero is skipped because it marks cells without data, not a class.
    for (std::uint8_t v : classes)
        if (v)
            present.insert(v);
    // With six classes and the values 1, 2, 3, 5 and 6 on the map, this stops at class 4.
    for (int k = 1; k <= static_cast<int>(entry.classes.size()); ++k)
        if (!present.count(k))
            throw std::runtime_error(std::string("figure ") + entry.key + ": class " + std::to_string(k) + " ("
                                     + entry.classes[k - 1].label + ") does not occur");
    // The set is sorted, so its last element is the largest value and one comparison covers them
    // all.
    if (!present.empty() && *present.rbegin() > static_cast<int>(entry.classes.size()))
        throw std::runtime_error(std::string("figure ") + entry.key + ": raster value beyond its legend");

    const QString base = dir + QStringLiteral("/abb") + QString::fromLatin1(entry.key);
    writeRaster(base, entry, classes, wkt);
    writeBytes(base + QStringLiteral(".leg"), legendBytes(entry));
    writeBytes(base + QStringLiteral(".txt"), textBytes(entry, regionHa));
}

} // namespace sampledata
