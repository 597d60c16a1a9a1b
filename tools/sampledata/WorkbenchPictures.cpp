/*
 * Paints eight pictures of an old desktop application with QPainter and saves them as palette
 * BMPs. For each one, frame() lays down desktop, menu, toolbar and status bar, then startPicture
 * or scenarioPicture fills the workspace, using figure rasters for the maps. Inactive pictures are
 * faded afterwards, and toIndexed turns the result into 8-bit pixels. That last step accepts at
 * most 256 colours, which is why antialiasing is off throughout. Much of the layout uses fixed
 * pixel positions, because the workbench lays its own controls over the painted ones.
 */
#include "WorkbenchPictures.h"

#include "FigureCatalog.h"
#include "FigureRasters.h"
#include "Landscape.h"
#include "OutputFiles.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace sampledata {

namespace {

// The picture is a screen shot of a 1024 x 768 screen on which a model
// application of the mid-1990s fills the top left 792 x 540 pixels: the
// part that the workbench shows, with its click areas over the painted menu
// titles and start-dialog buttons. Everything a reader must see lies in that
// part; the rest of the screen is bare desktop.
constexpr int kWidth = 1024;
constexpr int kHeight = 744;
constexpr int kShownWidth = 792;
constexpr int kShownHeight = 540;
// 540 - 22 = 518. The workspace, the scenario window and the fade limits all follow from this
// value.
constexpr int kStatusTop = kShownHeight - 22;

const QColor kFace(192, 192, 192);
const QColor kShadow(128, 128, 128);
const QColor kDark(0, 0, 0);
const QColor kLight(255, 255, 255);
const QColor kNavy(0, 0, 128);
const QColor kWorkspace(128, 128, 128);
const QColor kWindow(255, 255, 255);
const QColor kGreyText(128, 128, 128);
const QColor kDesktop(0, 128, 128);

// The order matters: scenarioPicture uses the value minus one as the index into its table of
// texts.
enum class Kind { None, Prices, Areas, Technique };

struct Picture
{
    const char *file;
    Kind kind;
    // False greys the captions and menu and has the workspace faded after painting.
    bool active;
};

// Without antialiasing a letter is drawn in the pen colour alone, with no blended edge shades to
// use up the palette. Sizes are in pixels, so the layout does not depend on the screen's
// resolution setting.
QFont uiFont(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Light falls from the top left: a raised box has light upper and dark lower edges, a sunken one
// the reverse. The upper and left lines stop one pixel short, so the corners at top right and
// bottom left belong to the second colour. A thick bevel repeats this one pixel further in with
// softer shades.
void bevel(QPainter &p, const QRect &r, bool raised, bool thick = true)
{
    const QColor tl = raised ? kLight : kShadow;
    const QColor br = raised ? kDark : kLight;
    p.setPen(tl);
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.setPen(br);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    if (thick) {
        p.setPen(raised ? kFace : kDark);
        p.drawLine(r.left() + 1, r.top() + 1, r.right() - 2, r.top() + 1);
        p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 2);
        p.setPen(raised ? kShadow : kFace);
        p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    }
}

// Text in the classic disabled look: grey with a white shadow.
void drawText(QPainter &p, const QRect &r, int flags, const QString &text, bool enabled, const QColor &colour = kDark)
{
    if (enabled) {
        p.setPen(colour);
        p.drawText(r, flags, text);
        return;
    }
    // The white copy goes first, one pixel right and down, so that the grey text covers it where
    // they overlap. The colour argument has no effect on disabled text.
    p.setPen(kLight);
    p.drawText(r.translated(1, 1), flags, text);
    p.setPen(kGreyText);
    p.drawText(r, flags, text);
}

void button(QPainter &p, const QRect &r, const QString &text, bool isDefault)
{
    p.fillRect(r, kFace);
    QRect b = r;
    if (isDefault) {
        p.setPen(kDark);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, hence the -1. The bevel then moves in by one to leave this black border visible.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        b = r.adjusted(1, 1, -1, -1);
    }
    bevel(p, b, true);
    p.setFont(uiFont(12));
    drawText(p, b, Qt::AlignCenter, text, true);
    if (isDefault) {
        // The focus rectangle of the default button, dotted.
        for (int x = b.left() + 4; x < b.right() - 3; x += 2) {
            p.setPen(kDark);
            p.drawPoint(x, b.top() + 4);
            p.drawPoint(x, b.bottom() - 4);
        }
        // The vertical dots use the pen set in the loop above.
        for (int y = b.top() + 4; y < b.bottom() - 3; y += 2) {
            p.drawPoint(b.left() + 4, y);
            p.drawPoint(b.right() - 4, y);
        }
    }
}

void captionBar(QPainter &p, const QRect &r, const QString &title, bool active, int fontPixels)
{
    p.fillRect(r, active ? kNavy : kShadow);
    p.setFont(uiFont(fontPixels, true));
    p.setPen(active ? kLight : kFace);
    // The text starts after the icon and ends three bar heights before the right edge, which keeps
    // it clear of the buttons.
    p.drawText(r.adjusted(r.height() + 4, 0, -3 * r.height(), 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    // Small system icon and the three caption buttons.
    const int s = r.height() - 4;
    const QRect icon(r.left() + 2, r.top() + 2, s, s);
    p.fillRect(icon, kFace);
    p.fillRect(icon.adjusted(2, 2, -2, -2), QColor(0, 128, 0));
    p.fillRect(QRect(icon.left() + 3, icon.top() + s / 2, s - 6, 2), QColor(0, 0, 255));
    for (int i = 0; i < 3; ++i) {
        // Buttons are placed from the right edge. In a bar 16 high, s is 12, so they are 13 wide
        // and 14 apart: they start at right - 43, right - 29 and right - 15.
        const QRect b(r.right() - (3 - i) * (s + 2) - 1, r.top() + 2, s + 1, s);
        p.fillRect(b, kFace);
        bevel(p, b, true, false);
        p.setPen(kDark);
        const QPoint c = b.center();
        if (i == 0)
            p.drawLine(c.x() - 3, c.y() + 2, c.x() + 1, c.y() + 2);
        else if (i == 1)
            p.drawRect(c.x() - 3, c.y() - 3, 6, 5);
        else {
            p.drawLine(c.x() - 3, c.y() - 3, c.x() + 2, c.y() + 2);
            p.drawLine(c.x() + 2, c.y() - 3, c.x() - 3, c.y() + 2);
        }
    }
}

// A child window with frame and caption; returns its client rectangle.
QRect childWindow(QPainter &p, const QRect &r, const QString &title, bool active)
{
    // Callers paint the client area themselves; until then it shows the plain button face.
    p.fillRect(r, kFace);
    bevel(p, r, true);
    captionBar(p, QRect(r.left() + 3, r.top() + 3, r.width() - 6, 16), title, active, 11);
    // The caption takes rows 3 to 18, so the client starts at 20. The height loses those 20 rows
    // and 3 more for the lower border, 23 in all.
    const QRect client(r.left() + 3, r.top() + 20, r.width() - 6, r.height() - 23);
    return client;
}

// A figure's class raster drawn small, classes in their legend colours.
void drawFigure(QPainter &p, const QRect &target, const FigureRasters &rasters, const char *key, const QColor &background)
{
    // An unknown key stops the run here, before a picture with an empty map can be written.
    const FigureEntry *entry = FigureCatalog::find(QString::fromLatin1(key));
    if (!entry)
        throw std::runtime_error(std::string("no figure ") + key + " for the workbench pictures");
    const std::vector<std::uint8_t> classes = rasters.classes(QString::fromLatin1(key));
    QImage img(target.size(), QImage::Format_RGB32);
    img.fill(background);
    // Raster cells per picture pixel. Adding half a pixel before scaling samples the middle: 480
    // columns shown 240 wide give sx = 2, so pixel 0 reads column 1 and pixel 239 reads column
    // 479.
    const double sx = static_cast<double>(RegionGrid::cols) / target.width();
    const double sy = static_cast<double>(RegionGrid::rows) / target.height();
    for (int y = 0; y < target.height(); ++y) {
        // The clamp guards the last row against an index past the raster's edge.
        const int r = std::min(RegionGrid::rows - 1, static_cast<int>((y + 0.5) * sy));
        for (int x = 0; x < target.width(); ++x) {
            const int c = std::min(RegionGrid::cols - 1, static_cast<int>((x + 0.5) * sx));
            const std::uint8_t v = classes[r * RegionGrid::cols + c];
            // Zero means no class and leaves the background. Other values count from 1, so value 3
            // takes its colour from classes[2].
            if (v) {
                const FigureClass &fc = entry->classes[v - 1];
                img.setPixel(x, y, qRgb(fc.red, fc.green, fc.blue));
            }
        }
    }
    p.drawImage(target.topLeft(), img);
}

// Expects a key that exists in the catalogue. Both pictures call drawFigure with the same key
// first, and that throws for an unknown one.
void drawLegend(QPainter &p, QPoint at, const char *key, int rows)
{
    const FigureEntry *entry = FigureCatalog::find(QString::fromLatin1(key));
    p.setFont(uiFont(10));
    // A figure with 3 classes gets 3 rows even when 7 are allowed; surplus classes are left out.
    const int n = std::min(rows, static_cast<int>(entry->classes.size()));
    for (int i = 0; i < n; ++i) {
        const FigureClass &c = entry->classes[i];
        const QRect sw(at.x(), at.y() + i * 14, 18, 10);
        p.fillRect(sw, QColor(c.red, c.green, c.blue));
        p.setPen(kDark);
        p.drawRect(sw);
        // Rows are 14 pixels apart. The text box starts 2 pixels above the swatch and is 14 high
        // against the swatch's 10, so both are centred on the same height.
        p.drawText(QRect(at.x() + 24, at.y() + i * 14 - 2, 200, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(c.label));
    }
}

// Small toolbar glyphs, drawn with a few strokes each.
void glyph(QPainter &p, const QRect &b, int which, bool enabled)
{
    // The case numbers are the button positions in frame()'s toolbar, so the order here and the
    // enabledTools array there must change together. Disabled glyphs keep their shape but lose
    // their colours.
    const QColor ink = enabled ? kDark : kShadow;
    // An inset of 4 and 3 pixels leaves room for a glyph about 16 wide in the 24 x 22 button.
    const QPoint o = b.topLeft() + QPoint(4, 3);
    p.setPen(ink);
    switch (which) {
    case 0: // new page
        p.fillRect(QRect(o.x() + 3, o.y(), 10, 14), enabled ? kLight : kFace);
        p.drawRect(o.x() + 3, o.y(), 10, 14);
        break;
    case 1: // open folder
        p.fillRect(QRect(o.x() + 1, o.y() + 4, 14, 10), enabled ? QColor(255, 255, 0) : kFace);
        p.drawRect(o.x() + 1, o.y() + 4, 14, 10);
        p.drawLine(o.x() + 1, o.y() + 4, o.x() + 4, o.y() + 1);
        p.drawLine(o.x() + 4, o.y() + 1, o.x() + 8, o.y() + 1);
        break;
    case 2: // disk
        p.fillRect(QRect(o.x() + 1, o.y() + 1, 14, 13), enabled ? kNavy : kShadow);
        p.fillRect(QRect(o.x() + 4, o.y() + 1, 8, 5), kLight);
        p.fillRect(QRect(o.x() + 4, o.y() + 9, 8, 5), kFace);
        break;
    case 3: // printer
        p.fillRect(QRect(o.x() + 4, o.y(), 8, 6), kLight);
        p.drawRect(o.x() + 4, o.y(), 8, 6);
        p.fillRect(QRect(o.x() + 1, o.y() + 6, 15, 7), kFace);
        p.drawRect(o.x() + 1, o.y() + 6, 15, 7);
        break;
    case 4: // map
        p.fillRect(QRect(o.x(), o.y() + 1, 16, 13), enabled ? QColor(0, 128, 0) : kShadow);
        p.fillRect(QRect(o.x() + 8, o.y() + 1, 8, 6), enabled ? QColor(255, 255, 0) : kFace);
        p.setPen(enabled ? QColor(0, 0, 255) : kFace);
        p.drawLine(o.x(), o.y() + 10, o.x() + 15, o.y() + 5);
        // Back to the ink colour, or the map's border would be drawn in the colour of the line
        // across it.
        p.setPen(ink);
        p.drawRect(o.x(), o.y() + 1, 16, 13);
        break;
    case 5: // table
        p.fillRect(QRect(o.x(), o.y() + 1, 16, 13), kLight);
        p.drawRect(o.x(), o.y() + 1, 16, 13);
        for (int i = 1; i < 4; ++i)
            p.drawLine(o.x(), o.y() + 1 + i * 3 + 1, o.x() + 16, o.y() + 1 + i * 3 + 1);
        p.drawLine(o.x() + 6, o.y() + 1, o.x() + 6, o.y() + 14);
        break;
    case 6: { // run
        p.setBrush(enabled ? QColor(0, 128, 0) : kShadow);
        p.drawPolygon(QPolygon({QPoint(o.x() + 3, o.y()), QPoint(o.x() + 14, o.y() + 7), QPoint(o.x() + 3, o.y() + 14)}));
        // The painter keeps its brush, and a later drawRect would be filled with it.
        p.setBrush(Qt::NoBrush);
        break;
    }
    case 7: // chart
        p.fillRect(QRect(o.x() + 1, o.y() + 8, 3, 6), enabled ? QColor(255, 0, 0) : kShadow);
        p.fillRect(QRect(o.x() + 6, o.y() + 3, 3, 11), enabled ? QColor(0, 0, 255) : kShadow);
        p.fillRect(QRect(o.x() + 11, o.y() + 6, 3, 8), enabled ? QColor(0, 128, 0) : kShadow);
        p.drawLine(o.x(), o.y() + 14, o.x() + 15, o.y() + 14);
        break;
    default: // help
        // Changes the painter's font; frame() sets its own again before it writes the status bar.
        p.setFont(uiFont(14, true));
        p.drawText(QRect(o.x(), o.y(), 16, 15), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
}

struct MenuTitle
{
    const char *text;
    // frame() uses only the horizontal centre of this rectangle. The painted titles share one
    // fixed top and height, although the areas differ in both.
    QRect area; // the workbench's click area over this title
};

// The titles are UTF-8 and must go through QString::fromUtf8, as "Ausführen" contains an umlaut.
const MenuTitle kMenu[] = {
    {"Projekt", QRect(0, 15, 55, 21)},
    {"Ausgangszustand", QRect(53, 14, 88, 25)},
    {"Szenario-Vorgaben", QRect(146, 15, 106, 20)},
    {"Ausführen", QRect(249, 16, 65, 20)},
    {"Ergebnisse", QRect(309, 15, 69, 25)},
};

// Must run first: it fills the entire image, whose pixels are undefined after construction, and
// would cover anything painted before it.
void frame(QPainter &p, Kind kind, bool active)
{
    p.fillRect(QRect(0, 0, kWidth, kHeight), kDesktop);
    p.fillRect(QRect(0, 0, kShownWidth, kShownHeight), kFace);
    captionBar(p, QRect(0, 0, kShownWidth, 14),
               QStringLiteral("MORVEN - Landschaftsmodell Morvenland  [Beispieldaten]"), active, 11);

    // Menu bar: each title centred on the click area that lies over it.
    p.setFont(uiFont(11));
    // Without a scenario there is nothing to save, print, run or chart, so those tools are greyed
    // along with most menus.
    const bool scenario = kind != Kind::None;
    for (const MenuTitle &m : kMenu) {
        const QString text = QString::fromUtf8(m.text);
        const bool enabled = scenario || text == QStringLiteral("Ausgangszustand");
        // The box is wider than the click area, so long titles are not cut, and its odd width
        // gives it an exact middle pixel. For "Projekt" the area spans 0 to 54 with centre 27, and
        // the box runs from -33 to 87, again with centre 27.
        const QRect r(m.area.center().x() - 60, 16, 121, 20);
        drawText(p, r, Qt::AlignCenter, text, enabled && active);
    }
    // Not part of kMenu, as the table holds the titles that have a click area.
    drawText(p, QRect(386, 16, 40, 20), Qt::AlignCenter, QStringLiteral("Hilfe"), active);
    // A grey line with a white one below it looks like an engraved groove.
    p.setPen(kShadow);
    p.drawLine(0, 37, kShownWidth - 1, 37);
    p.setPen(kLight);
    p.drawLine(0, 38, kShownWidth - 1, 38);

    // Toolbar.
    const bool enabledTools[9] = {true, true, scenario, scenario, true, true, scenario, scenario, true};
    int x = 4;
    for (int i = 0; i < 9; ++i) {
        const QRect b(x, 42, 24, 22);
        bevel(p, b, true, false);
        glyph(p, b, i, enabledTools[i] && active);
        // Buttons are 24 wide, so a step of 25 leaves a gap of one pixel and 32 leaves one of
        // eight, which separates the groups. The buttons start at 4, 29, 54, 86, 118, 143, 175,
        // 200 and 232.
        x += i == 2 || i == 3 || i == 5 || i == 7 ? 32 : 25;
    }
    p.setPen(kShadow);
    p.drawLine(0, 66, kShownWidth - 1, 66);

    // Workspace and status bar.
    const QRect workspace(2, 68, kShownWidth - 4, kStatusTop - 2 - 68);
    // Covers rows 68 to 515 and columns 2 to 789. fade() repeats these limits, so a change here
    // must be made there too.
    p.fillRect(workspace, kWorkspace);
    bevel(p, workspace, false, false);
    // The null entry marks the panel that shows the scenario's name from kindText.
    const char *panels[] = {"Bereit", nullptr, "Morvenland (Beispieldaten)", "NUM"};
    // The widths add up to 788, which fills the bar from x = 2 to the same right edge as the
    // workspace. Each panel is drawn 2 pixels narrower than its slot to leave a gap.
    const int widths[] = {150, 280, 300, 58};
    QString kindText = QStringLiteral("Szenario: keines");
    if (kind == Kind::Prices)
        kindText = QStringLiteral("Szenario: Preise / Kosten");
    else if (kind == Kind::Areas)
        kindText = QStringLiteral("Szenario: Biotopflächenentwicklung");
    else if (kind == Kind::Technique)
        kindText = QStringLiteral("Szenario: Mulchsaat");
    int sx = 2;
    p.setFont(uiFont(11));
    for (int i = 0; i < 4; ++i) {
        const QRect r(sx, kStatusTop, widths[i] - 2, 20);
        bevel(p, r, false, false);
        p.setPen(kDark);
        p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   panels[i] ? QString::fromUtf8(panels[i]) : kindText);
        sx += widths[i];
    }
}

// Painting order is stacking order. The dialog comes last because it starts at x = 236 and covers
// part of the map window, which reaches to 429.
void startPicture(QPainter &p, const FigureRasters &rasters, bool active)
{
    // Behind the dialog: the region map and the model's modules.
    const QRect mapClient = childWindow(p, QRect(10, 74, 420, 372), QStringLiteral("Gebietsübersicht Morvenland"), false);
    p.fillRect(mapClient, kWindow);
    drawFigure(p, QRect(mapClient.left() + 10, mapClient.top() + 8, 330, 264), rasters, "322", kWindow);
    drawLegend(p, QPoint(mapClient.left() + 12, mapClient.top() + 282), "322", 4);
    drawLegend(p, QPoint(mapClient.left() + 190, mapClient.top() + 282), "322", 0);

    // Right of the start dialog, so that all of it is seen.
    const QRect modules = childWindow(p, QRect(622, 74, 162, 300), QStringLiteral("Bausteine"), false);
    p.fillRect(modules, kWindow);
    p.setFont(uiFont(12));
    p.setPen(kDark);
    const char *lines[] = {"Ökonomisches Modul", "Landnutzungsmodul", "Stickstoffmodul",
                           "Erosionsmodul (ABAG)", "Biotopmodul", "Wasserhaushaltsmodul",
                           "Rasterübertragung"};
    for (int i = 0; i < 7; ++i)
        p.drawText(QPoint(modules.left() + 12, modules.top() + 22 + 20 * i), QString::fromUtf8(lines[i]));

    // The start dialog with its three buttons under the click areas Neu, Öffnen, Beenden.
    const QRect dlg(236, 190, 380, 186);
    p.fillRect(dlg, kFace);
    bevel(p, dlg, true);
    captionBar(p, QRect(dlg.left() + 3, dlg.top() + 3, dlg.width() - 6, 18), QStringLiteral("Szenario-Manager"),
               active, 12);
    // Information symbol.
    p.setBrush(QColor(0, 0, 255));
    p.setPen(kDark);
    p.drawEllipse(QRect(dlg.left() + 18, dlg.top() + 36, 32, 32));
    // Without this reset, the black border of the default button, drawn with drawRect, would fill
    // that button with blue.
    p.setBrush(Qt::NoBrush);
    p.setFont(uiFont(22, true));
    p.setPen(kLight);
    p.drawText(QRect(dlg.left() + 18, dlg.top() + 36, 32, 32), Qt::AlignCenter, QStringLiteral("i"));
    p.setFont(uiFont(12));
    p.setPen(kDark);
    const char *text[] = {"Willkommen beim Szenario-Manager des", "Landschaftsmodells Morvenland.", "",
                          "Legen Sie ein neues Szenario an oder öffnen", "Sie ein gespeichertes Szenario.", "",
                          "Alle Karten und Tabellen sind Beispieldaten."};
    for (int i = 0; i < 7; ++i)
        p.drawText(QPoint(dlg.left() + 66, dlg.top() + 44 + 15 * i), QString::fromUtf8(text[i]));
    // These positions are absolute rather than offsets from dlg, because they must match the
    // workbench's click areas. Moving the dialog alone would leave the buttons behind.
    button(p, QRect(272, 332, 84, 27), QStringLiteral("Neu"), true);
    button(p, QRect(384, 332, 84, 27), QStringLiteral("Öffnen"), false);
    button(p, QRect(498, 332, 84, 27), QStringLiteral("Beenden"), false);
}

// Paints one window from a row of texts, so the three scenarios differ only in wording and figure
// key. The map stands on the left, the description on the right.
void scenarioPicture(QPainter &p, const FigureRasters &rasters, Kind kind, bool active)
{
    struct Text { const char *title; const char *typeName; const char *figure; const char *mapTitle;
                  const char *presets[3]; const char *results; };
    static const Text texts[] = {
        {"Szenario: Preise / Kosten", "Preise / Kosten (N-Steuer)", "5311", "N-Saldo, Ausgangszustand",
         {"Preis für N-Dünger: 4 DM/kg N", "Prämien: MEKA, EU", "Preise: Wintergetreide, Sommergetreide"},
         "Nutzung, Ökonomische Kenngrößen, Nitratauswaschung"},
        {"Szenario: Biotopflächenentwicklung", "Biotopflächenentwicklung (Flächenentzug)", "532",
         "Biotopentwicklungsflächen",
         {"Standorte: Pararendzina, Rendzina", "Exposition: SO, S, SW", "Flächenanteil mindestens: 0.5"},
         "Nutzung, Ökonomische Kenngrößen"},
        {"Szenario: Mulchsaat", "Mulchsaat (Anbautechnik)", "537", "Kritische Standorte, Ausgangszustand",
         {"Tolerierbarer Bodenabtrag: 7.5 t/ha/a", "Maßnahme: Mulchsaat mit Zwischenfrucht",
          "Standorte: Ackerland über 7.5 t/ha/a"},
         "alle Karten und Tabellen"},
    };
    // Prices has the value 1 and takes row 0. Kind::None would give -1, so the caller must send it
    // to startPicture instead.
    const Text &t = texts[static_cast<int>(kind) - 1];

    const QRect win = childWindow(p, QRect(8, 72, 776, kStatusTop - 6 - 72), QString::fromUtf8(t.title), active);
    p.fillRect(win, kFace);

    // The map of the scenario's theme, left.
    const QRect mapBox(win.left() + 14, win.top() + 14, 244, 200);
    // The bevel is drawn 2 pixels outside the box, so the sunken edge surrounds the map and the
    // white fill does not cover it.
    bevel(p, mapBox.adjusted(-2, -2, 2, 2), false);
    p.fillRect(mapBox, kWindow);
    // At 240 x 192 the map has the same 5:4 shape as the 330 x 264 one in the start picture.
    drawFigure(p, QRect(mapBox.left() + 2, mapBox.top() + 2, 240, 192), rasters, t.figure, kWindow);
    p.setFont(uiFont(11, true));
    p.setPen(kDark);
    p.drawText(QPoint(mapBox.left(), mapBox.bottom() + 18), QString::fromUtf8(t.mapTitle));
    drawLegend(p, QPoint(mapBox.left(), mapBox.bottom() + 28), t.figure, 7);

    // Scenario description, right.
    const int x = 280;
    // Headings are bold navy at x, values plain black at x + 110. The painter keeps its font and
    // pen, so both are set anew at each change between the two.
    p.setFont(uiFont(12, true));
    p.setPen(kNavy);
    p.drawText(QPoint(x, win.top() + 24), QStringLiteral("Szenariotyp"));
    p.setFont(uiFont(12));
    p.setPen(kDark);
    p.drawText(QPoint(x + 110, win.top() + 24), QString::fromUtf8(t.typeName));
    p.setFont(uiFont(12, true));
    p.setPen(kNavy);
    p.drawText(QPoint(x, win.top() + 52), QStringLiteral("Vorgaben"));
    p.setFont(uiFont(12));
    p.setPen(kDark);
    for (int i = 0; i < 3; ++i)
        p.drawText(QPoint(x + 110, win.top() + 52 + 17 * i), QString::fromUtf8(t.presets[i]));
    p.setFont(uiFont(12, true));
    p.setPen(kNavy);
    p.drawText(QPoint(x, win.top() + 120), QStringLiteral("Arbeitsschritte"));
    p.setFont(uiFont(12));
    p.setPen(kDark);
    const char *steps[] = {"1. Szenario-Vorgaben: Parameter bestätigen", "2. Ausführen: Szenario berechnen",
                           "3. Ergebnisse: Karten und Tabellen"};
    for (int i = 0; i < 3; ++i)
        p.drawText(QPoint(x + 110, win.top() + 120 + 17 * i), QString::fromUtf8(steps[i]));

    // The sunken frame in which the workbench shows its progress bar.
    p.setFont(uiFont(12));
    p.drawText(QPoint(278, 270), QStringLiteral("Berechnung:"));
    // Fixed in picture coordinates, not relative to win, because the workbench places its own bar
    // here.
    const QRect progress(278, 276, 261, 32);
    p.fillRect(progress, kFace);
    bevel(p, progress, false);

    p.setFont(uiFont(12, true));
    p.setPen(kNavy);
    p.drawText(QPoint(x, 350), QStringLiteral("Ergebnisse"));
    p.setFont(uiFont(12));
    p.setPen(kDark);
    p.drawText(QPoint(x + 110, 350), QString::fromUtf8(t.results));
    p.drawText(QPoint(x, 380), QStringLiteral("Beispieldaten: Die Ergebnisse sind vorbereitete Karten und"));
    p.drawText(QPoint(x, 397), QStringLiteral("Tabellen eines erfundenen Gebiets, keine Modellrechnung."));
}

// An inactive window's contents fade towards the button face.
void fade(QImage &img)
{
    // Only the workspace is treated. Caption, menu and toolbar were already painted in their
    // inactive look by frame().
    for (int y = 68; y < kStatusTop - 2; ++y) {
        // Reading a row as QRgb relies on the image being Format_RGB32, with four bytes per pixel.
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 2; x < kShownWidth - 2; ++x) {
            const int g = qGray(line[x]);
            // One part of the pixel's grey to two parts of the face grey 192. Black becomes 128,
            // white 213, and 192 stays 192. The result has at most 86 different greys, which also
            // helps to keep the palette small.
            const int v = (g + 2 * 192) / 3;
            line[x] = qRgb(v, v, v);
        }
    }
}

// Exactly the picture's colours as its palette: no dithering, no stray colour.
QImage toIndexed(const QImage &rgb)
{
    // Works in two passes over the image: the first collects the distinct colours, the second
    // replaces each pixel by its colour's number. The map sorts by colour value, so equal sets of
    // colours give the same palette order wherever they appear in the picture.
    std::map<QRgb, int> index;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            index.emplace(line[x] | 0xFF000000u, 0);
    }
    // A palette index is one byte. Too many colours stop the run instead of being merged into
    // similar ones.
    if (index.size() > 256)
        throw std::runtime_error("a workbench picture has more than 256 colours");
    QList<QRgb> table;
    for (auto &entry : index) {
        // The table's size before the append is the new entry's position, so the first colour gets
        // 0, the second 1.
        entry.second = static_cast<int>(table.size());
        table << entry.first;
    }
    // Unused places are filled with black, and no pixel refers to them.
    while (table.size() < 256)
        table << qRgb(0, 0, 0);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            dst[x] = static_cast<uchar>(index.at(line[x] | 0xFF000000u));
    }
    return out;
}

} // namespace

void writeWorkbenchPictures(const FigureRasters &rasters, const QString &dir)
{
    ensureDir(dir);
    // Each kind appears twice, first active and then inactive. The file names are fixed, as the
    // header lists them for the workbench.
    const Picture pictures[] = {
        {"SzenGUI2.BMP", Kind::None, true},     {"SzenGUI1.BMP", Kind::None, false},
        {"SzenGUIp.BMP", Kind::Prices, true},   {"SzenGUIpx.BMP", Kind::Prices, false},
        {"SzenGUIf.BMP", Kind::Areas, true},    {"SzenGUIfx.BMP", Kind::Areas, false},
        {"SzenGUIt.BMP", Kind::Technique, true}, {"SzenGUItx.BMP", Kind::Technique, false},
    };
    for (const Picture &pic : pictures) {
        QImage img(kWidth, kHeight, QImage::Format_RGB32);
        {
            // The inner block ends the painter before fade() and toIndexed() access the pixels
            // directly.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setRenderHint(QPainter::TextAntialiasing, false);
            frame(p, pic.kind, pic.active);
            if (pic.kind == Kind::None)
                startPicture(p, rasters, pic.active);
            else
                scenarioPicture(p, rasters, pic.kind, pic.active);
        }
        // Must come before toIndexed, since it writes 32-bit pixels and brings in new greys that
        // the palette has to contain.
        if (!pic.active)
            fade(img);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The BMP is first built in memory, so a failed encoding throws before writeBytes has
        // removed an existing file.
        if (!toIndexed(img).save(&buffer, "BMP"))
            throw std::runtime_error(std::string("cannot encode ") + pic.file);
        writeBytes(dir + QLatin1Char('/') + QLatin1String(pic.file), bytes);
    }
}

} // namespace sampledata
