#pragma once

#include <QDialog>

class ClickEdit;
class ImageControl;
class QGroupBox;
class QLineEdit;
class QPushButton;

// Presets of the price/cost scenario "Vorgaben Szenario Preise/Kosten". The
// nitrogen-fertiliser price is the key field and only ever holds "4"; the
// premiums and crop prices are shown and may be edited, but nothing reads
// them. Made once at start-up; its state carries over between showings.
class TpDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TpDlg(QWidget *parent = nullptr);
    ~TpDlg() override;

    QGroupBox *GroupBox1 = nullptr;   // "Kosten"
    QGroupBox *GroupBox2 = nullptr; // "Prämien"
    QGroupBox *GroupBox3 = nullptr;   // "Preise"
    ClickEdit *Edit1 = nullptr;         // "Preis für N-Dünger", forced to "4"
    ImageControl *marker2 = nullptr;
    QLineEdit *MaskEdit2 = nullptr;
    QLineEdit *MaskEdit3 = nullptr;
    QLineEdit *MaskEdit4 = nullptr;
    QLineEdit *MaskEdit5 = nullptr;
    QLineEdit *MaskEdit6 = nullptr;
    QLineEdit *MaskEdit7 = nullptr;
    QLineEdit *MaskEdit8 = nullptr;
    QLineEdit *MaskEdit9 = nullptr;
    QLineEdit *MaskEdit10 = nullptr;
    QLineEdit *MaskEdit11 = nullptr;
    QLineEdit *MaskEdit12 = nullptr;
    QPushButton *OK = nullptr;
    QPushButton *Abbr = nullptr;

public slots:
    void Edit1Click();
    void Edit1Change();
    void OKClick();
    void AbbrClick();

private:
    void FormCreate();
};

extern TpDlg *pDlg;
