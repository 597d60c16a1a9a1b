// The layer collection, the factory, drawing order and the layer-draw
// events, and the kept layer pictures.

#include "ClassColours.h"
#include "NewestJob.h"
#include "ImageLayer.h"
#include "LayerRenderer.h"
#include "MapFactory.h"
#include "LayerState.h"
#include "MapFixtures.h"
#include "RasterData.h"
#include "ShapeLayer.h"
#include "TMap.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace fixtures;

namespace {

constexpr int kRed = 0x0000ff;   // Windows colour values
// Red is in the lowest byte and blue in the highest, the reverse of QRgb. A layer of this colour
// shows as qRgb(0, 0, 255) in the picture.
constexpr int kBlue = 0xff0000;
constexpr int kGreen = 0x00ff00;

} // namespace

namespace {

// The largest difference of a colour channel between two pictures of the
// same size, pixel by pixel.
int largestChannelDifference(const QImage &a, const QImage &b)
{
    // Alpha is left out. The loops go by the size of the first picture, so callers compare the
    // sizes beforehand. For example (255, 0, 0) against (253, 1, 0) gives 2.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

} // namespace

// Most tests put layers on a TMap, redraw it and look at pixels of its picture, at the signals or
// at the count of layers drawn. The files come from initTestCase or are written by the test itself
// into the shared directory.
class TestMapctlLayers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void factoryCreatesByIds_data();
    void factoryCreatesByIds();
    void addPutsNewLayerOnTop();
    void itemFindsByBaseName();
    void movetobottomAndRemove();
    void layerMovesBetweenMaps();
    void deletedLayerLeavesMap();
    void layerZeroIsDrawnOnTop();
    void eventsForEveryLayerInDrawingOrder();
    void visibilityChangedBeforeDrawIsHonoured();
    void painterOfEventDrawsOnMap();
    void toggledLayerComposesKeptPictures();
    void mapDeletedByLayerHandler_data();
    void mapDeletedByLayerHandler();
    void toggledLayersLookLikeAFreshMap_data();
    void toggledLayersLookLikeAFreshMap();
    void drawnOntoAPictureAsOnTheScreen_data();
    void drawnOntoAPictureAsOnTheScreen();
    void changedClassColoursLookLikeAFreshMap_data();
    void changedClassColoursLookLikeAFreshMap();
    void preparationHandsOverTheNewestOnly();

private:
    // Makes a shape layer for a file of the shared directory with the colour given. The geometry
    // is whatever that file holds: the later tests use it for lines and points too.
    ShapeLayer *square(const QString &name, int colour);
    QTemporaryDir m_dir;
    QString m_square;
};

void TestMapctlLayers::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_square = m_dir.filePath("quadrat");
    Feature f;
    // The square fills x and y from 0 to 100, the extent most tests show, so a visible layer
    // covers every pixel of the map and the topmost one alone decides the colour.
    f.parts = {{QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)}};
    QVERIFY(writeShapefile(m_square, Geometry::Polygon, {}, {f}));
    // The same shape under further names, so that layers can be told apart by name and by their
    // colour.
    for (const char *name : {"wld", "sfl", "gre"})
        QVERIFY(writeShapefile(m_dir.filePath(name), Geometry::Polygon, {}, {f}));
}

ShapeLayer *TestMapctlLayers::square(const QString &name, int colour)
{
    auto *layer = new ShapeLayer;
    // The path has no extension. Files other than those of initTestCase must be written before
    // this is called.
    layer->setFile(name.isEmpty() ? m_square : m_dir.filePath(name));
    layer->symbol().color = colour;
    return layer;
}

// Each id is handed to both functions of the factory, and the kind says which may answer: "map"
// the one for controls, "shape" and "image" the one for layers, "none" neither.
void TestMapctlLayers::factoryCreatesByIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("kind");
    QTest::newRow("class id") << "{7B3E2A91-4C5D-4F1A-8E62-D09A3C71B5E4}" << "map";
    QTest::newRow("class id, lower case, no braces") << "7b3e2a91-4c5d-4f1a-8e62-d09a3c71b5e4" << "map";
    // Differs from the valid id in its last digit alone, so a comparison of a part would be
    // noticed.
    QTest::newRow("other class id") << "{7B3E2A91-4C5D-4F1A-8E62-D09A3C71B5E5}" << "none";
    QTest::newRow("shape layer") << "MapCtl.Maplayer" << "shape";
    QTest::newRow("image layer") << "MapCtl.Imagelayer" << "image";
    QTest::newRow("image layer, other case") << "mapctl.imagelayer" << "image";
    QTest::newRow("unknown ProgID") << "MapCtl.Textlayer" << "none";
    QTest::newRow("empty") << "" << "none";
}

