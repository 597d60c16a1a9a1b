#include "WindowArrangement.h"

#include "TMorvenland.h"
#include "TPictView.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

enum class Direction { Downward, Upward };
enum class Action { MoveToCorner, Activate, Cascade };

struct Pass
{
    Direction direction;
    const char *captionPrefix;
    Action action;
};

// The passes of "Fenster" -> "Anordnen"; "Karten" -> "Anordnen" runs the
// last three.
const Pass kPasses[] = {
    {Direction::Downward, "Übe", Action::MoveToCorner},
    {Direction::Downward, "Str", Action::Activate},
    {Direction::Downward, "Sze", Action::Activate},
    {Direction::Downward, "Str", Action::Activate},
    {Direction::Downward, "Buc", Action::Activate},
    {Direction::Downward, "Abb", Action::Cascade},
    {Direction::Upward, "Abb", Action::Activate},
    {Direction::Upward, "Abb", Action::Activate},
};
constexpr int kPassCount = int(sizeof(kPasses) / sizeof(kPasses[0]));
constexpr int kMapPassesStart = 5;

// A minimised or maximised window keeps its state and takes the new position
// when it is restored to its normal state.
class RestorePosition : public QObject
{
public:
    static constexpr const char *kName = "gelvoRestorePosition";

    RestorePosition(QMdiSubWindow *window, const QPoint &position)
        : QObject(window)
        , m_position(position)
    {
        setObjectName(QLatin1String(kName));
        // The signal comes after the sub-window has put back its earlier
        // geometry, which would undo a move made any sooner.
        connect(window, &QMdiSubWindow::windowStateChanged, this,
                [this, window](Qt::WindowStates, Qt::WindowStates state) {
                    if (state & (Qt::WindowMinimized | Qt::WindowMaximized))
                        return;
                    window->move(m_position);
                    deleteLater();
                });
    }

private:
    QPoint m_position;
};

void moveWindow(QMdiSubWindow *window, const QPoint &position)
{
    if (!window->isMinimized() && !window->isMaximized()) {
        window->move(position);
        return;
    }
    // A later arrangement replaces an earlier pending position.
    const auto pending = window->findChildren<QObject *>(QLatin1String(RestorePosition::kName),
                                                         Qt::FindDirectChildrenOnly);
    for (QObject *old : pending)
        delete old;
    new RestorePosition(window, position);
}

bool hasKind(const QMdiSubWindow *window, const char *prefix)
{
    const QString caption = window->windowTitle();
    return caption.size() >= 3 && caption.left(3) == QString::fromUtf8(prefix);
}

void activate(TMorvenland &main, QMdiSubWindow *window)
{
    if (main.activeChild() == window)
        return;
    main.mdiArea()->setActiveSubWindow(window);
    window->raise();
}

// While the commands activate windows one after the other, a maximised
// window does not hand its state on to the window activated after it.
class KeepWindowStates
{
public:
    explicit KeepWindowStates(QMdiArea *area)
        : m_area(area)
        , m_wasSet(area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation))
    {
        m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    }
    ~KeepWindowStates() { m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, m_wasSet); }

private:
    QMdiArea *m_area;
    bool m_wasSet;
};

void runPass(TMorvenland &main, const Pass &pass, int n)
{
    for (int step = 0; step < n; ++step) {
        const int position = pass.direction == Direction::Downward ? n - 1 - step : step;
        // Whatever window stands at this position at this moment.
        const QList<QMdiSubWindow *> list = main.childWindows();
        if (position >= list.size())
            continue;
        QMdiSubWindow *window = list.at(position);
        if (!hasKind(window, pass.captionPrefix))
            continue;
        switch (pass.action) {
        case Action::MoveToCorner:
            moveWindow(window, QPoint(0, 0));
            activate(main, window);
            break;
        case Action::Activate:
            activate(main, window);
            break;
        case Action::Cascade:
            moveWindow(window, QPoint(main.nextMapLeft, main.nextMapTop));
            main.nextMapLeft += 30;
            main.nextMapTop += 30;
            break;
        }
    }
}

} // namespace

void WindowArrangement::backToOrigin(TMorvenland &main)
{
    main.nextMapLeft -= 30 * main.mapCount;
    main.nextMapTop -= 30 * main.mapCount;
}

void WindowArrangement::arrangeAll(TMorvenland &main)
{
    const int n = main.childWindows().size();
    if (n == 0)
        return;
    backToOrigin(main);
    const KeepWindowStates keep(main.mdiArea());
    for (int i = 0; i < kPassCount; ++i)
        runPass(main, kPasses[i], n);
}

void WindowArrangement::arrangeMaps(TMorvenland &main)
{
    const int n = main.childWindows().size();
    if (n == 0)
        return;
    backToOrigin(main);
    const KeepWindowStates keep(main.mdiArea());
    for (int i = kMapPassesStart; i < kPassCount; ++i)
        runPass(main, kPasses[i], n);
}

QList<QRect> WindowArrangement::tiles(int count, const QSize &area, const QSize &frame)
{
    QList<QRect> cells;
    if (count <= 0 || area.isEmpty())
        return cells;
    // The grid whose cells hold the largest square map.
    int bestColumns = 1, bestSide = -1;
    for (int columns = 1; columns <= count; ++columns) {
        const int rows = (count + columns - 1) / columns;
        const int side = std::min(area.width() / columns - frame.width(), area.height() / rows - frame.height());
        if (side > bestSide) {
            bestSide = side;
            bestColumns = columns;
        }
    }
    const int columns = bestColumns;
    const int rows = (count + columns - 1) / columns;
    const int cellWidth = area.width() / columns;
    const int cellHeight = area.height() / rows;
    // A window never grows beyond its cell, even when too small for a map.
    const int side = std::max(1, bestSide);
    const QSize window(std::min(cellWidth, side + frame.width()), std::min(cellHeight, side + frame.height()));
    for (int i = 0; i < count; ++i)
        cells.append(QRect(QPoint((i % columns) * cellWidth, (i / columns) * cellHeight), window));
    return cells;
}

void WindowArrangement::tileMaps(TMorvenland &main)
{
    QList<QMdiSubWindow *> maps;
    for (QMdiSubWindow *window : main.mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        if (qobject_cast<TPictView *>(window->widget()))
            maps.append(window);
    }
    if (maps.isEmpty())
        return;
    for (QMdiSubWindow *window : maps) {
        if (window->isMinimized() || window->isMaximized())
            window->showNormal();
    }
    // Frame and title of a sub-window, and the panel beside the map: the
    // designed client area is the map's side plus this much.
    const QMdiSubWindow *first = maps.first();
    const QSize frameExtra = first->size() - first->widget()->size();
    // In the designed window the map's side is the client height less 36
    // pixels (the toolbar above it, a margin below); the title and tabs
    // take the rest of the width.
    const QSize designed = first->widget()->sizeHint();
    const int designedSide = designed.height() - 36;
    const QSize beside(designed.width() - designedSide, designed.height() - designedSide);
    const QList<QRect> cells = tiles(int(maps.size()), main.mdiArea()->viewport()->size(), frameExtra + beside);
    const KeepWindowStates keep(main.mdiArea());
    for (int i = 0; i < maps.size(); ++i)
        maps.at(i)->setGeometry(cells.at(i));
}
