/*
 * Shows one figure of the region as a map window with legend, overlay switches and texts. The
 * constructor builds the form, attaches it to a sub-window and adds the overlay layers; LoadFigure
 * then brings in image, legend and texts, and the window may be closed while it waits. Navigation
 * changes the extent of Map and ends in reportExtent, which clears the place pin, records the
 * history and tells the Workspace; FormPaint takes the shared extent back while synchronisation is
 * on. FormClose and the destructor both give up the window's place in the cascade, which
 * m_placeTaken limits to once.
 */
#include "TPictView.h"

#include "BookData.h"
#include "CompactStyle.h"
#include "DataPaths.h"
#include "FigureLoader.h"
#include "FigureComparer.h"
#include "FigureText.h"
#include "Fonts.h"
#include "LegendFile.h"
#include "LegendRows.h"
#include "MapChildWindow.h"
#include "MapErrors.h"
#include "MapFactory.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "MapPrintJob.h"
#include "MapSheet.h"
#include "MapSheetDialog.h"
#include "MapSheetPrint.h"
#include "MapPoint.h"
#include "MeasureTool.h"
#include "Messages.h"
#include "NorthArrowGlyph.h"
#include "OverlayCheckBox.h"
#include "OverlayLayers.h"
#include "OverlayTable.h"
#include "PlaceSearch.h"
#include "ScaleText.h"
#include "Swatch.h"
#include "TMap.h"
#include "Workspace.h"
#include "ToolIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Stays in the title bar until LoadFigure has read the figure's text, and for good when there is
// none.
const QString kDefaultCaption = QStringLiteral("Morvenland-Karte");

// Legend slot positions on "Legende": swatch left/top/height, label left/top.
struct LegendSlotRow
{
    int swatchLeft, swatchTop, swatchHeight;
    int labelLeft, labelTop;
};
// The index is the slot number shared with Shape and legtxt; the loops over the slots have the
// count 12 written out.
const LegendSlotRow kLegendSlots[12] = {
    {7, 22, 16, 47, 20},  {7, 45, 16, 47, 43},   {7, 68, 17, 47, 67},   {7, 91, 16, 47, 89},
    {7, 114, 16, 47, 113}, {7, 137, 16, 47, 134}, {7, 160, 16, 47, 158}, {7, 183, 16, 48, 181},
    {7, 206, 16, 47, 204}, {7, 228, 17, 47, 227}, {7, 252, 16, 48, 250}, {7, 275, 16, 47, 273},
};
constexpr int kSwatchWidth = 33;

// Toolbar buttons from left to right: component name, image index (-1 for a
// separator), German tooltip, whether it is one of the grouped tools.
struct ToolRow
{
    const char *name;
    int image;
    const char *tip;
    bool tool;
};
const ToolRow kToolRows[] = {
    {"PrintBtn", 2, "Karte drucken", false},
    {"ToolButton5", -1, nullptr, false},
    {"ZoomInBtn", 3, "Vergrößern: klicken oder Rechteck aufziehen", true},
    {"ZoomOutBtn", 4, "Verkleinern: auf die Karte klicken", true},
    {"PanBtn", 1, "Verschieben: Karte ziehen", true},
    {"MeasureBtn", 9, "Strecke und Fläche messen", true},
    {"fExt", 5, "Ganzes Gebiet zeigen", false},
    {"FindBtn", 8, "Ort suchen", false},
    {"ToolButton6", -1, nullptr, false},
    {"putBtn", 6, "Orientierungsebenen merken", false},
    {"getBtn", 7, "Gemerkte Orientierungsebenen übernehmen", false},
};

QColor buttonFace()
{
    return QColor(0xF0, 0xF0, 0xF0);
}

void makeFlat(QWidget *box)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, buttonFace());
    palette.setColor(QPalette::Window, buttonFace());
    box->setPalette(palette);
}

} // namespace

// ============================================================== creation

TPictView::TPictView(QObject *owner)
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("PictView"));
    setWindowTitle(kDefaultCaption);
    setWindowIcon(ToolIcons::icon(0));
    // The widgets have to exist before the window is attached, because paint and resize events go
    // straight to ToolBar, Map, titel and TabPages.
    buildForm();

    m_subWindow = MapChildWindow::attach(this, owner, [this]() { FormActivate(); });
    if (m_subWindow) {
        m_subWindowObject = m_subWindow;
        m_subWindow->installEventFilter(this);
    }
    // FormCreate moves the sub-window to its cascade position, so it runs before the window is
    // shown.
    FormCreate();
    if (m_subWindow)
        m_subWindow->show();
    else
        show();
}

TPictView::~TPictView()
{
    // A window destroyed without being closed still gives its place back.
    if (m_loader)
        m_loader->cancel();
    giveUpPlace();
    if (!m_subWindow.isNull())
        m_subWindowObject->removeEventFilter(this);
}

// The constructor already shows the window, so it is on screen without its figure while LoadFigure
// waits. The user can close it in that time, which is why the view is held in a QPointer.
TPictView *TPictView::open(QObject *owner, const QString &key)
{
    QPointer<TPictView> view = new TPictView(owner);
    view->LoadFigure(key);
    return view.data(); // null when the window was closed while it loaded
}

QMdiSubWindow *TPictView::subWindow() const
{
    return m_subWindow;
}

// The design size, the same as in buildForm. FormResize makes a map with a side of 452 - 36 = 416
// pixels from it.
QSize TPictView::sizeHint() const
{
    return QSize(633, 452);
}

