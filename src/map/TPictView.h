#pragma once

#include <QWidget>

// A figure map window: one figure of the book as an interactive map with its
// legend, title and information texts.
class TPictView : public QWidget
{
    Q_OBJECT

public:
    explicit TPictView(QWidget *parent = nullptr);
    ~TPictView() override;

    // Opens a figure: creates a figure map window owned by `owner` (destroyed
    // with it), shows it at once at the next cascade position and loads the
    // figure `key` into it. Missing files are reported inside; the window stays
    // open in any case.
    static TPictView *open(QObject *owner, const QString &key);

    // Loads the figure's image, legend and text files (called once per window).
    void LoadFigure(const QString &key);
};
