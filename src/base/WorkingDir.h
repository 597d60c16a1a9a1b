#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QLockFile;

// The program's private working directory: the staged copies of a few base
// layers and the overview's extent rectangle live here while Gelvo runs.
//
// It is a directory named "_mbnvqunq$" below the user's runtime directory
// (else the user's cache directory), made with owner-only rights. Every file
// operation goes through a descriptor of that directory, so a symbolic link
// put in its place, or in place of a file inside it, is never followed. A
// directory left from an earlier run is reused.
//
// One Gelvo at a time owns that directory: a lock file beside it
// ("_mbnvqunq$.lock") marks the running owner. A second Gelvo started while
// the first runs, and a Gelvo that finds a link, a file or someone else's
// directory under that name, works in a directory of its own,
// "_mbnvqunq$-<process id>", so it never touches the first one's files.
// Such private directories left by a Gelvo that no longer runs are cleared
// away at the next start.
class WorkingDir
{
public:
    // The directory in use, ending in '/'. Empty while none is set up
    // (before start-up, after shutdown, or when setting one up failed):
    // then nothing is staged there and nothing may be written.
    static QString path();

    // Replaces the file `name` in the working directory by `bytes`, as a
    // regular file readable and writable by its owner only. A link or file of
    // that name is removed first, never written through. False when no
    // working directory is set up or the file could not be written.
    static bool replaceFile(const QString &name, const QByteArray &bytes);

    // The directory below which the working directory is made; tests point
    // it at a temporary directory, an empty `dir` restores the default.
    static QString baseDir();
    static void setBaseDir(const QString &dir);

    // The name of the shared working directory.
    static QString sharedName();

    // --- used by the main window --------------------------------------------
    WorkingDir();
    // Gives the directory up without removing anything.
    ~WorkingDir();
    WorkingDir(const WorkingDir &) = delete;
    WorkingDir &operator=(const WorkingDir &) = delete;

    // Sets the working directory up (or reuses a left-over one) and makes
    // it the one path() names. Returns false when none could be set up;
    // `error` then holds the German text to report. `notice` gets a German
    // text when the shared name had to be refused for safety reasons and a
    // private directory is used instead.
    bool open(QString *notice, QString *error);
    bool isOpen() const { return m_dirFd >= 0; }
    QString directory() const { return m_path; }

    // Copies the file `source` to `workingName`, replacing an older copy.
    // Nothing happens when `source` cannot be read.
    bool copyIn(const QString &source, const QString &workingName);
    // Deletes `workingName`; false when it could not be deleted.
    bool removeFile(const QString &workingName);
    // Removes the directory and gives it up. False, with `error` set to a
    // German input/output error text, when it could not be removed (for
    // example because other files are in it); it is given up either way.
    bool removeDirectory(QString *error);

private:
    enum class Place { Usable, Unsafe, Failed };
    Place openPlace(const QString &dir, QString *reason);
    bool writeFile(const QString &name, const QByteArray &bytes);
    void close();

    int m_dirFd = -1;
    QString m_path; // with trailing '/'
    std::unique_ptr<QLockFile> m_lock;
};
