/*
 * Lowers the title bar by overriding one metric and leaves other drawing to a private copy of the
 * application's style. Only a title bar with both a close button and a system menu is drawn in two
 * steps: first by the base style without the button, then the button itself from an icon.
 */
#include "ToolCaptionStyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

ToolCaptionStyle::ToolCaptionStyle()
    // A proxy takes ownership of its base: it gets a copy of the
    // application's style, never the application's own instance.
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
}

ToolCaptionStyle *ToolCaptionStyle::instance()
{
    static QPointer<ToolCaptionStyle> style;
    // A changed application style is noticed here, at the next call: the names differ and a new
    // instance is built. The earlier one stays a child of the application, so windows still using
    // it keep a valid style.
    if (!style || style->baseStyle()->name() != QApplication::style()->name()) {
        style = new ToolCaptionStyle;
        style->setParent(qApp);
    }
    return style;
}

int ToolCaptionStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    if (metric != PM_TitleBarHeight)
        return value;
    // Four pixels lower than a document window's title bar, never lower than
    // its title text: the styles still draw a recognisable close box.
    const QFontMetrics metrics = option ? option->fontMetrics
                                 : widget  ? widget->fontMetrics()
                                           : QFontMetrics(QApplication::font());
    // With value 24 and text height 16 this gives max(20, 18) = 20; with 20 and 17 the text
    // decides, max(16, 19) = 19. The outer qMin keeps a tall font from raising the bar above the
    // base style's height.
    return qMin(value, qMax(value - 4, metrics.height() + 2));
}

void ToolCaptionStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                          QPainter *painter, const QWidget *widget) const
{
    const auto *titleBar = qstyleoption_cast<const QStyleOptionTitleBar *>(option);
    if (control != CC_TitleBar || !titleBar || !(titleBar->subControls & SC_TitleBarCloseButton)
        || !(titleBar->titleBarFlags & Qt::WindowSystemMenuHint)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QStyleOptionTitleBar rest = *titleBar;
    // Taken out so that the base style does not paint its own glyph under the icon.
    rest.subControls &= ~SC_TitleBarCloseButton;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);

    const QRect box = proxy()->subControlRect(CC_TitleBar, titleBar, SC_TitleBarCloseButton, widget);
    if (!box.isValid())
        return;
    QStyleOptionToolButton button;
    button.QStyleOption::operator=(*titleBar);
    button.rect = box;
    button.state = titleBar->state & (State_Enabled | State_Active);
    // Sunken only while the close button itself is the pressed part, not some other button of the
    // bar.
    const bool down = (titleBar->activeSubControls & SC_TitleBarCloseButton) && (titleBar->state & State_Sunken);
    button.state |= down ? State_Sunken : State_Raised;
    proxy()->drawPrimitive(PE_PanelButtonTool, &button, painter, widget);
    const QIcon icon = proxy()->standardIcon(SP_TitleBarCloseButton, titleBar, widget);
    // A box 14 high gives an icon of 10, a box 10 high the minimum of 8.
    const int side = qMax(8, box.height() - 4);
    const QPixmap glyph = icon.pixmap(QSize(side, side), painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
    const QRect glyphRect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(side, side), box);
    painter->drawPixmap(glyphRect, glyph);
}
