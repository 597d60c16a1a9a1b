/*
 * Builds a small fixed-size dialog around one input field that accepts a single value. The field
 * starts empty; a click fills in the forced text and hides the marker, while any other change is
 * overwritten with that text. OK and cancel only set the dialog's result, and no value is passed
 * on from here.
 */
#include "TtDlg.h"

#include "ClickEdit.h"
#include "DialogParts.h"
#include "ImageControl.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

TtDlg *tDlg = nullptr;

namespace {
const char *const kForcedSoilLoss = "7.5";
}

TtDlg::TtDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("tDlg"));
    setWindowTitle(QStringLiteral("Vorgaben Szenario - Mulchsaat"));
    setFont(DialogParts::controlFont());
    DialogParts::fixClientSize(this, 331, 117);

    GroupBox1 = new QGroupBox(QStringLiteral("Tolerierbarer Bodenabtrag"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(6, 24, 245, 81);
    // Created before the label and the field, so it lies beneath them and shows as a border around
    // the field.
    marker2 = DialogParts::marker(GroupBox1, "marker2", QRect(89, 27, 101, 48));
    Label1 = new QLabel(QStringLiteral("[ t / ha / a]:"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 36, 80, 24);
    MaskEdit1 = new ClickEdit(GroupBox1);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setGeometry(100, 36, 65, 24);
    Label1->setBuddy(MaskEdit1);

    Abbr = DialogParts::button(this, "Abbr", QStringLiteral("Abbrechen"), QRect(264, 44, 61, 25));
    OK = DialogParts::button(this, "OK", QStringLiteral("OK"), QRect(264, 77, 61, 25));
    OK->setDefault(true); // Enter confirms

    connect(MaskEdit1, &QLineEdit::textChanged, this, &TtDlg::MaskEdit1Change);
    connect(MaskEdit1, &ClickEdit::clicked, this, &TtDlg::MaskEdit1Click);
    connect(OK, &QPushButton::clicked, this, &TtDlg::OKClick);
    connect(Abbr, &QPushButton::clicked, this, &TtDlg::AbbrClick);
    FormCreate();
}

TtDlg::~TtDlg()
{
    // Another instance held in the global is left alone.
    if (tDlg == this)
        tDlg = nullptr;
}

void TtDlg::FormCreate()
{
    // Called only from the constructor, so the marker stays hidden once a click has hidden it.
    marker2->show();
}

void TtDlg::MaskEdit1Click()
{
    MaskEdit1->setText(QString::fromLatin1(kForcedSoilLoss));
    marker2->hide();
}

void TtDlg::MaskEdit1Change()
{
    // The comparison stops the recursion that setText starts through textChanged: typing "8" calls
    // this slot again with "7.5", which is left as it is.
    if (MaskEdit1->text() != QLatin1String(kForcedSoilLoss))
        MaskEdit1->setText(QString::fromLatin1(kForcedSoilLoss));
}

void TtDlg::OKClick()
{
    accept();
}

void TtDlg::AbbrClick()
{
    reject();
}
