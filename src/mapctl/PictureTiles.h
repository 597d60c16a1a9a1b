#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace mapctl {

// Which square tiles of a kept picture (premultiplied ARGB, transparent
// where nothing is drawn) hold anything, so that laying the picture over a
// frame touches those tiles only: a layer of lines, points or labels covers
// a small part of the frame. Copying and laying over run on all cores.
class PictureTiles
{
public:
    static constexpr int kSide = 16; // pixels along a tile's side

    // Marks the tiles of `picture` within `bounds` that hold a pixel that
    // is not fully transparent; the picture is transparent outside `bounds`.
    void scan(const QImage &picture, const QRect &bounds);
    void clear();
    // The size of the picture scanned last.
    QSize pictureSize() const { return m_size; }
    bool held(int column, int row) const
    {
        return m_held[std::size_t(row) * std::size_t(m_columns) + std::size_t(column)] != 0;
    }
    // How many tiles hold anything.
    int heldCount() const;

    // Lays `picture`, which was scanned, over `frame` (of the same size) as
    // QPainter's drawImage does in its default mode: in the marked tiles
    // only, pixel for pixel QPainter's result.
    void blendOnto(const QImage &picture, QImage &frame) const;
    // Makes `frame` in one pass: `below` (opaque) copied, `layer` laid over
    // in the tiles `layerTiles` marks (when `layer` is given), then `above` in
    // the tiles `aboveTiles` marks; all of the same size. Each row of the
    // frame is made at once while it is in the cache: pixel for pixel the
    // copy and the two blendOnto() one after the other. With `only` (of the
    // same size), only the tiles it marks are made, the rest of `frame` is
    // left as it is.
    static void compose(const QImage &below, const QImage *layer, const PictureTiles *layerTiles,
                        const QImage &above, const PictureTiles &aboveTiles, QImage &frame,
                        const PictureTiles *only = nullptr);
    // Copies `from` into `frame` (of the same size and depth).
    static void copy(const QImage &from, QImage &frame);
    // Sets every pixel of `frame` (32 bits deep) to `pixel`.
    static void fill(QImage &frame, quint32 pixel);

private:
    // The stretches of held tiles in the row of tiles `row`, as pixel
    // columns [first, end).
    void heldRuns(int row, std::vector<std::pair<int, int>> &runs) const;

    QSize m_size;
    int m_columns = 0, m_rows = 0;
    std::vector<uchar> m_held; // row by row, 1 where a tile holds anything
};

} // namespace mapctl