void TestMapctlLayers::factoryCreatesByIds()
{
    QFETCH(QString, id);
    QFETCH(QString, kind);
    // Declared before the map so that it is destroyed after it. The map is then deleted by its
    // unique_ptr and leaves its parent; in the other order the parent would delete it first and
    // the pointer a second time.
    QWidget parent;
    std::unique_ptr<TMap> map(MapFactory::createControl(id, &parent));
    std::unique_ptr<MapLayer> layer(MapFactory::createLayer(id));
    QCOMPARE(bool(map), kind == "map");
    if (map)
        QCOMPARE(map->parentWidget(), &parent);
    // A layer comes back for the two layer ids and null for the others, including the class id of
    // the map.
    QCOMPARE(bool(layer), kind == "shape" || kind == "image");
    if (layer)
        QCOMPARE(layer->kind(), kind == "shape" ? MapLayer::Kind::Shape : MapLayer::Kind::Image);
}

void TestMapctlLayers::addPutsNewLayerOnTop()
{
    TMap map;
    QCOMPARE(map.Layers()->Count(), 0);
    ShapeLayer *a = square("wld", kRed);
    ShapeLayer *b = square("sfl", kBlue);
    map.Layers()->add(a);
    map.Layers()->add(b);
    QCOMPARE(map.Layers()->Count(), 2);
    // Index 0 is the top, so the layer added last comes first and the earlier one moves down to 1.
    QCOMPARE(map.Layers()->at(0), b);
    QCOMPARE(map.Layers()->at(1), a);
    // An index past the end or below zero gives null, which lets callers ask without checking
    // Count first.
    QCOMPARE(map.Layers()->at(2), nullptr);
    QCOMPARE(map.Layers()->at(-1), nullptr);
    map.Layers()->add(b); // already there: stays where it is
    QCOMPARE(map.Layers()->Count(), 2);
    // Null is ignored rather than taking up a place that drawing would have to skip.
    map.Layers()->add(nullptr);
    QCOMPARE(map.Layers()->Count(), 2);
}

void TestMapctlLayers::itemFindsByBaseName()
{
    TMap map;
    auto *shape = new ShapeLayer;
    shape->setFile(m_dir.filePath("gre"));
    auto *image = new ImageLayer;
    // This image is never written to the directory: a layer is found by the name it was given,
    // whether or not a file is there.
    image->setFile(m_dir.filePath("abb5211.tif"));
    auto *windows = new ShapeLayer;
    // A path with backslashes; the name is what follows the last of them, on any platform.
    windows->setFile(QStringLiteral("c:\\_mbnvqunq$\\x"));
    map.Layers()->add(shape);
    map.Layers()->add(image);
    map.Layers()->add(windows);
    QCOMPARE(map.Layers()->item("gre"), shape);
    QCOMPARE(map.Layers()->item("abb5211"), image);
    QCOMPARE(map.Layers()->item("x"), windows);
    // Upper and lower case are treated alike, but the name has to match as a whole: neither a
    // beginning nor the name with its extension finds the layer.
    QCOMPARE(map.Layers()->item("GRE"), shape);
    QCOMPARE(map.Layers()->item("gr"), nullptr);
    QCOMPARE(map.Layers()->item("abb5211.tif"), nullptr);
    // The file is given back as it was set, without an added extension.
    QCOMPARE(shape->file(), m_dir.filePath("gre"));
}

void TestMapctlLayers::movetobottomAndRemove()
{
    TMap map;
    QStringList names{"wld", "sfl", "gre"};
    // Each layer goes on top of those before, so the order read from index 0 is the reverse of
    // this list.
    for (const QString &n : names)
        map.Layers()->add(square(n, kRed));
    // Reads the names anew at each call, top first, so one lambda serves for every step below.
    auto order = [&map] {
        QStringList o;
        for (int i = 0; i < map.Layers()->Count(); ++i)
            o << map.Layers()->at(i)->name();
        return o;
    };
    QCOMPARE(order(), (QStringList{"gre", "sfl", "wld"}));
    // The layer at the index goes to the end and those below it move up by one: from gre, sfl, wld
    // the first becomes the last.
    map.Layers()->movetobottom(0);
    QCOMPARE(order(), (QStringList{"sfl", "wld", "gre"}));
    // Moving from the middle leaves what is above in place: sfl stays at 0, gre moves up to 1.
    map.Layers()->movetobottom(1);
    QCOMPARE(order(), (QStringList{"sfl", "gre", "wld"}));
    map.Layers()->movetobottom(7); // out of range: nothing
    QCOMPARE(order(), (QStringList{"sfl", "gre", "wld"}));
    map.Layers()->Remove(1);
    QCOMPARE(order(), (QStringList{"sfl", "wld"}));
    // Removing outside the range, above or below, changes nothing.
    map.Layers()->Remove(5);
    map.Layers()->Remove(-1);
    QCOMPARE(map.Layers()->Count(), 2);
    // Removing index 0 as often as Count says empties the map.
    const int n = map.Layers()->Count();
    // The count is taken before the loop, since Count falls with each removal and a loop against
    // it would stop halfway.
    for (int i = 0; i < n; ++i)
        map.Layers()->Remove(0);
    QCOMPARE(map.Layers()->Count(), 0);
    // A map without layers must still draw.
    map.redraw();
}