void TPictView::buildForm()
{
    resize(633, 452);
    // The form's design font; the components that differ set their own.
    setFont(Fonts::design(QStringLiteral("MS Sans Serif"), 11));

    // Comes first because the map's context menu, the place search and the measuring tool below
    // use actions made there.
    buildToolBar();

    Map = MapFactory::createControl(QString::fromLatin1(MapFactory::MapClassId), this);
    Map->setObjectName(QStringLiteral("Map"));
    Map->setGeometry(0, 36, 416, 416);
    connect(Map, &TMap::OnBeforeLayerDraw, this, &TPictView::MapBeforeLayerDraw);
    connect(Map, &TMap::OnAfterLayerDraw, this, &TPictView::MapAfterLayerDraw);
    connect(Map, &TMap::MouseDown, this, &TPictView::MapMouseDown);
    connect(Map, &TMap::MouseUp, this, &TPictView::MapMouseUp);
    connect(Map, &TMap::loadError, this, &TPictView::reportLoadError);
    // The wheel zooms whatever tool is chosen; keys work once the map has
    // the focus; pointing shows what lies under the cursor.
    Map->setWheelZoom(true);
    // A maximised figure on a large screen: new views are drawn while the
    // user goes on zooming and panning.
    Map->setDrawInBackground(true);
    connect(Map, &TMap::zoomSettled, this, &TPictView::reportExtent);
    Map->setFocusPolicy(Qt::StrongFocus);
    Map->setMouseTracking(true);
    // Qt asks the filter installed last first. This one therefore has to be installed before the
    // measuring tool is created, or the navigation keys would be taken before that tool sees them.
    Map->installEventFilter(this);
    Map->setContextMenuPolicy(Qt::ActionsContextMenu);
    Map->addAction(MapExport);
    Map->addAction(SheetPrint);

    // Place search and measuring, over the map. The measuring tool sees the
    // map's keys before the window's navigation keys do.
    FindBox = new PlaceSearch(Map);
    connect(FindBtn, &QAction::triggered, FindBox, &PlaceSearch::open);
    connect(FindBox, &PlaceSearch::placeChosen, this, [this](const PlaceIndex::Place &place) {
        // The running zoom is finished before the new extent is set, the same order as in
        // fExtClick and showCentredOn.
        Map->finishZoom();
        Map->setExtent(PlaceIndex::section(place, regionExtent(), QSizeF(Map->size())));
        // This clears any earlier pin by way of reportExtent. PlaceSearch sets the new pin only
        // after this slot has returned, so the order of the two must stay.
        showAndReport();
    });
    Measure = new MeasureTool(Map, MeasureBtn, this);

    titel = new QTextEdit(this);
    titel->setObjectName(QStringLiteral("titel"));
    titel->setGeometry(424, 3, 206, 84);
    titel->setFrameShape(QFrame::NoFrame);
    titel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    titel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        QFont font = titel->font();
        font.setPointSize(11);
        font.setBold(true);
        titel->setFont(font);
        QPalette palette = titel->palette();
        // The box is disabled below and would be drawn in the greyed text colour if only the
        // active group were set.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, buttonFace());
            palette.setColor(group, QPalette::Text, QColor(0, 0, 0x80)); // navy
        }
        titel->setPalette(palette);
    }
    titel->document()->setDocumentMargin(0);
    // Placeholder lines that LoadFigure writes over by their number; infotext and memo1 start out
    // with such lines as well.
    titel->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n"));
    titel->setEnabled(false);

    TabPages = new QTabWidget(this);
    TabPages->setObjectName(QStringLiteral("TabPages"));
    TabPages->setGeometry(423, 91, 208, 360);
    TabPages->tabBar()->setStyle(CompactStyle::instance());
    Tab1 = new QWidget;
    Tab1->setObjectName(QStringLiteral("Tab1"));
    Tab2 = new QWidget;
    Tab2->setObjectName(QStringLiteral("Tab2"));
    Tab3 = new QWidget;
    Tab3->setObjectName(QStringLiteral("Tab3"));
    for (QWidget *page : {Tab1, Tab2, Tab3})
        page->setAutoFillBackground(true); // a label's repaint stays on its page
    TabPages->addTab(Tab1, QStringLiteral("Legende"));
    TabPages->addTab(Tab2, QStringLiteral("Orientierung"));
    TabPages->addTab(Tab3, QStringLiteral("Info"));
    // Needs Map to exist, since the LegendRows made there receive it together with the finished
    // swatches and labels.
    buildLegendPage();
    buildOverlayPage();
    buildInfoPage();
    TabPages->setCurrentWidget(Tab3);
    Comparer = new FigureComparer(this);
}

