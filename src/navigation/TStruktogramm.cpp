/*
 * Lays one ClickArea per entry of DiagramTable over the diagram picture and turns a click into
 * figure windows. The object name is the link between the two: the constructor sets it from the
 * table, and ItemClick() finds the table entry again by it. create() shows the window first and
 * runs FormCreate() last, because the start of the figure windows' cascade depends on the window's
 * outer size.
 */
#include "TStruktogramm.h"

#include "ChildActivation.h"
#include "ChildFrame.h"
#include "ClickArea.h"
#include "DiagramPicture.h"
#include "DiagramTable.h"
#include "Fonts.h"
#include "SingleWindow.h"
#include "Workspace.h"
#include "TPictView.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

// create() only returns the new form and doesn't store it here; that is up to the caller.
QPointer<TStruktogramm> Struktogramm;

TStruktogramm::TStruktogramm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Struktogramm"));
    setWindowTitle(QStringLiteral("Struktogramm"));
    setFixedSize(DiagramTable::Width, DiagramTable::Height);
    setFont(Fonts::design(QStringLiteral("MS Sans Serif"), 10));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Made before the click areas: later siblings are stacked on top, so the areas and not the
    // picture get the mouse.
    backimage = new DiagramPicture(this);
    backimage->setObjectName(QStringLiteral("backimage"));
    backimage->setGeometry(0, 0, DiagramTable::Width, DiagramTable::Height);

    for (const DiagramTable::Area &area : DiagramTable::areas()) {
        auto *clickArea = new ClickArea(this);
        clickArea->setObjectName(area.name);
        clickArea->setGeometry(area.rect);
        QStringList label;
        for (const DiagramTable::LabelLine &line : area.label)
            label.append(line.text);
        clickArea->setAccessibleName(label.join(QLatin1Char(' ')));
        // Areas without figures keep the normal cursor but are connected too, so a click on them
        // still runs ItemClick().
        if (area.opensFigures())
            clickArea->setCursor(Qt::PointingHandCursor);
        connect(clickArea, &ClickArea::clicked, this, [this, clickArea]() { ItemClick(clickArea); });
    }
    // Works only after the loop above has named the areas. A name that the table lacks gives a
    // null member.
    auto named = [this](const char *name) {
        return findChild<ClickArea *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    };
    lw1 = named("lw1");
    lw2 = named("lw2");
    lw3 = named("lw3");
    lw4 = named("lw4");
    ln1 = named("ln1");
    ln2 = named("ln2");
    ln3 = named("ln3");
    re2 = named("re2");
    re3 = named("re3");
    re4 = named("re4");
    bo1 = named("bo1");
    bo2 = named("bo2");
    bo3 = named("bo3");
    bo4 = named("bo4");
    bo5 = named("bo5");
    bo6 = named("bo6");
    bi1 = named("bi1");
    bi2 = named("bi2");
    bi4 = named("bi4");
    kl1 = named("kl1");
    kl2 = named("kl2");
    gw1 = named("gw1");
    m_activation = new ChildActivation(this, [this]() { FormActivate(); }, {});
}

TStruktogramm::~TStruktogramm() = default;

TStruktogramm *TStruktogramm::create()
{
    auto *form = new TStruktogramm;
    SingleWindow::showCentred(form, false);
    form->m_activation->sync();
    form->FormCreate();
    return form;
}

QSize TStruktogramm::sizeHint() const
{
    return QSize(DiagramTable::Width, DiagramTable::Height);
}

void TStruktogramm::FormCreate()
{
    Workspace *workspace = Workspace::current();
    // Centre the cascade of figure windows on the diagram.
    if (!workspace)
        return;
    QMdiSubWindow *window = Workspace::subWindowOf(this);
    // Outside a subwindow the widget's own frame is measured instead.
    const QSize outer = window ? window->frameGeometry().size() : frameGeometry().size();
    // The cascade starts 30 pixels right of and below the corner computed for the centred diagram:
    // a centred left edge of 200 makes nextMapLeft 230.
    workspace->nextMapLeft = SingleWindow::centredLeft(outer.width()) + 30;
    workspace->nextMapTop = SingleWindow::centredTop(outer.height(), 20) + 30;
}

void TStruktogramm::FormActivate()
{
    if (QMdiSubWindow *window = Workspace::subWindowOf(this))
        window->raise();
}

void TStruktogramm::FormClose()
{
    // The window frees itself; the figure windows it opened go with it.
}

void TStruktogramm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

// Sends the diagram behind before it opens anything. With a null sender or a name not in the
// table, the diagram still goes behind but no figure opens.
void TStruktogramm::ItemClick(QObject *Sender)
{
    const DiagramTable::Area *area = Sender ? DiagramTable::area(Sender->objectName()) : nullptr;
    // Behind the others, which take the activation: a click on the diagram
    // brings it forward again.
    ChildFrame::sendBehind(this);
    if (!area)
        return;
    for (const QString &key : area->figureKeys) {
        // An area can list several keys; the placeholder key is passed over and the others are
        // opened in table order.
        if (key != DiagramTable::noFigure())
            TPictView::open(this, key);
    }
}
