#include "ShapefileReader.h"

#include "GdalSupport.h"
#include "ReadError.h"
#include "VectorData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace mapctl {

namespace {

// `dir/name.ext`, matching the file name in any case (with `anyCase` false
// only the extension in lower or upper case, as GDAL looks for it).
QString findBeside(const QString &dir, const QString &name, const QString &ext, bool anyCase = true)
{
    const QString exact = dir + QLatin1Char('/') + name + QLatin1Char('.') + ext;
    if (QFileInfo(exact).isFile())
        return exact;
    const QString upper = dir + QLatin1Char('/') + name + QLatin1Char('.') + ext.toUpper();
    if (QFileInfo(upper).isFile())
        return upper;
    if (!anyCase)
        return QString();
    const QString wanted = name + QLatin1Char('.') + ext;
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries)
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir + QLatin1Char('/') + entry;
    return QString();
}

GeometryKind kindOf(OGRwkbGeometryType type)
{
    switch (wkbFlatten(type)) {
    case wkbPoint:
    case wkbMultiPoint:
        return GeometryKind::Point;
    case wkbLineString:
    case wkbMultiLineString:
        return GeometryKind::Line;
    case wkbPolygon:
    case wkbMultiPolygon:
        return GeometryKind::Polygon;
    default:
        return GeometryKind::None;
    }
}

// Collects the parts of one feature's geometry.
class PartCollector
{
public:
    explicit PartCollector(VectorData &data) : m_data(data) {}

    bool add(const OGRGeometry *g)
    {
        if (!g || g->IsEmpty())
            return true;
        switch (wkbFlatten(g->getGeometryType())) {
        case wkbPoint: {
            const auto *p = g->toPoint();
            return addPoints({QPointF(p->getX(), p->getY())});
        }
        case wkbLineString:
        case wkbLinearRing:
            return addCurve(g->toSimpleCurve());
        case wkbPolygon: {
            const auto *poly = g->toPolygon();
            for (const OGRLinearRing *ring : *poly)
                if (!addCurve(ring))
                    return false;
            return true;
        }
        case wkbMultiPoint:
        case wkbMultiLineString:
        case wkbMultiPolygon:
        case wkbGeometryCollection: {
            const auto *c = g->toGeometryCollection();
            for (const OGRGeometry *part : *c)
                if (!add(part))
                    return false;
            return true;
        }
        default:
            return true;
        }
    }

    quint32 parts = 0;

private:
    bool addCurve(const OGRSimpleCurve *c)
    {
        const int n = c->getNumPoints();
        std::vector<QPointF> pts;
        pts.reserve(std::size_t(std::max(0, n)));
        for (int i = 0; i < n; ++i)
            pts.emplace_back(c->getX(i), c->getY(i));
        return addPoints(pts);
    }

    bool addPoints(const std::vector<QPointF> &pts)
    {
        for (const QPointF &p : pts)
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return false;
        if (pts.empty())
            return true;
        m_data.points.insert(m_data.points.end(), pts.begin(), pts.end());
        m_data.partStarts.push_back(quint32(m_data.points.size()));
        ++parts;
        return true;
    }

    VectorData &m_data;
};

// Signed area times two of a ring (shoelace).
double ringArea2(const QPointF *p, int n)
{
    double a = 0.0;
    for (int i = 0, j = n - 1; i < n; j = i++)
        a += p[j].x() * p[i].y() - p[i].x() * p[j].y();
    return a;
}

