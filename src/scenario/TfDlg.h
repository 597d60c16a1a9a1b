#pragma once

#include <QDialog>

class ClickEdit;
class ImageControl;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// Presets of the biotope-area scenario "Vorgaben - Szenario
// Biotopflächenentwicklung". The minimum share of Pararendzina/Rendzina only
// ever holds "0.5", and OK is taken only once it does. "Karte" opens the
// figure map of the site choice. Made once at start-up.
class TfDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TfDlg(QWidget *parent = nullptr);
    ~TfDlg() override;

    QGroupBox *GroupBox1 = nullptr;   // "Standortauswahl"
    QGroupBox *GroupBox2 = nullptr;   // "Exposition"
    QCheckBox *CheckBox1 = nullptr;   // "SO"
    QCheckBox *CheckBox2 = nullptr;   // "S"
    QCheckBox *CheckBox3 = nullptr;   // "SW"
    QGroupBox *GroupBox3 = nullptr;   // "Flächenanteil Pararendzina/Rendzina"
    QLabel *Label1 = nullptr;         // "mindestens:"
    ClickEdit *MaskEdit1 = nullptr;   // forced to "0.5"
    ImageControl *marker2 = nullptr;
    QPushButton *Button1 = nullptr;   // "Karte"
    QPushButton *Abbr = nullptr;
    QPushButton *OK = nullptr;

public slots:
    void MaskEdit1Click();
    void MaskEdit1Change();
    void Button1Click();
    void OKClick();
    void AbbrClick();

private:
    void FormCreate();
};

extern TfDlg *fDlg;