void TPictView::buildToolBar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setGeometry(5, 4, 177, 24);
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setContentsMargins(0, 0, 0, 0);
    ToolBar->setStyle(CompactStyle::instance());
    ToolGroup = new QActionGroup(this);
    ToolGroup->setObjectName(QStringLiteral("ToolGroup"));
    // At most one of the four tools is checked, and clicking the checked one does not release it.
    // The mouse handlers rely on this when they ask each button for isChecked().
    ToolGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);

    for (const ToolRow &row : kToolRows) {
        QAction *action = nullptr;
        if (row.image < 0) {
            action = ToolBar->addSeparator();
        } else {
            action = ToolBar->addAction(ToolIcons::icon(row.image), QString());
            const QString tip = QString::fromUtf8(row.tip);
            action->setToolTip(tip);
            action->setText(tip);
            if (row.tool) {
                action->setCheckable(true);
                ToolGroup->addAction(action);
            }
            if (QWidget *button = ToolBar->widgetForAction(action)) {
                button->setAccessibleName(tip);
                // The width of 23 is the one toolBarLength counts for each button; change both
                // together.
                button->setFixedSize(23, 22);
            }
        }
        // Separators get their names too, as ToolButton5 and ToolButton6 are looked up below like
        // the buttons.
        action->setObjectName(QString::fromLatin1(row.name));
    }
    // The toolbar is the parent of the actions it creates, so they are found by the names from
    // kToolRows. A name changed in only one of the two places leaves the pointer null, and the
    // shortcuts below would then dereference it.
    PrintBtn = ToolBar->findChild<QAction *>(QStringLiteral("PrintBtn"));
    ToolButton5 = ToolBar->findChild<QAction *>(QStringLiteral("ToolButton5"));
    ZoomInBtn = ToolBar->findChild<QAction *>(QStringLiteral("ZoomInBtn"));
    ZoomOutBtn = ToolBar->findChild<QAction *>(QStringLiteral("ZoomOutBtn"));
    PanBtn = ToolBar->findChild<QAction *>(QStringLiteral("PanBtn"));
    MeasureBtn = ToolBar->findChild<QAction *>(QStringLiteral("MeasureBtn"));
    fExt = ToolBar->findChild<QAction *>(QStringLiteral("fExt"));
    FindBtn = ToolBar->findChild<QAction *>(QStringLiteral("FindBtn"));
    ToolButton6 = ToolBar->findChild<QAction *>(QStringLiteral("ToolButton6"));
    putBtn = ToolBar->findChild<QAction *>(QStringLiteral("putBtn"));
    getBtn = ToolBar->findChild<QAction *>(QStringLiteral("getBtn"));

    // Keyboard access while the window has the focus: print and the whole
    // region; the other tools work with the mouse on the map.
    PrintBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    fExt->setShortcut(QKeySequence(Qt::Key_Home));
    FindBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    for (QAction *action : {PrintBtn, fExt, FindBtn}) {
        // Several map windows can be open in one main window with the same keys. Limiting the
        // shortcut to this widget and its children keeps them from becoming ambiguous.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Built from the shortcut, so that has to be set first; "Ort suchen" becomes "Ort suchen
        // (Ctrl+F)" with English key names.
        action->setToolTip(action->toolTip() + QStringLiteral(" (")
                           + action->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
        // The shortcut context looks at the widgets that hold the action. In the toolbar alone it
        // would not answer while the map has the focus.
        addAction(action);
    }
    // The measuring tool's key; its tooltip stays as it is.
    MeasureBtn->setShortcut(QKeySequence(Qt::Key_M));
    MeasureBtn->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(MeasureBtn);

    // The map sheet export, from the map's context menu or with Ctrl+E.
    MapExport = new QAction(QStringLiteral("Karte exportieren..."), this);
    MapExport->setObjectName(QStringLiteral("MapExport"));
    MapExport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    MapExport->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(MapExport);
    connect(MapExport, &QAction::triggered, this, &TPictView::MapExportClick);

    // The same sheet on the printer, from the map's context menu or with
    // Ctrl+Shift+P.
    SheetPrint = new QAction(QStringLiteral("Kartenblatt drucken..."), this);
    SheetPrint->setObjectName(QStringLiteral("SheetPrint"));
    SheetPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    SheetPrint->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(SheetPrint);
    connect(SheetPrint, &QAction::triggered, this, &TPictView::SheetPrintClick);

    connect(PrintBtn, &QAction::triggered, this, &TPictView::PrintBtnClick);
    connect(fExt, &QAction::triggered, this, &TPictView::fExtClick);
    connect(putBtn, &QAction::triggered, this, &TPictView::putBtnClick);
    connect(getBtn, &QAction::triggered, this, &TPictView::getBtnClick);
}

void TPictView::buildLegendPage()
{
    const QFont labelFont = Fonts::design(QStringLiteral("MS Sans Serif"), 13);
    for (int i = 0; i < 12; ++i) {
        const LegendSlotRow &row = kLegendSlots[i];
        auto *swatch = new Swatch(Tab1);
        swatch->setObjectName(QStringLiteral("Shape%1").arg(i + 1));
        swatch->setGeometry(row.swatchLeft, row.swatchTop, kSwatchWidth, row.swatchHeight);
        Shape[size_t(i)] = swatch;

        auto *label = new QLabel(QStringLiteral("legtxt%1").arg(i + 1), Tab1);
        label->setObjectName(QStringLiteral("legtxt%1").arg(i + 1));
        label->setFont(labelFont);
        label->setTextFormat(Qt::PlainText);
        label->move(row.labelLeft, row.labelTop);
        // Each label ends at 200 whatever its start: 200 - 47 = 153 pixels wide, or 152 for those
        // that start at 48.
        label->resize(200 - row.labelLeft, 18);
        legtxt[size_t(i)] = label;
    }

    mstab = new QLabel(QStringLiteral("M"), Tab1);
    mstab->setObjectName(QStringLiteral("mstab"));
    {
        QFont font = mstab->font();
        font.setPointSize(8);
        font.setBold(true);
        mstab->setFont(font);
    }
    mstab->setTextFormat(Qt::PlainText);
    mstab->setGeometry(-1, 294, 160, 16);

    RasterText = new QLabel(QStringLiteral("Rastergröße: 50m*50m"), Tab1);
    RasterText->setObjectName(QStringLiteral("RasterText"));
    RasterText->setTextFormat(Qt::PlainText);
    RasterText->setGeometry(-1, 312, 160, 16);

    NorthArrow = new NorthArrowGlyph(Tab1);
    NorthArrow->setObjectName(QStringLiteral("NorthArrow"));
    // Below the twelfth legend row, which ends at 291.
    NorthArrow->setGeometry(168, 292, 24, 36);

    m_legendRows = new LegendRows(Tab1, Shape, legtxt, Map);
}

