#pragma once

#include <QAbstractButton>

// An invisible click area over a label of the structure diagram: the diagram
// shows through it. It takes the keyboard focus by Tab (drawn as a dotted
// frame) and is pressed with Enter or the space bar.
class ClickArea : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ClickArea(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
