#include "ToolCaptionStyle.h"

#include <QApplication>
#include <QFontMetrics>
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
    // Three quarters of a document window's title bar, never lower than its
    // title text.
    const QFontMetrics metrics = option ? option->fontMetrics
                                 : widget  ? widget->fontMetrics()
                                           : QFontMetrics(QApplication::font());
    return qMin(value, qMax(value * 3 / 4, metrics.height() + 2));
}
