#pragma once

#include <QByteArray>
#include <QString>

// Small file helpers for the generator: every file is written whole, and a
// failure ends the run with a message that names the file.
namespace sampledata {

void writeBytes(const QString &path, const QByteArray &bytes);
void removeIfExists(const QString &path);
void ensureDir(const QString &path);

// The national grid of the data set (Gauss-Krüger zone 3) as WKT.
QByteArray gridWkt();

} // namespace sampledata
