#pragma once

#include "MapRectangle.h"
#include "ViewHistory.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class FigureLoader;
class LegendRows;
class FigureComparer;
class MapLayer;
class MeasureTool;
class OverlayCheckBox;
class PlaceSearch;
class QAction;
class QActionGroup;
class QFrame;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPrintDialog;
class QPrinter;
class QTabWidget;
class QTextEdit;
class QToolBar;
class Swatch;
class TMap;

// A figure map window: one figure of the book as a map (the figure's image
// under the orientation overlays) with its colour legend, title and
// information texts, a toolbar of navigation tools and the scale text.
//
// Every figure is opened in a window of its own (open()); the window is an
// MDI child of the main window, freed when closed and destroyed with its
// owner. It keeps no state of its own beyond its components and the map's
// layers.
class TPictView : public QWidget
{
    Q_OBJECT

public:
    // Creates the window owned by `owner` (destroyed with it; may be null),
    // shows it at once as a child of the main window and runs FormCreate.
    explicit TPictView(QObject *owner = nullptr);
    ~TPictView() override;

    // Opens a figure: creates a figure map window owned by `owner` (destroyed
    // with it), shows it at once at the next cascade position and loads the
    // figure `key` into it. Missing files are reported inside; the window stays
    // open in any case.
    static TPictView *open(QObject *owner, const QString &key);

    // Loads the figure's image, legend and text files (called once per window).
    void LoadFigure(const QString &key);
    // The key LoadFigure was given, empty before.
    QString figureKey() const { return m_key; }

    // The sub-window that holds this form, or nullptr when shown on its own.
    QMdiSubWindow *subWindow() const;

    // The designed client area, 633 by 452 pixels.
    QSize sizeHint() const override;

    // Centres the map on the map point (x, y), keeping the scale, and
    // reports the new section like a tool does (the overview steers this).
    void showCentredOn(double x, double y);
    // A gesture that moves the map continuously (the overview's drag): the
    // sections shown between begin and end are one step of Back/Forward.
    void beginGesture();
    void endGesture();

    // The text shown for the map point under the cursor (position and
    // legend class), empty outside the figure; the legend row it names is
    // highlighted, -1 for none.
    QString cursorText() const { return m_cursorText; }
    int highlightedLegendRow() const { return m_highlightedRow; }

    // The legend rows' statistics, lighting up and hiding of classes.
    LegendRows *legendRows() const { return m_legendRows; }

    // --- components ----------------------------------------------------------
    QToolBar *ToolBar = nullptr;
    QAction *PrintBtn = nullptr;
    QAction *ToolButton5 = nullptr;
    QAction *ZoomInBtn = nullptr;
    QAction *ZoomOutBtn = nullptr;
    QAction *PanBtn = nullptr;
    QAction *MeasureBtn = nullptr; // measuring tool (M)
    QAction *fExt = nullptr;
    QAction *FindBtn = nullptr;    // "Ort suchen" (Ctrl+F)
    QAction *ToolButton6 = nullptr;
    QAction *putBtn = nullptr;
    QAction *getBtn = nullptr;
    QAction *MapExport = nullptr; // "Karte exportieren..." (map's context menu, Ctrl+E)
    QActionGroup *ToolGroup = nullptr; // ZoomInBtn, ZoomOutBtn, PanBtn, MeasureBtn
    PlaceSearch *FindBox = nullptr;    // the search field over the map
    MeasureTool *Measure = nullptr;    // what MeasureBtn does on the map
    FigureComparer *Comparer = nullptr; // "Vergleichen mit...", "Vergleich beenden"
    QAction *SheetPrint = nullptr; // "Kartenblatt drucken..." (map's context menu, Ctrl+Shift+P)

    TMap *Map = nullptr;
    QTextEdit *titel = nullptr;
    QTabWidget *TabPages = nullptr;
    QWidget *Tab1 = nullptr; // "Legende"
    QWidget *Tab2 = nullptr; // "Orientierung"
    QWidget *Tab3 = nullptr; // "Info"

    std::array<Swatch *, 12> Shape{};   // Shape1 .. Shape12
    std::array<QLabel *, 12> legtxt{};  // legtxt1 .. legtxt12
    QLabel *mstab = nullptr;
    QLabel *RasterText = nullptr;       // "Rastergröße: 50m*50m"
    QWidget *NorthArrow = nullptr;

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    OverlayCheckBox *cbGren = nullptr;
    OverlayCheckBox *cbOrte = nullptr;
    OverlayCheckBox *cbStra = nullptr;
    OverlayCheckBox *cbFlue = nullptr;
    OverlayCheckBox *cbSifl = nullptr;
    OverlayCheckBox *cbWald = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPlainTextEdit *Memo3 = nullptr;

    QPlainTextEdit *infotext = nullptr;
    QTextEdit *memo1 = nullptr;

    // The print dialog, made when first needed; the printer it prints on:
    // the program's one printer, as "Drucker einrichten..." set it up.
    QPrintDialog *PrintDialog1 = nullptr;
    QPrinter *printer();

public slots:
    // --- overlays ------------------------------------------------------------
    void DrawWald();
    void DrawSifl();
    void DrawGren();
    void DrawFlue();
    void DrawStra();
    void DrawOrte();
    void cbGrenMouseUp();
    void cbOrteMouseUp();
    void cbStraMouseUp();
    void cbFlueMouseUp();
    void cbSiflMouseUp();
    void cbWaldMouseUp();
    void putBtnClick();
    void getBtnClick();

    // --- navigation tools and scale -------------------------------------------
    void MapMouseDown(int button, int shift, int x, int y);
    void MapMouseUp(int button, int shift, int x, int y);
    void fExtClick();
    void MapBeforeLayerDraw(QObject *sender, qint16 index, qintptr hdc);
    void MapAfterLayerDraw(QObject *sender, qint16 index, qintptr hdc);
    void updmstab();

    // --- window ----------------------------------------------------------------
    void FormActivate();
    void FormResize();
    void PrintBtnClick();
    void MapExportClick();
    void SheetPrintClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void buildToolBar();
    void buildLegendPage();
    void buildOverlayPage();
    void buildInfoPage();
    void FormCreate();
    void FormPaint();
    void FormClose();
    void setUpOverlays();
    void giveUpPlace();
    void applySwitch(OverlayCheckBox *box, const char *layerName);
    void reportLoadError(const QString &germanMessage);
    OverlayCheckBox *switchByName(const char *name) const;
    MapRectangle regionExtent() const;
    void reportExtent();
    int toolBarLength() const;
    // Draws the map and reports its extent after a change made here.
    void showAndReport();
    bool mapKeyPress(QKeyEvent *event);
    void stepHistory(int step);
    void showUnderCursor(const QPointF &pixel);
    void highlightLegendRow(int row);

    QPointer<QMdiSubWindow> m_subWindow;
    QObject *m_subWindowObject = nullptr; // the same, for comparing only
    std::unique_ptr<QPrinter> m_printer;
    bool m_placeTaken = false; // FormCreate took a cascade place not yet given back

    // The sections this window has shown, for Back and Forward.
    ViewHistory m_history;
    bool m_steppingHistory = false;

    QString m_cursorText;
    int m_highlightedRow = -1;

    FigureLoader *m_loader = nullptr; // reading the figure's files, while it does
    LegendRows *m_legendRows = nullptr;
    QString m_key;
};
