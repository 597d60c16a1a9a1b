// "Karten nebeneinander" in the menu "Fenster": the figure windows tiled in
// a grid inside the main window's client area, none overlapping, each map
// square; other windows stay where they are.
#include "../map/MapFixture.h"
#include "TMap.h"
#include "TMorvenland.h"
#include "TPictView.h"
#include "TestSupport.h"
#include "WindowArrangement.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

// Each test and data row gets a main window of its own, while the figure data is written once and
// shared. The command is checked in two ways: from the menu keys down to the window geometry, and
// as plain arithmetic on WindowArrangement::tiles.
class TestMapsSideBySide : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase() to cleanupTestCase(), so it outlasts each main window that opens
    // figures from it.
    std::unique_ptr<mapfixture::Session> m_data;
    std::unique_ptr<TMorvenland> m_main;

    // "Fenster" -> "Karten nebeneinander" with the keys: Alt+F, then K.
    void tileByKeys()
    {
        // The main window has to be active first, because Qt matches the menu shortcut against the
        // active window.
        QApplication::setActiveWindow(m_main.get());
        QTest::keyClick(m_main.get(), Qt::Key_F, Qt::AltModifier);
        // The popup is awaited before K is sent to it, and its closing is awaited afterwards, so
        // the caller measures windows only once the menu is gone.
        QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(m_main->Fenster));
        QTest::keyClick(m_main->Fenster, Qt::Key_K);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

private slots:
    void initTestCase()
    {
        m_data = std::make_unique<mapfixture::Session>(false);
        m_data->writeStandardFigure(QStringLiteral("5211"));
    }
    void cleanupTestCase() { m_data.reset(); }

    void init()
    {
        m_main = std::make_unique<TMorvenland>();
        m_main->resize(1400, 900);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        m_main->mdiArea()->closeAllSubWindows();
        // Deletions put off with deleteLater() normally wait for the event loop. Sending them here
        // clears closed children away before the test opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanup()
    {
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void menuItemBesideTheArrangement()
    {
        QCOMPARE(m_main->F_nebeneinander->text(), QStringLiteral("Karten nebeneinander"));
        // Emitted by hand in place of opening the menu, so the order is checked as the user would
        // find it.
        emit m_main->Fenster->aboutToShow();
        QCOMPARE(m_main->Fenster->actions().at(0), m_main->F_anordnen);
        QCOMPARE(m_main->Fenster->actions().at(1), m_main->F_nebeneinander);
    }

    // The rows column is the number of different top edges expected. Three windows need two rows,
    // which leaves one cell of the grid empty.
    void tiled_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::newRow("two side by side") << 2 << 1;
        QTest::newRow("three") << 3 << 2;
        QTest::newRow("four in two rows") << 4 << 2;
    }
    void tiled()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        QList<TPictView *> views;
        for (int i = 0; i < count; ++i)
            views.append(TPictView::open(m_main.get(), QStringLiteral("5211")));
        // One view starts maximised, so the command has to bring it back to normal before it can
        // be tiled.
        views.first()->subWindow()->showMaximized();
        // A window of another kind stays where it is.
        auto *other = new QWidget;
        other->setWindowTitle(QStringLiteral("Buchinhalt"));
        QMdiSubWindow *otherWindow = m_main->addChild(other);
        otherWindow->setGeometry(40, 30, 200, 150);
        otherWindow->show();
        // Read back after show(), so the comparison at the end uses the place the window really
        // had.
        const QRect otherPlace = otherWindow->geometry();

        tileByKeys();

        // Child windows are positioned in viewport coordinates, so their geometry can be compared
        // with this rectangle directly.
        const QRect client = m_main->mdiArea()->viewport()->rect();
        QSet<int> tops;
        for (int i = 0; i < count; ++i) {
            QMdiSubWindow *window = views.at(i)->subWindow();
            QVERIFY(!window->isMaximized() && !window->isMinimized());
            const QRect g = window->geometry();
            QVERIFY2(client.contains(g), qPrintable(QStringLiteral("%1: %2,%3 %4x%5").arg(i).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())));
            for (int k = 0; k < i; ++k)
                QVERIFY(!g.intersects(views.at(k)->subWindow()->geometry()));
            // Each keeps a square map, all of one size; each window fills
            // its cell's width or height.
            TMap *map = views.at(i)->Map;
            QCOMPARE(map->width(), map->height());
            QCOMPARE(map->size(), views.first()->Map->size());
            // Rounded up: 3 windows in 2 rows give (3 + 2 - 1) / 2 = 2 columns. The check below
            // allows one pixel less than the cell, and needs only one direction filled, since a
            // square map rarely fits both.
            const int columns = (count + rows - 1) / rows;
            QVERIFY(g.width() >= client.width() / columns - 1 || g.height() >= client.height() / rows - 1);
            tops.insert(g.top());
            // In the order they were opened, row by row.
            if (i > 0) {
                const QRect before = views.at(i - 1)->subWindow()->geometry();
                QVERIFY(g.top() > before.top() || (g.top() == before.top() && g.left() > before.left()));
            }
        }
        // Windows of one row share their top edge exactly, so the set holds one entry per row.
        QCOMPARE(int(tops.size()), rows);
        QCOMPARE(otherWindow->geometry(), otherPlace);
    }

    // The expected columns are those that give the larger map. For two windows in 1600 by 700, two
    // columns leave min(800 - 220, 700 - 60) = 580 pixels, one column only min(1600 - 220, 350 -
    // 60) = 290. In 700 by 1400 it is 480 for one column against 130 for two.
    void gridTable_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("columns");
        // A window is its map's side plus 220 by 60 pixels.
        QTest::newRow("one") << 1 << QSize(1000, 700) << 1;
        QTest::newRow("two, wide area") << 2 << QSize(1600, 700) << 2;
        QTest::newRow("two, tall area") << 2 << QSize(700, 1400) << 1;
        QTest::newRow("four") << 4 << QSize(1600, 1000) << 2;
        QTest::newRow("six, wide area") << 6 << QSize(2400, 900) << 3;
    }
    void gridTable()
    {
        QFETCH(int, count);
        QFETCH(QSize, area);
        QFETCH(int, columns);
        const QSize frame(220, 60);
        const QList<QRect> cells = WindowArrangement::tiles(count, area, frame);
        QCOMPARE(int(cells.size()), count);
        QSet<int> lefts;
        for (int i = 0; i < count; ++i) {
            QVERIFY(QRect(QPoint(0, 0), area).contains(cells.at(i)));
            // What remains of a cell without the frame is the map, which must be square.
            QCOMPARE(cells.at(i).width() - frame.width(), cells.at(i).height() - frame.height());
            for (int k = 0; k < i; ++k)
                QVERIFY(!cells.at(i).intersects(cells.at(k)));
            // Cells of one column share their left edge, so the different values count the
            // columns.
            lefts.insert(cells.at(i).left());
        }
        QCOMPARE(int(lefts.size()), columns);
    }

    // With no figure open the command must still run through, and a window of another kind keeps
    // its place.
    void noFigureWindowNothingHappens()
    {
        auto *other = new QWidget;
        other->setWindowTitle(QStringLiteral("Übersicht"));
        QMdiSubWindow *window = m_main->addChild(other);
        window->setGeometry(10, 20, 200, 150);
        window->show();
        const QRect place = window->geometry();
        tileByKeys();
        QCOMPARE(window->geometry(), place);
    }
};

QTEST_MAIN(TestMapsSideBySide)
#include "test_maps_side_by_side.moc"
