/*
 * Sets up, fills and removes one directory through a descriptor. open() first tries the shared
 * name under its lock file and turns to a name with the process id when another process holds the
 * lock or the shared place is refused; other failures end it. On success the object holds
 * descriptor and path and is entered in two process-wide variables, which path() and replaceFile()
 * read. Files are written and deleted relative to the descriptor, and close() gives everything up,
 * the lock last.
 */
#include "WorkingDir.h"

#include "StagingTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const char kName[] = "_mbnvqunq$";

QString &baseOverride()
{
    static QString dir;
    return dir;
}

// The directory path() names, and the instance that owns it.
QString &currentPath()
{
    static QString path;
    return path;
}

WorkingDir *&currentOwner()
{
    static WorkingDir *owner = nullptr;
    return owner;
}

QString withoutTrailingSlash(QString dir)
{
    // The size test spares the root: "/run//" becomes "/run", but "/" stays "/".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

// The system's reason for a failed file operation, in German.
QString reasonText(int err)
{
    switch (err) {
    // rmdir() may report a directory that still has entries by either code.
    case ENOTEMPTY:
    case EEXIST:
        return QStringLiteral("das Verzeichnis ist nicht leer");
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert");
    case ENOENT:
        return QStringLiteral("ein Teil des Pfades existiert nicht");
    case ENOTDIR:
        return QStringLiteral("ein Teil des Pfades ist kein Verzeichnis");
    case EROFS:
        return QStringLiteral("das Dateisystem ist schreibgeschützt");
    case ENOSPC:
        return QStringLiteral("kein Platz auf dem Datenträger");
    case EBUSY:
        return QStringLiteral("das Verzeichnis wird noch benutzt");
    case ELOOP:
        return QStringLiteral("zu viele symbolische Verknüpfungen");
    case ENAMETOOLONG:
        return QStringLiteral("der Pfad ist zu lang");
    default:
        return QStringLiteral("Systemfehler %1").arg(err);
    }
}

QString quoted(const QString &path)
{
    return QStringLiteral("„%1“").arg(QDir::toNativeSeparators(path));
}

bool writeAll(int fd, const char *data, qint64 size)
{
    // write() may take only part of the data: if 4096 of 10000 bytes were taken, 5904 go into the
    // next round. An interruption by a signal is repeated, not treated as a failure.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Removes the private working directories of Gelvos that no longer run
// (left by a crash): only the files Gelvo puts there, then the directory if
// it is empty. Directories of running processes and of other users stay.
void sweepAbandoned(const QString &base)
{
    // The trailing '-' keeps the shared directory itself out of the candidates.
    const QString prefix = QString::fromLatin1(kName) + QLatin1Char('-');
    const QStringList candidates =
        QDir(base).entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : candidates) {
        bool ok = false;
        const qint64 pid = name.mid(prefix.size()).toLongLong(&ok);
        // kill() would take an id of 0 or less for a process group. The own id is skipped because
        // open() may just have set up that directory.
        if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid())
            continue;
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone lets the
        // directory go; EPERM, for example, means a live process of another user.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue; // that Gelvo still runs (or cannot be told apart)
        const QByteArray dir = QFile::encodeName(base + QLatin1Char('/') + name);
        const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid()) {
            // Names that are not there are passed over. A file outside the table makes rmdir()
            // fail, and the directory stays.
            for (int i = 0; i < kStagingTableRows; ++i)
                ::unlinkat(fd, kStagingTable[i].workingName, 0);
            ::rmdir(dir.constData());
        }
        ::close(fd);
    }
}

} // namespace

QString WorkingDir::sharedName()
{
    return QString::fromLatin1(kName);
}

QString WorkingDir::path()
{
    return currentPath();
}

QString WorkingDir::baseDir()
{
    if (!baseOverride().isEmpty())
        return withoutTrailingSlash(baseOverride());
    // Both locations can come back empty; open() turns an empty base into an error.
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return withoutTrailingSlash(base);
}

