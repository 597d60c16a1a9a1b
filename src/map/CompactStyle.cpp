/*
 * Overrides a few toolbar and tab bar measures and leaves the others to the proxied style. One
 * shared instance is created on first use and belongs to qApp, so the application object must
 * exist by then.
 */
#include "CompactStyle.h"

#include <QApplication>
#include <QPointer>

CompactStyle::CompactStyle() = default;

CompactStyle *CompactStyle::instance()
{
    // QPointer turns null when qApp deletes the style, so no dangling pointer is returned.
    static QPointer<CompactStyle> style;
    if (!style) {
        style = new CompactStyle;
        style->setParent(qApp);
    }
    return style;
}

int CompactStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                                     const QWidget *widget) const
{
    switch (metric) {
    case PM_ToolBarItemSpacing:
    case PM_ToolBarItemMargin:
    case PM_ToolBarFrameWidth:
    case PM_ToolBarHandleExtent:
        return 0;
    case PM_ToolBarSeparatorExtent:
        return 8;
    case PM_TabBarTabHSpace:
        return 12;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}
