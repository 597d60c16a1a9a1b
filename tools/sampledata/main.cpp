// Writes the synthetic Morvenland data set that Gelvo shows when the book's
// own data is not installed: base layers, figures, economic tables and the
// workbench pictures, below the folder given on the command line.
#include "BaseLayers.h"
#include "Cp1252.h"
#include "EconomicTables.h"
#include "FigureCatalog.h"
#include "FigureFiles.h"
#include "FigureRasters.h"
#include "Landscape.h"
#include "OutputFiles.h"
#include "WorkbenchPictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cpl_conv.h>
#include <gdal_priv.h>

#include <cstdio>
#include <exception>

using namespace sampledata;

namespace {
void writeReadme(const QString &out)
{
    const QString text = QStringLiteral(
        "Morvenland - Beispieldaten\r\n"
        "==========================\r\n"
        "\r\n"
        "Dieser Ordner enthält einen synthetischen Beispieldatensatz für Gelvo. Das Gebiet, seine\r\n"
        "Orte, Flüsse und Straßen sowie alle Karten, Legenden, Texte und Tabellen sind erfunden und\r\n"
        "beim Bauen des Programms erzeugt. Sie zeigen, wie die Abbildungen des Buches im Programm\r\n"
        "erscheinen, und erlauben keine Aussage über eine wirkliche Landschaft.\r\n"
        "\r\n"
        "shapes   Grundkarten (Gebietsgrenze, Kreise, Orte, Straßen, Gewässer, Siedlung, Wald)\r\n"
        "tifs     Abbildungen: abb<Schlüssel>.tif, .leg (Legende), .txt (Text)\r\n"
        "gams     ökonomische Tabellen (RTF)\r\n"
        "SzenGui  Bilder der Szenario-Benutzeroberfläche\r\n"
        "\r\n"
        "Wer die Daten des Buches besitzt, ersetzt diesen Ordner durch sie.\r\n");
    // The text carries its own CRLF line ends, as writeBytes opens the file without text mode and
    // translates nothing.
    writeBytes(out + QStringLiteral("/LIESMICH.txt"), Cp1252::encode(text));
}
} // namespace

// Returns 0 after a complete run, 1 when a step throws and 2 for a wrong argument count.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder, e.g. bin/data>\n", argv[0]);
        return 2;
    }
    // The pictures are painted without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform variable while this object is constructed, so it has to be set before.
    // The object must exist before text is painted, because Qt's fonts depend on it.
    QGuiApplication app(argc, argv);
    // Resolves a relative argument against the current folder once, and the closing message then
    // shows the full path.
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();

    GDALAllRegister();
    // No side files (.aux.xml) beside the rasters.
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");

    QElapsedTimer clock;
    clock.start();
    // The steps report errors by throwing. Files written before the failure stay in place.
    try {
        // The single source of the data: the base layers and the rasters are both derived from
        // this one object, which is why they fit together.
        const Landscape land = buildLandscape();
        const qint64 tLand = clock.elapsed();
        writeBaseLayers(land, out + QStringLiteral("/shapes"));
        const qint64 tShapes = clock.elapsed();

        // Built once and used three times: for the figures, for the totals behind the economic
        // tables and for the maps in the pictures.
        const FigureRasters rasters(land);
        const QString tifs = out + QStringLiteral("/tifs");
        ensureDir(tifs);
        // Fetched once before the loop, so all figures carry the same grid definition.
        const QByteArray wkt = gridWkt();
        for (const FigureEntry &entry : FigureCatalog::all())
            writeFigure(entry, rasters.classes(QString::fromLatin1(entry.key)), tifs, land.insideHectares(), wkt);
        const qint64 tFigures = clock.elapsed();

        writeEconomicTables(rasters.totals(), out + QStringLiteral("/gams"));
        writeWorkbenchPictures(rasters, out + QStringLiteral("/SzenGui"));
        writeReadme(out);
        // The clock runs on, so each stage is a difference: readings of 200, 350 and 900 print as
        // 200, 150 and 550. The total also includes tables, pictures and readme, which have no
        // figure of their own.
        std::printf("Morvenland sample data written to %s in %lld ms (landscape %lld, layers %lld, figures %lld)\n",
                    qPrintable(out), static_cast<long long>(clock.elapsed()), static_cast<long long>(tLand),
                    static_cast<long long>(tShapes - tLand), static_cast<long long>(tFigures - tShapes));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "sample data: %s\n", e.what());
        return 1;
    }
    return 0;
}