// Where a feature's label goes: the point itself, the middle vertex of the
// longest line part, the centroid of the largest polygon ring.
QPointF anchorOf(const VectorData &data, const VectorData::Feature &f)
{
    const QPointF *pts = data.points.data();
    quint32 best = f.firstPart;
    double bestSize = -1.0;
    for (quint32 p = f.firstPart; p < f.firstPart + f.partCount; ++p) {
        const int n = int(data.partStarts[p + 1] - data.partStarts[p]);
        double size = n;
        if (data.kind == GeometryKind::Polygon)
            size = std::abs(ringArea2(pts + data.partStarts[p], n));
        if (size > bestSize) {
            bestSize = size;
            best = p;
        }
    }
    const QPointF *p = pts + data.partStarts[best];
    const int n = int(data.partStarts[best + 1] - data.partStarts[best]);
    if (data.kind == GeometryKind::Polygon && n >= 3) {
        // The centroid, worked out about the ring's middle and in units of
        // its size, so that no product overflows even near the limits of
        // double.
        double minX = p[0].x(), maxX = minX, minY = p[0].y(), maxY = minY;
        for (int i = 1; i < n; ++i) {
            minX = std::min(minX, p[i].x());
            maxX = std::max(maxX, p[i].x());
            minY = std::min(minY, p[i].y());
            maxY = std::max(maxY, p[i].y());
        }
        const double midX = minX / 2 + maxX / 2, midY = minY / 2 + maxY / 2;
        const double unit = std::max({maxX / 2 - minX / 2, maxY / 2 - minY / 2, std::numeric_limits<double>::min()});
        auto local = [&](int i) { return QPointF((p[i].x() - midX) / unit, (p[i].y() - midY) / unit); };
        double a2 = 0.0, cx = 0.0, cy = 0.0;
        for (int i = 0, j = n - 1; i < n; j = i++) {
            const QPointF a = local(j), b = local(i);
            const double cross = a.x() * b.y() - b.x() * a.y();
            a2 += cross;
            cx += (a.x() + b.x()) * cross;
            cy += (a.y() + b.y()) * cross;
        }
        if (a2 != 0.0 && std::isfinite(a2)) {
            const QPointF c(midX + cx / (3.0 * a2) * unit, midY + cy / (3.0 * a2) * unit);
            if (std::isfinite(c.x()) && std::isfinite(c.y()))
                return c;
        }
    }
    return p[n / 2];
}

// Whether the attribute table's header promises no more records than the
// file holds (its last record may lack the end-of-file mark).
bool dbfHeaderFits(const QString &path, qint64 size)
{
    QFile f(path);
    if (size < 32 || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = f.read(12);
    if (h.size() < 12)
        return false;
    auto byte = [&h](int i) { return quint64(uchar(h[i])); };
    const quint64 records = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
    const quint64 headerLength = byte(8) | byte(9) << 8;
    const quint64 recordLength = byte(10) | byte(11) << 8;
    if (headerLength < 33 || headerLength > quint64(size))
        return false;
    return records * recordLength + headerLength <= quint64(size);
}

// The entries of an index file (after its header): offset and length of
// each record in the main file, in bytes.
struct IndexEntry
{
    qint64 offset;
    qint64 length;
};

bool readIndex(const QString &shxPath, std::vector<IndexEntry> *entries)
{
    QFile f(shxPath);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(100))
        return false;
    const QByteArray index = f.readAll();
    const auto *p = reinterpret_cast<const uchar *>(index.constData());
    auto word = [p](qsizetype at) {
        return qint64(quint32(p[at]) << 24 | quint32(p[at + 1]) << 16 | quint32(p[at + 2]) << 8
                      | quint32(p[at + 3]));
    };
    entries->reserve(std::size_t(index.size() / 8));
    for (qsizetype at = 0; at + 8 <= index.size(); at += 8)
        entries->push_back({word(at) * 2, word(at + 4) * 2 + 8});
    return true;
}

// Whether the index's records fit into the main file side by side: those
// that lie inside it take no more than it holds together (GDAL finds those
// that do not). An index whose entries point at one record again and again
// would make GDAL read that record once per entry.
bool indexFits(const std::vector<IndexEntry> &entries, qint64 shpSize)
{
    qint64 taken = 0;
    for (const IndexEntry &e : entries) {
        if (e.offset < 100 || e.offset + e.length > shpSize)
            continue;
        taken += e.length;
        if (taken > shpSize - 100)
            return false;
    }
    return true;
}

