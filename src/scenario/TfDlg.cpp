/*
 * Lets the reader confirm the presets of the biotope-area scenario, with the share field steering
 * the flow. Clicking or typing in the field fills in the fixed value, and OKClick does nothing
 * until it is there. Once it is, OKClick rearranges the workspace's child windows by their
 * captions and accepts. Button1Click opens the site map, which OKClick later minimises.
 */
#include "TfDlg.h"

#include "ClickEdit.h"
#include "DialogParts.h"
#include "ImageControl.h"
#include "Workspace.h"
#include "TPictView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

TfDlg *fDlg = nullptr;

namespace {
const char *const kForcedShare = "0.5";
const char *const kSiteFigure = "532";
// The caption of the site figure that "Karte" opens.
const char *const kSiteFigureCaption = "Abb. CD.5.3.2";
}

TfDlg::TfDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fDlg"));
    setWindowTitle(QStringLiteral("Vorgaben - Szenario Biotopflächenentwicklung"));
    setFont(DialogParts::controlFont());
    DialogParts::fixClientSize(this, 420, 199);

    GroupBox1 = new QGroupBox(QStringLiteral("Standortauswahl"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(11, 7, 319, 180);

    GroupBox2 = new QGroupBox(QStringLiteral("Exposition"), GroupBox1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(14, 21, 78, 119);
    auto check = [this](const char *name, const QString &caption, int top) {
        auto *box = new QCheckBox(caption, GroupBox2);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(12, top, 56, 20);
        box->setChecked(true);
        return box;
    };
    CheckBox1 = check("CheckBox1", QStringLiteral("SO"), 26);
    CheckBox2 = check("CheckBox2", QStringLiteral("S"), 54);
    CheckBox3 = check("CheckBox3", QStringLiteral("SW"), 82);

    GroupBox3 = new QGroupBox(QStringLiteral("Flächenanteil Pararendzina/Rendzina"), GroupBox1);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(100, 23, 210, 117);
    // Coordinates are relative to GroupBox3. The marker covers x 63 to 164 and y 28 to 76, and so
    // encloses the field at 74 to 142 and 39 to 63; move both together.
    marker2 = DialogParts::marker(GroupBox3, "marker2", QRect(63, 28, 101, 48));
    Label1 = new QLabel(QStringLiteral("mindestens:"), GroupBox3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(6, 39, 66, 24);
    MaskEdit1 = new ClickEdit(GroupBox3);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setGeometry(74, 39, 68, 24);
    Label1->setBuddy(MaskEdit1);

    Button1 = DialogParts::button(GroupBox1, "Button1", QStringLiteral("Karte"), QRect(242, 145, 66, 22));
    Abbr = DialogParts::button(this, "Abbr", QStringLiteral("Abbrechen"), QRect(346, 129, 61, 25));
    OK = DialogParts::button(this, "OK", QStringLiteral("OK"), QRect(346, 162, 61, 25));
    OK->setDefault(true); // Enter confirms

    connect(MaskEdit1, &QLineEdit::textChanged, this, &TfDlg::MaskEdit1Change);
    connect(MaskEdit1, &ClickEdit::clicked, this, &TfDlg::MaskEdit1Click);
    connect(Button1, &QPushButton::clicked, this, &TfDlg::Button1Click);
    connect(OK, &QPushButton::clicked, this, &TfDlg::OKClick);
    connect(Abbr, &QPushButton::clicked, this, &TfDlg::AbbrClick);
    // Runs once per dialog object. A marker hidden by a click is not shown again by this class
    // when the same dialog is reopened, and the share stays filled in.
    FormCreate();
}

TfDlg::~TfDlg()
{
    if (fDlg == this)
        fDlg = nullptr;
}

void TfDlg::FormCreate()
{
    marker2->show();
}

void TfDlg::MaskEdit1Click()
{
    MaskEdit1->setText(QString::fromLatin1(kForcedShare));
    marker2->hide();
}

// setText emits textChanged and so enters this slot again; the comparison ends the recursion.
// Typing "7" into the empty field gives "7", then "0.5", and the second pass finds nothing to
// change. Unlike a click, typing leaves the marker visible.
void TfDlg::MaskEdit1Change()
{
    if (MaskEdit1->text() != QLatin1String(kForcedShare))
        MaskEdit1->setText(QString::fromLatin1(kForcedShare));
}

void TfDlg::Button1Click()
{
    TPictView::open(this, QString::fromLatin1(kSiteFigure));
}

// Taken only with the share set: puts the site map away, brings the
// workbench forward and ends the dialog.
void TfDlg::OKClick()
{
    Workspace *workspace = Workspace::current();
    // The field starts empty, so pressing OK before touching it leaves the dialog open without a
    // message.
    if (MaskEdit1->text() != QLatin1String(kForcedShare))
        return;
    if (workspace) {
        const QList<QMdiSubWindow *> windows = workspace->childWindows();
        for (QMdiSubWindow *window : windows) {
            const QString caption = window->windowTitle();
            // A prefix test, so a title that continues after the figure number matches as well.
            if (caption.left(13) == QLatin1String(kSiteFigureCaption))
                window->showMinimized();
            // Finds the workbench by the start of its title, letter case included. If several
            // titles begin this way, the last one in the list ends up active.
            if (caption.left(3) == QLatin1String("Sze")) {
                window->show();
                window->raise();
                workspace->mdiArea()->setActiveSubWindow(window);
            }
        }
    }
    // Reached without a workspace too; then just the window handling is skipped.
    accept();
}

void TfDlg::AbbrClick()
{
    reject();
}
