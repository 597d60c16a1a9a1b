#pragma once

#include <QString>
#include <atomic>
#include <memory>

namespace mapctl {

struct VectorData;
struct RasterData;

// The process-wide cache of decoded data files. A file is decoded once and
// shared by every layer and every map that shows it; an entry is keyed by the
// file's path, size and modification time in nanoseconds (and, for small
// files, their content), so a rewritten file is read anew. Files that could
// not be read are remembered with their error under the same key. The cache
// may be used from several threads; a file is decoded outside its lock.
class DataCache
{
public:
    struct Result
    {
        std::shared_ptr<const VectorData> vector;
        std::shared_ptr<const RasterData> raster;
        QString error; // German; empty on success
    };

    static DataCache &instance();

    // A shapefile by its path without extension (".shp" is tolerated).
    Result vector(const QString &path);
    // A raster image by its full path. A read stopped through `cancel` gives
    // neither data nor error and leaves nothing in the cache.
    Result raster(const QString &path, const std::atomic<bool> *cancel = nullptr);

    // How many times a file was actually decoded (for tests and benchmarks).
    int decodeCount() const;
    // Forgets every entry; layers keep the data they hold.
    void clear();

    DataCache(const DataCache &) = delete;
    DataCache &operator=(const DataCache &) = delete;

private:
    DataCache();
    ~DataCache();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace mapctl
