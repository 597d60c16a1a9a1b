/*
 * Builds the dialog that limits the work to a local area or leaves it at all areas. The
 * constructor fills the list and selects the fixed entry before it connects the signals, so the
 * set-up does not run the slots. Every later change of the list ends in MorvenriedChange, which
 * puts the fixed entry back. The one result is a flag that OKClick writes into the form named by
 * Benutzero; the name in the list is not passed on.
 */
#include "TAuswDlg.h"

#include "DialogParts.h"
#include "TBenutzero.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TAuswDlg *AuswDlg = nullptr;

namespace {

// The local areas of the Morvenland region.
const char *const kLocalAreas[] = {
    "Ahrnfeld",        "Birkenstedt",   "Brettwangen",   "Dornwiesen",   "Eichelried",
    "Elmsbrück",       "Falkenhorst",   "Gerwanden",     "Hasselbrunn",  "Hohenmorven",
    "Immelsau",        "Kaltenweiler",  "Lindmoos",      "Morvenried",   "Niederhalm",
    "Oberalmsfeld",    "Pfaffenmoos",   "Quellingen",    "Rabenfurt",    "Saalbrück",
    "Schelmenau",      "Tannwies",      "Ulmenhag",      "Velden an der Morve", "Wasserfurt",
    "Weidenstetten",   "Wolfsgrub",     "Zellmoor",      "Zwieselried",
};
constexpr int kLocalAreaCount = int(sizeof(kLocalAreas) / sizeof(kLocalAreas[0]));
// Checks the count, not the order: a name inserted before Morvenried also needs a new kMorvenried,
// which is 13 because twelve names follow Ahrnfeld before it.
static_assert(kLocalAreaCount == 29, "the list holds 29 local areas");

} // namespace

QStringList TAuswDlg::localAreas()
{
    QStringList names;
    for (const char *name : kLocalAreas)
        names << QString::fromUtf8(name);
    return names;
}

TAuswDlg::TAuswDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AuswDlg"));
    setWindowTitle(QStringLiteral("Auswahl Nahbereich"));
    setFont(DialogParts::formFont());
    DialogParts::fixClientSize(this, 263, 182);

    RadioButton1 = new QRadioButton(QStringLiteral("Auswahl"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(10, 30, 113, 17);
    RadioButton1->setFont(DialogParts::controlFont());

    Label1 = new QLabel(QStringLiteral("Nahbereich"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(28, 51, 64, 17);
    Label1->setFont(DialogParts::controlFont());

    Morvenried = new QComboBox(this);
    Morvenried->setObjectName(QStringLiteral("Morvenried"));
    Morvenried->setGeometry(96, 48, 138, 24);
    Morvenried->setFont(DialogParts::controlFont());
    Morvenried->setEditable(true);
    // Typed text is not added as a new entry, so the indices stay those of kLocalAreas.
    Morvenried->setInsertPolicy(QComboBox::NoInsert);
    // Lets the opened list show all entries without scrolling.
    Morvenried->setMaxVisibleItems(kLocalAreaCount);
    Morvenried->addItems(localAreas());
    Morvenried->setCurrentIndex(kMorvenried);
    Label1->setBuddy(Morvenried);

    RadioButton2 = new QRadioButton(QStringLiteral("Alle"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(10, 93, 113, 17);
    RadioButton2->setFont(DialogParts::controlFont());
    RadioButton2->setChecked(true);

    OK = DialogParts::button(this, "OK", QStringLiteral("OK"), QRect(100, 136, 61, 25));
    OK->setDefault(true); // Enter confirms
    Abbr = DialogParts::button(this, "Abbr", QStringLiteral("Abbrechen"), QRect(167, 136, 61, 25));
    OK->setFont(DialogParts::controlFont());
    Abbr->setFont(DialogParts::controlFont());

    connect(Morvenried, &QComboBox::currentIndexChanged, this, &TAuswDlg::MorvenriedChange);
    connect(Morvenried, &QComboBox::editTextChanged, this, &TAuswDlg::MorvenriedChange);
    connect(OK, &QPushButton::clicked, this, &TAuswDlg::OKClick);
    connect(Abbr, &QPushButton::clicked, this, &TAuswDlg::AbbrClick);
}

TAuswDlg::~TAuswDlg()
{
    // A newer dialog may already have taken over the reference, which must then stay.
    if (AuswDlg == this)
        AuswDlg = nullptr;
}

// Whatever is picked or typed, the list shows "Morvenried" again.
void TAuswDlg::MorvenriedChange()
{
    // Both setters emit the signals that lead back here. The nested call finds index and text
    // already right and changes nothing, so the two comparisons are what ends the recursion.
    if (Morvenried->currentIndex() != kMorvenried)
        Morvenried->setCurrentIndex(kMorvenried);
    const QString name = Morvenried->itemText(kMorvenried);
    if (Morvenried->currentText() != name)
        Morvenried->setEditText(name);
}

void TAuswDlg::OKClick()
{
    // The flag is the reverse of "Alle": with "Auswahl" checked it becomes true. Without a
    // workbench form the dialog just closes.
    if (Benutzero)
        Benutzero->localAreaOnly = !RadioButton2->isChecked();
    accept();
}

void TAuswDlg::AbbrClick()
{
    // Closes without touching localAreaOnly, so the earlier choice stays in force.
    reject();
}
