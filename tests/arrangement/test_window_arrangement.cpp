#include "TMorvenland.h"
#include "TestSupport.h"
#include "WindowArrangement.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

// Child windows stand in for the real ones: arrangement only looks at the
// caption, the position and the activation order.
class TestWindowArrangement : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TMorvenland> m_main;
    QPoint m_origin;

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
        m_main->nextMapLeft += 30;
        m_main->nextMapTop += 30;
        m_main->mapCount += 1;
        return window;
    }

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
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            if (auto *w = qobject_cast<QMdiSubWindow *>(*it))
                captions << w->windowTitle();
        }
        return captions;
    }

private slots:
    void init()
    {
        m_main = std::make_unique<TMorvenland>();
        m_main->resize(1200, 900);
        m_main->show();
        QApplication::setActiveWindow(m_main.get());
        // Close what start-up may have opened, so each case starts empty.
        m_main->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_main->mapCount = 0;
        m_main->nextMapLeft = 100;
        m_main->nextMapTop = 50;
        m_origin = QPoint(100, 50);
    }

    void cleanup() { m_main.reset(); }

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

        QMdiSubWindow *d = openFigure(QStringLiteral("Abb. CD.3.1.1"));
        QCOMPARE(d->pos(), m_origin + QPoint(90, 90));
    }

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
        m_main->mdiArea()->setActiveSubWindow(fig1);

        m_main->F_anordnenClick();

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
        QCOMPARE(fig2->pos(), m_origin);
        QCOMPARE(fig1->pos(), m_origin + QPoint(30, 30));
    }

    void withoutFiguresTheBrowserEndsActive()
    {
        open(QStringLiteral("Buchinhalt"));
        open(QStringLiteral("Struktogramm"));
        QMdiSubWindow *workbench = open(QStringLiteral("Szenario-Benutzeroberfläche"));
        Q_UNUSED(workbench);
        m_main->F_anordnenClick();
        QCOMPARE(m_main->activeChild()->windowTitle(), QStringLiteral("Buchinhalt"));
    }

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
        m_main->mdiArea()->setActiveSubWindow(b);
        m_main->K_anordnenClick();
        QVERIFY(a->isMinimized());
        a->showNormal();
        QVERIFY(!a->isMinimized());
        QTRY_COMPARE(a->pos(), m_origin);
    }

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
        open(QStringLiteral("Buchinhalt"));
        emit m_main->Fenster->aboutToShow();
        QAction *entry = nullptr;
        for (QAction *action : m_main->Fenster->actions()) {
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
