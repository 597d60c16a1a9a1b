#pragma once

#include <QProxyStyle>

// The style of a map window's toolbar and tab bar. Toolbar buttons sit side
// by side without gaps or frame and separators are 8 pixels wide, so that
// seven 23-pixel buttons and two separators fill the designed 177 pixels; tabs
// are padded narrowly so that "Legende", "Orientierung" and "Info" fit side by
// side into the designed 208 pixels.
class CompactStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // One instance for all toolbars, freed with the application.
    static CompactStyle *instance();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    CompactStyle();
};
