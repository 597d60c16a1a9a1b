#pragma once

#include <QString>

namespace mapctl {

// What the first bytes of an image file say about the work of decoding it,
// read before GDAL opens the file: GDAL decodes a run-length coded BMP whole
// while opening it, decodes a PNG row after row from its start (an
// interlaced one whole, again for every chunk of rows read), and walks every
// image directory of a TIFF file to find its overviews. Files of other
// formats, and files too short to tell, come back as Format::Other.
struct ImageHeader
{
    enum class Format { Other, Png, Bmp, Tiff };

    Format format = Format::Other;
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;    // PNG and BMP
    bool interlaced = false; // PNG
    bool runLength = false;  // BMP coded with RLE4 or RLE8
    // TIFF: the image directories in the file's chain, counted up to one
    // more than kMaxTiffDirectories (a chain that loops ends the count).
    int directories = 0;

    // Image directories a figure's TIFF may hold: the image, its overviews
    // and masks.
    static constexpr int kMaxTiffDirectories = 64;

    static ImageHeader read(const QString &path);

    // Pixels GDAL decodes to read the whole image once (PNG and BMP; 0 for
    // the others, whose reads go by blocks).
    qint64 decodedPixels() const;
};

} // namespace mapctl
