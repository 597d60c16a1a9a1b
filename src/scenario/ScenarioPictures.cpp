/*
 * Paints the built-in pictures in code instead of loading them from files. startPicture draws a
 * whole application window band by band and stores it with a colour table. The two red pictures
 * share one path: a list of points goes to redStrokePicture, which draws it on black, and
 * reducedWithBlackTransparent then cuts the colours down and masks the black out. magnifierPicture
 * draws straight onto a transparent pixmap, with smoothed edges. Positions are fixed pixels, so
 * the painted titles and buttons have to be moved together with the click areas that lie over
 * them.
 */
#include "ScenarioPictures.h"

#include "Fonts.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor kFace(0xC0, 0xC0, 0xC0);
const QColor kLight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kDark(0x00, 0x00, 0x00);
// Equals the second palette entry in reducedWithBlackTransparent, so a stroke in this colour keeps
// its exact value.
const QColor kRed(0xFF, 0x00, 0x00);

// A raised 3D frame as the old desktop drew buttons and dialogs.
void raisedFrame(QPainter &p, const QRect &r)
{
    // The order matters: the light lines come first, and the dark ones then take over the corners
    // they share. The shadow lines run one pixel inside the dark edge. The shadow pen stays set on
    // return.
    p.fillRect(r, kFace);
    p.setPen(kLight);
    p.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
    p.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
    p.setPen(kDark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(kShadow);
    p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() - QPoint(1, 1));
    p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() - QPoint(1, 1));
}

void button(QPainter &p, const QRect &r, const QString &text)
{
    raisedFrame(p, r);
    // raisedFrame leaves the shadow pen set, so the text needs its own.
    p.setPen(kDark);
    p.drawText(r, Qt::AlignCenter, text);
}

// Keeps at most `colours` colours (nearest palette entry, no dithering) and
// makes black transparent.
QPixmap reducedWithBlackTransparent(const QImage &image, int colours)
{
    QVector<QRgb> palette;
    palette << qRgb(0, 0, 0) << qRgb(0xFF, 0, 0) << qRgb(0x80, 0, 0);
    // Fills the table up with black: for 16 colours, three real entries and 13 repeats. A count
    // below three leaves the three entries as they are.
    while (palette.size() < colours)
        palette << qRgb(0, 0, 0);
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, palette,
                                                 Qt::ThresholdDither | Qt::AvoidDither);
    QPixmap pixmap = QPixmap::fromImage(indexed);
    // The mask is built from the reduced pixmap, so pixels that the palette turned into black
    // become transparent too.
    pixmap.setMask(pixmap.createMaskFromColor(QColor(0, 0, 0), Qt::MaskInColor));
    return pixmap;
}

// A red stroke through `points` on a black (transparent) ground, as drawn by hand.
QPixmap redStrokePicture(const QList<QPointF> &points)
{
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    // Smoothing would add mixed reds along the edge, which the small palette would have to turn
    // into red, dark red or black.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    for (int i = 0; i < points.size(); ++i) {
        if (i == 0)
            path.moveTo(points.at(i));
        else
            path.lineTo(points.at(i));
    }
    p.drawPath(path);
    // Painting must be finished before the image is converted.
    p.end();
    return reducedWithBlackTransparent(image, 16);
}

} // namespace

