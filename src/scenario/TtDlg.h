#pragma once

#include <QDialog>

class ClickEdit;
class ImageControl;
class QGroupBox;
class QLabel;
class QPushButton;

// Presets of the mulch-sowing scenario "Vorgaben Szenario - Mulchsaat": the
// tolerable soil loss only ever holds "7.5". Made once at start-up.
class TtDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TtDlg(QWidget *parent = nullptr);
    ~TtDlg() override;

    QGroupBox *GroupBox1 = nullptr;   // "Tolerierbarer Bodenabtrag"
    QLabel *Label1 = nullptr;         // "[ t / ha / a]:"
    ClickEdit *MaskEdit1 = nullptr;   // forced to "7.5"
    ImageControl *marker2 = nullptr;
    QPushButton *Abbr = nullptr;
    QPushButton *OK = nullptr;

public slots:
    void MaskEdit1Click();
    void MaskEdit1Change();
    void OKClick();
    void AbbrClick();

private:
    void FormCreate();
};

extern TtDlg *tDlg;