void TPictView::buildOverlayPage()
{
    // The panels are made before the switches and source notes. All are children of Tab2, and
    // later siblings lie on top, so made afterwards the panels would cover them.
    Panel1 = new QFrame(Tab2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(5, 8, 189, 187);
    Panel2 = new QFrame(Tab2);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(5, 205, 189, 116);
    for (QFrame *panel : {Panel1, Panel2}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        panel->setLineWidth(1);
    }

    QFont boxFont = font();
    boxFont.setPointSize(9);
    boxFont.setBold(true);
    for (int i = 0; i < kOverlaySwitchCount; ++i) {
        const OverlaySwitchRow &row = kOverlaySwitches[i];
        auto *box = new OverlayCheckBox(QString::fromUtf8(row.caption), Tab2);
        box->setObjectName(QString::fromLatin1(row.name));
        box->setFont(boxFont);
        box->setGeometry(row.left, row.top, 170, 31);
        box->setChecked(row.checkedAtCreation);
    }
    // The six names have to occur in kOverlaySwitches; a missing one gives a null pointer here and
    // a failed connection below.
    cbGren = switchByName("cbGren");
    cbOrte = switchByName("cbOrte");
    cbStra = switchByName("cbStra");
    cbFlue = switchByName("cbFlue");
    cbSifl = switchByName("cbSifl");
    cbWald = switchByName("cbWald");
    // The handlers hang on the mouse release and not on the check state, which is why getBtnClick
    // applies the switches itself after setChecked.
    connect(cbGren, &OverlayCheckBox::MouseUp, this, &TPictView::cbGrenMouseUp);
    connect(cbOrte, &OverlayCheckBox::MouseUp, this, &TPictView::cbOrteMouseUp);
    connect(cbStra, &OverlayCheckBox::MouseUp, this, &TPictView::cbStraMouseUp);
    connect(cbFlue, &OverlayCheckBox::MouseUp, this, &TPictView::cbFlueMouseUp);
    connect(cbSifl, &OverlayCheckBox::MouseUp, this, &TPictView::cbSiflMouseUp);
    connect(cbWald, &OverlayCheckBox::MouseUp, this, &TPictView::cbWaldMouseUp);

    auto sourceNote = [this](const char *name, const QString &text, int left, int top) {
        auto *memo = new QPlainTextEdit(Tab2);
        memo->setObjectName(QString::fromLatin1(name));
        memo->setPlainText(text);
        memo->setReadOnly(true);
        memo->setFrameShape(QFrame::NoFrame);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Clicking a note leaves the keyboard where it was, so the map's keys go on working.
        memo->setFocusPolicy(Qt::NoFocus);
        memo->document()->setDocumentMargin(0);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        makeFlat(memo);
        memo->setGeometry(left, top, 175, 46);
        return memo;
    };
    Memo2 = sourceNote("Memo2", QStringLiteral("Quelle: \nGeobasisdaten Morvenland\n°"), 14, 146);
    Memo3 = sourceNote("Memo3", QStringLiteral("Quelle: \nklassifizierte LANDSAT-5-TM-Szene \n1992"), 14,
                       272);
}

void TPictView::buildInfoPage()
{
    infotext = new QPlainTextEdit(Tab3);
    infotext->setObjectName(QStringLiteral("infotext"));
    infotext->setFrameShape(QFrame::NoFrame);
    infotext->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    infotext->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        QFont font = infotext->font();
        font.setPixelSize(10);
        font.setBold(true);
        infotext->setFont(font);
    }
    makeFlat(infotext);
    infotext->setGeometry(3, 3, 195, 54);
    infotext->setPlainText(QStringLiteral("1\n2\n3\n"));

    memo1 = new QTextEdit(Tab3);
    memo1->setObjectName(QStringLiteral("memo1"));
    memo1->setFrameShape(QFrame::NoFrame);
    memo1->setReadOnly(true);
    memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    makeFlat(memo1);
    memo1->setGeometry(1, 60, 199, 265);
    memo1->setPlainText(QStringLiteral("memo1\n"));
}

// Searches the children of Tab2 by object name and returns null for an unknown one. The putBtn and
// getBtn handlers use the result unchecked, so the names in kSavedOverlayOrder must all be
// switches of the page.
OverlayCheckBox *TPictView::switchByName(const char *name) const
{
    return Tab2->findChild<OverlayCheckBox *>(QString::fromLatin1(name));
}

void TPictView::FormCreate()
{
    Workspace *workspace = Workspace::current();
    // The slots stay hidden until LoadFigure knows how many the legend shows; a figure without a
    // legend file leaves the page free of placeholder rows.
    for (int i = 0; i < 12; ++i) {
        Shape[size_t(i)]->hide();
        legtxt[size_t(i)]->hide();
    }
    setUpOverlays();
    Map->redraw();

    if (workspace) {
        if (m_subWindow)
            m_subWindow->move(workspace->nextMapLeft, workspace->nextMapTop);
        // Each window opened moves the start of the next one by 30 pixels, so the third lies 60 to
        // the right of and below the first.
        workspace->nextMapLeft += 30;
        workspace->nextMapTop += 30;
        workspace->mapCount += 1;
        // Remembers that this window was counted, so that giveUpPlace takes back only what was
        // added here.
        m_placeTaken = true;
    }
}

void TPictView::setUpOverlays()
{
    // The layers have to be in the map before the maximum extent is set, as regionExtent looks for
    // the boundary layer "gre" among them.
    for (int i = 0; i < kOverlayLayerCount; ++i)
        OverlayLayers::add(Map, kOverlayLayers[i]);
    // Zooming out with the wheel or the keys stops at the whole region.
    Map->setMaximumExtent(regionExtent());
    Map->redraw();
}

// ============================================================== loading

// The figure's image is this window's own: a broken one is reported by every
// window that opens it. The base layers are shared by all maps and reported
// once per run.
void TPictView::reportLoadError(const QString &germanMessage)
{
    // The signal carries only the message, not the layer, so the image layer is recognised by
    // comparing its error text with it.
    MapLayers *layers = Map->Layers();
    for (int i = 0; i < layers->Count(); ++i) {
        const MapLayer *layer = layers->at(i);
        if (layer->kind() == MapLayer::Kind::Image && layer->errorText() == germanMessage) {
            MapErrors::reportForWindow(germanMessage);
            return;
        }
    }
    MapErrors::report(germanMessage);
}