void TestMapctlLayers::layerMovesBetweenMaps()
{
    TMap first, second;
    ShapeLayer *layer = square("gre", kRed);
    first.Layers()->add(layer);
    // A layer belongs to one collection at a time: adding it here has to take it out of the first
    // map, or both would hold the same pointer.
    second.Layers()->add(layer);
    QCOMPARE(first.Layers()->Count(), 0);
    QCOMPARE(second.Layers()->at(0), layer);
    // The layer's own link has to follow the move as well, not just the two lists.
    QCOMPARE(layer->collection(), second.Layers());
}

void TestMapctlLayers::deletedLayerLeavesMap()
{
    TMap map;
    map.resize(40, 40);
    map.Layers()->add(square("wld", kRed));
    ShapeLayer *doomed = square("sfl", kBlue);
    map.Layers()->add(doomed);
    // Deleted from outside while the map still lists it. The layer has to be taken out of the
    // collection at that moment, as a pointer left behind would be followed by the redraw below.
    delete doomed;
    QCOMPARE(map.Layers()->Count(), 1);
    QCOMPARE(map.Layers()->at(0)->name(), QString("wld"));
    map.redraw();
}

void TestMapctlLayers::layerZeroIsDrawnOnTop()
{
    TMap map;
    map.resize(50, 50);
    // Left 0, top 100, width and height 100: just the area of the squares, so the middle pixel is
    // covered by both layers.
    map.setExtent(MapRectangle{0, 100, 100, 100});
    map.Layers()->add(square("wld", kRed));
    map.Layers()->add(square("sfl", kBlue));
    map.redraw();
    // The blue layer was added last and hides the red one.
    QCOMPARE(map.picture().pixel(25, 25), qRgb(0, 0, 255));
    // Now red is at 0 and blue below it, so the same pixel turns red.
    map.Layers()->movetobottom(0);
    map.redraw();
    QCOMPARE(map.picture().pixel(25, 25), qRgb(255, 0, 0));
    // Hides the red layer that has come to the top, and the blue one shows again.
    map.Layers()->at(0)->setVisible(false);
    map.redraw();
    QCOMPARE(map.picture().pixel(25, 25), qRgb(0, 0, 255));
}

void TestMapctlLayers::eventsForEveryLayerInDrawingOrder()
{
    TMap map;
    map.resize(40, 40);
    map.Layers()->add(square("wld", kRed));
    map.Layers()->add(square("sfl", kBlue));
    map.Layers()->add(square("gre", kGreen));
    // The middle layer is hidden and yet expected in the list below: the events are raised for
    // every layer, so that a handler can switch it on in time.
    map.Layers()->at(1)->setVisible(false);
    QStringList seen;
    QList<qintptr> dcs;
    // The handle is kept from each event to compare them after the drawing.
    connect(&map, &TMap::OnBeforeLayerDraw, this, [&](QObject *sender, qint16 index, qintptr dc) {
        QCOMPARE(sender, &map);
        seen << QString("before %1").arg(index);
        dcs << dc;
    });
    connect(&map, &TMap::OnAfterLayerDraw, this, [&](QObject *sender, qint16 index, qintptr dc) {
        QCOMPARE(sender, &map);
        seen << QString("after %1").arg(index);
        dcs << dc;
    });
    map.redraw();
    // Drawing goes from the highest index, the bottom, to 0, and each layer has its two events
    // together before the next one starts.
    const QStringList expected{"before 2", "after 2", "before 1", "after 1", "before 0", "after 0"};
    QCOMPARE(seen, expected);
    QVERIFY(dcs.first() != 0);
    // One handle serves for the whole drawing of a frame; a handler may rely on it being the same
    // for all layers.
    QVERIFY(std::all_of(dcs.begin(), dcs.end(), [&](qintptr d) { return d == dcs.first(); }));
    // Every redraw raises them again, also after nothing changed.
    seen.clear();
    // Unchanged layers may be drawn from kept pictures, but handlers still have to be called for
    // each.
    map.redraw();
    QCOMPARE(seen, expected);
}

void TestMapctlLayers::visibilityChangedBeforeDrawIsHonoured()
{
    TMap map;
    map.resize(50, 50);
    map.setExtent(MapRectangle{0, 100, 100, 100});
    map.Layers()->add(square("wld", kRed));
    map.Layers()->add(square("sfl", kBlue));
    map.Layers()->at(0)->setVisible(false);
    // Like the place names: the handler decides before each layer is drawn.
    bool showTop = true;
    connect(&map, &TMap::OnBeforeLayerDraw, this, [&](QObject *, qint16 index, qintptr) {
        // At the event of layer 1 the top layer has not had its turn yet. Its visibility must be
        // read when it comes to it, not at the start of the redraw.
        if (index == 1)
            map.Layers()->item("sfl")->setVisible(showTop);
    });
    map.redraw();
    // The layer was hidden before the redraw and is switched on during it, and it appears in the
    // same frame.
    QCOMPARE(map.picture().pixel(25, 25), qRgb(0, 0, 255));
    showTop = false;
    // The other direction: visible at the start, switched off by the handler, and not in the
    // picture.
    map.redraw();
    QCOMPARE(map.picture().pixel(25, 25), qRgb(255, 0, 0));
}

