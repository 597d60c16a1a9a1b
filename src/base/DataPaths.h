#pragma once

#include <QString>

// Where the program's files are. Every data path is relative to the program
// directory; the components of a relative path are matched regardless of
// letter case, because the data's file names differ in case from the names
// the program asks for.
class DataPaths
{
public:
    // The directory of the running program, ending in exactly one '/'.
    static QString programDir();
    // Tests point the program at a fixture directory; empty restores the default.
    static void setProgramDir(const QString &dir);

    // programDir() + relative, each component of `relative` ('/' or '\\'
    // separated) resolved case-insensitively against what exists. Components
    // that do not exist are kept as written, so the result names the file that
    // would be meant even when it is missing.
    static QString dataPath(const QString &relative);

    // Resolves `relative` below `base` the same way.
    static QString resolve(const QString &base, const QString &relative);

    // Appends '/' unless `dir` already ends in one.
    static QString withTrailingSlash(const QString &dir);
};
