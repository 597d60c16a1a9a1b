#pragma once

#include "FigureRasters.h"

#include <QString>

namespace sampledata {

// Writes gamsAusg.rtf (initial state) and gamsPerg.rtf, gamsFerg.rtf,
// gamsTerg.rtf (the three scenario types) into `dir` (data/gams): each a
// heading and a table of economic key figures computed from the data set.
void writeEconomicTables(const FigureRasters::Totals &totals, const QString &dir);

} // namespace sampledata
