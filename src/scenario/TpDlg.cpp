/*
 * Builds a modal-style settings dialog from fixed pixel positions and a table of input fields, and
 * hands a single value, the fertiliser price, to the user object Benutzero. The constructor
 * creates the group boxes first, then their contents, then looks the table's fields up by name and
 * connects the signals. The price field starts empty; a click or an edit turns its text into the
 * forced price, and OKClick passes on whatever it holds then. The other fields take no part in
 * this.
 */
#include "TpDlg.h"

#include "ClickEdit.h"
#include "DialogParts.h"
#include "ImageControl.h"
#include "TBenutzero.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TpDlg *pDlg = nullptr;

namespace {

// Compared as text, so typing "4.0" counts as a different value and is replaced as well. OKClick
// turns it into the number 4.0.
const char *const kForcedPrice = "4";

// The free fields: shown, editable, read by nothing. Positions are in dialog
// coordinates; each field is 42 x 24 with its label to the left.
struct FreeField
{
    const char *name;
    int group;            // 1 "Prämien", 2 "Preise"
    const char *heading;  // heading above the field's block ("" none)
    const char *label;
    const char *text;
    int left, top;
};

// clang-format off
const FreeField kFreeFields[] = {
    {"MaskEdit2",  1, "MEKA",           "Mulchsaat",      "260",   118, 146},
    {"MaskEdit3",  1, "",               "Zwischenfrucht", "140",   118, 174},
    {"MaskEdit4",  1, "EU",             "Getreide",       "544",   119, 250},
    {"MaskEdit5",  1, "",               "Körnermais",     "738",   119, 275},
    {"MaskEdit6",  1, "",               "Ölsaaten",       "1064",  119, 301},
    {"MaskEdit7",  2, "Wintergetreide", "Weizen",         "28.58", 301,  62},
    {"MaskEdit8",  2, "",               "Futtergerste",   "24.09", 301,  90},
    {"MaskEdit9",  2, "",               "Roggen",         "21.90", 301, 119},
    {"MaskEdit10", 2, "Sommergetreide", "Braugerste",     "33.67", 302, 217},
    {"MaskEdit11", 2, "",               "Mais",           "27.65", 302, 246},
    {"MaskEdit12", 2, "",               "Hafer",          "19.44", 302, 274},
};
// clang-format on

} // namespace

