#pragma once

#include <QString>

class MapSheet;
class QWidget;

// Writes a map sheet into a file: PNG at a chosen resolution, PDF or SVG
// (map overlays and labels, texts, legend and north arrow as vectors, the
// figure's image embedded at its own resolution). The file appears under
// its name only when it is complete: it is written under a temporary name
// in the same folder and then renamed.
class MapSheetWriter
{
public:
    enum class Format { Png, Pdf, Svg };

    // The resolutions offered for pictures.
    static constexpr int kResolutions[] = {150, 300, 600};

    // The format a file name asks for by its suffix (case ignored); false if
    // the suffix is none of "png", "pdf", "svg".
    static bool formatOfName(const QString &fileName, Format *format);

    // The progress dialog's object name.
    static const char *const kProgressName;

    // Writes `sheet` into `fileName`; `dpi` counts for PNG only. A failure is
    // reported through the program's message function, leaves no file under
    // that name (an existing one stays as it was) and returns false.
    //
    // With `progressParent`, a picture is compressed into its file beside the
    // user interface, which stays responsive: a write that takes longer than
    // half a second shows a progress dialog over `progressParent` whose
    // "Abbrechen" stops it. A cancelled write leaves no file, shows no
    // message and returns false.
    static bool write(const MapSheet &sheet, const QString &fileName, Format format, int dpi = 300,
                      QWidget *progressParent = nullptr);
};
