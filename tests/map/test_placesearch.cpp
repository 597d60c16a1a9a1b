// Finding a place by name: the matching rules of the place index, the
// section shown for a place, and the search field of a figure window driven
// through typed keys (the extent, its history entry, the overview's report,
// the pin, the keyboard going back to the map).
#include "MapFixture.h"

#include "MapPin.h"
#include "PlaceIndex.h"
#include "PlaceSearch.h"
#include "TMap.h"
#include "TMorvenland.h"
#include "TPictView.h"
#include "TestSupport.h"
#include "Tx_View.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QtTest>

using namespace mapfixture;

// Lets a MapRectangle travel in a QVariant, which addColumn() and QFETCH need for the rows of
// section_data().
Q_DECLARE_METATYPE(MapRectangle)

namespace {

using Place = PlaceIndex::Place;

// The fixture's names: a town found in both place-name layers, umlauts and
// ß, a river and a municipality of one name, a name with a second word.
struct FixturePlace
{
    const char *layer;
    const char *name;
    double x, y;
};
// Both fixturePlaces() and startWithFixturePlaces() read this table, so a changed row reaches the
// index tests and the window tests alike. Brakenfeld stands at the same coordinates in both
// layers; the tests that expect one offer for it start from that.
const FixturePlace kFixturePlaces[] = {
    {"ort2", "Brakenfeld", 40000, 40000},
    {"ort2", "Mühlhausen", 30000, 50000},
    {"ort1", "Brakenfeld", 40000, 40000},
    {"ort1", "Osterholm", 21000, 59000},
    {"ort1", "Großweiler", 50000, 30000},
    {"ort1", "Bad Lauter", 45000, 25000},
    {"ort1", "Lauter", 55000, 45000},
    {"ort1", "Ölsen", 25000, 22000},
    {"ort1", "Blaufelden", 35000, 30000},
};
// The river Lauter, cut into two parts by the boundary; the longer part's
// middle is where it is found.
const QList<QList<QPointF>> kRiverParts{{QPointF(18000, 45000), QPointF(22000, 45000)},
                                        {QPointF(26000, 47000), QPointF(36000, 47000), QPointF(46000, 47000)}};
// The parts are 4000 and 20000 long. Half of the longer one, 10000 on from x = 26000, gives 36000.
// Written out by hand, so it has to follow any change to kRiverParts.
const QPointF kRiverMiddle(36000, 47000);

// Gives the index tests their places in memory, without files or a window. The third member stays
// empty in each place: the labels those tests compare, such as "Lauter (Gemeinde)", come from the
// index.
std::vector<Place> fixturePlaces()
{
    std::vector<Place> places;
    // In the order of the index's sources: towns, municipalities, rivers.
    for (const char *layer : {"ort2", "ort1"})
        for (const FixturePlace &p : kFixturePlaces)
            if (qstrcmp(p.layer, layer) == 0)
                places.push_back(Place{QString::fromUtf8(p.name), qstrcmp(layer, "ort2") == 0 ? "Stadt" : "Gemeinde",
                                       QString(), p.x, p.y});
    // The river goes in here as one finished place; joining its two parts is tested on the real
    // layer in dataSet_readFromTheLayersAndShared().
    places.push_back(Place{QStringLiteral("Lauter"), QStringLiteral("Fließgewässer"), QString(), kRiverMiddle.x(),
                           kRiverMiddle.y()});
    return places;
}

// Keeps the order of the offers, so one comparison checks the choice and the ranking together.
QStringList labelsOf(const std::vector<const Place *> &offers)
{
    QStringList labels;
    for (const Place *p : offers)
        labels << p->label;
    return labels;
}

// Runs the event loop for the given time, then once more for events that were posted at the very
// end of it.
void settle(int ms = 50)
{
    QTest::qWait(ms);
    QCoreApplication::processEvents();
}

} // namespace

// The index tests work on places made in memory and need no session. The window tests each call
// startWithFixturePlaces() first, and those with a figure then call openFigure() and, where keys
// are typed, waitForFocus(). Qt Test pairs each function with the rows of the one named the same
// plus _data.
class TestPlaceSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void matchKey_data();
    void matchKey();
    void offers_data();
    void offers();
    void offers_limitKeepsTheBestGroupsFirst();
    void section_data();
    void section();

    void dataSet_readFromTheLayersAndShared();
    void search_data();
    void search();
    void search_noMatchSaysSoInPlace();
    void search_escapeGivesTheKeyboardBack();
    void search_clickOnAnOffer();
    void search_pinUntilTheNextNavigation();
    void search_toolbarButton();

