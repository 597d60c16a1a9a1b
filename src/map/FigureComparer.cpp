/*
 * Connects one figure window to the comparison with another: commands, button, compared legend and
 * the map's second image. A command picks the other window, compareWith() takes a snapshot of both
 * figures, hands the image to the map control and then refreshes commands and legend from
 * m_comparison. end() undoes this, called by command or when the compared window closes or is
 * destroyed. The other window can vanish at any time, so it is held by a guarded pointer, and by a
 * plain address for telling events apart.
 */
#include "FigureComparer.h"

#include "ComparedLegend.h"
#include "FigureChoiceDialog.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "Messages.h"
#include "Swatch.h"
#include "TMap.h"
#include "TPictView.h"
#include "Workspace.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// Two halves of a map with the divider between them.
const char kCompareIcon[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">
  <rect x="1.5" y="2.5" width="6.5" height="11" fill="#e8b040" stroke="#404040"/>
  <rect x="8" y="2.5" width="6.5" height="11" fill="#5a8fd0" stroke="#404040"/>
  <path d="M8 0.5 V15.5" stroke="#202020" stroke-width="1.6"/>
  <path d="M6 8 L4 6.5 V9.5 Z M10 8 L12 6.5 V9.5 Z" fill="#202020"/></svg>)";

// Draws the same SVG at 16 and 32 pixels, so that a larger size need not be scaled up from the
// small one.
QIcon compareIcon()
{
    QSvgRenderer renderer{QByteArray(kCompareIcon)};
    QIcon icon;
    for (int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        renderer.render(&p);
        // The painter must let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// In the MDI area the sub window carries the title; the view's own title is the fallback.
QString captionOf(const TPictView *view)
{
    const QMdiSubWindow *sub = view->subWindow();
    return sub ? sub->windowTitle() : view->windowTitle();
}

// The figure's image: the map's bottom layer when it is an image.
const MapLayer *figureLayer(const TPictView *view)
{
    const MapLayers *layers = view->Map->Layers();
    const MapLayer *bottom = layers->at(layers->Count() - 1);
    // A layer with an error text has no usable image. Null therefore means "no figure", which
    // candidates() and compareWith() use to leave a window out.
    return bottom && bottom->kind() == MapLayer::Kind::Image && bottom->errorText().isEmpty() ? bottom : nullptr;
}

} // namespace

// The comparer, its actions and the button are children of the view and go with it. The order
// matters at the end: placeButton() needs CompareBtn, and update() needs Legend.
FigureComparer::FigureComparer(TPictView *view)
    : QObject(view)
    , m_view(view)
    , m_toolBar(view->ToolBar)
{
    setObjectName(QStringLiteral("FigureComparer"));
    CompareWith = new QAction(QStringLiteral("Vergleichen mit..."), view);
    CompareWith->setObjectName(QStringLiteral("CompareWith"));
    CompareWith->setIcon(compareIcon());
    CompareWith->setToolTip(QStringLiteral("Vergleichen mit einer anderen offenen Karte"));
    CompareEnd = new QAction(QStringLiteral("Vergleich beenden"), view);
    CompareEnd->setObjectName(QStringLiteral("CompareEnd"));
    CompareStatusQuo = new QAction(QStringLiteral("Mit Status quo vergleichen"), view);
    CompareStatusQuo->setObjectName(QStringLiteral("CompareStatusQuo"));
    // Stays hidden until offerStatusQuo() names a key.
    CompareStatusQuo->setVisible(false);
    connect(CompareWith, &QAction::triggered, this, &FigureComparer::CompareWithClick);
    connect(CompareEnd, &QAction::triggered, this, &FigureComparer::CompareEndClick);
    connect(CompareStatusQuo, &QAction::triggered, this, &FigureComparer::CompareStatusQuoClick);
    view->Map->addAction(CompareWith);
    view->Map->addAction(CompareEnd);
    view->Map->addAction(CompareStatusQuo);

    // The toolbar keeps its designed size: the button sits beside it.
    CompareBtn = new QToolButton(view);
    CompareBtn->setObjectName(QStringLiteral("CompareBtn"));
    CompareBtn->setDefaultAction(CompareWith);
    CompareBtn->setAutoRaise(true);
    CompareBtn->setIconSize(QSize(16, 16));
    CompareBtn->setFixedSize(23, 22);
    CompareBtn->setAccessibleName(CompareWith->toolTip());
    view->ToolBar->installEventFilter(this);
    placeButton();

    Legend = new ComparedLegend(view->Tab1);
    update();
}

FigureComparer::~FigureComparer()
{
    // The guarded pointer is null when the other window went first.
    if (m_other)
        m_other->removeEventFilter(this);
}

// Centres the button across the toolbar's short side, just past its end: a bar 26 high and a
// button 22 high give an offset of 2. It runs again through eventFilter() when the toolbar moves
// or changes size.
void FigureComparer::placeButton()
{
    const QRect bar = m_view->ToolBar->geometry();
    if (m_view->ToolBar->orientation() == Qt::Horizontal)
        CompareBtn->move(bar.right() + 4, bar.top() + (bar.height() - CompareBtn->height()) / 2);
    else
        CompareBtn->move(bar.left() + (bar.width() - CompareBtn->width()) / 2, bar.bottom() + 4);
    CompareBtn->raise();
}

void FigureComparer::placeLegend()
{
    // Below the last row the own legend shows, above the scale text.
    int top = 22;
    // Asks isHidden() and not isVisible(), because the latter is also false while the legend tab
    // is not in front. A last shown swatch with its bottom at 100 gives top 106; without shown
    // rows top stays 22.
    for (std::size_t i = 0; i < m_view->legtxt.size(); ++i) {
        if (!m_view->legtxt[i]->isHidden())
            top = std::max(top, m_view->Shape[i]->geometry().bottom() + 6);
    }
    Legend->place(top, m_view->mstab->y() - 2);
}

// Brings commands and legend in line with m_comparison, so it must run after each change of that
// member.
void FigureComparer::update()
{
    const bool on = m_comparison.active();
    CompareEnd->setEnabled(on);
    CompareWith->setCheckable(true);
    // Setting the check mark from code does not emit triggered(), so this does not open the choice
    // dialog.
    CompareWith->setChecked(on);
    if (on) {
        Legend->showFigure(m_comparison.compared());
        placeLegend();
    } else {
        Legend->hide();
    }
}

// Copies key, caption, image path and shown legend rows. Later changes in the window do not reach
// a running comparison until compareWith() is called again. The image path stays empty when the
// view has no usable image layer.
FigureComparison::Figure FigureComparer::figureOf(TPictView *view) const
{
    FigureComparison::Figure figure;
    figure.key = view->figureKey();
    figure.caption = captionOf(view);
    if (const MapLayer *layer = figureLayer(view))
        figure.imageFile = layer->file();
    for (std::size_t i = 0; i < view->legtxt.size(); ++i) {
        if (!view->legtxt[i]->isHidden())
            figure.legend.append({view->Shape[i]->color(), view->legtxt[i]->text()});
    }
    return figure;
}

// CompareWithClick() maps the dialog's row back to this list, so captions must be taken in the
// same order.
QList<TPictView *> FigureComparer::candidates() const
{
    QList<TPictView *> views;
    Workspace *workspace = Workspace::current();
    if (!workspace)
        return views;
    for (QMdiSubWindow *window : workspace->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        auto *view = qobject_cast<TPictView *>(window->widget());
        if (view && view != m_view && figureLayer(view))
            views.append(view);
    }
    return views;
}

bool FigureComparer::compareWith(TPictView *other)
{
    if (!other || other == m_view || !figureLayer(other))
        return false;
    // When the comparison moves on to another window, the former one's close must no longer end
    // it.
    if (m_other && m_other != other)
        m_other->removeEventFilter(this);
    m_other = other;
    m_otherObject = other;
    // Comparing with the same window again is harmless: Qt keeps a filter object once per watched
    // object, and UniqueConnection prevents a second connection.
    other->installEventFilter(this);
    connect(other, &QObject::destroyed, this, &FigureComparer::end, Qt::UniqueConnection);
    // Replaces the snapshot before the map and update() read from it.
    m_comparison = FigureComparison(figureOf(m_view), figureOf(other));
    m_view->Map->compareWith(m_comparison.compared().imageFile, m_comparison.compared().caption);
    update();
    m_view->Map->redraw();
    return true;
}

void FigureComparer::end()
{
    // When destroyed() brings us here, Qt has already cleared m_other, so this block is skipped
    // and the dying window is not touched.
    if (m_other) {
        m_other->removeEventFilter(this);
        disconnect(m_other, &QObject::destroyed, this, &FigureComparer::end);
    }
    m_other = nullptr;
    m_otherObject = nullptr;
    // Without a running comparison there is nothing to undo, and the map is spared a redraw.
    if (!m_comparison.active())
        return;
    m_comparison = FigureComparison();
    m_view->Map->endComparison();
    update();
    m_view->Map->redraw();
}

void FigureComparer::CompareWithClick()
{
    // The button's check mark follows the comparison, not the click.
    CompareWith->setChecked(m_comparison.active());
    const QList<TPictView *> views = candidates();
    if (views.isEmpty()) {
        Messages::information(QStringLiteral("Es ist keine andere Karte geöffnet, mit der verglichen werden kann."));
        return;
    }
    QStringList captions;
    for (TPictView *view : views)
        captions.append(captionOf(view));
    // The dialog runs its own event loop, in which this window or a candidate may close. The
    // guarded copies show that afterwards.
    const QPointer<TPictView> self(m_view);
    QList<QPointer<TPictView>> guarded(views.begin(), views.end());
    const int row = FigureChoiceDialog::choose(captions, m_view);
    // `self` comes first: if the window is gone, so is this comparer, and no member may be read.
    // Then come the cancelled dialog (-1) and a candidate that has closed meanwhile.
    if (!self || row < 0 || row >= guarded.size() || !guarded.at(row))
        return;
    compareWith(guarded.at(row));
}

void FigureComparer::CompareEndClick()
{
    end();
}

void FigureComparer::offerStatusQuo(const QString &key, QObject *owner)
{
    m_statusQuoKey = key;
    m_statusQuoOwner = owner;
    // Not offered on the status-quo figure itself, which would be compared with its own image.
    CompareStatusQuo->setVisible(!key.isEmpty() && key != m_view->figureKey());
}

void FigureComparer::CompareStatusQuoClick()
{
    if (m_statusQuoKey.isEmpty())
        return;
    TPictView *statusQuo = nullptr;
    // A window already showing the status quo is reused before another is opened.
    for (TPictView *view : candidates()) {
        if (view->figureKey() == m_statusQuoKey) {
            statusQuo = view;
            break;
        }
    }
    const QPointer<TPictView> self(m_view);
    if (!statusQuo)
        statusQuo = TPictView::open(m_statusQuoOwner, m_statusQuoKey);
    // This object belongs to the view, so if the view went while the other was opened, return
    // without touching a member.
    if (!self)
        return;
    // A null `statusQuo` makes compareWith() return false, and the window order is then left
    // alone.
    if (compareWith(statusQuo)) {
        // The result map stays in front, now with the status quo beside it.
        if (QMdiSubWindow *sub = m_view->subWindow()) {
            if (QMdiArea *area = sub->mdiArea())
                area->setActiveSubWindow(sub);
        }
    }
}

bool FigureComparer::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by address: events still come while the window is destroyed.
    if (watched == m_toolBar && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeButton();
    if (watched == m_otherObject && event->type() == QEvent::Close)
        end();
    // The events are just observed here; the base returns false, so toolbar and window still
    // handle them.
    return QObject::eventFilter(watched, event);
}
