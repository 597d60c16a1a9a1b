/*
 * Turns a path into a key and a stamp and hands out the decoded data for them. vector() and
 * raster() build both from the files on disk and pass them, with a reader, to Private::find(),
 * which answers from an entry of the same stamp or runs the reader. Entries refer to their data
 * weakly, while a bounded queue of strong references keeps the latest decodes alive; an entry can
 * therefore outlive its data, which is then decoded again.
 */
#include "DataCache.h"

#include "RasterData.h"
#include "RasterReader.h"
#include "ShapefileReader.h"
#include "VectorData.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <deque>
#include <mutex>
#include <filesystem>
#include <system_error>

namespace mapctl {

namespace {

// Files up to this size are also told apart by their content: a file
// rewritten within the clock tick of the file system keeps its time stamp.
constexpr qint64 kHashedFileSize = 256 * 1024;
// Recently used data stays decoded even when no layer shows it any more.
constexpr std::size_t kKeptEntries = 24;
constexpr std::size_t kKeptBytes = std::size_t(512) << 20;

// What identifies one state of one file on disk.
QByteArray stampOf(const QString &path)
{
    if (path.isEmpty())
        return QByteArrayLiteral("-|");
    namespace fs = std::filesystem;
    // Failing calls set ec instead of throwing. The fixed mark returned then lets a remembered
    // error be found again until the file's state can be read.
    std::error_code ec;
    const fs::path p(QFile::encodeName(path).toStdString());
    const auto size = fs::file_size(p, ec);
    if (ec)
        return QByteArrayLiteral("?|");
    const auto time = fs::last_write_time(p, ec);
    if (ec)
        return QByteArrayLiteral("?|");
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             time.time_since_epoch())
                             .count();
    // A file of 1200 bytes gives "1200:" and its time, then a colon and the SHA-1 in hex as it is
    // small. The closing bar keeps stamps apart when callers join them.
    QByteArray stamp = QByteArray::number(qulonglong(size)) + ':' + QByteArray::number(ns);
    if (qint64(size) <= kHashedFileSize) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            stamp += ':' + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
    }
    return stamp + '|';
}

QString keyPath(const QString &path)
{
    // Links and different spellings of one path share a key through the canonical path. That is
    // empty for a file that does not exist, so the absolute path stands in.
    const QFileInfo info(QDir::fromNativeSeparators(path));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Files GDAL reads beside an image for its georeference.
QStringList worldFilesOf(const QString &path)
{
    const QFileInfo info(path);
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    const QString ext = info.suffix();
    QStringList candidates;
    // For "tif" the candidates end in .tfw, .tifw and .wld; the first form needs an extension of
    // at least two letters.
    if (ext.size() >= 2)
        candidates << stem + QLatin1Char('.') + ext.left(1) + ext.right(1) + QLatin1Char('w');
    candidates << stem + QLatin1Char('.') + ext + QLatin1Char('w') << stem + QStringLiteral(".wld");
    QStringList found;
    for (const QString &c : candidates) {
        if (QFileInfo(c).isFile())
            found << c;
        else if (QFileInfo(c.toUpper()).isFile())
            found << c.toUpper();
    }
    return found;
}

} // namespace

struct DataCache::Private
{
    struct Entry
    {
        QByteArray stamp;
        std::weak_ptr<const void> data;
        QString error;
    };
    QHash<QString, Entry> entries;
    // Strong references to the most recently decoded data.
    std::deque<std::shared_ptr<const void>> kept;
    std::deque<std::size_t> keptBytes;
    std::atomic<int> decodes{0};
    std::mutex lock; // guards entries, kept and keptBytes

    // The caller holds the lock. The queue is in order of decoding: a hit in find() does not move
    // its data back.
    void keep(std::shared_ptr<const void> data, std::size_t bytes)
    {
        kept.push_back(std::move(data));
        keptBytes.push_back(bytes);
        std::size_t total = 0;
        for (std::size_t b : keptBytes)
            total += b;
        // The newest data stays even if it alone exceeds the byte limit. When 400 MiB follow 300
        // MiB, the total of 700 is over 512, so the older data goes and 400 remain.
        while (kept.size() > 1 && (kept.size() > kKeptEntries || total > kKeptBytes)) {
            total -= keptBytes.front();
            kept.pop_front();
            keptBytes.pop_front();
        }
    }

    // The data of `key` in the state `stamp`: from the cache, or decoded now.
    template <typename T, typename Decode>
    std::shared_ptr<const T> find(const QString &key, const QByteArray &stamp, QString *error,
                                  Decode decode)
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            auto it = entries.find(key);
            if (it != entries.end() && it->stamp == stamp) {
                if (!it->error.isEmpty()) {
                    *error = it->error;
                    return {};
                }
                // The cast relies on the key's prefix, "shp:" or "img:", which fixes the type
                // stored under it.
                if (std::shared_ptr<const void> data = it->data.lock())
                    return std::static_pointer_cast<const T>(data);
            }
        }
        // The lock is not held here, hence the atomic counter. Two threads that miss one key at
        // once both decode, and the later insert stands.
        ++decodes;
        std::shared_ptr<const T> data = decode(error);
        if (!data && error->isEmpty())
            return data; // stopped before the end: nothing to remember
        const std::lock_guard<std::mutex> guard(lock);
        // Replaces an entry with an older stamp. The stamp was taken before decoding, so if it
        // changes meanwhile the next call reads the file anew.
        entries.insert(key, Entry{stamp, data, *error});
        if (data)
            keep(data, data->memoryBytes());
        return data;
    }
};

DataCache::DataCache() : d(std::make_unique<Private>()) {}
DataCache::~DataCache() = default;

DataCache &DataCache::instance()
{
    static DataCache cache;
    return cache;
}

DataCache::Result DataCache::vector(const QString &path)
{
    const ShapefileFiles files = findShapefile(path);
    const QString key = QStringLiteral("shp:")
        + keyPath(files.shp.isEmpty() ? files.base + QStringLiteral(".shp") : files.shp);
    const QByteArray stamp = stampOf(files.shp) + stampOf(files.shx) + stampOf(files.dbf)
        + stampOf(files.cpg);
    Result result;
    result.vector = d->find<VectorData>(key, stamp, &result.error, [&files](QString *error) {
        return readShapefile(files, error);
    });
    return result;
}

DataCache::Result DataCache::raster(const QString &path, const std::atomic<bool> *cancel)
{
    const QString normal = QDir::fromNativeSeparators(path);
    const QString key = QStringLiteral("img:") + keyPath(normal);
    QByteArray stamp = stampOf(QFileInfo(normal).isFile() ? normal : QString());
    // Adding, removing or editing a world file alters the stamp, so the image is decoded again.
    for (const QString &world : worldFilesOf(normal))
        stamp += world.toUtf8() + '=' + stampOf(world);
    Result result;
    result.raster = d->find<RasterData>(key, stamp, &result.error, [&normal, cancel](QString *error) {
        return readRaster(normal, error, cancel);
    });
    return result;
}

int DataCache::decodeCount() const
{
    return d->decodes;
}

void DataCache::clear()
{
    // A decode running meanwhile still stores its result afterwards. The decode count is not
    // reset.
    const std::lock_guard<std::mutex> guard(d->lock);
    d->entries.clear();
    d->kept.clear();
    d->keptBytes.clear();
}

} // namespace mapctl