quint32 leWord(const uchar *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

double leDouble(const uchar *p)
{
    const quint64 bits = quint64(leWord(p)) | quint64(leWord(p + 4)) << 32;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The lines and rings of one record as the main file holds them: where the
// part starts and the points lie (inside the record), how many there are.
// `valid` is false for anything but a line or polygon record, and for a
// record whose parts do not fit into it (GDAL refuses those).
struct RecordParts
{
    bool valid = false;
    bool closed = false;
    const uchar *starts = nullptr;
    const uchar *points = nullptr;
    quint32 parts = 0, count = 0;

    quint32 start(quint32 part) const { return part < parts ? leWord(starts + 4 * part) : count; }
    QPointF point(quint32 i) const { return QPointF(leDouble(points + 16 * i), leDouble(points + 16 * i + 8)); }
};

RecordParts recordParts(const uchar *record, qint64 length)
{
    RecordParts r;
    if (length < 52)
        return r;
    const quint32 type = leWord(record + 8);
    switch (type) {
    case 3: case 13: case 23:
        break;
    case 5: case 15: case 25: case 31:
        r.closed = true;
        break;
    default:
        return r;
    }
    r.parts = leWord(record + 44);
    r.count = leWord(record + 48);
    if (r.parts > kMaxPartsPerShape || r.count > kMaxPointsPerShape)
        return r;
    const qint64 startsAt = 52, pointsAt = startsAt + 4 * qint64(r.parts) * (type == 31 ? 2 : 1);
    if (pointsAt + 16 * qint64(r.count) > length)
        return r;
    r.starts = record + startsAt;
    r.points = record + pointsAt;
    for (quint32 p = 0; p < r.parts; ++p)
        if (r.start(p) > r.start(p + 1))
            return r;
    r.valid = true;
    return r;
}

// Whether drawing the lines and rings of the file stays within
// kMaxEdgeSpans and kMaxFillSpans. Two passes over the records the index
// points at: the layer's extent, then the edges' heights and widths as
// shares of it. A coordinate that is not a finite number makes the file
// broken (the reader refuses it anyway).
bool edgesWithinBudget(const std::vector<IndexEntry> &entries, const uchar *file, qint64 fileSize)
{
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (const IndexEntry &e : entries) {
        if (e.offset < 100 || e.offset + e.length > fileSize)
            continue;
        const RecordParts r = recordParts(file + e.offset, e.length);
        if (!r.valid)
            continue;
        for (quint32 i = 0; i < r.count; ++i) {
            const QPointF p = r.point(i);
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return false;
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    if (minX > maxX)
        return true;
    // Halves, so that no difference overflows.
    const double halfWidth = maxX / 2 - minX / 2, halfHeight = maxY / 2 - minY / 2;
    double acrossRows = 0.0, acrossColumns = 0.0, filled = 0.0;
    for (const IndexEntry &e : entries) {
        if (e.offset < 100 || e.offset + e.length > fileSize)
            continue;
        const RecordParts r = recordParts(file + e.offset, e.length);
        if (!r.valid)
            continue;
        double shapeRows = 0.0;
        for (quint32 part = 0; part < r.parts; ++part) {
            const quint32 from = r.start(part), to = r.start(part + 1);
            if (from >= to)
                continue;
            QPointF previous = r.point(r.closed ? to - 1 : from);
            for (quint32 i = r.closed ? from : from + 1; i < to; ++i) {
                const QPointF p = r.point(i);
                if (halfHeight > 0)
                    shapeRows += std::abs(p.y() / 2 - previous.y() / 2) / halfHeight;
                if (halfWidth > 0)
                    acrossColumns += std::abs(p.x() / 2 - previous.x() / 2) / halfWidth;
                previous = p;
            }
        }
        acrossRows += shapeRows;
        if (r.closed)
            filled += shapeRows * std::clamp(shapeRows / kFillSpansAtFullCost, 1.0 / 8, 1.0);
        if (acrossRows > kMaxEdgeSpans || acrossColumns > kMaxEdgeSpans || filled > kMaxFillSpans)
            return false;
    }
    return true;
}

// Whether every shape the index points at holds no more parts and points
// than kMaxPartsPerShape and kMaxPointsPerShape, as its record header says,
// and drawing them all stays within kMaxEdgeSpans. Records that do not lie
// inside the file are left to GDAL.
bool shapesWithinBudget(const std::vector<IndexEntry> &entries, const QString &shpPath, qint64 shpSize)
{
    QFile f(shpPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const uchar *file = f.map(0, shpSize);
    QByteArray read;
    if (!file) {
        read = f.readAll();
        if (read.size() != shpSize)
            return false;
        file = reinterpret_cast<const uchar *>(read.constData());
    }
    for (const IndexEntry &e : entries) {
        if (e.offset < 100 || e.offset + e.length > shpSize || e.length < 12)
            continue;
        const uchar *record = file + e.offset;
        quint32 parts = 1, points = 1;
        switch (leWord(record + 8)) {
        case 3: case 5: case 13: case 15: case 23: case 25: case 31: // lines, polygons, patches
            if (e.length < 52)
                continue;
            parts = leWord(record + 44);
            points = leWord(record + 48);
            break;
        case 8: case 18: case 28: // multipoints
            if (e.length < 48)
                continue;
            parts = points = leWord(record + 44);
            break;
        default:
            break;
        }
        if (parts > kMaxPartsPerShape || points > kMaxPointsPerShape)
            return false;
    }
    return edgesWithinBudget(entries, file, shpSize);
}

} // namespace

ShapefileFiles findShapefile(const QString &path)
{
    ShapefileFiles files;
    QString base = path;
    if (base.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive))
        base.chop(4);
    files.base = base;
    QString normal = QDir::fromNativeSeparators(base);
    const QFileInfo info(normal);
    const QString dir = info.absolutePath();
    const QString name = info.fileName();
    if (name.isEmpty())
        return files;
    files.shp = findBeside(dir, name, QStringLiteral("shp"));
    files.shx = findBeside(dir, name, QStringLiteral("shx"));
    files.dbf = findBeside(dir, name, QStringLiteral("dbf"));
    files.cpg = findBeside(dir, name, QStringLiteral("cpg"), false);
    return files;
}

std::shared_ptr<VectorData> readShapefile(const ShapefileFiles &files, QString *error)
{
    const QString shpName = files.shp.isEmpty() ? files.base + QStringLiteral(".shp") : files.shp;
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::shared_ptr<VectorData>();
    };

    // The files must be there and hold at least their headers; GDAL gives
    // the rest a thorough look while reading.
    if (files.shp.isEmpty() || isVirtualPath(files.shp))
        return fail(ReadError::missing(shpName));
    if (files.shx.isEmpty())
        return fail(ReadError::missing(files.base + QStringLiteral(".shx")));
    const qint64 shpSize = QFileInfo(files.shp).size();
    const qint64 shxSize = QFileInfo(files.shx).size();
    if (shpSize == 0)
        return fail(ReadError::empty(files.shp));
    if (shxSize == 0)
        return fail(ReadError::empty(files.shx));
    if (shpSize < 100)
        return fail(ReadError::corrupt(files.shp));
    if (shxSize < 100 || (shxSize - 100) % 8 != 0)
        return fail(ReadError::corrupt(files.shx));
    if (!files.dbf.isEmpty()) {
        const qint64 dbfSize = QFileInfo(files.dbf).size();
        if (dbfSize == 0)
            return fail(ReadError::empty(files.dbf));
        if (!dbfHeaderFits(files.dbf, dbfSize))
            return fail(ReadError::corrupt(files.dbf));
    }
    // Every record has an index entry of 8 bytes and at least 12 bytes in the
    // main file; a file claiming more is broken.
    const qint64 maxRecords = (shxSize - 100) / 8;
    std::vector<IndexEntry> index;
    if (maxRecords > (shpSize - 100) / 12 || !readIndex(files.shx, &index) || !indexFits(index, shpSize))
        return fail(ReadError::corrupt(files.shx));
    if (!shapesWithinBudget(index, files.shp, shpSize))
        return fail(ReadError::corrupt(files.shp));

    initGdal();
    GdalErrors errors;
    GDALDatasetUniquePtr ds(GDALDataset::Open(files.shp.toUtf8().constData(),
                                              GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                                              shapefileDrivers(),
                                              nullptr, nullptr));
    if (!ds || ds->GetLayerCount() < 1 || errors.failed())
        return fail(ReadError::corrupt(files.shp));
    OGRLayer *layer = ds->GetLayer(0);
    const char *encoding = layer->GetMetadataItem("SOURCE_ENCODING", "SHAPEFILE");
    const bool declared = encoding && *encoding;

    try {
        auto data = std::make_shared<VectorData>();
        data->kind = kindOf(layer->GetGeomType());
        OGRFeatureDefn *defn = layer->GetLayerDefn();
        const int fieldCount = defn->GetFieldCount();
        for (int i = 0; i < fieldCount; ++i)
            data->fieldNames.append(decodeAttribute(defn->GetFieldDefn(i)->GetNameRef(), declared));
        data->columns.resize(std::size_t(fieldCount));

        double minX = std::numeric_limits<double>::max(), minY = minX;
        double maxX = -minX, maxY = -minX;
        qint64 seen = 0;
        layer->ResetReading();
        while (true) {
            OGRFeatureUniquePtr feature(layer->GetNextFeature());
            if (errors.failed())
                return fail(ReadError::corrupt(files.shp));
            if (!feature)
                break;
            if (++seen > maxRecords)
                return fail(ReadError::corrupt(files.shp));
            const OGRGeometry *g = feature->GetGeometryRef();
            if (!g || g->IsEmpty())
                continue;
            if (data->kind == GeometryKind::None)
                data->kind = kindOf(g->getGeometryType());

            VectorData::Feature f{};
            f.firstPart = quint32(data->partStarts.size() - 1);
            const std::size_t pointsBefore = data->points.size();
            PartCollector parts(*data);
            if (!parts.add(g))
                return fail(ReadError::corrupt(files.shp));
            if (parts.parts == 0)
                continue;
            f.partCount = parts.parts;
            f.minX = f.minY = std::numeric_limits<double>::max();
            f.maxX = f.maxY = -std::numeric_limits<double>::max();
            for (std::size_t i = pointsBefore; i < data->points.size(); ++i) {
                const QPointF &p = data->points[i];
                f.minX = std::min(f.minX, p.x());
                f.maxX = std::max(f.maxX, p.x());
                f.minY = std::min(f.minY, p.y());
                f.maxY = std::max(f.maxY, p.y());
            }
            minX = std::min(minX, f.minX);
            maxX = std::max(maxX, f.maxX);
            minY = std::min(minY, f.minY);
            maxY = std::max(maxY, f.maxY);
            data->features.push_back(f);
            for (int i = 0; i < fieldCount; ++i)
                data->columns[std::size_t(i)].append(
                    feature->IsFieldSetAndNotNull(i)
                        ? decodeAttribute(feature->GetFieldAsString(i), declared)
                        : QString());
        }
        if (errors.failed())
            return fail(ReadError::corrupt(files.shp));
        for (VectorData::Feature &f : data->features)
            f.anchor = anchorOf(*data, f);
        if (data->kind == GeometryKind::Point) {
            data->markers = data->points;
            std::stable_sort(data->markers.begin(), data->markers.end(),
                             [](const QPointF &a, const QPointF &b) { return a.y() > b.y(); });
        }
        if (!data->features.empty())
            data->extent = MapRectangle{minX, maxY, maxX - minX, maxY - minY};
        data->points.shrink_to_fit();
        data->partStarts.shrink_to_fit();
        data->features.shrink_to_fit();
        return data;
    } catch (const std::bad_alloc &) {
        return fail(ReadError::outOfMemory(files.shp));
    }
}

} // namespace mapctl
