#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

// The open-scenario dialog "Öffnen": chooses the workbench's scenario type
// from a list of the three kinds; a double click chooses and confirms.
class Toeffdlg : public QDialog
{
    Q_OBJECT

public:
    explicit Toeffdlg(QWidget *parent = nullptr);
    ~Toeffdlg() override;

    QListWidget *ListBox1 = nullptr;
    QPushButton *OK = nullptr;
    QPushButton *Abbr = nullptr;

public slots:
    void OKClick();
    void ListBox1DblClick();
    void AbbrClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The newest open-scenario dialog.
extern Toeffdlg *oeffdlg;
