/*
 * Builds paths below the program directory, which is the override if one is set and the
 * application's directory otherwise. resolve() does the matching, one component at a time, each
 * looked up in the directory the earlier ones led to.
 */
#include "DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}
}

QString DataPaths::withTrailingSlash(const QString &dir)
{
    if (dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QLatin1Char('/');
}

QString DataPaths::programDir()
{
    if (!overrideDir().isEmpty())
        return withTrailingSlash(overrideDir());
    return withTrailingSlash(QCoreApplication::applicationDirPath());
}

void DataPaths::setProgramDir(const QString &dir)
{
    overrideDir() = dir;
}

QString DataPaths::dataPath(const QString &relative)
{
    return resolve(programDir(), relative);
}

QString DataPaths::resolve(const QString &base, const QString &relative)
{
    // With base "/d" and relative "Maps\A.txt", where "/d/maps/a.txt" exists, `current` grows from
    // "/d/" to "/d/maps/" and then "/d/maps/a.txt".
    QString current = withTrailingSlash(base);
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        QString chosen = part;
        // An exact match wins; the directory is listed only when there is none. Below a missing
        // directory the listing is empty, so the remaining components stay as written.
        if (!QFileInfo::exists(current + part)) {
            const QDir dir(current);
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                      | QDir::NoDotAndDotDot);
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    chosen = entry;
                    break;
                }
            }
        }
        current += chosen;
        if (i + 1 < parts.size())
            current += QLatin1Char('/');
    }
    // Splitting dropped the empty part after a final separator, so the slash is put back here.
    if (relative.endsWith(QLatin1Char('/')) || relative.endsWith(QLatin1Char('\\')))
        current = withTrailingSlash(current);
    return current;
}
