/*
 * Draws icons, digits and a logo from vector shapes with fixed design coordinates, so one set of
 * numbers serves every pixel ratio. For node and button icons, iconFrom() prepares a transparent
 * pixmap per ratio and calls the paint function it was given; the enum value travels through that
 * call as a plain int and is cast back inside. The logo works differently: it scales its landscape
 * to the target and then writes the name unscaled. LogoView decides where that name goes and hands
 * the area to paintLogo().
 */
#include "NavigationArt.h"

#include "Fonts.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// --- digit glyphs (63 x 60) -------------------------------------------------

QPainterPath digitPath(int digit)
{
    QPainterPath path;
    // The strokes are open lines, not outlines, and get their thickness from the pen in
    // paintDigit(). Values other than 1 and 2 draw the three.
    switch (digit) {
    case 1:
        path.moveTo(19, 19);
        path.cubicTo(26, 16, 32, 11, 36, 5);
        path.lineTo(35, 52);
        path.moveTo(23, 53);
        path.lineTo(47, 53);
        break;
    case 2:
        path.moveTo(15, 19);
        path.cubicTo(16, 7, 28, 4, 33, 4);
        path.cubicTo(42, 4, 48, 10, 47, 18);
        path.cubicTo(46, 29, 30, 38, 15, 53);
        path.lineTo(49, 52);
        break;
    default:
        path.moveTo(15, 13);
        path.cubicTo(21, 5, 29, 4, 34, 4);
        path.cubicTo(43, 4, 47, 10, 46, 16);
        path.cubicTo(45, 24, 36, 28, 27, 28);
        path.moveTo(27, 28);
        path.cubicTo(40, 28, 49, 34, 48, 43);
        path.cubicTo(47, 53, 37, 56, 30, 56);
        path.cubicTo(22, 56, 16, 53, 13, 47);
        break;
    }
    return path;
}

// The bright partner of a dark 16-colour palette entry (olive -> yellow, ...).
QColor brightOf(const QColor &colour)
{
    // A channel that is not zero becomes 255: olive (128, 128, 0) gives yellow (255, 255, 0),
    // while black stays black.
    return QColor(colour.red() ? 255 : 0, colour.green() ? 255 : 0, colour.blue() ? 255 : 0);
}

void paintDigit(QPainter &painter, int digit, const QColor &colour)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = digitPath(digit);
    // Without this, a brush would fill the open curves as if their ends were joined.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    // A thin bright stroke along the body, as a pen drawn highlight.
    painter.setPen(QPen(brightOf(colour), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Shifted by 1.5 up and left, the highlight's centre lies about 2.1 from the body's centre
    // line. With half its own width, 0.8, it stays inside the body's half width of 4.
    painter.drawPath(path.translated(-1.5, -1.5));
}

// --- node pictures (16 x 16) ------------------------------------------------

const QColor kCover(128, 0, 0);       // maroon book cover
const QColor kPage(255, 255, 255);
const QColor kLine(128, 128, 128);
const QColor kField(0, 128, 0);
const QColor kMeadow(192, 220, 128);
const QColor kWater(0, 0, 255);

void paintClosedBook(QPainter &p)
{
    // The half coordinates let a pen of width 1 cover whole pixels at 1x instead of blurring over
    // two. The cover is painted second and sits 2 left of and 1 above the pages, which leaves a
    // strip of them showing at the right and bottom.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kPage);
    p.drawRect(QRectF(4.5, 2.5, 9, 12)); // page block behind the cover
    p.setBrush(kCover);
    p.drawRect(QRectF(2.5, 1.5, 9, 12));
    p.setPen(QPen(QColor(255, 255, 0), 1));
    p.drawLine(QPointF(4.5, 5.5), QPointF(9.5, 5.5));
}

void paintOpenBook(QPainter &p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kCover);
    p.drawRect(QRectF(0.5, 4.5, 15, 9));
    p.setBrush(kPage);
    // The outer edges lie 1 higher than the fold, and the text lines below follow that slope in
    // part, by 0.5.
    QPolygonF left{QPointF(1.5, 3.5), QPointF(7.5, 4.5), QPointF(7.5, 12.5), QPointF(1.5, 11.5)};
    QPolygonF right{QPointF(8.5, 4.5), QPointF(14.5, 3.5), QPointF(14.5, 11.5), QPointF(8.5, 12.5)};
    p.drawPolygon(left);
    p.drawPolygon(right);
    p.setPen(QPen(kLine, 1));
    for (int y = 6; y <= 10; y += 2) {
        p.drawLine(QPointF(2.5, y + 0.5), QPointF(6.5, y + 1));
        p.drawLine(QPointF(9.5, y + 1), QPointF(13.5, y + 0.5));
    }
}

