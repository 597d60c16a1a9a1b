#pragma once

#include "MapRectangle.h"

#include <QByteArray>
#include <QString>

// The overview's extent rectangle, "x.shp": a polyline shapefile of one
// record with one part of five points, written from the template
// "mapextnt.shp". The template's main header (100 bytes), record header (8)
// and record bounding box (32) are carried over unchanged; the shape type,
// part and point counts and the five points are written, little-endian:
//
//   offset   0  100  main file header            from the template
//          100    8  record number and length    from the template
//          108    4  shape type                  3 (polyline)
//          112   32  record bounding box         from the template
//          144    4  number of parts             1
//          148    4  number of points            5
//          152    4  first point of part 0       0
//          156   80  five points, x then y       the ring below
//
// The ring runs from the top left corner down, right, up and back:
// (left, top), (left, top - height), (left + width, top - height),
// (left + width, top), (left, top).
namespace ExtentFile {

constexpr int kTemplateBytes = 144; // what is read of the template
constexpr int kFileBytes = 236;

// The file's bytes for `extent`. `templateHead` must hold at least
// kTemplateBytes bytes; otherwise the result is empty and `error` says why.
QByteArray compose(const QByteArray &templateHead, const MapRectangle &extent, QString *error);

// The file's bytes from the template file at `templatePath`; empty, with a
// German `error`, when the template cannot be read or is too short.
QByteArray fromTemplate(const QString &templatePath, const MapRectangle &extent, QString *error);

} // namespace ExtentFile
