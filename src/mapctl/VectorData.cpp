/*
 * Looks up fields by name and estimates the memory a decoded file holds, without changing it.
 */
#include "VectorData.h"

namespace mapctl {

int VectorData::fieldIndex(const QString &name) const
{
    const int exact = fieldNames.indexOf(name);
    if (exact >= 0)
        return exact;
    for (int i = 0; i < fieldNames.size(); ++i)
        if (fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::size_t VectorData::memoryBytes() const
{
    // Capacity is counted, not size, because a vector's spare room stays allocated too.
    std::size_t bytes = sizeof(*this) + features.capacity() * sizeof(Feature)
        + partStarts.capacity() * sizeof(quint32) + points.capacity() * sizeof(QPointF)
        + markers.capacity() * sizeof(QPointF);
    for (const QStringList &column : columns)
        for (const QString &s : column)
            bytes += sizeof(QString) + std::size_t(s.capacity()) * 2;
    return bytes;
}

} // namespace mapctl