// A small map sheet with fields and a river, with a magnifier over it, in a
// frame of `s` logical pixels.
void paintFigureMap(QPainter &p, qreal s)
{
    // The shapes are laid out on a 16 x 16 grid; save() and restore() keep this scale from
    // reaching later drawing by the caller.
    const qreal u = s / 16.0;
    p.save();
    p.scale(u, u);
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(kMeadow);
    p.drawRect(QRectF(0.5, 2.5, 12, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(kField);
    p.drawRect(QRectF(1.5, 3.5, 4, 3));
    p.drawRect(QRectF(7, 8, 4.5, 3.5));
    p.setPen(QPen(kWater, 1.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath river;
    river.moveTo(1, 11);
    river.cubicTo(4, 8, 6, 9, 7, 6);
    river.cubicTo(8, 4, 10, 4, 12.5, 3);
    p.drawPath(river);
    // magnifier
    p.setPen(QPen(Qt::black, 1.2));
    // Partly transparent, so the map stays visible through the lens.
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(9.5, 6.5), 4, 4);
    p.setPen(QPen(QColor(96, 64, 0), 2.4, Qt::SolidLine, Qt::RoundCap));
    // The handle starts on the rim: at 45 degrees a radius of 4 reaches about 2.8 right and down
    // from the centre (9.5, 6.5).
    p.drawLine(QPointF(12.4, 9.4), QPointF(15, 12.2));
    p.restore();
}

void paintNode(QPainter &painter, int picture)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // A value outside the enum draws nothing, and the icon stays transparent.
    switch (static_cast<NavigationArt::NodePicture>(picture)) {
    case NavigationArt::NodePicture::ClosedBook:
        paintClosedBook(painter);
        break;
    case NavigationArt::NodePicture::OpenBook:
        paintOpenBook(painter);
        break;
    case NavigationArt::NodePicture::FigureMap:
        paintFigureMap(painter, 16);
        break;
    }
}

// --- button glyphs (32 x 32) ------------------------------------------------

void paintTextPage(QPainter &p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kPage);
    QPolygonF sheet{QPointF(6.5, 2.5), QPointF(21.5, 2.5), QPointF(26.5, 7.5),
                    QPointF(26.5, 29.5), QPointF(6.5, 29.5)};
    p.drawPolygon(sheet);
    p.setBrush(QColor(192, 192, 192));
    p.drawPolygon(QPolygonF{QPointF(21.5, 2.5), QPointF(21.5, 7.5), QPointF(26.5, 7.5)});
    p.setPen(QPen(QColor(0, 0, 128), 1.2));
    const qreal lengths[] = {12, 15, 14, 16, 10, 15, 13, 8};
    // The first line starts below the folded corner, which ends at 7.5, and the eighth lies at
    // 27.7, above the sheet's lower edge at 29.5. A change to the number of lengths must be made
    // in the loop's limit too.
    for (int i = 0; i < 8; ++i)
        p.drawLine(QPointF(9, 9.5 + i * 2.6), QPointF(9 + lengths[i], 9.5 + i * 2.6));
}

// An outline tree: a root with three branches, each a node box with a line.
void paintOutline(QPainter &p, bool greyed, int digit)
{
    const QColor ink = greyed ? QColor(128, 128, 128) : QColor(0, 0, 0);
    const QColor box = greyed ? QColor(192, 192, 192) : QColor(128, 0, 0);
    // The dotted connections come first so that the boxes drawn later cover their ends. The trunk
    // stops at 26.5, which is the height of the third branch (13.5 + 2 * 6.5).
    p.setPen(QPen(ink, 1, Qt::DotLine));
    p.drawLine(QPointF(6.5, 8), QPointF(6.5, 26.5));
    for (int i = 0; i < 3; ++i) {
        const qreal y = 13.5 + i * 6.5;
        p.drawLine(QPointF(6.5, y), QPointF(11, y));
    }
    p.setPen(QPen(ink, 1));
    p.setBrush(box);
    p.drawRect(QRectF(3.5, 3.5, 6, 5));
    // Digit 0 means no number: the lines then run to 28. With a number they end earlier, to leave
    // room for it at the right.
    p.drawLine(QPointF(12, 6), QPointF(digit ? 18 : 28, 6));
    for (int i = 0; i < 3; ++i) {
        const qreal y = 13.5 + i * 6.5;
        p.setBrush(box);
        p.drawRect(QRectF(11.5, y - 2, 4, 4));
        p.drawLine(QPointF(17.5, y), QPointF(digit ? 21 : 28, y));
    }
    if (digit) {
        p.setFont(Fonts::design(QStringLiteral("Arial"), 16, true));
        p.setPen(QColor(0, 0, 255));
        p.drawText(QRectF(19, 0, 13, 32), Qt::AlignCenter, QString::number(digit));
    }
}

void paintButton(QPainter &painter, int glyph)
{
    painter.setRenderHint(QPainter::Antialiasing);
    switch (static_cast<NavigationArt::ButtonGlyph>(glyph)) {
    case NavigationArt::ButtonGlyph::FigureText:
        paintTextPage(painter);
        break;
    case NavigationArt::ButtonGlyph::Collapse:
        paintOutline(painter, true, 0);
        break;
    case NavigationArt::ButtonGlyph::Level1:
        paintOutline(painter, false, 1);
        break;
    case NavigationArt::ButtonGlyph::Level2:
        paintOutline(painter, false, 2);
        break;
    case NavigationArt::ButtonGlyph::Level3:
        paintOutline(painter, false, 3);
        break;
    }
}

} // namespace

