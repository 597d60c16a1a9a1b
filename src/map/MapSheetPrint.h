#pragma once

class MapSheet;
class QPrinter;
class QWidget;

// "Kartenblatt drucken...": the map sheet of the export on a printer, one
// page, as large as the printer's printable area takes it; the map as a
// picture at the printer's resolution, the texts as the printer's own.
class MapSheetPrint
{
public:
    // The print dialog's object name.
    static const char *const kDialogName;

    // Shows the print dialog for `printer` under `parent`, then prints.
    // False if cancelled or the printer could not begin (then reported).
    static bool run(QWidget *parent, const MapSheet &sheet, QPrinter &printer);

    // Prints `sheet` on `printer` without asking. A printer that cannot
    // begin is reported through the program's message function; returns
    // false then.
    static bool print(const MapSheet &sheet, QPrinter &printer);
};
