#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace mapctl {

class LabelCache;

// Places labels on a picture so that none is drawn over another: a grid of
// small cells remembers the space taken. Each label is black text with a
// light halo, drawn from a shared cache of label pictures.
class LabelPlacer
{
public:
    LabelPlacer(QImage &picture, const QFont &font);

    // Places `text` by the anchor point (device pixels) and the alignment
    // (0 right of the point, 1 left of it, 2 centred on it, 3 centred above
    // it); `clearance` is the marker's radius. Returns false when the space
    // is taken.
    bool place(const QString &text, QPointF anchor, int alignment, double clearance);

    // The part of the picture labels were drawn on.
    QRect drawn() const { return m_drawn; }

private:
    bool freeAt(int x, int y) const;
    bool boxFree(const QRect &box) const;
    void take(const QRect &box);

    QImage &m_picture;
    QFont m_font;
    LabelCache *m_cache; // the label pictures of this font
    int m_textHeight = 0;
    int m_ascent = 0;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<uchar> m_taken;
    QRect m_drawn;
};

} // namespace mapctl
