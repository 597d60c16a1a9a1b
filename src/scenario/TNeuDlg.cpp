/*
 * Offers three scenario kinds as radio buttons and hands the chosen one to the workbench as a
 * letter. Switching buttons rewrites the name field at once, while the scenario type stays
 * untouched until OKClick stores it and accepts the dialog. AbbrClick rejects and leaves the
 * workbench as it was.
 */
#include "TNeuDlg.h"

#include "DialogParts.h"
#include "TBenutzero.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TNeuDlg *NeuDlg = nullptr;

TNeuDlg::TNeuDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NeuDlg"));
    setWindowTitle(QStringLiteral("Neu"));
    setFont(DialogParts::formFont());
    DialogParts::fixClientSize(this, 172, 218);

    Edit1 = new QLineEdit(QStringLiteral("P-Szenario"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(2, 12, 169, 24);
    Edit1->setFont(DialogParts::controlFont());
    Edit1->setAccessibleName(QStringLiteral("Szenario-Name"));

    // The group box only frames the radio buttons; they lie on the dialog
    // itself and so form one group.
    SzentypRbs = new QGroupBox(QStringLiteral("Szenario-Typ"), this);
    SzentypRbs->setObjectName(QStringLiteral("SzentypRbs"));
    SzentypRbs->setGeometry(2, 50, 168, 118);
    SzentypRbs->setFont(DialogParts::controlFont());

    // The dialog is the parent, so positions are in dialog coordinates: the first button's top of
    // 86 lies 36 below the group box's top of 50. Moving the box does not move the buttons along.
    auto radio = [this](const char *name, const QString &caption, const QRect &geometry) {
        auto *button = new QRadioButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(geometry);
        button->setFont(DialogParts::controlFont());
        return button;
    };
    RadioButton1 = radio("RadioButton1", QStringLiteral("Preise / Kosten"), QRect(13, 86, 113, 17));
    RadioButton2 = radio("RadioButton2", QStringLiteral("Biotopflächenentwicklung"), QRect(13, 112, 140, 17));
    RadioButton3 = radio("RadioButton3", QStringLiteral("Mulchsaat"), QRect(13, 138, 113, 17));
    // Checked before the signals are connected, so no slot runs here; the name field already
    // starts with the matching text.
    RadioButton1->setChecked(true);

    OK = DialogParts::button(this, "OK", QStringLiteral("OK"), QRect(42, 180, 61, 25));
    Abbr = DialogParts::button(this, "Abbr", QStringLiteral("Abbrechen"), QRect(109, 180, 61, 25));
    OK->setFont(DialogParts::controlFont());
    Abbr->setFont(DialogParts::controlFont());

    // toggled fires for the button going off as well as for the one going on. A change from the
    // first to the second sends false, which is dropped, and true, which writes "F-Szenario".
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton2Click(); });
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButton3Click(); });
    connect(OK, &QPushButton::clicked, this, &TNeuDlg::OKClick);
    connect(Abbr, &QPushButton::clicked, this, &TNeuDlg::AbbrClick);
}

TNeuDlg::~TNeuDlg()
{
    if (NeuDlg == this)
        NeuDlg = nullptr;
}

void TNeuDlg::RadioButton1Click()
{
    Edit1->setText(QStringLiteral("P-Szenario"));
}

void TNeuDlg::RadioButton2Click()
{
    Edit1->setText(QStringLiteral("F-Szenario"));
}

void TNeuDlg::RadioButton3Click()
{
    Edit1->setText(QStringLiteral("T-Szenario"));
}

void TNeuDlg::OKClick()
{
    // Without a workbench the choice is dropped, yet the dialog still ends as accepted. The
    // buttons exclude one another and the first starts checked, so one letter is written.
    if (Benutzero) {
        if (RadioButton1->isChecked())
            Benutzero->scenarioType = 'P';
        if (RadioButton2->isChecked())
            Benutzero->scenarioType = 'F';
        if (RadioButton3->isChecked())
            Benutzero->scenarioType = 'T';
    }
    accept();
}

void TNeuDlg::AbbrClick()
{
    reject();
}
