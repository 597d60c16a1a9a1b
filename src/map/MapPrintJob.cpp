#include "MapPrintJob.h"

#include "Messages.h"
#include "TMap.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

bool beginJob(QPainter &painter, QPrinter &printer)
{
    if (!painter.begin(&printer)) {
        Messages::error(QStringLiteral("Der Druck konnte nicht begonnen werden."));
        return false;
    }
    // Pictures go onto paper as they are: no lossy compression of a map.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    QFont font = painter.font();
    font.setPointSize(MapPrintJob::kFontPointSize);
    painter.setFont(font);
    return true;
}

QRect printableArea(const QPainter &painter)
{
    return QRect(QPoint(0, 0), painter.viewport().size());
}

} // namespace

bool MapPrintJob::print(QPrinter &printer, const QList<TextLine> &lines, QWidget *form, TMap *map)
{
    // A printer that writes a file takes both pages as one document.
    const bool oneFile = printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
    QPainter painter;
    if (!beginJob(painter, printer))
        return false;
    drawTextPage(painter, printer, printableArea(painter), lines);
    if (oneFile) {
        printer.newPage();
    } else {
        painter.end();
        if (!beginJob(painter, printer))
            return false;
    }
    drawWindowPicture(painter, printableArea(painter), form, map);
    painter.end();
    return true;
}

void MapPrintJob::drawTextPage(QPainter &painter, QPagedPaintDevice &device, const QRect &printable,
                               const QList<TextLine> &lines)
{
    const QFont font = painter.font();
    const QFontMetricsF metrics(font, painter.device());
    const qreal spacing = metrics.lineSpacing();
    const qreal room = std::max<qreal>(printable.width() - 2 * kIndent, metrics.maxWidth());
    QTextOption option;
    // Words wrap; a single word wider than the room is broken rather than cut.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    qreal gained = 0.0;    // height the wrapped texts above have added
    qreal pageOffset = 0.0; // how far the texts moved up by starting new pages
    for (const TextLine &line : lines) {
        // Each text is one line of output: its own line breaks read as blanks.
        QString single = line.text;
        single.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QTextLayout layout(single, font, painter.device());
        layout.setTextOption(option);
        layout.beginLayout();
        QList<QTextLine> rows;
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
            row.setLineWidth(room);
            row.setPosition(QPointF(0.0, 0.0));
            rows.append(row);
        }
        layout.endLayout();

        for (int i = 0; i < rows.size(); ++i) {
            qreal top = printable.top() + line.y + gained + i * spacing - pageOffset;
            if (top + spacing > printable.bottom() && top > printable.top() + kIndent) {
                // Runs off the page: carry on at the top of a new one.
                device.newPage();
                pageOffset += top - (printable.top() + kIndent);
                top = printable.top() + kIndent;
            }
            rows.at(i).draw(&painter, QPointF(printable.left() + kIndent, top));
        }
        gained += std::max<qsizetype>(0, rows.size() - 1) * spacing;
    }
}

void MapPrintJob::drawWindowPicture(QPainter &painter, const QRect &page, QWidget *form, TMap *map)
{
    const QSize size = form ? form->size() : QSize();
    if (size.isEmpty() || page.isEmpty())
        return;
    const qreal scale = std::min(page.width() / qreal(size.width()), page.height() / qreal(size.height()));
    painter.save();
    painter.translate(page.topLeft());
    painter.scale(scale, scale);
    painter.fillRect(QRect(QPoint(0, 0), size), form->palette().window());

    // The widgets paint themselves onto the device (at its resolution, since
    // the painter is scaled); the map is left to its control.
    const QList<QWidget *> children = form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child == map || child->isWindow() || !child->isVisibleTo(form))
            continue;
        child->render(&painter, child->pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }

    if (map && map->isVisibleTo(form)) {
        // The map drawn anew at the device's resolution: one picture pixel
        // per device pixel, symbols and labels as large as the window shows
        // them, scaled like the rest of the window.
        const QRectF target(map->mapTo(form, QPoint(0, 0)), map->size());
        const QRectF onDevice = painter.deviceTransform().mapRect(target);
        const QSize pixels(std::max(1, int(std::ceil(onDevice.width() - 1e-6))),
                           std::max(1, int(std::ceil(onDevice.height() - 1e-6))));
        QImage picture(pixels, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter mapPainter(&picture);
            map->renderTo(mapPainter, QRectF(picture.rect()), pixels.width() / qreal(map->width()));
        }
        painter.drawImage(target, picture);
    }
    painter.restore();
}