private:
    // Needs startWithFixturePlaces() before it, which makes the main window and writes the figure
    // opened here.
    TPictView *openFigure();
    void startWithFixturePlaces();
    // A failed check in here leaves only this helper, so callers ask currentTestFailed()
    // afterwards and return themselves.
    void waitForFocus(QWidget *widget);

    // Stays empty in the tests that use only the index.
    std::unique_ptr<Session> m_session;
    // Made before the session and dropped after it, so it is there for the whole life of the
    // windows.
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestPlaceSearch::init()
{
    m_messages = std::make_unique<MessageRecorder>();
}

// The session goes first. The overview that search() creates is not deleted there, so the wait for
// x_View to become null keeps it from reaching into the next test.
void TestPlaceSearch::cleanup()
{
    m_session.reset();
    QTRY_VERIFY(!x_View);
    m_messages.reset();
}

// Writes the three name layers, starts the main window and then writes figure 532, which
// openFigure() opens. The layers are on disk before the window starts.
void TestPlaceSearch::startWithFixturePlaces()
{
    m_session = std::make_unique<Session>(false);
    for (const char *layer : {"ort1", "ort2"}) {
        QList<QPointF> points;
        QStringList names;
        for (const FixturePlace &p : kFixturePlaces)
            if (qstrcmp(p.layer, layer) == 0) {
                points << QPointF(p.x, p.y);
                names << QString::fromUtf8(p.name);
            }
        // Each layer holds its names in a field of its own: GEMEINDE in ort1, STADT_Name in ort2,
        // NAME in gew. A test that rewrites a layer has to use the same field.
        const QString field = qstrcmp(layer, "ort1") == 0 ? QStringLiteral("GEMEINDE") : QStringLiteral("STADT_Name");
        m_session->writeBaseLayer(QString::fromLatin1(layer), [&](const QString &base) {
            return writeNamedPoints(base, field, points, names);
        });
    }
    // Two lines with the same name, so the index has to bring them together to offer the river
    // once.
    m_session->writeBaseLayer(QStringLiteral("gew"), [](const QString &base) {
        return writeNamedLines(base, QStringLiteral("NAME"), kRiverParts,
                               {QStringLiteral("Lauter"), QStringLiteral("Lauter")});
    });
    m_session->startMainWindow();
    QVERIFY(Morvenland);
    // Wide enough for the figure window, which starts at x = 300 and gets a view 800 wide.
    Morvenland->resize(2200, 1200);
    m_session->writeStandardFigure(QStringLiteral("532"));
}

TPictView *TestPlaceSearch::openFigure()
{
    TPictView *view = TPictView::open(Morvenland, QStringLiteral("532"));
    // The subwindow's size less the view's size is the frame. Adding that to the wanted size makes
    // the view itself 800 by 548, and of the height 36 pixels go to something other than the map.
    QMdiSubWindow *sub = view->subWindow();
    sub->move(300, 0);
    // A map of 512 by 512 pixels: sections in the fixture's numbers stay exact.
    sub->resize(sub->width() - view->width() + 800, sub->height() - view->height() + 512 + 36);
    settle(10);
    // QCOMPARE leaves by a plain return, which a function with a result does not allow, hence the
    // lambda. A failure is recorded but the view is still returned; callers notice it at their
    // next currentTestFailed().
    [&] { QCOMPARE(view->Map->size(), QSize(512, 512)); }();
    return view;
}

// QApplication::focusWidget() is null while no window of the program is active, so the main window
// is activated before the focus is set and checked.
void TestPlaceSearch::waitForFocus(QWidget *widget)
{
    Morvenland->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Morvenland));
    widget->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), widget);
}

// ----------------------------------------------------------------- index

void TestPlaceSearch::matchKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("letter case") << "BrakenFELD" << "brakenfeld";
    QTest::newRow("umlauts spelt out") << "Mühl Öd Bär" << "muehl oed baer";
    QTest::newRow("capital umlauts") << "ÄÖÜ" << "aeoeue";
    QTest::newRow("sharp s") << "Großweiler" << "grossweiler";
    QTest::newRow("already spelt out") << "Muehlhausen" << "muehlhausen";
    // É is only put into lower case: it becomes é, not e, and the hyphen stays. Spelling out is
    // for ä, ö, ü and ß.
    QTest::newRow("other letters stay") << "Saint-Étienne" << "saint-étienne";
}

