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

private:
    ToolCaptionStyle();
};