void WorkingDir::setBaseDir(const QString &dir)
{
    // Takes effect at the next open(); a directory already set up keeps its descriptor and path.
    baseOverride() = dir;
}

bool WorkingDir::replaceFile(const QString &name, const QByteArray &bytes)
{
    WorkingDir *owner = currentOwner();
    return owner && owner->writeFile(name, bytes);
}

WorkingDir::WorkingDir() = default;

WorkingDir::~WorkingDir()
{
    close();
}

// Works in any state, also when called twice. Only the current owner clears the process-wide path,
// so an older instance cannot withdraw a newer one's. The lock is released last, when this object
// no longer uses the directory.
void WorkingDir::close()
{
    if (m_dirFd >= 0)
        ::close(m_dirFd);
    m_dirFd = -1;
    if (currentOwner() == this) {
        currentOwner() = nullptr;
        currentPath().clear();
    }
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

// Sets m_dirFd and m_path only for Usable; otherwise `reason` is filled. Unsafe means that
// something unfit has the name, Failed that a system call went wrong. The old m_dirFd is
// overwritten without being closed, so close() has to run first, as open() does.
WorkingDir::Place WorkingDir::openPlace(const QString &dir, QString *reason)
{
    const QByteArray native = QFile::encodeName(dir);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT) {
            *reason = reasonText(errno);
            return Place::Failed;
        }
        // EEXIST means that the name appeared after lstat(); the checks on the opened descriptor
        // decide whether it can be used.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            *reason = reasonText(errno);
            return Place::Failed;
        }
    }

    // Opened without following a link; from here on everything goes
    // through this descriptor, so swapping the name afterwards changes nothing.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved because the lstat() below, which only serves to word the message, can change
        // errno.
        const int err = errno;
        if (::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
            *reason = QStringLiteral("ist eine symbolische Verknüpfung");
            return Place::Unsafe;
        }
        if (err == ENOTDIR || err == ELOOP) {
            *reason = QStringLiteral("ist kein Verzeichnis");
            return Place::Unsafe;
        }
        *reason = reasonText(err);
        return Place::Failed;
    }
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        ::close(fd);
        *reason = QStringLiteral("ist kein Verzeichnis");
        return Place::Unsafe;
    }
    if (st.st_uid != ::geteuid()) {
        ::close(fd);
        *reason = QStringLiteral("gehört einem anderen Benutzer");
        return Place::Unsafe;
    }
    // A reused directory may have wider rights, say 0755, and is brought back to 0700. This
    // follows the owner check, so only a directory of this user is changed.
    if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
        const int err = errno;
        ::close(fd);
        *reason = reasonText(err);
        return Place::Failed;
    }
    m_dirFd = fd;
    m_path = dir + QLatin1Char('/');
    return Place::Usable;
}

