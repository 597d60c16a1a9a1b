/*
 * Builds a small fixed-size dialog with the credits in a read-only text box, the emblem below them
 * and an OK button. credits() turns the constant table into a string list, which the constructor
 * joins with line breaks for Memo1. OK goes through Button1Click(), which accepts the dialog.
 */
#include "TInfo.h"

#include "Emblem.h"
#include "Fonts.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>

// The constructor doesn't set this; whoever creates the dialog has to.
TInfo *Info = nullptr;

namespace {

// The credits as delivered with the program, one entry per line.
const char *const kCredits[] = {
    "Alle Rechte liegen beim",
    "Institut für Agrarlandschaft",
    "Velsburg in Morvenland",
    "2001",
    "",
    "",
    "Programmierung:",
    "Jorin Haldeck",
    "",
    "",
    "Gefördert durch die",
    "Stiftung Morvener Kulturland",
    "",
};

} // namespace

QStringList TInfo::credits()
{
    QStringList lines;
    // Empty entries are kept as empty strings, and these become the blank lines between the blocks
    // once the list is joined.
    for (const char *line : kCredits)
        lines << QString::fromUtf8(line);
    return lines;
}

TInfo::TInfo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Info"));
    setWindowTitle(QStringLiteral("Info"));
    setFont(Fonts::design(QStringLiteral("MS Sans Serif"), 10, true));
    setFixedSize(271, 297);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(7, 9, 258, 252);

    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(15, 10, 219, 164);
    Memo1->setFrameStyle(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    // With both scroll bars off, nothing would hint at credits that outgrow the box, so text, font
    // size and the 219 x 164 area belong together.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->document()->setDocumentMargin(2);
    Memo1->setFont(Fonts::design(QStringLiteral("MS Sans Serif"), 11, true));
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::Button));
    Memo1->setPalette(memoPalette);
    Memo1->setPlainText(credits().join(QLatin1Char('\n')));
    Memo1->setAccessibleName(QStringLiteral("Mitwirkende"));

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(15, 193, 41, 37);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(Emblem::pixmap());
    Image1->setAccessibleName(QStringLiteral("Gelvo-Emblem: Lupe über einer Karte"));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(112, 269, 52, 21);
    // Lets Enter press OK.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TInfo::Button1Click);

    // On a 1920 x 1080 screen at the origin this gives (959, 539) - (135, 148) = (824, 391). With
    // no screen the position is left to the window system.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TInfo::Button1Click()
{
    accept();
}