namespace ScenarioPictures {

QPixmap startPicture()
{
    QImage image(1024, 744, QImage::Format_RGB32);
    image.fill(QColor(0x00, 0x80, 0x80));
    QPainter p(&image);

    // Plain colours and unsmoothed text keep the picture within 256 colours.
    auto font = [](int pixelSize, bool bold = false) {
        QFont f = Fonts::design(QStringLiteral("MS Sans Serif"), pixelSize, bold);
        f.setStyleStrategy(QFont::NoAntialias);
        return f;
    };
    const QColor caption(0x00, 0x00, 0x80);

    // Caption strip of the painted application.
    p.fillRect(QRect(0, 0, 1024, 13), caption);
    p.setFont(font(10, true));
    p.setPen(kLight);
    p.drawText(QRect(4, 0, 600, 13), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Vantora – Szenario-Simulation der Region Morvenland"));

    // Menu bar: the titles lie under the workbench's title areas.
    p.fillRect(QRect(0, 13, 1024, 28), kFace);
    p.setPen(kShadow);
    p.drawLine(0, 40, 1023, 40);
    p.setFont(font(13));
    p.setPen(kDark);
    struct Title { int left; int width; const char *text; };
    // Neighbouring title areas overlap by a few pixels, as Projekt ends at 55 and Ausgangszustand
    // starts at 53; centring keeps the words apart.
    const Title titles[] = {
        {0, 55, "Projekt"},
        {53, 88, "Ausgangszustand"},
        {146, 106, "Szenario-Vorgaben"},
        {249, 65, "Ausführen"},
        {309, 69, "Ergebnisse"},
    };
    for (const Title &t : titles)
        p.drawText(QRect(t.left, 15, t.width, 22), Qt::AlignCenter, QString::fromUtf8(t.text));

    // Work area with a status line at the bottom.
    p.fillRect(QRect(0, 41, 1024, 680), QColor(0x80, 0x80, 0x80));
    raisedFrame(p, QRect(0, 721, 1024, 23));
    p.setFont(font(11));
    p.drawText(QRect(6, 721, 600, 23), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Bereit"));

    // Start dialog with its three buttons under the click areas.
    const QRect dialog(240, 236, 366, 146);
    raisedFrame(p, dialog);
    p.fillRect(QRect(dialog.left() + 3, dialog.top() + 3, dialog.width() - 6, 18), caption);
    p.setFont(font(12, true));
    p.setPen(kLight);
    p.drawText(QRect(dialog.left() + 8, dialog.top() + 3, 300, 18), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Szenario"));
    p.setFont(font(13));
    p.setPen(kDark);
    p.drawText(QRect(dialog.left() + 16, dialog.top() + 34, dialog.width() - 32, 50),
               Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Legen Sie ein neues Szenario an oder öffnen Sie ein vorhandenes."));
    // Button rectangles are in picture coordinates, not relative to the dialog, so moving the
    // dialog does not move them.
    button(p, QRect(271, 332, 84, 27), QStringLiteral("Neu"));
    button(p, QRect(384, 332, 84, 27), QStringLiteral("Öffnen"));
    button(p, QRect(498, 332, 84, 27), QStringLiteral("Beenden"));
    p.end();

    // No palette is passed, so the colour table is taken from the image's own colours as long as
    // they fit into 256 entries.
    return QPixmap::fromImage(image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither));
}

QPixmap markerPicture()
{
    // One stroke round the ellipse that overshoots its start.
    QList<QPointF> points;
    const double cx = 32, cy = 16, rx = 29, ry = 13;
    // 60 steps of 6 degrees make a full turn; the 66 steps sweep 396 degrees, 36 more than needed.
    // The rise of 0.05 per step lifts the stroke by 3 pixels per turn, so the overshoot runs
    // beside the start instead of covering it.
    for (int step = 0; step <= 66; ++step) {
        const double a = qDegreesToRadians(200.0 + step * 6.0);
        const double wobble = 1.0 + 0.04 * qSin(a * 3.0);
        points.append(QPointF(cx + rx * wobble * qCos(a), cy + ry * wobble * qSin(a) - step * 0.05));
    }
    return redStrokePicture(points);
}

QPixmap underlinePicture()
{
    QList<QPointF> points;
    // The wave stays between y = 24.5 and 29.5 and repeats about every 15 pixels, which gives
    // roughly four waves.
    for (int x = 1; x <= 62; ++x)
        points.append(QPointF(x, 27 + 2.5 * qSin(x * 0.42)));
    return redStrokePicture(points);
}

QPixmap magnifierPicture()
{
    QPixmap pixmap(32, 37);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0x40, 0x20), 5, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn before the lens, so the rim covers its inner end.
    p.drawLine(QPointF(19, 21), QPointF(28, 33));
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 3));
    p.setBrush(QColor(0xC8, 0xE8, 0xFF));
    p.drawEllipse(QRectF(3, 3, 19, 19));
    p.setPen(QPen(kLight, 2));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this is a
    // highlight from 100 to 170 degrees, at the upper left.
    p.drawArc(QRectF(7, 7, 11, 11), 100 * 16, 70 * 16);
    p.end();
    return pixmap;
}

} // namespace ScenarioPictures