bool WorkingDir::open(QString *notice, QString *error)
{
    close();
    const QString base = baseDir();
    const QString shared = base + QLatin1Char('/') + sharedName();
    auto ioError = [](const QString &dir, const QString &reason) {
        return QStringLiteral("Ein-/Ausgabefehler: Das Arbeitsverzeichnis %1 kann nicht angelegt werden (%2).")
            .arg(quoted(dir), reason);
    };

    // mkpath() gives no error code, so its failure is reported as denied access, and an empty base
    // as a missing path.
    if (base.isEmpty() || !QDir().mkpath(base)) {
        *error = ioError(shared, reasonText(base.isEmpty() ? ENOENT : EACCES));
        return false;
    }

    QString refused; // why the shared name cannot be used, for the notice
    auto lock = std::make_unique<QLockFile>(shared + QStringLiteral(".lock"));
    lock->setStaleLockTime(0); // stale only when its owner no longer runs
    // Does not wait for the lock. It is taken before the directory is touched, so that two
    // processes do not set up the shared name at once.
    if (lock->tryLock(0)) {
        QString reason;
        const Place place = openPlace(shared, &reason);
        if (place == Place::Usable) {
            // Must move into the object: the destructor of QLockFile would release the lock when
            // this function returns.
            m_lock = std::move(lock);
            currentOwner() = this;
            currentPath() = m_path;
            sweepAbandoned(base);
            return true;
        }
        lock->unlock();
        // A system error ends the set-up here; only an unsafe place goes on to the private
        // directory.
        if (place == Place::Failed) {
            *error = ioError(shared, reason);
            return false;
        }
        // Stays empty when another process holds the lock. The code below thus tells a plain
        // second start, which gets no notice, from a refused name.
        refused = QStringLiteral("%1 %2").arg(quoted(shared), reason);
    } else if (lock->error() != QLockFile::LockFailedError) {
        *error = ioError(shared, reasonText(EACCES));
        return false;
    }
    // else: another running Gelvo owns the shared directory.

    const QString own = shared + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid());
    QString reason;
    // Needs no lock: the process id sets the name apart from those of other running processes, and
    // sweepAbandoned() later reads it back from the name.
    const Place place = openPlace(own, &reason);
    if (place != Place::Usable) {
        const QString problem = place == Place::Unsafe
                                    ? QStringLiteral("%1 %2 und wird aus Sicherheitsgründen nicht benutzt")
                                          .arg(quoted(own), reason)
                                    : QStringLiteral("%1 kann nicht angelegt werden (%2)").arg(quoted(own), reason);
        *error = QStringLiteral("Ein-/Ausgabefehler: Das Arbeitsverzeichnis %1.").arg(problem);
        if (!refused.isEmpty())
            *error = QStringLiteral("Das Arbeitsverzeichnis %1 und wird aus Sicherheitsgründen nicht benutzt. %2")
                         .arg(refused, *error);
        return false;
    }
    if (!refused.isEmpty())
        *notice = QStringLiteral("Das Arbeitsverzeichnis %1 und wird aus Sicherheitsgründen nicht benutzt; "
                                 "nichts wurde dort geschrieben. Gelvo arbeitet stattdessen in %2.")
                      .arg(refused, quoted(own));
    currentOwner() = this;
    currentPath() = m_path;
    sweepAbandoned(base);
    return true;
}

bool WorkingDir::writeFile(const QString &name, const QByteArray &bytes)
{
    // Refusing '/' keeps the name from reaching into another directory.
    if (m_dirFd < 0 || name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    const QByteArray native = QFile::encodeName(name);
    // An old copy, or a link of that name, goes first; the new file is then
    // created afresh, so nothing is ever written through a link.
    ::unlinkat(m_dirFd, native.constData(), 0);
    // With O_EXCL the call fails if the name has reappeared since the unlinkat().
    const int fd = ::openat(m_dirFd, native.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    const bool ok = writeAll(fd, bytes.constData(), bytes.size());
    // close() stands first so that the descriptor is freed even after a failed write. Its own
    // failure counts too, as some file systems report a write error only then.
    return (::close(fd) == 0) && ok;
}

bool WorkingDir::copyIn(const QString &source, const QString &workingName)
{
    QFile in(source);
    // An unreadable source returns before writeFile() would delete the older copy.
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return writeFile(workingName, in.readAll());
}

bool WorkingDir::removeFile(const QString &workingName)
{
    if (m_dirFd < 0 || workingName.isEmpty() || workingName.contains(QLatin1Char('/')))
        return false;
    // A file that does not exist also gives false.
    return ::unlinkat(m_dirFd, QFile::encodeName(workingName).constData(), 0) == 0;
}

bool WorkingDir::removeDirectory(QString *error)
{
    if (m_dirFd < 0)
        return true;
    const QString dir = withoutTrailingSlash(m_path);
    // A directory that is already gone counts as removed. The lock is still held here, so no other
    // process takes up the shared name during the removal.
    const bool removed = ::rmdir(QFile::encodeName(dir).constData()) == 0 || errno == ENOENT;
    // Read before close(), whose system calls may change errno.
    const int err = errno;
    close();
    if (!removed)
        *error = QStringLiteral("Ein-/Ausgabefehler: Das Arbeitsverzeichnis %1 konnte nicht entfernt werden (%2).")
                     .arg(quoted(dir), reasonText(err));
    return removed;
}