// Fills the window in stages, image first, then legend, then texts, and stops with a message at
// the first one that is missing or unreadable. What has been put in by then stays. A missing
// legend therefore also keeps the texts from appearing. The key "12", for example, stands for
// abb12.tif, abb12.leg and abb12.txt.
void TPictView::LoadFigure(const QString &key)
{
    m_key = key;
    const QString base = QStringLiteral("data/tifs/abb") + key;

    const QString image = DataPaths::dataPath(base + QStringLiteral(".tif"));
    if (!QFileInfo(image).isFile()) {
        Messages::information(QStringLiteral("Abbildung noch nicht eingefügt!"));
        return;
    }
    const QString legendPath = DataPaths::dataPath(base + QStringLiteral(".leg"));
    const QString textPath = DataPaths::dataPath(base + QStringLiteral(".txt"));

    // The files are read off the user-interface thread; the window stays
    // usable meanwhile, and closing it stops the reading.
    FigureLoader loader;
    // An absent legend or text goes in as an empty path. The user is told of it only further down,
    // once the image is on the map.
    loader.start({image, QFileInfo(legendPath).isFile() ? legendPath : QString(),
                  QFileInfo(textPath).isFile() ? textPath : QString()});
    const QPointer<TPictView> alive(this);
    // Points to a local object, so it may be set only while wait runs. FormClose and the
    // destructor use it to cancel the reading.
    m_loader = &loader;
    const bool loaded = loader.wait(Map);
    // The window may have been deleted during wait. No member may be touched then, not even
    // m_loader.
    if (!alive)
        return;
    m_loader = nullptr;
    // After a close the layers have been removed already; going on would add the image to a window
    // that is finished.
    if (!loaded)
        return;

    MapLayer *imageLayer = MapFactory::createLayer(QString::fromLatin1(MapFactory::ImageLayerProgId));
    imageLayer->setFile(image);
    Map->Layers()->add(imageLayer);
    // The image goes below the overlay layers that are already there, or it would cover
    // boundaries, roads and place names. showUnderCursor also starts its search from the bottom.
    Map->Layers()->movetobottom(0);
    // Run only now that the image is in: without a readable boundary the region is the map's full
    // extent, which depends on the figure.
    fExtClick();
    Map->redraw();

    if (!loader.legend()) {
        Messages::information(QStringLiteral("Legende noch nicht erstellt!"));
        return;
    }
    // A reference into the loader, valid until this method returns.
    const LegendFile &legend = *loader.legend();
    if (!legend.ok()) {
        Messages::error(legend.error);
        return;
    }
    // All slots are filled, but only the first shownCount are shown. Both counts index Shape and
    // legtxt and must not exceed the twelve slots made in buildLegendPage.
    for (int i = 0; i < LegendFile::kSlots; ++i) {
        Shape[size_t(i)]->setColorValue(legend.entries[size_t(i)].rgb());
        legtxt[size_t(i)]->setText(legend.entries[size_t(i)].label);
    }
    for (int i = 0; i < legend.shownCount; ++i) {
        Shape[size_t(i)]->show();
        legtxt[size_t(i)]->show();
    }
    m_legendRows->legendShown(legend.shownCount);

    if (!loader.text()) {
        Messages::information(QStringLiteral("Textinformation noch nicht erstellt!"));
        return;
    }
    const FigureText &text = *loader.text();
    if (!text.ok()) {
        Messages::error(text.error);
        return;
    }
    setWindowTitle(text.caption);
    // The lines are replaced in a string that is set once at the end. writeOverLine is given line
    // numbers starting at 1, hence i + 1.
    QString box = titel->toPlainText();
    for (int i = 0; i < FigureText::kTitleLines; ++i)
        box = BoxLines::writeOverLine(box, i + 1, text.title.at(i));
    titel->setPlainText(box);
    box = infotext->toPlainText();
    for (int i = 0; i < FigureText::kInfoLines; ++i)
        box = BoxLines::writeOverLine(box, i + 1, text.info.at(i));
    infotext->setPlainText(box);
    memo1->setPlainText(BoxLines::writeOverLine(memo1->toPlainText(), 1, text.body));
}

// ============================================================== closing

void TPictView::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void TPictView::FormClose()
{
    // LoadFigure may still be waiting further up the call stack when the window is closed; the
    // cancel lets it return.
    if (m_loader)
        m_loader->cancel();
    giveUpPlace();
    MapLayers *layers = Map->Layers();
    const int count = layers->Count();
    // The count is taken beforehand because it shrinks with each removal, and the layers behind
    // move up to index 0. With three layers, index 0 is removed three times.
    for (int i = 0; i < count; ++i)
        layers->Remove(0);
}

// Reached from FormClose and again from the destructor. The flag makes the second call do nothing,
// and the steps of 30 must match those in FormCreate, or later windows would open at shifted
// positions.
void TPictView::giveUpPlace()
{
    Workspace *workspace = Workspace::current();
    if (!m_placeTaken)
        return;
    // Cleared before the workspace is checked, so a window that outlives it does not try again.
    m_placeTaken = false;
    if (!workspace)
        return;
    workspace->nextMapLeft -= 30;
    workspace->nextMapTop -= 30;
    workspace->mapCount -= 1;
}

void TPictView::FormActivate()
{
    if (m_subWindow)
        m_subWindow->raise();
}

// ============================================================== overlays

void TPictView::applySwitch(OverlayCheckBox *box, const char *layerName)
{
    // A layer that is not in the map is passed over. Redrawing is left to the caller, so
    // getBtnClick can apply six switches and redraw once.
    if (MapLayer *layer = Map->Layers()->item(QString::fromLatin1(layerName)))
        layer->setVisible(box->isChecked());
}

void TPictView::DrawWald() { applySwitch(cbWald, "wld"); }
void TPictView::DrawSifl() { applySwitch(cbSifl, "sfl"); }
void TPictView::DrawGren() { applySwitch(cbGren, "gre"); }
void TPictView::DrawFlue() { applySwitch(cbFlue, "gew"); }
void TPictView::DrawStra() { applySwitch(cbStra, "str"); }

// Either place-name layer may be missing (no working directory, say); the
// other one still follows the zoom.
void TPictView::DrawOrte()
{
    MapLayers *layers = Map->Layers();
    MapLayer *gre = layers->item(QStringLiteral("gre"));
    MapLayer *ort1 = layers->item(QStringLiteral("ort1"));
    MapLayer *ort2 = layers->item(QStringLiteral("ort2"));
    // Both layers are hidden first, so at most one is visible afterwards, whichever was shown
    // before.
    if (ort1)
        ort1->setVisible(false);
    if (ort2)
        ort2->setVisible(false);
    // Without the boundary there is no width to compare with, and neither place-name layer is
    // shown.
    if (!gre)
        return;
    const MapRectangle region = gre->Extent();
    const MapRectangle current = Map->Extent();
    // In a region 100 km wide, a view of 60 km takes ort1. At exactly 50 km the comparison fails
    // and ort2 is taken, as for any closer view.
    MapLayer *candidate = region.width * 0.5 < current.width ? ort1 : ort2;
    if (candidate && cbOrte->isChecked())
        candidate->setVisible(true);
}