void TestMapctlLayers::painterOfEventDrawsOnMap()
{
    TMap map;
    map.resize(50, 50);
    map.setExtent(MapRectangle{0, 100, 100, 100});
    map.Layers()->add(square("wld", kRed));
    connect(&map, &TMap::OnAfterLayerDraw, this, [&](QObject *, qint16, qintptr dc) {
        // The handle is the pointer to the painter in integer form, valid as such inside the
        // handler.
        auto *painter = reinterpret_cast<QPainter *>(dc);
        painter->fillRect(QRect(0, 0, 5, 5), Qt::green);
    });
    map.redraw();
    // The pixel lies in the 5 x 5 corner filled by the handler; the next check shows that the rest
    // keeps the layer's colour.
    QCOMPARE(map.picture().pixel(2, 2), qRgb(0, 255, 0));
    QCOMPARE(map.picture().pixel(25, 25), qRgb(255, 0, 0));
}

void TestMapctlLayers::toggledLayerComposesKeptPictures()
{
    TMap map;
    map.resize(60, 60);
    map.setExtent(MapRectangle{0, 100, 100, 100});
    for (const char *n : {"wld", "sfl", "gre"})
        map.Layers()->add(square(n, kRed));
    // The counter runs for the whole process and includes earlier tests, so each check below is
    // relative to a value read first.
    const quint64 before = mapctl::LayerRenderer::renderCount();
    // A new view: each layer drawn once, straight into the frame.
    map.redraw();
    QCOMPARE(mapctl::LayerRenderer::renderCount(), before + 3);
    // The first change in that view keeps a picture of each visible layer.
    map.Layers()->item("sfl")->setVisible(false);
    map.redraw();
    // With sfl hidden, wld and gre are drawn for keeping: 3 + 2 = 5.
    QCOMPARE(mapctl::LayerRenderer::renderCount(), before + 5);
    map.Layers()->item("sfl")->setVisible(true);
    map.redraw();
    const quint64 afterFirst = mapctl::LayerRenderer::renderCount();
    // The layer switched on again has no kept picture yet and is drawn once, the other two are
    // taken as they are: 5 + 1 = 6.
    QCOMPARE(afterFirst, before + 6);
    int events = 0;
    connect(&map, &TMap::OnBeforeLayerDraw, this, [&](QObject *, qint16, qintptr) { ++events; });

    // From then on a layer switched off and on is composed of kept pictures.
    map.Layers()->item("sfl")->setVisible(false);
    map.redraw();
    map.Layers()->item("sfl")->setVisible(true);
    map.redraw();
    QCOMPARE(mapctl::LayerRenderer::renderCount(), afterFirst); // nothing drawn anew
    // Two redraws of three layers each: the hidden layer and those composed from kept pictures
    // raise their event too.
    QCOMPARE(events, 6);

    // A changed symbol draws that layer again, and only that one.
    map.Layers()->item("gre")->symbol().color = kBlue;
    map.redraw();
    QCOMPARE(mapctl::LayerRenderer::renderCount(), afterFirst + 1);
    QCOMPARE(map.picture().pixel(30, 30), qRgb(0, 0, 255));

    // A new extent draws every visible layer again.
    map.setExtent(MapRectangle{-50, 100, 200, 200});
    map.redraw();
    // One drawing for the symbol and three for the new extent make 4.
    QCOMPARE(mapctl::LayerRenderer::renderCount(), afterFirst + 4);
}

void TestMapctlLayers::mapDeletedByLayerHandler_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("toPicture");
    QTest::newRow("before a layer, redraw") << true << false;
    QTest::newRow("after a layer, redraw") << false << false;
    QTest::newRow("after a layer, drawn onto a picture") << false << true;
}

void TestMapctlLayers::mapDeletedByLayerHandler()
{
    // A handler of the layer signals may close the window that holds the
    // map: the drawing stops there and nothing of the map is touched again.
    QFETCH(bool, before);
    QFETCH(bool, toPicture);
    // QPointer turns null when its object is deleted, which makes the deletion visible without
    // touching the map.
    QPointer<TMap> map = new TMap;
    map->resize(50, 50);
    map->Layers()->add(square("wld", kRed));
    map->Layers()->add(square("sfl", kBlue));
    int events = 0;
    auto handler = [&](QObject *, qint16 index, qintptr) {
        ++events;
        // Of two layers index 1 is drawn first, so the map goes while another layer is still
        // waiting. Exactly one event may be counted, as a second would come from a map that is
        // gone.
        if (index == 1)
            delete map.data();
    };
    if (before)
        connect(map.data(), &TMap::OnBeforeLayerDraw, this, handler);
    else
        connect(map.data(), &TMap::OnAfterLayerDraw, this, handler);
    if (toPicture) {
        // Picture and painter belong to the test and outlive the map, so here the drawing stops in
        // the middle of work on a painter that stays valid.
        QImage picture(100, 100, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&picture);
        // The map of 50 pixels is drawn at double size, filling the picture of 100.
        map->renderTo(p, QRectF(0, 0, 100, 100), 2.0);
    } else {
        map->redraw();
    }
    // Shows that the handler really did delete the map; otherwise a single event would be a
    // different mistake.
    QVERIFY(map.isNull());
    QCOMPARE(events, 1);
}

