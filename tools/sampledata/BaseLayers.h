#pragma once

#include <QString>

namespace sampledata {

struct Landscape;

// Writes the base layers into `dir` (data/shapes): gre, mvlbnd, wld, sfl and
// ort1 under their own names; ort2, str and gew under the stored names that
// the program copies to its working folder; and the extent template mapextnt.
void writeBaseLayers(const Landscape &land, const QString &dir);

} // namespace sampledata