void TestPlaceSearch::matchKey()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(PlaceIndex::matchKey(text), key);
}

// Each expected list is the complete answer in its order, so an extra offer fails a row as much as
// a missing one.
void TestPlaceSearch::offers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("letter case") << "BRAKEN" << QStringList{"Brakenfeld"};
    QTest::newRow("umlaut typed") << "mühl" << QStringList{"Mühlhausen"};
    QTest::newRow("umlaut spelt out") << "muehl" << QStringList{"Mühlhausen"};
    QTest::newRow("ß spelt out") << "grossw" << QStringList{"Großweiler"};
    QTest::newRow("ß typed") << "GROSSW" << QStringList{"Großweiler"};
    QTest::newRow("capital umlaut spelt out") << "oels" << QStringList{"Ölsen"};
    // Beginning of the name, then a later word's beginning, then inside.
    QTest::newRow("word start before inside")
        << "lau" << QStringList{"Lauter (Gemeinde)", "Lauter (Fließgewässer)", "Bad Lauter", "Blaufelden"};
    // "ter" begins no word in any of the names, so all four hits are in one group and the alphabet
    // decides. Between the two of the same name the municipality comes before the river.
    QTest::newRow("inside only, alphabetically")
        << "ter" << QStringList{"Bad Lauter", "Lauter (Gemeinde)", "Lauter (Fließgewässer)", "Osterholm"};
    // No name contains these blanks, so the row passes only if they are taken off before matching.
    QTest::newRow("blanks around") << "  osterh " << QStringList{"Osterholm"};
    // The places hold Brakenfeld twice, as Stadt and as Gemeinde at one point. The single offer
    // also carries no kind in brackets, unlike the two Lauters, which are different places.
    QTest::newRow("a town in both place-name layers is one place") << "brakenfeld" << QStringList{"Brakenfeld"};
    QTest::newRow("no match") << "xyz" << QStringList{};
    // An empty text is contained in every name, so without a rule of its own it would offer the
    // whole index. The row with blanks only comes to the same after trimming.
    QTest::newRow("nothing typed") << "" << QStringList{};
    QTest::newRow("blanks only") << "   " << QStringList{};
}

void TestPlaceSearch::offers()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    const PlaceIndex index(fixturePlaces());
    QCOMPARE(labelsOf(index.offers(typed)), expected);
}

// 22 places match "bach" and the limit is 5. Bachum begins with it, Am Bach has it at a later
// word, and the three places left go to the first of the Ober names.
void TestPlaceSearch::offers_limitKeepsTheBestGroupsFirst()
{
    std::vector<Place> places;
    // Many names containing "bach" inside, then a few beginning with it.
    for (int i = 0; i < 20; ++i)
        places.push_back(Place{QStringLiteral("Ober%1bach").arg(QChar(u'a' + i)), "Gemeinde", QString(),
                               1000.0 * i, 0});
    // The two best matches are added last, so a limit applied in the order of the list, before
    // ranking, would lose them.
    places.push_back(Place{QStringLiteral("Bachum"), "Gemeinde", QString(), 0, 5000});
    places.push_back(Place{QStringLiteral("Am Bach"), "Gemeinde", QString(), 0, 9000});
    const PlaceIndex index(std::move(places));
    const QStringList offers = labelsOf(index.offers(QStringLiteral("bach"), 5));
    QCOMPARE(offers.size(), 5);
    QCOMPARE(offers.mid(0, 2), (QStringList{"Bachum", "Am Bach"}));
    QCOMPARE(offers.at(2), QStringLiteral("Oberabach"));
}

