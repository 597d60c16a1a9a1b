/*
 * Checks the two arranging commands of the window menu: K_anordnenClick(), which re-cascades the
 * figure windows, and F_anordnenClick(), which also puts the other windows in a fixed
 * front-to-back order. Each case opens child windows, moves or activates them, runs a command and
 * compares positions, activation order and stacking. The cascade state nextMapLeft, nextMapTop and
 * mapCount in the main window ties the steps together: opening a figure advances it, and the
 * commands work out the cascade origin from it. init() therefore resets it for each case.
 * Activation order matters as much as position, since it decides which figure lands at the origin.
 */
#include "../map/MapFixture.h"
#include "TMorvenland.h"
#include "TPictView.h"
#include "TStruktogramm.h"
#include "TestSupport.h"
#include "WindowArrangement.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

// Most child windows stand in for the real ones: arrangement only looks at
// the caption, the position, the window state and the activation order. The
// window-state cases use a real figure window and the real diagram.
class TestWindowArrangement : public QObject
{
    Q_OBJECT

private:
    // Shared by all cases and released last, after cleanup() has destroyed the main window of the
    // final case.
    std::unique_ptr<mapfixture::Session> m_data;
    std::unique_ptr<TMorvenland> m_main;
    // Where the first figure of the cascade belongs; init() sets it to the same point as
    // nextMapLeft and nextMapTop.
    QPoint m_origin;

    // Opens a plain child window of fixed size and makes it active, so the order of the open()
    // calls is also the activation order: the window opened last is in front.
    QMdiSubWindow *open(const QString &caption, const QPoint &at = QPoint(5, 5))
    {
        auto *form = new QWidget;
        form->setWindowTitle(caption);
        QMdiSubWindow *window = m_main->addChild(form);
        window->resize(220, 160);
        window->move(at);
        window->show();
        m_main->mdiArea()->setActiveSubWindow(window);
        return window;
    }

    // A figure window takes the next cascade place, as a real one does.
    QMdiSubWindow *openFigure(const QString &caption)
    {
        QMdiSubWindow *window = open(caption, QPoint(m_main->nextMapLeft, m_main->nextMapTop));
        // The three values must advance together. The origin is found by going back 30 pixels for
        // each counted map, so a count out of step would shift the whole cascade.
        m_main->nextMapLeft += 30;
        m_main->nextMapTop += 30;
        m_main->mapCount += 1;
        return window;
    }

    // The activation order as childWindows() reports it, most recent first. It is compared with
    // stacking(), which reads the order on screen independently.
    QStringList frontToBack() const
    {
        QStringList captions;
        for (QMdiSubWindow *w : m_main->childWindows())
            captions << w->windowTitle();
        return captions;
    }

    // The stacking order on screen, front first.
    QStringList stacking() const
    {
        QStringList captions;
        const QObjectList children = m_main->mdiArea()->viewport()->children();
        // Qt paints later children over earlier ones, and raising a widget moves it to the end of
        // the list, so walking backwards gives the front window first. The cast skips children
        // that are not child windows.
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            if (auto *w = qobject_cast<QMdiSubWindow *>(*it))
                captions << w->windowTitle();
        }
        return captions;
    }