void TestMapctlLayers::toggledLayersLookLikeAFreshMap_data()
{
    // Layers bottom to top: 'b' a red square, 'm' a blue square over part
    // of it, 't' a green line across both. Each letter switches that layer.
    QTest::addColumn<QString>("switches");
    // Every letter toggles: "mmmm" is off, on, off, on. The state after each letter is compared,
    // not just the last.
    QTest::newRow("middle on and off") << "mmmm";
    QTest::newRow("top on and off") << "tttt";
    QTest::newRow("middle, then top") << "mmtt";
    QTest::newRow("alternating") << "mtmtbm";
    // Bottom off and on, then middle off and bottom off, which leaves the line alone.
    QTest::newRow("bottom") << "bbmb";
}

void TestMapctlLayers::toggledLayersLookLikeAFreshMap()
{
    QFETCH(QString, switches);
    Feature low, mid, line;
    // The red square reaches to 60 and the blue starts at 30, so they overlap between 30 and 60.
    // The line crosses both and thus lies on red, on blue and on the background.
    low.parts = {{QPointF(0, 0), QPointF(60, 0), QPointF(60, 60), QPointF(0, 60)}};
    mid.parts = {{QPointF(30, 30), QPointF(90, 30), QPointF(90, 90), QPointF(30, 90)}};
    line.parts = {{QPointF(0, 10), QPointF(100, 95)}};
    QVERIFY(writeShapefile(m_dir.filePath("unten"), Geometry::Polygon, {}, {low}));
    QVERIFY(writeShapefile(m_dir.filePath("mitte"), Geometry::Polygon, {}, {mid}));
    QVERIFY(writeShapefile(m_dir.filePath("oben"), Geometry::Line, {}, {line}));
    // Both maps are made by the same steps, so that they can differ in nothing but their history.
    auto build = [&](TMap &map) {
        map.resize(80, 80);
        map.setExtent(MapRectangle{0, 100, 100, 100});
        map.Layers()->add(square("unten", kRed));
        map.Layers()->add(square("mitte", kBlue));
        ShapeLayer *top = square("oben", 0x00ff00);
        top->symbol().size = 3;
        map.Layers()->add(top);
    };
    // This map lives through all switches and may use what it kept from earlier frames, unlike the
    // one built new in each round.
    TMap map;
    build(map);
    map.redraw();
    QHash<QChar, QString> names{{'b', "unten"}, {'m', "mitte"}, {'t', "oben"}};
    // The state of every layer is kept beside the map, because a fresh map starts with all of them
    // visible and has to be brought to the same state.
    QHash<QString, bool> on{{"unten", true}, {"mitte", true}, {"oben", true}};
    for (int i = 0; i < switches.size(); ++i) {
        const QString name = names.value(switches.at(i));
        on[name] = !on[name];
        map.Layers()->item(name)->setVisible(on[name]);
        map.redraw();
        TMap fresh;
        build(fresh);
        // Set before the first redraw, so the fresh map never draws another state.
        for (auto it = on.cbegin(); it != on.cend(); ++it)
            fresh.Layers()->item(it.key())->setVisible(it.value());
        fresh.redraw();
        // Equal up to the rounding of composing in another order.
        const QImage a = map.picture(), b = fresh.picture();
        // The sizes come first, as the comparison goes by the first picture alone.
        QCOMPARE(a.size(), b.size());
        const int worst = largestChannelDifference(a, b);
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("after switch %1: %2").arg(i + 1).arg(worst)));
    }
}

void TestMapctlLayers::drawnOntoAPictureAsOnTheScreen_data()
{
    // Where renderTo draws the map into a larger picture filled with a
    // colour the map does not use: the painter's offset, a clip smaller than
    // the map, the picture's format.
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QRect>("clip"); // in the picture; null: none
    QTest::addColumn<int>("format");
    const QRect none;
    QTest::newRow("at the corner") << QPoint(0, 0) << none << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("moved in") << QPoint(7, 5) << none << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("opaque picture") << QPoint(7, 5) << none << int(QImage::Format_RGB32);
    // The clip is wholly inside the map's place, which runs from (7, 5) over 60 x 60 pixels, so
    // all four of its edges cut through the drawing.
    QTest::newRow("clipped") << QPoint(7, 5) << QRect(20, 15, 30, 40) << int(QImage::Format_ARGB32_Premultiplied);
    // Three bytes per pixel and no alpha, so a drawing that works on 32-bit pixels directly has to
    // take another way here.
    QTest::newRow("a picture of other pixels") << QPoint(7, 5) << none << int(QImage::Format_RGB888);
}

