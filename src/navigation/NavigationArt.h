#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

class QPainter;

// The pictures of the navigation windows, drawn with QPainter so that they
// stay sharp at every screen scale: the digit glyphs of the start chooser,
// the node pictures and button glyphs of the contents browser, and the logo.
class NavigationArt
{
public:
    // Size of a digit glyph, in logical pixels.
    static constexpr int DigitWidth = 63;
    static constexpr int DigitHeight = 60;
    // A hand-drawn digit (1, 2 or 3) in `colour` on a transparent ground,
    // DigitWidth x DigitHeight logical pixels at `devicePixelRatio`.
    static QPixmap digitGlyph(int digit, const QColor &colour, qreal devicePixelRatio = 1.0);
    static QIcon digitIcon(int digit, const QColor &colour);

    // Node pictures of the contents tree, 16 x 16.
    enum class NodePicture { ClosedBook = 0, OpenBook = 1, FigureMap = 2 };
    static QIcon nodeIcon(NodePicture picture);

    // Button glyphs of the contents browser (its view button shows the
    // program's emblem).
    enum class ButtonGlyph { FigureText, Collapse, Level1, Level2, Level3 };
    static QIcon buttonIcon(ButtonGlyph glyph);

    // The program's logo, drawn into `target`. The study's name is written
    // into `nameArea` (a part of `target` that is seen) in logoNameFont().
    static void paintLogo(QPainter &painter, const QRectF &target, const QRectF &nameArea);
    // The name written on the logo, and the largest font up to the design's
    // in which it fits `nameArea`.
    static QString logoName();
    static QFont logoNameFont(const QRectF &nameArea);

private:
    using PaintFunction = void (*)(QPainter &, int);
    // An icon of `size` logical pixels, painted at 1x and 2x by `paint`.
    static QIcon iconFrom(const QSize &size, PaintFunction paint, int arg);
};

// A picture control that shows the logo stretched over its whole area. A
// logo that reaches past its window's edge keeps its name in the part that
// is seen.
class LogoView : public QWidget
{
    Q_OBJECT

public:
    explicit LogoView(QWidget *parent = nullptr);

    // Where the name is written, in the control's coordinates.
    QRectF nameArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