// A MapRectangle is given as left, top, width, height, with y growing upwards. For the place
// 40000, 40000 and a square map the left is 40000 - 5000 = 35000 and the top 40000 + 5000 = 45000.
void TestPlaceSearch::section_data()
{
    QTest::addColumn<QPointF>("place");
    QTest::addColumn<MapRectangle>("region");
    QTest::addColumn<QSizeF>("view");
    QTest::addColumn<MapRectangle>("expected");
    QTest::newRow("10 km around the place") << QPointF(40000, 40000) << region() << QSizeF(512, 512)
                                            << MapRectangle{35000, 45000, 10000, 10000};
    // The width stays 10000 and the height follows the map's shape: 10000 * 400 / 800 = 5000, so
    // the top is 40000 + 2500 = 42500.
    QTest::newRow("a wide map: 10 km wide") << QPointF(40000, 40000) << region() << QSizeF(800, 400)
                                            << MapRectangle{35000, 42500, 10000, 5000};
    // The section is not pushed back inwards: 17000 - 5000 = 12000 and 63000 + 5000 = 68000.
    QTest::newRow("near the edge: still centred") << QPointF(17000, 63000) << region() << QSizeF(512, 512)
                                                  << MapRectangle{12000, 68000, 10000, 10000};
    // The region is only 8000 wide, so the answer is the region as it is, neither centred on the
    // place nor fitted to the square map.
    QTest::newRow("a region narrower than 10 km: the region")
        << QPointF(2000, 2000) << MapRectangle{0, 6000, 8000, 6000} << QSizeF(512, 512)
        << MapRectangle{0, 6000, 8000, 6000};
    // Here the height decides: 10000 wide on a map of 200 by 400 would need 20000 in height, and
    // the region has 9000.
    QTest::newRow("a tall map on a flat region: the region")
        << QPointF(40000, 40000) << MapRectangle{0, 9000, 60000, 9000} << QSizeF(200, 400)
        << MapRectangle{0, 9000, 60000, 9000};
}

// The fetched region hides the function region() that section_data() takes its rectangles from.
void TestPlaceSearch::section()
{
    QFETCH(QPointF, place);
    QFETCH(MapRectangle, region);
    QFETCH(QSizeF, view);
    QFETCH(MapRectangle, expected);
    const Place p{QStringLiteral("Ort"), QStringLiteral("Gemeinde"), QString(), place.x(), place.y()};
    const MapRectangle got = PlaceIndex::section(p, region, view);
    QVERIFY2(sameExtent(got, expected), describe(got));
}

// ----------------------------------------------------------------- window

void TestPlaceSearch::dataSet_readFromTheLayersAndShared()
{
    startWithFixturePlaces();
    // Held to the end of the test on purpose: while this index lives, a new one cannot get its
    // address, so comparing pointers below really tells old from new.
    const std::shared_ptr<const PlaceIndex> index = PlaceIndex::forDataSet();
    QVERIFY(index);
    QCOMPARE(labelsOf(index->offers(QStringLiteral("lau"))),
             (QStringList{"Lauter (Gemeinde)", "Lauter (Fließgewässer)", "Bad Lauter", "Blaufelden"}));
    // The river is found once, at the middle of its longer part; the town
    // that both layers hold once, as a town.
    const std::vector<const Place *> river = index->offers(QStringLiteral("Lauter"));
    // The municipality of the same name is offer 0, so the river is offer 1.
    QCOMPARE(river.at(1)->kind, QStringLiteral("Fließgewässer"));
    QCOMPARE(QPointF(river.at(1)->x, river.at(1)->y), kRiverMiddle);
    const std::vector<const Place *> town = index->offers(QStringLiteral("Brakenfeld"));
    QCOMPARE(int(town.size()), 1);
    QCOMPARE(town.at(0)->kind, QStringLiteral("Stadt"));
    // Built once: every window, every search gets this one.
    QCOMPARE(PlaceIndex::forDataSet().get(), index.get());

    // A place-name file changed on disk: read anew.
    QTest::qWait(20);
    // Replaces ort1 by a layer holding Neudorf alone. Nothing tells the index about it, so
    // forDataSet() has to find the change by itself.
    QVERIFY(writeNamedPoints(m_session->programDir() + QStringLiteral("data/shapes/ort1"), QStringLiteral("GEMEINDE"),
                             {QPointF(30000, 30000)}, {QStringLiteral("Neudorf")}));
    const std::shared_ptr<const PlaceIndex> fresh = PlaceIndex::forDataSet();
    QVERIFY(fresh.get() != index.get());
    QCOMPARE(labelsOf(fresh->offers(QStringLiteral("neu"))), QStringList{"Neudorf"});
    // Osterholm was in ort1 only, so an offer for it would mean that old names were kept.
    QCOMPARE(labelsOf(fresh->offers(QStringLiteral("osterholm"))), QStringList{});
}

