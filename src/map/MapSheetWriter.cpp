#include "MapSheetWriter.h"

#include "MapSheet.h"
#include "Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// PDF and SVG are laid out at this resolution: fine enough that no vertex
// of the map is merged with its neighbour on paper.
constexpr int kVectorDpi = 1200;

QString failure(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Die Karte konnte nicht in die Datei \u201E%1\u201C geschrieben werden.\n%2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

void paintSheet(const MapSheet &sheet, QPainter &painter, qreal devicePerUnit)
{
    painter.scale(devicePerUnit, devicePerUnit);
    sheet.paint(painter);
}

bool writePng(const MapSheet &sheet, QSaveFile &file, int dpi, QString *reason)
{
    const QSizeF page = MapSheet::pageSize();
    const qreal factor = dpi / MapSheet::kUnitsPerInch;
    QImage image(qRound(page.width() * factor), qRound(page.height() * factor), QImage::Format_RGB32);
    if (image.isNull()) {
        *reason = QStringLiteral("Für das Bild ist nicht genug Speicher frei.");
        return false;
    }
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    {
        QPainter painter(&image);
        paintSheet(sheet, painter, factor);
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        *reason = writer.errorString();
        return false;
    }
    return true;
}

bool writePdf(const MapSheet &sheet, QSaveFile &file, const QString &title)
{
    QPdfWriter writer(&file);
    writer.setResolution(kVectorDpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Gelvo"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setRenderHint(QPainter::LosslessImageRendering);
    paintSheet(sheet, painter, kVectorDpi / MapSheet::kUnitsPerInch);
    return painter.end();
}

bool writeSvg(const MapSheet &sheet, QSaveFile &file, const QString &title)
{
    const QSizeF page = MapSheet::pageSize();
    const qreal factor = kVectorDpi / MapSheet::kUnitsPerInch;
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setResolution(kVectorDpi);
    const QSize size(qRound(page.width() * factor), qRound(page.height() * factor));
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title);
    generator.setDescription(QStringLiteral("Kartenblatt aus Gelvo"));
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    paintSheet(sheet, painter, factor);
    return painter.end();
}

} // namespace

bool MapSheetWriter::formatOfName(const QString &fileName, Format *format)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png"))
        *format = Format::Png;
    else if (suffix == QLatin1String("pdf"))
        *format = Format::Pdf;
    else if (suffix == QLatin1String("svg"))
        *format = Format::Svg;
    else
        return false;
    return true;
}

bool MapSheetWriter::write(const MapSheet &sheet, const QString &fileName, Format format, int dpi)
{
    if (format == Format::Png && std::find(std::begin(kResolutions), std::end(kResolutions), dpi)
                                     == std::end(kResolutions)) {
        Messages::error(failure(fileName, QStringLiteral("Die Auflösung %1 dpi wird nicht angeboten.").arg(dpi)));
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        Messages::error(failure(fileName, file.errorString()));
        return false;
    }
    const QString title = sheet.caption;
    QString reason;
    bool ok = false;
    switch (format) {
    case Format::Png: ok = writePng(sheet, file, dpi, &reason); break;
    case Format::Pdf: ok = writePdf(sheet, file, title); break;
    case Format::Svg: ok = writeSvg(sheet, file, title); break;
    }
    if (ok && file.error() != QFileDevice::NoError)
        ok = false;
    if (!ok) {
        if (reason.isEmpty())
            reason = file.errorString();
        file.cancelWriting();
        Messages::error(failure(fileName, reason));
        return false;
    }
    if (!file.commit()) {
        Messages::error(failure(fileName, file.errorString()));
        return false;
    }
    return true;
}
