#pragma once

#include <QLineEdit>

// A one-line edit that also reports a click of the left mouse button into it
// (the scenario dialogs set their forced values on that click).
class ClickEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ClickEdit(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