TpDlg::TpDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("pDlg"));
    setWindowTitle(QStringLiteral("Vorgaben Szenario Preise/Kosten"));
    setFont(DialogParts::controlFont());
    // A sizeable window of 401 x 376 pixels outside, at its designed place.
    resize(393, 349);
    // An explicit move also keeps Qt from centring the dialog over its parent when it is first
    // shown.
    move(287, 153);

    auto group = [this](const char *name, const QString &title, const QRect &geometry) {
        auto *box = new QGroupBox(title, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(geometry);
        return box;
    };
    GroupBox1 = group("GroupBox1", QStringLiteral("Kosten"), QRect(3, 7, 186, 74));
    GroupBox2 = group("GroupBox2", QStringLiteral("Prämien"), QRect(2, 89, 187, 247));
    GroupBox3 = group("GroupBox3", QStringLiteral("Preise"), QRect(201, 8, 180, 295));

    // Created before the label and Edit1, so the marker lies beneath them: it spans 94 to 175
    // across, the field 105 to 154, which leaves a visible border around the field.
    marker2 = DialogParts::marker(GroupBox1, "marker2", QRect(94, 26, 81, 44));
    auto *priceLabel = new QLabel(QStringLiteral("Preis für N-Dünger"), GroupBox1);
    priceLabel->setGeometry(4, 34, 100, 24);
    Edit1 = new ClickEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(105, 34, 49, 24);
    priceLabel->setBuddy(Edit1);

    for (const FreeField &field : kFreeFields) {
        QGroupBox *box = field.group == 1 ? GroupBox2 : GroupBox3;
        const QPoint origin = box->pos();
        // Children are placed relative to their group box, so its position is subtracted.
        // MaskEdit2 at 118, 146 in GroupBox2 at 2, 89 lands at 116, 57, with its heading 21 pixels
        // higher at 36.
        const int left = field.left - origin.x();
        const int top = field.top - origin.y();
        if (field.heading[0]) {
            auto *heading = new QLabel(QString::fromUtf8(field.heading), box);
            heading->setGeometry(8, top - 21, 120, 18);
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
        }
        auto *label = new QLabel(QString::fromUtf8(field.label), box);
        // The label starts at 8 and ends 4 pixels before the field: with left = 116 it is 104 wide
        // and ends at 112.
        label->setGeometry(8, top, left - 12, 24);
        auto *edit = new QLineEdit(QString::fromUtf8(field.text), box);
        edit->setObjectName(QString::fromLatin1(field.name));
        edit->setGeometry(left, top, 42, 24);
        label->setBuddy(edit);
    }
    // The search goes down into the group boxes and gives null for an unknown name, so these names
    // must match the names in kFreeFields.
    auto edit = [this](const char *name) { return findChild<QLineEdit *>(QString::fromLatin1(name)); };
    MaskEdit2 = edit("MaskEdit2");
    MaskEdit3 = edit("MaskEdit3");
    MaskEdit4 = edit("MaskEdit4");
    MaskEdit5 = edit("MaskEdit5");
    MaskEdit6 = edit("MaskEdit6");
    MaskEdit7 = edit("MaskEdit7");
    MaskEdit8 = edit("MaskEdit8");
    MaskEdit9 = edit("MaskEdit9");
    MaskEdit10 = edit("MaskEdit10");
    MaskEdit11 = edit("MaskEdit11");
    MaskEdit12 = edit("MaskEdit12");

    OK = DialogParts::button(this, "OK", QStringLiteral("OK"), QRect(253, 315, 61, 26));
    OK->setDefault(true); // Enter confirms
    Abbr = DialogParts::button(this, "Abbr", QStringLiteral("Abbrechen"), QRect(320, 315, 61, 26));

    connect(Edit1, &QLineEdit::textChanged, this, &TpDlg::Edit1Change);
    connect(Edit1, &ClickEdit::clicked, this, &TpDlg::Edit1Click);
    connect(OK, &QPushButton::clicked, this, &TpDlg::OKClick);
    connect(Abbr, &QPushButton::clicked, this, &TpDlg::AbbrClick);
    FormCreate();
}

TpDlg::~TpDlg()
{
    // Clears the global only if it still points to this dialog; a pointer to another instance is
    // kept. The constructor does not set it.
    if (pDlg == this)
        pDlg = nullptr;
}

void TpDlg::FormCreate()
{
    // Runs once, at the end of the constructor, because marker2 must exist. After a click has
    // hidden the marker, showing the dialog again does not bring it back.
    marker2->show();
}

void TpDlg::Edit1Click()
{
    // The change signal this raises reaches Edit1Change, which finds the forced text and does
    // nothing. Entering text by keyboard alone leaves the marker visible.
    Edit1->setText(QString::fromLatin1(kForcedPrice));
    marker2->hide();
}

void TpDlg::Edit1Change()
{
    // setText raises textChanged again, so this slot calls itself once; the comparison ends the
    // recursion. Typing "5" or clearing the field both end in "4".
    if (Edit1->text() != QLatin1String(kForcedPrice))
        Edit1->setText(QString::fromLatin1(kForcedPrice));
}

void TpDlg::OKClick()
{
    // A field never clicked or edited is still empty and gives 0.0, otherwise the price is 4.0.
    // Without a user object the price is dropped, but the dialog still closes as accepted.
    if (Benutzero)
        Benutzero->nFertiliserPrice = Edit1->text().isEmpty() ? 0.0 : Edit1->text().toDouble();
    accept();
}

void TpDlg::AbbrClick()
{
    // Nothing is rolled back: the fields keep their texts, and a price stored by an earlier OK
    // stays.
    reject();
}