private slots:
    void initTestCase()
    {
        // Base layers and one figure for the real windows.
        m_data = std::make_unique<mapfixture::Session>(false);
        m_data->writeStandardFigure(QStringLiteral("5211"));
    }
    void cleanupTestCase() { m_data.reset(); }

    void init()
    {
        m_main = std::make_unique<TMorvenland>();
        m_main->resize(1200, 900);
        m_main->show();
        QApplication::setActiveWindow(m_main.get());
        // Close what start-up may have opened, so each case starts empty.
        m_main->mdiArea()->closeAllSubWindows();
        // Carries out the pending deletions now, so closed windows are gone before the counters
        // are reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Start-up may have moved the cascade on; these values put the first figure of each case
        // at m_origin.
        m_main->mapCount = 0;
        m_main->nextMapLeft = 100;
        m_main->nextMapTop = 50;
        m_origin = QPoint(100, 50);
    }

    void cleanup()
    {
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The activations a, b, c, a make the order from the back b, c, a. Three maps have moved the
    // next place to 190,140, so the origin is 90 pixels back at 100,50, and the windows go to
    // 100,50, 130,80 and 160,110, whatever their dragged places were.
    void mapsRecascadedInTheirOrder()
    {
        QMdiSubWindow *a = openFigure(QStringLiteral("Abb. CD.5.3.2"));
        QMdiSubWindow *b = openFigure(QStringLiteral("Abb. CD.5.2.11"));
        QMdiSubWindow *c = openFigure(QStringLiteral("Abb. CD.4.1.2"));
        // Dragged about, and the first one brought forward again.
        a->move(400, 300);
        b->move(10, 10);
        c->move(250, 40);
        m_main->mdiArea()->setActiveSubWindow(a);
        // Taken after the last activation and before the command, which activates windows itself
        // while it works and has to end with the same order.
        const QStringList before = frontToBack();

        m_main->K_anordnenClick();

        QCOMPARE(frontToBack(), before);
        QCOMPARE(stacking(), before);
        QCOMPARE(m_main->activeChild(), a);
        // Rearmost at the origin, frontmost lowest-right.
        QCOMPARE(b->pos(), m_origin);
        QCOMPARE(c->pos(), m_origin + QPoint(30, 30));
        QCOMPARE(a->pos(), m_origin + QPoint(60, 60));
        QCOMPARE(m_main->nextMapLeft, m_origin.x() + 90);
        QCOMPARE(m_main->nextMapTop, m_origin.y() + 90);

        // The next figure carries on where the cascade ended, without a gap or an overlap.
        QMdiSubWindow *d = openFigure(QStringLiteral("Abb. CD.3.1.1"));
        QCOMPARE(d->pos(), m_origin + QPoint(90, 90));
    }

    // The overview is no figure, so the figure command neither moves it nor advances the cascade.
    // The command for all windows puts it in the top left corner.
    void overviewAlone()
    {
        QMdiSubWindow *overview = open(QStringLiteral("Übersicht"), QPoint(300, 200));
        m_main->K_anordnenClick();
        QCOMPARE(overview->pos(), QPoint(300, 200));
        QCOMPARE(m_main->nextMapLeft, m_origin.x());

        m_main->F_anordnenClick();
        QCOMPARE(overview->pos(), QPoint(0, 0));
        QCOMPARE(m_main->activeChild(), overview);
    }

    void everythingInTheFixedOrder()
    {
        QMdiSubWindow *fig1 = openFigure(QStringLiteral("Abb. CD.5.3.2"));
        QMdiSubWindow *browser = open(QStringLiteral("Buchinhalt"), QPoint(20, 20));
        QMdiSubWindow *overview = open(QStringLiteral("Übersicht"), QPoint(500, 400));
        QMdiSubWindow *fig2 = openFigure(QStringLiteral("Abb. CD.4.1.2"));
        QMdiSubWindow *workbench = open(QStringLiteral("Szenario-Benutzeroberfläche"), QPoint(40, 40));
        QMdiSubWindow *diagram = open(QStringLiteral("Struktogramm"), QPoint(60, 60));
        QMdiSubWindow *table = open(QStringLiteral("Ökonomie, Ausgangszustand"), QPoint(80, 80));
        // Brings the oldest figure to the front, so the figures keep their relative order: fig1
        // before fig2, although fig2 was opened later.
        m_main->mdiArea()->setActiveSubWindow(fig1);

        m_main->F_anordnenClick();

        // Front to back: figures, browser, diagram, workbench, overview, and last the table, whose
        // caption is none of those. The opening order above is deliberately different.
        const QStringList expected = {
            fig1->windowTitle(), fig2->windowTitle(), browser->windowTitle(), diagram->windowTitle(),
            workbench->windowTitle(), overview->windowTitle(), table->windowTitle(),
        };
        QCOMPARE(frontToBack(), expected);
        QCOMPARE(stacking(), expected);
        QCOMPARE(m_main->activeChild(), fig1);
        QCOMPARE(overview->pos(), QPoint(0, 0));
        // The navigation windows keep their places.
        QCOMPARE(browser->pos(), QPoint(20, 20));
        QCOMPARE(workbench->pos(), QPoint(40, 40));
        QCOMPARE(diagram->pos(), QPoint(60, 60));
        QCOMPARE(table->pos(), QPoint(80, 80));
        // Of the two figures fig2 is the rearmost, so it takes the origin and fig1 the next step.
        QCOMPARE(fig2->pos(), m_origin);
        QCOMPARE(fig1->pos(), m_origin + QPoint(30, 30));
    }

    // The browser is opened first and so lies at the back; it ends active only because the command
    // brings it forward when no figure comes before it.
    void withoutFiguresTheBrowserEndsActive()
    {
        open(QStringLiteral("Buchinhalt"));
        open(QStringLiteral("Struktogramm"));
        QMdiSubWindow *workbench = open(QStringLiteral("Szenario-Benutzeroberfläche"));
        Q_UNUSED(workbench);
        m_main->F_anordnenClick();
        QCOMPARE(m_main->activeChild()->windowTitle(), QStringLiteral("Buchinhalt"));
    }

    // A map window counts as a figure by its caption, yet mapCount includes this one too. Two
    // counted maps take the next place from 160,110 back to 100,50. Only one window is placed, so
    // the next place ends at 130,80 and the count stays 2.
    void figureWithoutCaptionIsLeftAlone()
    {
        QMdiSubWindow *failed = openFigure(QStringLiteral("Morvenland-Karte"));
        QMdiSubWindow *fig = openFigure(QStringLiteral("Abb. CD.5.3.2"));
        failed->move(333, 222);
        m_main->mdiArea()->setActiveSubWindow(failed);

        m_main->K_anordnenClick();

        QCOMPARE(failed->pos(), QPoint(333, 222));
        QCOMPARE(fig->pos(), m_origin);
        // Only the real figure was activated.
        QCOMPARE(m_main->activeChild(), fig);
        // The cascade goes on after the one window that was placed.
        QCOMPARE(m_main->nextMapLeft, m_origin.x() + 30);
        QCOMPARE(m_main->mapCount, quint16(2));
    }

    // The origin is derived from the next place, not stored. With two maps it lies 60 pixels
    // before 400,300, at 340,240, and the front figure goes one step further to 370,270. Two steps
    // forward bring the next place back to 400.
    void diagramMovesTheOrigin()
    {
        openFigure(QStringLiteral("Abb. CD.5.3.2"));
        QMdiSubWindow *second = openFigure(QStringLiteral("Abb. CD.4.1.2"));
        // Creating the diagram centres the next place on the screen.
        m_main->nextMapLeft = 400;
        m_main->nextMapTop = 300;
        m_main->K_anordnenClick();
        QCOMPARE(second->pos(), QPoint(400 - 60 + 30, 300 - 60 + 30));
        QCOMPARE(m_main->nextMapLeft, 400);
    }

    void minimisedWindowStaysMinimisedAndMovesWhenRestored()
    {
        QMdiSubWindow *a = openFigure(QStringLiteral("Abb. CD.5.3.2"));
        QMdiSubWindow *b = openFigure(QStringLiteral("Abb. CD.4.1.2"));
        a->move(300, 300);
        a->showMinimized();
        // With b active, a is the rearmost figure and is due at the origin, though it must not be
        // restored to get there.
        m_main->mdiArea()->setActiveSubWindow(b);
        m_main->K_anordnenClick();
        QVERIFY(a->isMinimized());
        a->showNormal();
        QVERIFY(!a->isMinimized());
        // Waits, because the new place may be applied only after showNormal() has returned.
        QTRY_COMPARE(a->pos(), m_origin);
    }

    // Each command with a real figure window and the real diagram in each
    // window state: the state stays; a moved window takes its new place at
    // once when normal, else when it is restored.
    void windowStatesAreKept_data()
    {
        // Two commands, two windows and three states give twelve rows, named for example "Karten,
        // figure minimised".
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("state");
        const int normal = Qt::WindowNoState;
        const int minimised = Qt::WindowMinimized;
        const int maximised = Qt::WindowMaximized;
        for (const char *command : {"Karten", "Fenster"}) {
            for (const char *window : {"figure", "diagram"}) {
                for (int state : {normal, minimised, maximised}) {
                    const char *stateName = state == normal ? "normal" : state == minimised ? "minimised" : "maximised";
                    QTest::addRow("%s, %s %s", command, window, stateName)
                        << QString::fromLatin1(command) << QString::fromLatin1(window) << state;
                }
            }
        }
    }
    void windowStatesAreKept()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        QFETCH(int, state);
        // The real windows, behind a stand-in figure and the overview.
        m_main->Struktogramm1Click();
        QMdiSubWindow *diagram = TMorvenland::subWindowOf(Struktogramm);
        QVERIFY(diagram);
        // Creating the diagram changes the next place, so it is set back before the first figure
        // opens.
        m_main->nextMapLeft = m_origin.x();
        m_main->nextMapTop = m_origin.y();
        TPictView *figureForm = TPictView::open(nullptr, QStringLiteral("5211"));
        QMdiSubWindow *figure = TMorvenland::subWindowOf(figureForm);
        QVERIFY(figure);
        // The caption must start like this, or the command would pass the window over as it does a
        // map without a figure caption.
        QCOMPARE(figure->windowTitle().left(3), QStringLiteral("Abb"));
        QMdiSubWindow *other = openFigure(QStringLiteral("Abb. CD.4.1.2"));
        QMdiSubWindow *overview = open(QStringLiteral("Übersicht"), QPoint(300, 200));
        // The real figure counts itself and openFigure() adds the second; the origin depends on
        // this number.
        QCOMPARE(m_main->mapCount, quint16(2));

        QMdiSubWindow *target = window == QLatin1String("figure") ? figure : diagram;
        figure->move(500, 400);
        diagram->move(40, 30);
        // Neither command moves the diagram, so this is also the place it must have once restored.
        const QPoint diagramPlace = diagram->pos();
        // A maximised window is the active one (activating another would
        // hand the state on); a minimised one lies behind the active one.
        m_main->mdiArea()->setActiveSubWindow(other);
        if (state == Qt::WindowMinimized) {
            target->showMinimized();
            m_main->mdiArea()->setActiveSubWindow(other);
        } else if (state == Qt::WindowMaximized) {
            target->showMaximized();
        }
        // The active flag is masked out, as the commands may change which window is active without
        // changing its state.
        const Qt::WindowStates before = target->windowState() & ~Qt::WindowActive;

        if (command == QLatin1String("Karten"))
            m_main->K_anordnenClick();
        else
            m_main->F_anordnenClick();

        // Every window keeps its state.
        QCOMPARE(target->windowState() & ~Qt::WindowActive, before);
        for (QMdiSubWindow *w : {figure, diagram, other, overview}) {
            if (w != target)
                QVERIFY2(!w->isMinimized() && !w->isMaximized(), qPrintable(w->windowTitle()));
        }
        // The figures re-cascaded from the back: the rearmost at the origin.
        // A maximised figure is the active one, in front.
        const bool figureInFront = target == figure && state == Qt::WindowMaximized;
        const QPoint figurePlace = figureInFront ? m_origin + QPoint(30, 30) : m_origin;
        QCOMPARE(other->pos(), figureInFront ? m_origin : m_origin + QPoint(30, 30));
        // A minimised or maximised figure has no cascade position to compare yet; its place is
        // checked after showNormal() below.
        if (state == Qt::WindowNoState || target != figure)
            QCOMPARE(figure->pos(), figurePlace);
        if (command == QLatin1String("Fenster"))
            QCOMPARE(overview->pos(), QPoint(0, 0));

        target->showNormal();
        QVERIFY(!target->isMinimized() && !target->isMaximized());
        if (target == figure)
            QTRY_COMPARE(figure->pos(), figurePlace);
        else
            QTRY_COMPARE(diagram->pos(), diagramPlace);
        // The restored window lies inside the workspace.
        QVERIFY(m_main->mdiArea()->viewport()->rect().contains(QRect(target->pos(), QSize(1, 1))));
    }

    // With no windows and a map count of 0 the origin equals the next place, so both commands must
    // leave it unchanged.
    void noChildNothingHappens()
    {
        m_main->F_anordnenClick();
        m_main->K_anordnenClick();
        QCOMPARE(m_main->nextMapLeft, m_origin.x());
        QCOMPARE(m_main->nextMapTop, m_origin.y());
    }

    void windowMenuListsAndActivates()
    {
        QMdiSubWindow *a = openFigure(QStringLiteral("Abb. CD.5.3.2"));
        // Opened second so that another window is active, and the entry for the figure has
        // something to change.
        open(QStringLiteral("Buchinhalt"));
        emit m_main->Fenster->aboutToShow();
        QAction *entry = nullptr;
        for (QAction *action : m_main->Fenster->actions()) {
            // Searched by part of the text, so anything the menu puts around the caption does not
            // matter.
            if (action->text().contains(QStringLiteral("Abb. CD.5.3.2")))
                entry = action;
        }
        QVERIFY(entry);
        QCOMPARE(m_main->Fenster->actions().first(), m_main->F_anordnen);
        entry->trigger();
        QCOMPARE(m_main->activeChild(), a);
    }
};

QTEST_MAIN(TestWindowArrangement)
#include "test_window_arrangement.moc"
