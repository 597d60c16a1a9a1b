#include "BenchFigure.h"

#include "DataPaths.h"
#include "TestSupport.h"

#include <QDir>

#include <cstdio>

// Puts the figure's data in place first and starts the main window last. The returned struct owns
// the session, so the caller must keep it for as long as it uses the window.
BenchFigure BenchFigure::start()
{
    BenchFigure figure;
    const QStringList images = QDir(builtProgramDir() + QStringLiteral("data/tifs/"))
                                   .entryList({QStringLiteral("abb*.tif")}, QDir::Files, QDir::Name);
    const bool sample = !images.isEmpty();
    figure.session = std::make_unique<mapfixture::Session>(false);
    if (sample) {
        // Drops "abb" and ".tif", seven characters in all: abb5211.tif has 11, so mid(3, 4) leaves
        // 5211.
        figure.key = images.first().mid(3, images.first().size() - 7);
        DataPaths::setProgramDir(builtProgramDir());
    } else {
        figure.key = QStringLiteral("532");
        figure.session->writeStandardFigure(figure.key);
        mapfixture::writeGeoTiff(figure.session->programDir() + QStringLiteral("data/tifs/abb532.tif"),
                                 mapfixture::region(), 750, 600);
    }
    figure.session->startMainWindow();
    std::printf("Figure %s from %s\n", qPrintable(figure.key),
                sample ? "the sample data set" : "a generated data set");
    return figure;
}
