#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The new-scenario dialog "Neu": chooses the workbench's scenario type with
// three radio buttons; the name field follows the choice and is kept nowhere.
class TNeuDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TNeuDlg(QWidget *parent = nullptr);
    ~TNeuDlg() override;

    QLineEdit *Edit1 = nullptr;
    QGroupBox *SzentypRbs = nullptr;
    QRadioButton *RadioButton1 = nullptr; // "Preise / Kosten"
    QRadioButton *RadioButton2 = nullptr; // "Biotopflächenentwicklung"
    QRadioButton *RadioButton3 = nullptr; // "Mulchsaat"
    QPushButton *OK = nullptr;
    QPushButton *Abbr = nullptr;

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void OKClick();
    void AbbrClick();
};

// The newest new-scenario dialog.
extern TNeuDlg *NeuDlg;
