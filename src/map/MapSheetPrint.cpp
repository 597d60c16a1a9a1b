/*
 * Prints the sheet as a single page: run() shows the print dialog and, once accepted, passes on to
 * print(), which also works alone. The painter is set up there so that sheet units land on the
 * printable area before MapSheet draws.
 */
#include "MapSheetPrint.h"

#include "MapSheet.h"
#include "Messages.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

const char *const MapSheetPrint::kDialogName = "SheetPrintDialog";

bool MapSheetPrint::run(QWidget *parent, const MapSheet &sheet, QPrinter &printer)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QString::fromLatin1(kDialogName));
    dialog.setWindowTitle(QStringLiteral("Kartenblatt drucken"));
    // One page: nothing to choose.
    dialog.setMinMax(1, 1);
    dialog.setFromTo(1, 1);
    printer.setCopyCount(1);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return print(sheet, printer);
}

bool MapSheetPrint::print(const MapSheet &sheet, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        Messages::error(QStringLiteral("Der Druck konnte nicht begonnen werden."));
        return false;
    }
    // The map picture goes onto paper as it is drawn.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // The page fitted into the printable area, centred.
    const QRectF area(QPointF(0, 0), painter.viewport().size());
    const QSizeF page = MapSheet::pageSize();
    // The smaller ratio keeps the whole page visible: for an area of 4800 by 6800 and a page of
    // about 2480 by 3508 units, the width decides with 1.935, leaving about 11 device pixels of
    // height to share.
    const qreal scale = std::min(area.width() / page.width(), area.height() / page.height());
    // The offset is in device pixels, so it must come before scale(), which would otherwise
    // multiply it.
    painter.translate((area.width() - page.width() * scale) / 2.0, (area.height() - page.height() * scale) / 2.0);
    painter.scale(scale, scale);
    sheet.paint(painter, MapSheet::MapDrawing::Picture);
    return painter.end();
}
