/*
 * Lists three scenario kinds and stores the chosen one in the workbench as a letter. The OK button
 * and a double click both end in OKClick, the latter by way of an event filter on the list.
 * AbbrClick leaves the workbench's type unchanged.
 */
#include "Toeffdlg.h"

#include "DialogParts.h"
#include "TBenutzero.h"

#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

Toeffdlg *oeffdlg = nullptr;

Toeffdlg::Toeffdlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("oeffdlg"));
    setWindowTitle(QStringLiteral("Öffnen"));
    setFont(DialogParts::formFont());
    DialogParts::fixClientSize(this, 169, 240);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(4, 23, 161, 172);
    ListBox1->setFont(DialogParts::controlFont());
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setAccessibleName(QStringLiteral("Szenario-Typ"));
    // The order is binding: OKClick reads rows 0, 1 and 2 as 'P', 'F' and 'T'.
    const QStringList kinds = {QStringLiteral("Preise/Kosten"), QStringLiteral("Biotopflächenentwicklung"),
                               QStringLiteral("Anbautechnik")};
    for (const QString &kind : kinds) {
        // Passing the list as parent also appends the item to it.
        auto *item = new QListWidgetItem(kind, ListBox1);
        item->setSizeHint(QSize(0, 16));
    }
    // Mouse events of an item view arrive at its viewport, so a filter on the list widget itself
    // would miss the double click.
    ListBox1->viewport()->installEventFilter(this);

    OK = DialogParts::button(this, "OK", QStringLiteral("OK"), QRect(32, 206, 61, 25));
    Abbr = DialogParts::button(this, "Abbr", QStringLiteral("Abbrechen"), QRect(100, 206, 61, 25));
    OK->setFont(DialogParts::controlFont());
    Abbr->setFont(DialogParts::controlFont());
    connect(OK, &QPushButton::clicked, this, &Toeffdlg::OKClick);
    connect(Abbr, &QPushButton::clicked, this, &Toeffdlg::AbbrClick);
}

Toeffdlg::~Toeffdlg()
{
    if (oeffdlg == this)
        oeffdlg = nullptr;
}

void Toeffdlg::OKClick()
{
    if (Benutzero) {
        // Covers an empty selection: opening the dialog and pressing OK at once gives 'P'. A
        // selected row 1 then overwrites it with 'F'.
        Benutzero->scenarioType = 'P';
        if (ListBox1->item(0)->isSelected())
            Benutzero->scenarioType = 'P';
        if (ListBox1->item(1)->isSelected())
            Benutzero->scenarioType = 'F';
        if (ListBox1->item(2)->isSelected())
            Benutzero->scenarioType = 'T';
    }
    accept();
}

void Toeffdlg::ListBox1DblClick()
{
    OKClick();
}

void Toeffdlg::AbbrClick()
{
    reject();
}

// A double click anywhere in the list confirms; the first click of it has
// already chosen the item under the pointer.
bool Toeffdlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox1->viewport() && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        ListBox1DblClick();
        // Consumes the event, so the list does not handle a double click that has already ended
        // the dialog. Other buttons and events take the normal path below.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
