#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

class QPainter;

namespace mapctl {

class LabelCache;

// A label chosen but not drawn yet: its picture and where its top left
// corner goes (device pixels).
struct LabelStamp
{
    QPoint corner;
    QImage picture;
};

// Places labels on a picture so that none is drawn over another: a grid of
// small cells remembers the space taken. Each label is black text with a
// light halo. Into a picture the labels are stamped from a shared cache of
// label pictures; on a painter (a printer, PDF or SVG) they are drawn as text
// outlines, so that they stay vectors.
//
// `scale` is device pixels per logical pixel: the halo and the gap to the
// marker grow with it (the font is given at its device size already).
//
// A label whose anchor lies inside the area is kept wholly inside it, moved
// in from the edge if need be; a label whose anchor lies outside is drawn
// where it falls (cut at the edge), so that labels do not jump while the map
// is panned past them.
class LabelPlacer
{
public:
    LabelPlacer(QImage &picture, const QFont &font, qreal scale = 1.0);
    // Draws through `painter`, whose coordinates are device pixels of an
    // area of `size`.
    LabelPlacer(QPainter &painter, const QSize &size, const QFont &font, qreal scale = 1.0);
    // Chooses the labels of a picture of `size` without drawing them: each
    // label placed goes into `chosen`, to be stamped later by stamp(). Needs
    // no picture, so it can run while the picture is drawn on elsewhere.
    LabelPlacer(std::vector<LabelStamp> &chosen, const QSize &size, const QFont &font, qreal scale = 1.0);
    ~LabelPlacer();

    // Chooses and places the labels in a frame of their own instead of the
    // device pixels: an area of `frame` units, `frameFont` the font at its
    // size in those units, `frameScale` frame units per logical pixel, and
    // `toDevice` maps frame units onto device pixels, where the labels are
    // drawn with the font given at construction. A page laid out in units
    // of its own thus gets the same labels at every resolution. Anchors and
    // the area are then in frame units too. Call before the first place().
    void placeInFrame(const QSize &frame, const QFont &frameFont, qreal frameScale, const QTransform &toDevice);

    // Places `text` by the anchor point (device pixels) and the alignment
    // (0 right of the point, 1 left of it, 2 centred on it, 3 centred above
    // it); `clearance` is the marker's radius. Returns false when the space
    // is taken.
    bool place(const QString &text, QPointF anchor, int alignment, double clearance);

    // The part of the picture labels were drawn on (device pixels).
    QRect drawn() const { return m_drawn; }

    // Stamps the labels `chosen` into the rows top to bottom of `picture`,
    // pixel for pixel as a placer on the picture draws them; the rows of a
    // picture can thus be stamped on different threads at once.
    static void stamp(const std::vector<LabelStamp> &chosen, QImage &picture, int top, int bottom);

private:
    bool freeAt(int x, int y) const;
    bool boxFree(const QRect &box) const;
    void take(const QRect &box);

    void init(const QSize &size, qreal scale);

    QImage *m_picture = nullptr;
    QPainter *m_painter = nullptr;
    std::vector<LabelStamp> *m_chosen = nullptr;
    QRect m_pixels; // the picture's pixels
    std::unique_ptr<QPainter> m_stamper; // stamps label pictures into m_picture
    QRect m_area;
    QFont m_font;       // where labels are placed
    QFont m_deviceFont; // where they are drawn
    int m_halo = 1;
    int m_deviceHalo = 1;
    int m_gap = 2;
    LabelCache *m_cache;       // the text widths of the placing font
    LabelCache *m_deviceCache; // the label pictures of the drawing font
    QTransform m_toDevice;
    bool m_framed = false;
    int m_textHeight = 0;
    int m_ascent = 0;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<uchar> m_taken;
    QRect m_drawn;
};

} // namespace mapctl
