#pragma once

#include <QString>

namespace sampledata {

class FigureRasters;

// Paints the scenario workbench's pictures into `dir` (data/SzenGui):
// SzenGUI2/SzenGUI1 (no scenario, active/inactive) and SzenGUIp/f/t with
// their inactive SzenGUIpx/fx/tx, as 256-colour BMPs of 1024 x 744 pixels.
void writeWorkbenchPictures(const FigureRasters &rasters, const QString &dir);

} // namespace sampledata