void TPictView::cbGrenMouseUp() { DrawGren(); Map->redraw(); }
void TPictView::cbOrteMouseUp() { DrawOrte(); Map->redraw(); }
void TPictView::cbStraMouseUp() { DrawStra(); Map->redraw(); }
void TPictView::cbFlueMouseUp() { DrawFlue(); Map->redraw(); }
void TPictView::cbSiflMouseUp() { DrawSifl(); Map->redraw(); }
void TPictView::cbWaldMouseUp() { DrawWald(); Map->redraw(); }

void TPictView::putBtnClick()
{
    Workspace *workspace = Workspace::current();
    if (!workspace)
        return;
    // The states are stored by their position in kSavedOverlayOrder, and getBtnClick reads them in
    // the same order. They lie in the Workspace, so one window can take over what another has
    // saved.
    for (int i = 0; i < 6; ++i)
        workspace->savedOverlays[size_t(i)] = switchByName(kSavedOverlayOrder[i])->isChecked();
}

void TPictView::getBtnClick()
{
    Workspace *workspace = Workspace::current();
    if (!workspace)
        return;
    // The boxes are all set first, because the Draw methods below read their state from them.
    for (int i = 0; i < 6; ++i)
        switchByName(kSavedOverlayOrder[i])->setChecked(workspace->savedOverlays[size_t(i)]);
    DrawOrte();
    DrawStra();
    DrawWald();
    DrawSifl();
    DrawGren();
    DrawFlue();
    Map->redraw();
}

void TPictView::MapBeforeLayerDraw(QObject *, qint16, qintptr)
{
    // Chosen again at drawing time, since the wheel or a drag changes the width shown without a
    // click on any switch. Only visibility is set here; a redraw would raise this signal again.
    DrawOrte();
}

// ============================================================== navigation

MapRectangle TPictView::regionExtent() const
{
    // This layer's extent serves as the region throughout: as the limit for zooming out, as the
    // Home view and as the bounds for a place found.
    const MapLayer *gre = Map->Layers()->item(QStringLiteral("gre"));
    MapRectangle region = gre ? gre->Extent() : MapRectangle{};
    // Without a readable boundary the figure itself is the region, so that the
    // image can still be seen as a whole.
    if (region.isEmpty())
        region = Map->fullExtent();
    return region;
}

// Passes on the extent the map shows and does not change the map itself, so callers set the extent
// first. Wheel zooming gets here through zoomSettled.
void TPictView::reportExtent()
{
    // A place found stays marked until the next navigation.
    FindBox->hidePin();
    const MapRectangle shown = Map->Extent();
    // An extent reached by stepping through the history is not recorded again; otherwise going
    // back would itself become a new entry.
    if (!m_steppingHistory)
        m_history.record(shown);
    // The other windows pick this extent up in FormPaint, if synchronisation is switched on.
    if (Workspace *workspace = Workspace::current())
        workspace->syncExt(shown);
}

void TPictView::showAndReport()
{
    Map->redraw();
    reportExtent();
}

void TPictView::showCentredOn(double x, double y)
{
    Map->finishZoom();
    Map->centreOn(x, y);
    showAndReport();
}

void TPictView::beginGesture()
{
    m_history.begin();
}

void TPictView::endGesture()
{
    m_history.end();
}

void TPictView::stepHistory(int step)
{
    MapRectangle to;
    // With no further section in that direction, the map stays as it is and nothing is reported.
    if (!m_history.step(step, &to))
        return;
    Map->setExtent(to);
    // The flag has to span showAndReport, since reportExtent reads it there, and is dropped at
    // once so that the next navigation is recorded.
    m_steppingHistory = true;
    showAndReport();
    m_steppingHistory = false;
}

// Keys on the map: + and - zoom about the centre, the arrows move the
// section by a quarter of the view, Backspace or Alt+Left goes back to the
// section shown before, Alt+Right forward again (Home is the whole region,
// a shortcut of the window).
bool TPictView::mapKeyPress(QKeyEvent *event)
{
    // Returning true tells eventFilter to swallow the key; false lets it go on to the map.
    const bool alt = event->modifiers() & Qt::AltModifier;
    const int key = event->key();
    // Ctrl+Left and Ctrl+Right move a comparison's divider (the map's own keys).
    if (Map->comparing() && (event->modifiers() & Qt::ControlModifier)
        && (key == Qt::Key_Left || key == Qt::Key_Right))
        return false;
    const QPointF centre(Map->width() / 2.0, Map->height() / 2.0);
    const MapRectangle shown = Map->Extent();
    // Map y grows upwards and top is the larger value, so half the height is subtracted: top 5000
    // and height 2000 give a centre of 4000, and Up moves it to 4500.
    const double cx = shown.left + shown.width / 2.0, cy = shown.top - shown.height / 2.0;
    Map->finishZoom();
    switch (key) {
    case Qt::Key_Plus:
        // The factor applies to the extent: 0.5 halves it and so zooms in, 2.0 doubles it.
        Map->zoomAbout(centre, 0.5);
        break;
    case Qt::Key_Minus:
        Map->zoomAbout(centre, 2.0);
        break;
    case Qt::Key_Backspace:
        stepHistory(-1);
        // Returns here because stepHistory has already reported. Running on to showAndReport below
        // would record the section as a new entry.
        return true;
    case Qt::Key_Left:
        if (alt) {
            stepHistory(-1);
            return true;
        }
        // With 8000 m shown the centre moves by 2000 m, so three quarters of the old section stay
        // in view.
        Map->centreOn(cx - shown.width / 4.0, cy);
        break;
    case Qt::Key_Right:
        if (alt) {
            stepHistory(1);
            return true;
        }
        Map->centreOn(cx + shown.width / 4.0, cy);
        break;
    case Qt::Key_Up:
        Map->centreOn(cx, cy + shown.height / 4.0);
        break;
    case Qt::Key_Down:
        Map->centreOn(cx, cy - shown.height / 4.0);
        break;
    default:
        return false;
    }
    showAndReport();
    return true;
}

// The mouse buttons as the map control reports them.
namespace {
constexpr int kLeftButton = 1;
constexpr int kMiddleButton = 4;
} // namespace

