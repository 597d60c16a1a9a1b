#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The local-area dialog "Auswahl Nahbereich": all areas, or one chosen local
// area; the choice of area always returns to "Morvenried". Made once at
// start-up.
class TAuswDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TAuswDlg(QWidget *parent = nullptr);
    ~TAuswDlg() override;

    QRadioButton *RadioButton1 = nullptr; // "Auswahl"
    QLabel *Label1 = nullptr;             // "Nahbereich"
    QComboBox *Morvenried = nullptr;      // the local areas
    QRadioButton *RadioButton2 = nullptr; // "Alle"
    QPushButton *OK = nullptr;
    QPushButton *Abbr = nullptr;

    // The local areas in the order of the list; "Morvenried" is at kMorvenried.
    static QStringList localAreas();
    static constexpr int kMorvenried = 13;

public slots:
    void MorvenriedChange();
    void OKClick();
    void AbbrClick();
};

extern TAuswDlg *AuswDlg;