void TestMapctlLayers::drawnOntoAPictureAsOnTheScreen()
{
    // The map drawn onto a picture shows what the widget shows: filled
    // polygons with outlines, a wide line, markers and labels over a
    // classified image, and nothing beyond the map's place or the clip.
    QFETCH(QPoint, offset);
    QFETCH(QRect, clip);
    QFETCH(int, format);
    Feature area, road, town;
    area.parts = {{QPointF(10, 10), QPointF(70, 15), QPointF(60, 70), QPointF(15, 60)}};
    road.parts = {{QPointF(0, 90), QPointF(40, 40), QPointF(55, 80), QPointF(100, 5)}};
    town.parts = {{QPointF(50, 50)}};
    town.values = {QStringLiteral("Dornach")};
    QVERIFY(writeShapefile(m_dir.filePath("flaeche"), Geometry::Polygon, {}, {area}));
    QVERIFY(writeShapefile(m_dir.filePath("weg"), Geometry::Line, {}, {road}));
    QVERIFY(writeShapefile(m_dir.filePath("ort"), Geometry::Point, {"NAME"}, {town}));
    Raster ground;
    // A class image of 4 x 4 cells. The cells of value 0 at two opposite corners are no data, so
    // what is beneath the image matters there.
    ground.width = 4;
    ground.height = 4;
    ground.palette = {qRgb(255, 255, 255), qRgb(240, 230, 140), qRgb(180, 220, 160)};
    ground.nodata = 0;
    ground.pixels = {0, 1, 1, 2, 1, 1, 2, 2, 1, 2, 2, 2, 2, 2, 2, 0};
    ground.georeferenced = true;
    // Cells of 25 map units starting at (0, 100) fill the extent of 100 x 100 exactly.
    const double gt[6] = {0, 25, 0, 100, 0, -25};
    std::copy(gt, gt + 6, ground.geoTransform);
    QVERIFY(writeRaster(m_dir.filePath("boden.tif"), ground));

    TMap map;
    map.resize(60, 60);
    map.setExtent(MapRectangle{0, 100, 100, 100});
    auto *image = new ImageLayer;
    image->setFile(m_dir.filePath("boden.tif"));
    map.Layers()->add(image);
    map.Layers()->add(square("flaeche", kBlue));
    ShapeLayer *way = square("weg", kRed);
    way->symbol().size = 3;
    map.Layers()->add(way);
    ShapeLayer *place = square("ort", kGreen);
    place->symbol().size = 3;
    place->setLabelField("NAME");
    map.Layers()->add(place);
    map.redraw();
    // The widget's picture and the drawn one are both brought to this format, so pixels of any
    // source format can be compared.
    const QImage screen = map.picture().convertToFormat(QImage::Format_ARGB32);

    // Magenta is in none of the layers; a pixel that still has it was not drawn on.
    const QRgb ground0 = qRgb(255, 0, 255);
    QImage picture(90, 80, QImage::Format(format));
    picture.fill(ground0);
    {
        QPainter p(&picture);
        if (!clip.isNull())
            p.setClipRect(clip);
        p.translate(offset);
        // Scale 1.0 and a target of the map's own 60 x 60 pixels: nothing is resized, and the two
        // can be compared pixel by pixel. The block ends the painter before the picture is read.
        map.renderTo(p, QRectF(0, 0, 60, 60), 1.0);
    }
    const QImage drawn = picture.convertToFormat(QImage::Format_ARGB32);
    const QRect place0(offset, QSize(60, 60));
    // The part where the map may appear; with a clip it is what both rectangles share.
    const QRect shown = clip.isNull() ? place0 : place0 & clip;
    int worst = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb d = drawn.pixel(x, y);
            // Outside there is no tolerance: a single changed pixel means that the offset or the
            // clip was ignored.
            if (!shown.contains(x, y)) {
                QVERIFY2(d == ground0, qPrintable(QStringLiteral("changed outside at %1,%2").arg(x).arg(y)));
                continue;
            }
            // Takes the offset off again: with (7, 5) the picture's pixel (7, 5) is the widget's
            // (0, 0).
            const QRgb s = screen.pixel(x - offset.x(), y - offset.y());
            worst = std::max({worst, qAbs(qRed(d) - qRed(s)), qAbs(qGreen(d) - qGreen(s)),
                              qAbs(qBlue(d) - qBlue(s))});
        }
    }
    QVERIFY2(worst <= 3, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
}

void TestMapctlLayers::changedClassColoursLookLikeAFreshMap_data()
{
    // A classified image of three classes in stripes (and a stripe of no
    // data), under a green line, over a red square or nothing.
    // As colour bands (trueColour), the image is a classified map stored as
    // colours; a photo has many more colours in the stripe of no class and
    // is drawn smoothly.
    QTest::addColumn<bool>("squareBelow");
    QTest::addColumn<bool>("trueColour");
    QTest::addColumn<bool>("photo");
    QTest::addColumn<bool>("transparentEntry"); // the colour table has one
    // Counted from 0 like the steps of the test; -1 stands for a line that is never hidden.
    QTest::addColumn<int>("hideLineAt");        // a handler hides the line from this step on
    QTest::newRow("image at the bottom") << false << false << false << true << -1;
    QTest::newRow("image over a layer") << true << false << false << true << -1;
    QTest::newRow("RGB figure over a layer") << true << true << false << true << -1;
    QTest::newRow("photo over a layer") << true << true << true << true << -1;
    QTest::newRow("colour table without a transparent entry") << true << false << false << false << -1;
    QTest::newRow("a handler hides the line") << true << false << false << true << 2;
    QTest::newRow("a handler hides the line, RGB figure") << false << true << false << true << 1;
    QTest::newRow("a handler hides the line, photo") << false << true << true << true << 1;
}