// The left button drives the chosen tool; the middle button pans whatever
// tool is chosen; the right button opens the context menu and never moves
// the map.
void TPictView::MapMouseDown(int button, int, int x, int y)
{
    if (button == kMiddleButton) {
        // The extent is read straight afterwards, so this relies on dragPan returning only when
        // the drag has ended.
        Map->dragPan();
        reportExtent();
        return;
    }
    if (button != kLeftButton)
        return;
    if (ZoomInBtn->isChecked()) {
        const MapRectangle dragged = Map->dragRectangle();
        // A click (a band of under four pixels each way) zooms in by two
        // about the clicked point; a band shows that rectangle.
        const double pixel = Map->scale();
        // At 25 m per pixel the limit is 100 m. Both sides have to be below it; a long, narrow
        // band still counts as a rectangle.
        if (dragged.width < 4 * pixel && dragged.height < 4 * pixel)
            Map->zoomAbout(QPointF(x, y), 0.5);
        else
            Map->setExtent(dragged);
        reportExtent();
    }
    if (PanBtn->isChecked()) {
        Map->dragPan();
        reportExtent();
    }
}

void TPictView::MapMouseUp(int button, int, int x, int y)
{
    if (button != kLeftButton || !ZoomOutBtn->isChecked())
        return;
    const MapRectangle region = regionExtent();
    // The pixel is converted before centreOn moves the map; afterwards it would stand for another
    // point.
    const MapPoint point = Map->pixelToMapPoint(float(x), float(y));
    Map->centreOn(point.x, point.y);
    MapRectangle enlarged = Map->Extent();
    enlarged.scaleAboutCentre(1.5);
    // One side too large is enough to show the region instead. In a region 100 km wide, a view of
    // 60 km becomes 90 and is kept if its height fits too, while one of 70 would become 105.
    if (region.width < enlarged.width || region.height < enlarged.height)
        Map->setExtent(region);
    else
        Map->setExtent(enlarged);
    reportExtent();
    Map->redraw();
}

void TPictView::fExtClick()
{
    Map->finishZoom();
    const MapRectangle region = regionExtent();
    // Set again with each call, because the region can differ from the one known in setUpOverlays
    // once the figure is in the map.
    Map->setMaximumExtent(region);
    Map->setExtent(region);
    reportExtent();
}

void TPictView::MapAfterLayerDraw(QObject *, qint16, qintptr)
{
    // Tied to the drawing, so the scale text also follows extents that come from synchronisation
    // or a resize.
    updmstab();
}

void TPictView::updmstab()
{
    const double width = Map->Extent().width;
    // The design resolution is passed rather than 0, so the same extent at the same map width
    // reads the same on every screen.
    const double n = ScaleText::denominator(width, ScaleText::kDesignPpi, Map->width());
    mstab->setText(ScaleText::format(n));
}

// ============================================================== paint, layout

void TPictView::paintEvent(QPaintEvent *)
{
    FormPaint();
}

void TPictView::FormPaint()
{
    Workspace *workspace = Workspace::current();
    // Extent synchronisation: while it is on, every paint adopts the extent
    // last reported to the main window.
    if (!workspace || !workspace->sync || !workspace->sync->isChecked())
        return;
    // The extent is taken over without reportExtent, so it neither enters this window's history
    // nor goes back to the Workspace.
    Map->setExtent(workspace->sharedExtent);
    Map->redraw();
}

void TPictView::resizeEvent(QResizeEvent *)
{
    FormResize();
}

