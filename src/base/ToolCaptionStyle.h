#pragma once

#include <QProxyStyle>

// The frame of a tool window among the child windows (contents browser,
// structure diagram, workbench, overview): a lower title bar than a document
// window's, drawn by the application's style otherwise.
class ToolCaptionStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // One instance for all tool windows, over the application's style, freed
    // with the application.
    static ToolCaptionStyle *instance();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    // The close box is drawn from the style's close icon, which stays an
    // "X" at the lower height where some styles' drawn glyph does not.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

private:
    ToolCaptionStyle();
};