void TestMapctlLayers::changedClassColoursLookLikeAFreshMap()
{
    QFETCH(bool, squareBelow);
    QFETCH(bool, trueColour);
    QFETCH(bool, photo);
    QFETCH(bool, transparentEntry);
    QFETCH(int, hideLineAt);
    const QRgb classes[3] = {qRgb(230, 200, 60), qRgb(40, 140, 40), qRgb(60, 90, 220)};
    Raster image;
    // The photo has more pixels for more colours. The pixel size below is 80 / side, so both cover
    // the same area from 10 to 90.
    const int side = photo ? 48 : 24;
    image.width = side;
    image.height = side;
    image.georeferenced = true;
    const double gt[6] = {10, 80.0 / side, 0, 90, 0, -80.0 / side};
    std::copy(gt, gt + 6, image.geoTransform);
    // Stripes across, a little slanted: class 1, 2, 3, no data.
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
    // Stripes three pixels wide that move one pixel to the left every three rows. In row 0 the
    // columns 0 to 2 get value 0, 3 to 5 value 1, 6 to 8 value 2, 9 to 11 value 3, and column 12
    // starts again with 0.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[std::size_t(y * image.width + x)] = uchar(((x + y / 3) / 3) % 4);
    image.palette = {qRgb(255, 255, 255), classes[0], classes[1], classes[2]};
    image.nodata = 0;
    if (!transparentEntry) {
        // Every entry a colour, none of them no data.
        image.nodata.reset();
        // Filled up to all 256 values a byte can have, beginning with (4, 0, 0), so that no index
        // is left without a colour.
        while (image.palette.size() < 256)
            image.palette.append(qRgb(image.palette.size(), 0, 0));
    }
    if (trueColour) {
        const std::size_t n = image.pixels.size();
        // Band after band: n red values, then n green, then n blue. Palette and no-data value are
        // needed until the loop is through and are cleared after it.
        std::vector<uchar> bands(3 * n);
        for (std::size_t i = 0; i < n; ++i) {
            QRgb c = image.palette.value(image.pixels[i]);
            if (photo && image.pixels[i] == 0)
                c = qRgb(200 + int(i % 50), 150 + int(i / 50 % 50), 255);
            bands[i] = uchar(qRed(c));
            bands[n + i] = uchar(qGreen(c));
            bands[2 * n + i] = uchar(qBlue(c));
        }
        image.pixels = bands;
        image.bands = 3;
        image.palette.clear();
        image.nodata.reset();
    }
    // The three flags settle the image's content completely, so rows that share a name also write
    // the same image.
    const QString imageFile = m_dir.filePath(QStringLiteral("klassen%1%2%3.tif").arg(trueColour).arg(photo).arg(transparentEntry));
    QVERIFY(writeRaster(imageFile, image));
    Feature low, line;
    low.parts = {{QPointF(0, 0), QPointF(60, 0), QPointF(60, 60), QPointF(0, 60)}};
    line.parts = {{QPointF(0, 10), QPointF(100, 95)}};
    QVERIFY(writeShapefile(m_dir.filePath("unten"), Geometry::Polygon, {}, {low}));
    QVERIFY(writeShapefile(m_dir.filePath("oben"), Geometry::Line, {}, {line}));

    // Read by the handlers of both maps through a reference, so the map and its fresh counterpart
    // hide the line in the same steps.
    bool hideLine = false;
    auto build = [&](TMap &map) {
        map.resize(130, 110);
        map.setExtent(MapRectangle{0, 100, 100, 100});
        // The square goes in first and thus to the bottom. With or without it the image is at
        // index 1 and the line at 0, on which the handler and the calls below rely.
        if (squareBelow)
            map.Layers()->add(square("unten", kRed));
        auto *figure = new ImageLayer;
        figure->setFile(imageFile);
        map.Layers()->add(figure);
        ShapeLayer *top = square("oben", 0x00ff00);
        top->symbol().size = 3;
        map.Layers()->add(top);
        connect(&map, &TMap::OnBeforeLayerDraw, this, [&map, &hideLine](QObject *, qint16 index, qintptr) {
            // The event comes before the image is drawn and changes the layer above it. A map that
            // wants to reuse the finished frame for new class colours must notice that the line
            // has changed meanwhile.
            if (index == 1)
                map.Layers()->item("oben")->setVisible(!hideLine);
        });
    };
    TMap map;
    build(map);
    map.redraw();
    // The raster is there after the first redraw; it is checked before the next line follows the
    // pointer.
    QVERIFY(map.Layers()->at(1)->state().raster);
    QCOMPARE(map.Layers()->at(1)->state().raster->classified, !photo);
    // The steps follow one another on the same map: light one class, light another, hide one, hide
    // two and light the third. The fifth entry is left at its defaults, so the last step has to
    // undo all that.
    std::vector<mapctl::ClassColours> steps(5);
    steps[0].lit = true;
    steps[0].litColour = classes[1];
    steps[1].lit = true;
    steps[1].litColour = classes[0];
    steps[2].hidden = {classes[0]};
    steps[3].hidden = {classes[0], classes[2]};
    steps[3].lit = true;
    steps[3].litColour = classes[1];
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Set before the redraw that it is meant for. With hideLineAt 2 the line is there in steps
        // 0 and 1 and gone from step 2 on.
        hideLine = hideLineAt >= 0 && int(i) >= hideLineAt;
        map.Layers()->at(1)->setClassColours(steps[i]);
        map.redraw();
        TMap fresh;
        build(fresh);
        // Given before the first redraw, so the fresh map draws these colours directly and has no
        // earlier frame to start from.
        fresh.Layers()->at(1)->setClassColours(steps[i]);
        fresh.redraw();
        // Equal up to the rounding of composing in another order where the
        // line covers the figure in part.
        const QImage a = map.picture(), b = fresh.picture();
        QCOMPARE(a.size(), b.size());
        const int worst = largestChannelDifference(a, b);
        // A deviation of 2 allows for rounding. A class left in its former colour would differ by
        // far more.
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("after step %1: %2").arg(i + 1).arg(worst)));
    }
}