// downs is the number of Down keys pressed before Return, label the text of the offer then
// current, place the point the map has to centre on.
void TestPlaceSearch::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QPointF>("place");
    QTest::newRow("letter case") << "brakenFELD" << 0 << "Brakenfeld" << QPointF(40000, 40000);
    QTest::newRow("umlaut typed") << "MÜHL" << 0 << "Mühlhausen" << QPointF(30000, 50000);
    QTest::newRow("umlaut spelt out") << "muehlh" << 0 << "Mühlhausen" << QPointF(30000, 50000);
    QTest::newRow("ß spelt out") << "grossweiler" << 0 << "Großweiler" << QPointF(50000, 30000);
    // Typing "lauter" lists the municipality, the river and then Bad Lauter, so two Downs reach
    // it.
    QTest::newRow("a later word") << "lauter" << 2 << "Bad Lauter" << QPointF(45000, 25000);
    QTest::newRow("inside the name") << "aufeld" << 0 << "Blaufelden" << QPointF(35000, 30000);
    // No Down at all: the first offer is current as soon as the list appears, and Return takes it.
    QTest::newRow("shared name: the municipality") << "lauter" << 0 << "Lauter (Gemeinde)" << QPointF(55000, 45000);
    QTest::newRow("shared name: the river") << "Lauter" << 1 << "Lauter (Fließgewässer)" << kRiverMiddle;
    QTest::newRow("near the edge") << "osterholm" << 0 << "Osterholm" << QPointF(21000, 59000);
}

