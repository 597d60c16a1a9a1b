/*
 * Asks for a file with Qt's file dialog, to which it adds a resolution box, then hands the sheet,
 * path, format and dpi to MapSheetWriter::write, which does the writing and reports failures. One
 * table ties a format to its filter text and suffix, and the filter text leads back to the row.
 * The folder of the last accepted dialog is kept for the next call.
 */
#include "MapSheetDialog.h"

#include "MapSheet.h"
#include "MapSheetWriter.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>

namespace {

struct FormatRow
{
    MapSheetWriter::Format format;
    const char *filter; // UTF-8
    const char *suffix;
};
// The first row is the starting state: it supplies the initial default suffix and the fallback of
// rowOfFilter(), and it matches the enabled resolution box and the ".png" name that run()
// proposes.
const FormatRow kFormats[] = {
    {MapSheetWriter::Format::Png, "PNG-Bild (*.png)", "png"},
    {MapSheetWriter::Format::Pdf, "PDF-Dokument (*.pdf)", "pdf"},
    {MapSheetWriter::Format::Svg, "SVG-Grafik (*.svg)", "svg"},
};

const FormatRow &rowOfFilter(const QString &filter)
{
    for (const FormatRow &row : kFormats) {
        if (QString::fromUtf8(row.filter) == filter)
            return row;
    }
    return kFormats[0];
}

// The folder of the last export in this session.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

} // namespace

const char *const MapSheetDialog::kObjectName = "MapSheetDialog";
const char *const MapSheetDialog::kResolutionName = "Resolution";

QString MapSheetDialog::fileNameOf(const QString &caption)
{
    // Line breaks and runs of blanks become single spaces first; "Abb. 3: A/B" then ends as "Abb.
    // 3_ A_B".
    QString name = caption.simplified();
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name) {
        if (bad.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    // Leading dots would hide the file on Unix-like systems; a caption of dots alone ends up empty
    // and becomes "Karte".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("Karte") : name;
}

bool MapSheetDialog::run(QWidget *parent, const MapSheet &sheet, const QString &suggestedName)
{
    QFileDialog dialog(parent, QStringLiteral("Karte exportieren"));
    dialog.setObjectName(QString::fromLatin1(kObjectName));
    // Qt's own dialog, so that the resolution can be chosen beside the name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FormatRow &row : kFormats)
        filters.append(QString::fromUtf8(row.filter));
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromLatin1(kFormats[0].suffix));

    auto *resolution = new QComboBox(&dialog);
    resolution->setObjectName(QString::fromLatin1(kResolutionName));
    for (int dpi : MapSheetWriter::kResolutions)
        resolution->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
    resolution->setCurrentIndex(resolution->findData(300));
    auto *label = new QLabel(QStringLiteral("&Auflösung:"), &dialog);
    label->setBuddy(resolution);
    resolution->setAccessibleName(QStringLiteral("Auflösung des Bildes"));
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(resolution, row, 1);
    }
    // A disabled box keeps its value, so a ".png" name typed under the PDF or SVG filter is still
    // written at the dpi last chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, resolution, [&dialog, resolution](const QString &f) {
        const FormatRow &row = rowOfFilter(f);
        resolution->setEnabled(row.format == MapSheetWriter::Format::Png);
        dialog.setDefaultSuffix(QString::fromLatin1(row.suffix));
    });

    // The remembered folder may have been deleted since, so it is checked before it is used again.
    QString folder = lastFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    dialog.setDirectory(folder);
    dialog.selectFile(fileNameOf(suggestedName) + QStringLiteral(".png"));

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QString fileName = dialog.selectedFiles().constFirst();
    // Remembered before writing, so the next dialog opens here even after a failed or cancelled
    // export.
    lastFolder() = QFileInfo(fileName).absolutePath();

    // A name that says its format has its way; any other gets the chosen
    // filter's format and suffix.
    MapSheetWriter::Format format;
    // "Karte.v2" under the SVG filter has no known suffix and becomes "Karte.v2.svg", while
    // "Karte.pdf" stays a PDF under any filter.
    if (!MapSheetWriter::formatOfName(fileName, &format)) {
        const FormatRow &row = rowOfFilter(dialog.selectedNameFilter());
        format = row.format;
        fileName += QLatin1Char('.') + QString::fromLatin1(row.suffix);
    }
    return MapSheetWriter::write(sheet, fileName, format, resolution->currentData().toInt(), parent);
}