// One job at a time on a thread of its own: a job started cancels the one
// before, whose result is never handed over, running, queued or done; a
// result is handed over once.
void TestMapctlLayers::preparationHandsOverTheNewestOnly()
{
    struct Made
    {
        int job = 0;
    };
    mapctl::NewestJob<Made> preparation;
    // Holds back the jobs that are to wait, so the test decides when they go on and need not rely
    // on timing.
    QSemaphore release;
    // Written on the job's thread and read here, hence atomic.
    std::atomic<int> started{0}, finished{0};
    std::atomic<bool> firstSawCancel{false};
    // Job 1 waits until released, then reports whether it was cancelled
    // meanwhile; the others run straight through.
    auto job = [&](int n, bool waits) {
        // The number and the flag are copied, since they are parameters of a call that has
        // returned by the time the job runs. The semaphore and the counters are referred to and
        // have to outlive the jobs.
        return [&, n, waits](Made &made, const std::atomic<bool> &cancelled) {
            // Counted before waiting, so that the test can tell when the job is really running.
            ++started;
            if (waits)
                release.acquire();
            if (n == 1)
                firstSawCancel = cancelled.load();
            made.job = n;
            // Last of all, so that whoever sees the count also finds what the job noted before.
            ++finished;
            return true;
        };
    };

    preparation.start(std::make_unique<Made>(), job(1, true));
    // Waits until job 1 runs; otherwise the next start might cancel it while it was still queued,
    // which is another case.
    QTRY_COMPARE(started.load(), 1);
    preparation.start(std::make_unique<Made>(), job(2, false)); // queued behind the running one
    // Job 1 is held by the semaphore and job 2 is behind it, so there can be no result yet.
    QVERIFY(!preparation.ready());
    release.release();
    // The cancelled job runs to its end as well; cancelling sets a flag and does not stop the
    // thread.
    QTRY_COMPARE(finished.load(), 2);
    QVERIFY(firstSawCancel);
    // A job counts itself finished before its result has been handed over, so readiness has to be
    // waited for separately.
    QTRY_VERIFY(preparation.ready());
    std::unique_ptr<Made> made = preparation.take();
    QVERIFY(made);
    QCOMPARE(made->job, 2);
    QVERIFY(!preparation.take()); // once

    // Done but not taken, then cancelled: thrown away.
    preparation.start(std::make_unique<Made>(), job(3, false));
    QTRY_VERIFY(preparation.ready());
    preparation.cancel();
    QVERIFY(!preparation.ready());
    QVERIFY(!preparation.take());

    // Cancelled while running: it finishes, and nothing is handed over;
    // the next job's result is.
    preparation.start(std::make_unique<Made>(), job(4, true));
    // The fourth start in all: the counter still includes jobs 1 to 3.
    QTRY_COMPARE(started.load(), 4);
    // Cancelled while the job is held, so its result comes into being after the cancelling and has
    // to be dropped then.
    preparation.cancel();
    release.release();
    QTRY_COMPARE(finished.load(), 4);
    QVERIFY(!preparation.take());
    // A cancelled preparation can be used again: the next start must not inherit the cancelling.
    preparation.start(std::make_unique<Made>(), job(5, false));
    QTRY_VERIFY(preparation.ready());
    made = preparation.take();
    QVERIFY(made);
    QCOMPARE(made->job, 5);
    // Every start counts, including those of the jobs whose results were thrown away.
    QCOMPARE(preparation.started(), quint64(5));
}

// As the class with Q_OBJECT is declared in this .cpp file, the moc output is included behind it.
QTEST_MAIN(TestMapctlLayers)
#include "test_mapctl_layers.moc"
