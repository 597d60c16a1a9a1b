/*
 * Turns the extent shown on a map into its scale text.
 */
#include "ScaleText.h"

#include <QGuiApplication>
#include <QScreen>

namespace ScaleText {

double denominator(double extentWidthMetres, int ppi, int mapWidthPixels)
{
    if (ppi == 0) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        ppi = screen ? qRound(screen->logicalDotsPerInchX()) : kDesignPpi;
    }
    if (mapWidthPixels <= 0)
        return 0.0;
    // 10000 m on 416 pixels at 96 ppi give about 90854, shown as "M = 1 : 90.854".
    return extentWidthMetres * ppi * 100.0 / (mapWidthPixels * 2.54);
}

QString format(double denominator)
{
    return QStringLiteral("M = 1 : ")
           + QStringLiteral("%1").arg(denominator * 0.001, 3, 'f', 3, QLatin1Char(' '));
}

} // namespace ScaleText