// Goes the whole way by keys: Ctrl+F on the map, the name, Down as often as the row says, Return.
// Then it checks what the search leaves behind and walks the history back and forward.
void TestPlaceSearch::search()
{
    QFETCH(QString, typed);
    QFETCH(int, downs);
    QFETCH(QString, label);
    QFETCH(QPointF, place);
    startWithFixturePlaces();
    // The overview has to exist before the search, since its text field is read below to see the
    // report arrive.
    x_View = new Tx_View;
    TPictView *view = openFigure();
    const MapRectangle before = view->Map->Extent();
    QVERIFY2(sameExtent(before, region()), describe(before));
    waitForFocus(view->Map);
    // Without the focus on the map the later checks of the keyboard would mean nothing.
    if (QTest::currentTestFailed())
        return;

    QTest::keyClick(view->Map, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(view->FindBox->isVisible());
    QCOMPARE(QApplication::focusWidget(), view->FindBox->edit);
    QTest::keyClicks(view->FindBox->edit, typed);
    QCOMPARE(view->FindBox->edit->text(), typed);
    QVERIFY(view->FindBox->offers->isVisible());
    QVERIFY(!view->FindBox->notice->isVisible());
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(view->FindBox->edit, Qt::Key_Down);
    QCOMPARE(view->FindBox->offers->currentItem()->text(), label);
    QTest::keyClick(view->FindBox->edit, Qt::Key_Return);

    // 10 km around the place, reported as every navigation is.
    const MapRectangle expected{place.x() - 5000, place.y() + 5000, 10000, 10000};
    const MapRectangle after = view->Map->Extent();
    // The extent is computed, so it is compared with a tolerance. The shared extent below has to
    // be the very same value and is compared exactly.
    QVERIFY2(sameExtent(after, expected, 1e-6), describe(after));
    QVERIFY(Morvenland->sharedExtent == after);
    // The overview's text is read only after the event loop has run; the map's extent is already
    // there when the key click returns.
    settle();
    QCOMPARE(x_View->MaskEdit1->text(), QStringLiteral("10.00 km * 10.00 km"));
    // The pin and its name, the field closed, the keyboard back on the map.
    QVERIFY(view->FindBox->pin().isSet());
    QCOMPARE(QPointF(view->FindBox->pin().x(), view->FindBox->pin().y()), place);
    // The pin carries the bare name: "Lauter (Gemeinde)" is cut at " (" to "Lauter", and a label
    // without brackets stays whole.
    QCOMPARE(view->FindBox->pin().label(), label.section(QStringLiteral(" ("), 0, 0));
    QVERIFY(!view->FindBox->isVisible());
    // The cast gives both sides of QCOMPARE the same pointer type.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(view->Map));
    // One new entry in the history: back once is the section before.
    QTest::keyClick(view->Map, Qt::Key_Backspace);
    QVERIFY2(sameExtent(view->Map->Extent(), before), describe(view->Map->Extent()));
    // Alt+Right goes forward again, so going back must not have dropped the found section.
    QTest::keyClick(view->Map, Qt::Key_Right, Qt::AltModifier);
    QVERIFY2(sameExtent(view->Map->Extent(), expected, 1e-6), describe(view->Map->Extent()));
    // Covers the whole run: no message box may have come up at any step.
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestPlaceSearch::search_noMatchSaysSoInPlace()
{
    startWithFixturePlaces();
    TPictView *view = openFigure();
    waitForFocus(view->Map);
    if (QTest::currentTestFailed())
        return;
    const MapRectangle before = view->Map->Extent();
    // A marker that no navigation of this map would produce. Any report of an extent would
    // overwrite it, so finding it unchanged proves that none was made.
    Morvenland->sharedExtent = MapRectangle{1, 2, 3, 4};

    QTest::keyClick(view->Map, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(view->FindBox->edit, QStringLiteral("Xanten"));
    QVERIFY(view->FindBox->notice->isVisible());
    QCOMPARE(view->FindBox->notice->text(), QStringLiteral("Kein Ort gefunden"));
    QVERIFY(!view->FindBox->offers->isVisible());
    // The notice's geometry counts from its parent, the search box's from the view. Moving the
    // first by the box's position puts both into the same coordinates.
    QVERIFY(view->FindBox->geometry().contains(view->FindBox->notice->geometry().translated(view->FindBox->pos())));
    // Enter finds nothing: no change, no report, no message box.
    QTest::keyClick(view->FindBox->edit, Qt::Key_Return);
    QVERIFY(sameExtent(view->Map->Extent(), before));
    QVERIFY(Morvenland->sharedExtent == (MapRectangle{1, 2, 3, 4}));
    QVERIFY(view->FindBox->isVisible());
    QCOMPARE(m_messages->texts(), QStringList());
    // Correcting the text brings offers back.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(view->FindBox->edit, Qt::Key_Backspace);
    // Six letters less five leave "X". The next Backspace empties the field, and with nothing
    // typed the notice has to go too.
    QCOMPARE(view->FindBox->edit->text(), QStringLiteral("X"));
    QTest::keyClick(view->FindBox->edit, Qt::Key_Backspace);
    QVERIFY(!view->FindBox->notice->isVisible());
    QTest::keyClicks(view->FindBox->edit, QStringLiteral("Brak"));
    QVERIFY(!view->FindBox->notice->isVisible());
    // One offer, although Brakenfeld is in both layers.
    QCOMPARE(view->FindBox->offers->count(), 1);
}

// Escape has to leave the figure as it was, with neither a new extent nor a pin, and keep the
// typed text for the next search.
void TestPlaceSearch::search_escapeGivesTheKeyboardBack()
{
    startWithFixturePlaces();
    TPictView *view = openFigure();
    waitForFocus(view->Map);
    if (QTest::currentTestFailed())
        return;
    const MapRectangle before = view->Map->Extent();
    QTest::keyClick(view->Map, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(view->FindBox->edit, QStringLiteral("Brak"));
    QTest::keyClick(view->FindBox->edit, Qt::Key_Escape);
    QVERIFY(!view->FindBox->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(view->Map));
    QVERIFY(sameExtent(view->Map->Extent(), before));
    QVERIFY(!view->FindBox->pin().isSet());
    // The map's keys work again at once.
    QTest::keyClick(view->Map, Qt::Key_Plus);
    // One step in halves the width. Halving a double is exact, so no tolerance is needed.
    QCOMPARE(view->Map->Extent().width, before.width / 2);
    // Opened again: the text kept and selected, typing replaces it.
    QTest::keyClick(view->Map, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), view->FindBox->edit);
    QCOMPARE(view->FindBox->edit->selectedText(), QStringLiteral("Brak"));
    QTest::keyClicks(view->FindBox->edit, QStringLiteral("Ost"));
    QCOMPARE(view->FindBox->edit->text(), QStringLiteral("Ost"));
}

void TestPlaceSearch::search_clickOnAnOffer()
{
    startWithFixturePlaces();
    TPictView *view = openFigure();
    waitForFocus(view->Map);
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(view->Map, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(view->FindBox->edit, QStringLiteral("lau"));
    QListWidget *list = view->FindBox->offers;
    QCOMPARE(list->count(), 4);
    // Third in the list, after the two places named Lauter and before Blaufelden.
    QListWidgetItem *bad = list->item(2);
    QCOMPARE(bad->text(), QStringLiteral("Bad Lauter"));
    // visualItemRect() is in the viewport's coordinates, so the click goes to the viewport and not
    // to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(bad).center());
    const MapRectangle after = view->Map->Extent();
    // Bad Lauter is at 45000, 25000: left 45000 - 5000 = 40000, top 25000 + 5000 = 30000.
    QVERIFY2(sameExtent(after, MapRectangle{40000, 30000, 10000, 10000}, 1e-6), describe(after));
    QVERIFY(Morvenland->sharedExtent == after);
    QVERIFY(!view->FindBox->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(view->Map));
}

void TestPlaceSearch::search_pinUntilTheNextNavigation()
{
    startWithFixturePlaces();
    TPictView *view = openFigure();
    waitForFocus(view->Map);
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(view->Map, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(view->FindBox->edit, QStringLiteral("Brakenfeld"));
    QTest::keyClick(view->FindBox->edit, Qt::Key_Return);
    QVERIFY(view->FindBox->pin().isSet());
    QCOMPARE(view->FindBox->pin().map(), view->Map);
    // Drawn over the map, not into its picture.
    settle();
    // The place is the centre of the section, so its tip lies about the middle of the 512 pixel
    // map, near 256, 256.
    const QPointF tip = view->Map->mapPointToPixel(40000, 40000);
    // grab() renders the widget as it is shown, pin included, while picture() is the map's own
    // image. The same pixel is read from both.
    const QImage shown = view->Map->grab().toImage();
    const QImage picture = view->Map->picture();
    // The sample lies 16 pixels above the tip, then 3 to the right and 3 down: for a tip at 256,
    // 256 it is 259, 243.
    const QPoint head = (tip - QPointF(0, 16)).toPoint() + QPoint(3, 3);
    const QColor pin = shown.pixelColor(head);
    // Each channel may differ by up to 7 from 215, 30, 30. On failure the colour found is printed.
    QVERIFY2(qAbs(pin.red() - 215) < 8 && qAbs(pin.green() - 30) < 8 && qAbs(pin.blue() - 30) < 8,
             qPrintable(pin.name()));
    QVERIFY(picture.pixelColor(head) != pin);
    // A repaint of the window keeps it; any navigation ends it.
    view->repaint();
    QVERIFY(view->FindBox->pin().isSet());
    QTest::keyClick(view->Map, Qt::Key_Minus);
    QVERIFY(!view->FindBox->pin().isSet());
}

void TestPlaceSearch::search_toolbarButton()
{
    startWithFixturePlaces();
    TPictView *view = openFigure();
    // The action itself has no geometry or tooltip widget; the toolbar's button for it is what the
    // user sees and clicks, and it is null if the action is not on the bar.
    QWidget *button = view->ToolBar->widgetForAction(view->FindBtn);
    QVERIFY(button);
    // The shortcut's text differs between platforms, so the expected tooltip is built from the key
    // sequence.
    QCOMPARE(button->toolTip(), QStringLiteral("Ort suchen (%1)")
                                    .arg(QKeySequence(Qt::CTRL | Qt::Key_F).toString(QKeySequence::NativeText)));
    QCOMPARE(button->accessibleName(), QStringLiteral("Ort suchen"));
    QVERIFY(!view->FindBtn->icon().isNull());
    QVERIFY(view->ToolBar->rect().contains(button->geometry()));
    waitForFocus(view->Map);
    if (QTest::currentTestFailed())
        return;
    // A real click on the button, so the way from the button through its action to the search box
    // is tested as well.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(view->FindBox->isVisible());
    QCOMPARE(QApplication::focusWidget(), view->FindBox->edit);
    QCOMPARE(view->FindBox->edit->accessibleName(), QStringLiteral("Ort suchen"));
    // Over the map, inside it.
    QVERIFY(view->Map->geometry().contains(view->FindBox->geometry()));
}

// Supplies main() with an application object. The moc file is included below because the class
// with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestPlaceSearch)
#include "test_placesearch.moc"
