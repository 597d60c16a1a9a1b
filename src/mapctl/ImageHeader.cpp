/*
 * Recognises PNG, BMP and TIFF files from their first 64 bytes and takes sizes and coding flags
 * from fixed offsets, without decoding a pixel. For a TIFF, read() goes back to the open file and
 * follows its chain of directories. decodedPixels() works from the stored fields alone, so it
 * needs a header that read() has filled. A file that cannot be opened or recognised leaves the
 * defaults: Format::Other and zero sizes.
 */
#include "ImageHeader.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace mapctl {

namespace {

quint32 bigEndian32(const uchar *p)
{
    // Each byte is widened before its shift: a bare uchar promotes to int, where 0x80 << 24 would
    // run into the sign bit.
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

quint64 little(const uchar *p, int bytes)
{
    quint64 v = 0;
    // Starts at the last byte, the most significant one: 2A 00 gives 42.
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

quint64 big(const uchar *p, int bytes)
{
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

// Counts the directories of a TIFF or BigTIFF chain, up to `limit`.
int tiffDirectories(QFile &file, bool littleEndian, bool bigTiff, int limit)
{
    auto number = [littleEndian](const uchar *p, int bytes) {
        return littleEndian ? little(p, bytes) : big(p, bytes);
    };
    uchar head[16];
    // A failed read returns -1, which falls below both minimum lengths as well.
    if (!file.seek(0) || file.read(reinterpret_cast<char *>(head), 16) < (bigTiff ? 16 : 8))
        return 0;
    quint64 offset = bigTiff ? number(head + 8, 8) : number(head + 4, 4);
    const int countBytes = bigTiff ? 8 : 2;
    const int entryBytes = bigTiff ? 20 : 12;
    const int offsetBytes = bigTiff ? 8 : 4;
    // Offsets already visited, so that a chain pointing back to an earlier directory ends.
    QSet<quint64> seen;
    int count = 0;
    while (offset != 0 && count < limit && !seen.contains(offset)) {
        seen.insert(offset);
        uchar buffer[8];
        // Compared unsigned before the cast, so that a huge offset cannot turn into a negative
        // seek position.
        if (offset > quint64(file.size()) || !file.seek(qint64(offset))
            || file.read(reinterpret_cast<char *>(buffer), countBytes) != countBytes)
            break;
        // A directory counts once its entry count is read, even if the link after it is broken.
        ++count;
        const quint64 entries = number(buffer, countBytes);
        // The link to the next directory follows the entries: a classic directory at 8 with 10
        // entries has it at 8 + 2 + 120 = 130. A huge BigTIFF count could wrap this sum, but the
        // 65535 test rejects it before the sum is used.
        const quint64 next = offset + countBytes + entries * entryBytes;
        if (entries > 65535 || next > quint64(file.size()) || !file.seek(qint64(next))
            || file.read(reinterpret_cast<char *>(buffer), offsetBytes) != offsetBytes)
            break;
        offset = number(buffer, offsetBytes);
    }
    return count;
}

} // namespace

ImageHeader ImageHeader::read(const QString &path)
{
    ImageHeader header;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return header;
    const QByteArray bytes = file.read(64);
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    if (bytes.size() >= 29 && bytes.startsWith("\x89PNG\r\n\x1a\n") && bytes.mid(12, 4) == "IHDR") {
        header.format = Format::Png;
        header.width = bigEndian32(p + 16);
        header.height = bigEndian32(p + 20);
        const int depth = p[24];
        static const int kSamples[7] = {1, 0, 3, 1, 2, 0, 4}; // by colour type
        const int colourType = p[25];
        // Depth is per sample: 8-bit colour type 6 has 4 samples, so 32 bits. Undefined types
        // count as one sample.
        header.bitsPerPixel = depth * (colourType < 7 ? std::max(1, kSamples[colourType]) : 1);
        header.interlaced = p[28] != 0;
    } else if (bytes.size() >= 34 && bytes.startsWith("BM")) {
        header.format = Format::Bmp;
        const quint64 infoSize = little(p + 14, 4);
        if (infoSize == 12) { // OS/2 1.x: 16-bit sizes, never compressed
            header.width = qint64(little(p + 18, 2));
            header.height = qint64(little(p + 20, 2));
            header.bitsPerPixel = int(little(p + 24, 2));
        } else {
            // Read as signed, since a negative height marks rows stored top down; widened before
            // abs so that the lowest 32-bit value has a positive counterpart.
            header.width = std::abs(qint64(qint32(little(p + 18, 4))));
            header.height = std::abs(qint64(qint32(little(p + 22, 4))));
            header.bitsPerPixel = int(little(p + 28, 2));
            const quint64 compression = little(p + 30, 4);
            header.runLength = compression == 1 || compression == 2;
        }
    } else if (bytes.size() >= 8 && (bytes.startsWith("II") || bytes.startsWith("MM"))) {
        const bool littleEndian = bytes.startsWith("II");
        const quint64 version = littleEndian ? little(p + 2, 2) : big(p + 2, 2);
        if (version == 42 || version == 43) {
            header.format = Format::Tiff;
            header.directories = tiffDirectories(file, littleEndian, version == 43, kMaxTiffDirectories + 1);
        }
    }
    return header;
}

qint64 ImageHeader::decodedPixels() const
{
    if (format != Format::Png && format != Format::Bmp)
        return 0;
    // In double, because the product of two 32-bit sizes can exceed qint64.
    const double pixels = double(width) * double(height);
    if (format == Format::Png && interlaced) {
        // GDAL decodes an interlaced image whole for every chunk of rows it
        // keeps, a chunk being about 100 MB of decoded rows.
        const double rowBytes = std::max(1.0, double(width) * std::max(1, bitsPerPixel / 8));
        // With 80,000 bytes to a row a chunk holds 1,250 rows, so 10,000 rows make 8 chunks and
        // the whole image counts 8 times.
        const double chunkRows = std::max(1.0, std::floor(1e8 / rowBytes));
        const double chunks = std::ceil(double(height) / chunkRows);
        return qint64(std::min(pixels * chunks, 9e18));
    }
    return qint64(std::min(pixels, 9e18));
}

} // namespace mapctl
