#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// "Vergleichen mit": the captions of the other open figure windows in a
// list; OK (or a double click, or Enter) takes the chosen one.
class FigureChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    FigureChoiceDialog(const QStringList &captions, QWidget *parent = nullptr);

    // The chosen row, -1 for none.
    int chosen() const;

    // Shows the dialog modally; the chosen row, or -1 when cancelled.
    static int choose(const QStringList &captions, QWidget *parent);

    QListWidget *FigureList = nullptr;
};