QPixmap NavigationArt::digitGlyph(int digit, const QColor &colour, qreal devicePixelRatio)
{
    QPixmap pixmap(qRound(DigitWidth * devicePixelRatio), qRound(DigitHeight * devicePixelRatio));
    // Set before the painter is opened, so that painting uses logical units: at ratio 2 the pixmap
    // has 126 x 120 pixels, but the glyph is still drawn on 63 x 60.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent); // the glyph's black ground is drawn transparent
    QPainter painter(&pixmap);
    paintDigit(painter, digit, colour);
    return pixmap;
}

QIcon NavigationArt::digitIcon(int digit, const QColor &colour)
{
    QIcon icon;
    icon.addPixmap(digitGlyph(digit, colour, 1.0));
    icon.addPixmap(digitGlyph(digit, colour, 2.0));
    return icon;
}

QIcon NavigationArt::iconFrom(const QSize &size, PaintFunction paint, int arg)
{
    QIcon icon;
    // Both sizes go into one icon, and Qt picks the one that suits the screen. A new pixmap starts
    // with undefined content, hence the transparent fill.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(painter, arg);
        // Painting must be finished before the icon takes the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon NavigationArt::nodeIcon(NodePicture picture)
{
    return iconFrom(QSize(16, 16), paintNode, static_cast<int>(picture));
}

QIcon NavigationArt::buttonIcon(ButtonGlyph glyph)
{
    return iconFrom(QSize(32, 32), paintButton, static_cast<int>(glyph));
}

QString NavigationArt::logoName()
{
    return QStringLiteral("Vantora");
}

QFont NavigationArt::logoNameFont(const QRectF &nameArea)
{
    QFont font = Fonts::design(QStringLiteral("Times New Roman"), 34, true);
    font.setItalic(true);
    // Tries 34 down to 7 pixels and stops at the first size whose width and height both fit. If
    // none fits, the font keeps 7 pixels. The metrics are made anew in each pass because they
    // describe the font as it was when they were constructed.
    for (int size = 34; size > 6; --size) {
        font.setPixelSize(size);
        const QFontMetricsF metrics(font);
        if (metrics.horizontalAdvance(logoName()) <= nameArea.width() && metrics.height() <= nameArea.height())
            break;
    }
    return font;
}

void NavigationArt::paintLogo(QPainter &painter, const QRectF &target, const QRectF &nameArea)
{
    // Designed on a 285 x 162 frame: a landscape of fields, hills and a river
    // under the name of the study.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    // Width and height are scaled separately, so the landscape is stretched if the target has
    // other proportions than 285 x 162.
    painter.scale(target.width() / 285.0, target.height() / 162.0);

    QLinearGradient sky(0, 0, 0, 80);
    sky.setColorAt(0, QColor(120, 170, 225));
    sky.setColorAt(1, QColor(225, 238, 250));
    painter.fillRect(QRectF(0, 0, 285, 162), sky);

    painter.setPen(Qt::NoPen);
    QPainterPath farHills;
    farHills.moveTo(0, 78);
    farHills.cubicTo(40, 48, 80, 60, 120, 62);
    farHills.cubicTo(170, 64, 210, 40, 285, 58);
    // The outline goes down to the frame's lower edge, so the fill reaches the bottom and covers
    // the sky. The layers are painted from back to front.
    farHills.lineTo(285, 162);
    farHills.lineTo(0, 162);
    painter.setBrush(QColor(128, 128, 0));
    painter.drawPath(farHills);

    QPainterPath nearHills;
    nearHills.moveTo(0, 98);
    nearHills.cubicTo(60, 80, 120, 96, 170, 88);
    nearHills.cubicTo(220, 80, 250, 90, 285, 84);
    nearHills.lineTo(285, 162);
    nearHills.lineTo(0, 162);
    painter.setBrush(QColor(0, 128, 0));
    painter.drawPath(nearHills);

    // Field strips on the plain.
    const QColor strips[] = {QColor(200, 190, 90), QColor(120, 170, 60), QColor(170, 130, 70),
                             QColor(150, 190, 80), QColor(210, 200, 120)};
    for (int i = 0; i < 10; ++i) {
        // The strips narrow with distance: 28 wide and 30 apart at the lower edge, 20 wide and 24
        // apart at height 104. The five colours repeat, so strip 5 looks like strip 0.
        QPolygonF field{QPointF(i * 30.0 - 10, 162), QPointF(i * 30.0 + 18, 162),
                        QPointF(i * 24.0 + 22, 104), QPointF(i * 24.0 + 2, 104)};
        painter.setBrush(strips[i % 5]);
        painter.drawPolygon(field);
    }

    QPainterPath river;
    river.moveTo(40, 162);
    river.cubicTo(70, 130, 20, 118, 90, 104);
    river.cubicTo(140, 94, 170, 100, 230, 90);
    // Clears the last strip's colour, which would otherwise fill the river's curve.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 200), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(river);

    // Emblem at the left: a grid square over the land, the map's sign.
    painter.setPen(QPen(QColor(128, 0, 0), 3));
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.drawRect(QRectF(10, 10, 60, 60));
    painter.setPen(QPen(QColor(128, 0, 0), 1.2));
    // Lines at 25, 40 and 55 divide the square of 60 into 4 x 4 cells of 15.
    for (int i = 1; i < 4; ++i) {
        painter.drawLine(QPointF(10 + i * 15, 10), QPointF(10 + i * 15, 70));
        painter.drawLine(QPointF(10, 10 + i * 15), QPointF(70, 10 + i * 15));
    }

    // Ends the scaling here, because nameArea is given in the caller's coordinates and the letters
    // must not be distorted.
    painter.restore();

    // The name, unscaled, with a dark edge so that it reads on sky and land.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath name;
    const QFont font = logoNameFont(nameArea);
    const QFontMetricsF metrics(font);
    const qreal x = nameArea.left() + (nameArea.width() - metrics.horizontalAdvance(logoName())) / 2;
    // addText() expects the baseline, so the ascent is added to the top of the vertically centred
    // line.
    const qreal y = nameArea.top() + (nameArea.height() - metrics.height()) / 2 + metrics.ascent();
    name.addText(QPointF(x, y), font, logoName());
    painter.setPen(QPen(QColor(60, 20, 0), 2.5));
    painter.setBrush(Qt::NoBrush);
    // The outline is drawn first and the white fill covers its inner half, which leaves an edge of
    // about 1.25 around the letters.
    painter.drawPath(name);
    painter.fillPath(name, QColor(255, 255, 255));
    painter.restore();
}

LogoView::LogoView(QWidget *parent)
    : QWidget(parent)
{
}

QRectF LogoView::nameArea() const
{
    // The design frame is 285 x 162: the name goes right of the emblem
    // (x 10 to 70, y 10 to 70) where that is seen, else below it.
    QRectF seen(rect());
    // Cuts the control's own rectangle down to what lies inside the parent, whose origin is first
    // mapped into this control's coordinates.
    if (const QWidget *parent = parentWidget())
        seen &= QRectF(QRect(mapFrom(parent, QPoint(0, 0)), parent->size()));
    const qreal sx = width() / 285.0;
    const qreal sy = height() / 162.0;
    const QRectF beside(QPointF(76 * sx, 8 * sy), QPointF(seen.right() - 4 * sx, 56 * sy));
    // In a full view of 285 the space beside the emblem runs from 76 to 281, which is 205 and
    // enough. If just 88 are seen, it runs from 76 to 84; the 8 fall short of 150, and the name
    // moves to the band between 72 and 100. A negative width fails the test as well.
    if (beside.width() >= 150 * sx)
        return beside;
    return QRectF(QPointF(seen.left() + 2, 72 * sy), QPointF(seen.right() - 2, 100 * sy));
}

void LogoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The name's area is computed at each paint, so it follows a change of size without stored
    // state.
    NavigationArt::paintLogo(painter, QRectF(rect()), nameArea());
}
