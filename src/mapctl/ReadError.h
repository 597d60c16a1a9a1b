/*
 * Builds the finished German sentences that tell a user why a file cannot be shown. The functions
 * are static and keep no state, and each message passes its path through the same conversion for
 * display before inserting it.
 */
#pragma once

#include <QDir>
#include <QString>

namespace mapctl {

// The German messages for files that cannot be shown. Each names the file.
struct ReadError
{
    // Turns Qt's forward slashes into the platform's own separators, so on Windows "C:/a/b.tif" is
    // displayed as "C:\a\b.tif"; elsewhere the path stays as it is.
    static QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

    static QString missing(const QString &path)
    {
        return QStringLiteral("Die Datei „%1“ wurde nicht gefunden.").arg(shown(path));
    }
    static QString empty(const QString &path)
    {
        return QStringLiteral("Die Datei „%1“ ist leer.").arg(shown(path));
    }
    static QString corrupt(const QString &path)
    {
        return QStringLiteral("Die Datei „%1“ ist beschädigt oder unvollständig und kann nicht "
                              "gelesen werden.")
            .arg(shown(path));
    }
    static QString unknownFormat(const QString &path)
    {
        return QStringLiteral("Die Datei „%1“ ist keine lesbare Karten- oder Bilddatei.")
            .arg(shown(path));
    }
    // The sizes appear as plain digits without digit grouping, since the markers carry no "L":
    // 20000 and 30000 give "20000 × 30000".
    static QString tooLarge(const QString &path, qint64 width, qint64 height)
    {
        return QStringLiteral("Das Bild „%1“ ist mit %2 × %3 Bildpunkten zu groß, um es "
                              "anzuzeigen.")
            .arg(shown(path))
            .arg(width)
            .arg(height);
    }
    static QString outOfMemory(const QString &path)
    {
        return QStringLiteral("Für die Datei „%1“ reicht der Arbeitsspeicher nicht aus.")
            .arg(shown(path));
    }
};

} // namespace mapctl