bool TPictView::eventFilter(QObject *watched, QEvent *event)
{
    // Events also come while the sub-window is being destroyed: compare the
    // plain object, never a cast of it.
    if (event->type() == QEvent::WindowStateChange && watched == m_subWindowObject)
        FormResize();
    if (watched == Map) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (mapKeyPress(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::MouseMove: {
            auto *move = static_cast<QMouseEvent *>(event);
            // Nothing is shown while a button is held, so dragging is not accompanied by tooltips.
            // Moves without a button arrive only because mouse tracking is on.
            if (move->buttons() == Qt::NoButton)
                showUnderCursor(move->position());
            break;
        }
        case QEvent::Leave:
        case QEvent::Hide:
            // A point outside the map's rectangle leaves the text empty and the row at -1, which
            // removes both tooltip and highlight.
            showUnderCursor(QPointF(-1, -1));
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ============================================================== under the cursor

void TPictView::showUnderCursor(const QPointF &pixel)
{
    QString text;
    int row = -1;
    const MapLayer *figure = nullptr;
    MapLayers *layers = Map->Layers();
    // LoadFigure moves the image to the bottom, so the search from the last layer upwards finds it
    // first.
    for (int i = layers->Count() - 1; i >= 0 && !figure; --i)
        if (MapLayer *layer = layers->at(i); layer && layer->kind() == MapLayer::Kind::Image)
            figure = layer;
    // Right of a comparison's divider: the compared figure.
    const bool compared = Map->showsCompared(pixel.x());
    if (compared)
        figure = Map->comparedLayer();
    if (figure && QRectF(Map->rect()).contains(pixel)) {
        const MapPoint p = Map->pixelToMapPoint(float(pixel.x()), float(pixel.y()));
        const QRgb colour = figure->colorAt(p.x, p.y);
        // A fully transparent colour means there is no figure at this point; the text then stays
        // empty.
        if (qAlpha(colour) != 0 && compared) {
            text = QStringLiteral("Rechtswert %1 m, Hochwert %2 m\n%3")
                       .arg(qRound64(p.x))
                       .arg(qRound64(p.y))
                       .arg(Comparer->comparison().comparedClassLine(colour));
        } else if (qAlpha(colour) != 0) {
            text = QStringLiteral("Rechtswert %1 m, Hochwert %2 m")
                       .arg(qRound64(p.x))
                       .arg(qRound64(p.y));
            // The legend row of that colour, among those shown.
            const quint32 value = quint32(qRed(colour)) + 256u * quint32(qGreen(colour))
                + 65536u * quint32(qBlue(colour));
            // isHidden rather than isVisible: while another tab is in front, the labels are not
            // visible, yet their rows still belong to the legend. The first matching row wins.
            for (int i = 0; i < 12 && row < 0; ++i)
                if (!legtxt[size_t(i)]->isHidden() && Shape[size_t(i)]->colorValue() == value)
                    row = i;
            if (row >= 0)
                text += QLatin1Char('\n') + legtxt[size_t(row)]->text().trimmed();
            // The row is still -1 here when no shown row has the colour, so isHidden has to accept
            // that value.
            if (m_legendRows->isHidden(row))
                text += QStringLiteral(" (ausgeblendet)");
        }
    }
    highlightLegendRow(row);
    // Coordinates are rounded to whole metres, so small moves can give the same text, and the
    // tooltip then stays where it is.
    if (text == m_cursorText)
        return;
    m_cursorText = text;
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(Map->mapToGlobal(pixel.toPoint()) + QPoint(12, 16), text, Map);
}

// Keeps at most one row marked and remembers it in m_highlightedRow; -1 stands for none, both as
// the old row and as the new one.
void TPictView::highlightLegendRow(int row)
{
    if (row == m_highlightedRow)
        return;
    auto mark = [this](int i, bool on) {
        if (i < 0)
            return;
        QLabel *label = legtxt[size_t(i)];
        QFont font = label->font();
        font.setBold(on);
        label->setFont(font);
        // Without this the label would not paint its Window colour, and the mark would show only
        // in the bold type.
        label->setAutoFillBackground(on);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, on ? QColor(255, 240, 170) : Tab1->palette().color(QPalette::Window));
        label->setPalette(palette);
    };
    // The old row is cleared before the new one is stored, because the index is needed for it.
    mark(m_highlightedRow, false);
    m_highlightedRow = row;
    mark(row, true);
}

// The designed 180 pixels hold the designed buttons; each one added since
// lengthens the toolbar by its size.
int TPictView::toolBarLength() const
{
    // The rows of kToolRows make nine buttons and two separators: 3 + 9 * 23 + 2 * 8 = 226 pixels.
    int length = 3;
    for (QAction *action : ToolBar->actions())
        length += action->isSeparator() ? 8 : 23;
    return length;
}

// Lays the window out from its height alone: the map is a square, and title and tabs are set to
// its right. Maximised, the toolbar stands upright to the left of the map, otherwise it lies above
// it.
void TPictView::FormResize()
{
    const Qt::WindowStates state = m_subWindow ? m_subWindow->windowState() : windowState();
    // A minimised window keeps its last layout, as its height says nothing about the space the map
    // will have.
    if (state & Qt::WindowMinimized)
        return;
    const int h = height();
    if (state & Qt::WindowMaximized) {
        ToolBar->setOrientation(Qt::Vertical);
        ToolBar->setGeometry(10, ToolBar->y(), 24, toolBarLength());
        const int side = h - 6;
        Map->setGeometry(ToolBar->width() + 20, 3, side, side);
        // Depends on the map's new geometry, and the tabs in turn on the title's new position, so
        // the three are placed in this order.
        titel->move(Map->width() + Map->x() + 5, titel->y());
        TabPages->setGeometry(titel->x(), TabPages->y(), TabPages->width(), h - TabPages->y() - 3);
    } else {
        ToolBar->setOrientation(Qt::Horizontal);
        ToolBar->setGeometry(5, ToolBar->y(), toolBarLength(), 24);
        // A height of 452 gives a side of 416, so the map runs from 34 to 450 and the title starts
        // at 422.
        const int side = h - 36;
        Map->setGeometry(0, 34, side, side);
        titel->move(Map->width() + 6, titel->y());
        TabPages->setGeometry(titel->x(), TabPages->y(), TabPages->width(), h - TabPages->y() - 2);
    }
}

// ============================================================== printing

QPrinter *TPictView::printer()
{
    // The program's printer, as "Drucker einrichten..." set it up; a window
    // shown without the main window (in tests) has one of its own.
    if (Workspace *workspace = Workspace::current()) {
        if (QPrinter *shared = workspace->printer())
            return shared;
    }
    // Made on first use and kept for the window's lifetime, since the print dialog goes on using
    // the printer it was given.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    return m_printer.get();
}

void TPictView::PrintBtnClick()
{
    // Printed as the window always was on a 300 dpi printer: positions and
    // sizes of the text page are printer pixels at that resolution.
    QPrinter *target = printer();
    target->setResolution(300);
    // Made once and reused; it stays bound to the printer of the first call, so printer() is
    // expected to return the same one later.
    if (!PrintDialog1) {
        PrintDialog1 = new QPrintDialog(target, this);
        PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
        PrintDialog1->setMinMax(1, 1);
        PrintDialog1->setFromTo(1, 1);
    }
    // The printer may be shared, so the number of copies from an earlier print is reset before the
    // dialog opens.
    target->setCopyCount(1);
    if (PrintDialog1->exec() != QDialog::Accepted)
        return;
    // The dialog may have changed the resolution, and the positions below are right only at 300
    // dpi.
    target->setResolution(300);

    const QString caption = m_subWindow ? m_subWindow->windowTitle() : windowTitle();
    // The numbers are positions down the page in printer pixels; at 300 dpi, 300 is one inch.
    QList<MapPrintJob::TextLine> lines{
        {100, caption + QStringLiteral(" aus")},
        {300, BookData::citationLine()},
        {500, QStringLiteral("              Vantora")},
        {900, titel->toPlainText()},
        {1100, infotext->toPlainText()},
    };
    // A comparison names the compared figure and both legends below.
    int y = 1300;
    for (const QString &line : Comparer->comparison().printLines()) {
        lines.append({y, line});
        // Two lines of a comparison thus stand at 1300 and 1500, in the same 200 pixel steps as
        // most of the lines above.
        y += 200;
    }
    MapPrintJob::print(*target, lines, this, Map);
}

void TPictView::MapExportClick()
{
    // The sheet is put together from the window before the dialog runs, and its caption is handed
    // over separately as well.
    const MapSheet sheet = MapSheet::ofWindow(*this);
    MapSheetDialog::run(this, sheet, sheet.caption);
}

void TPictView::SheetPrintClick()
{
    // Uses the same printer() as PrintBtnClick: the main window's if there is one, otherwise this
    // window's own.
    MapSheetPrint::run(this, MapSheet::ofWindow(*this), *printer());
}
