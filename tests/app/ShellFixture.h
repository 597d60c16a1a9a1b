#pragma once

// A program directory with the thirteen stored base-layer files and a
// private place for the working directory, for tests that start the real
// main window.

#include "DataPaths.h"
#include "TestSupport.h"
#include "WorkingDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace shellfixture {

// The working directory's files, in the order start-up copies them, with
// the stored file each is copied from.
struct Staged
{
    const char *working;
    const char *stored;
};
inline const QList<Staged> &expectedStaging()
{
    static const QList<Staged> table = {
        {"mapextnt.shp", "mapextnt.shp"}, {"x.shp", "mapextnt.shp"}, {"x.shx", "mapextnt.shx"},
        {"x.dbf", "mapextnt.dbf"},        {"ort2.shp", "adf.xdh"},    {"ort2.shx", "dhp.krt"},
        {"ort2.dbf", "fgj.iza"},          {"str.shp", "okn.hjk"},     {"str.shx", "zza.gdh"},
        {"str.dbf", "trv.zgh"},           {"gew.shp", "gra.iqw"},     {"gew.shx", "hgs.svr"},
        {"gew.dbf", "hut.jai"},
    };
    return table;
}

inline QStringList workingNames()
{
    QStringList names;
    for (const Staged &s : expectedStaging())
        names << QString::fromLatin1(s.working);
    return names;
}

// Distinct bytes per stored file, binary on purpose.
inline QByteArray storedBytes(const QString &storedName)
{
    QByteArray bytes("stored ");
    bytes += storedName.toLower().toLatin1();
    bytes += QByteArray("\0\x01\xFF\r\n\x80 end", 11);
    return bytes;
}

inline QByteArray readAll(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

inline bool writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

inline mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode;
}

inline bool isLink(const QString &path)
{
    return S_ISLNK(modeOf(path));
}

// Everything in a directory, hidden files too.
inline QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

class Session
{
public:
    // `upperCaseNames` stores the data files with other letter case than the
    // program asks for, as on a disk copied from the book's CD.
    explicit Session(bool upperCaseNames = false)
    {
        for (const Staged &s : expectedStaging()) {
            const QString stored = QString::fromLatin1(s.stored);
            const QString onDisk = upperCaseNames ? stored.toUpper() : stored;
            program.write(QStringLiteral("data/shapes/") + onDisk, storedBytes(stored));
        }
        DataPaths::setProgramDir(program.path());
        WorkingDir::setBaseDir(base.path());
    }
    ~Session()
    {
        DataPaths::setProgramDir(QString());
        WorkingDir::setBaseDir(QString());
    }

    QString baseDir() const { return base.path() + QLatin1Char('/'); }
    QString sharedDir() const { return baseDir() + QStringLiteral("_mbnvqunq$/"); }
    QString lockFile() const { return baseDir() + QStringLiteral("_mbnvqunq$.lock"); }

    FixtureProgramDir program;
    QTemporaryDir base;
};

} // namespace shellfixture
