#include "Tx_View.h"

#include "ChildFrame.h"
#include "ExtentFile.h"
#include "Fonts.h"
#include "MapErrors.h"
#include "MapFactory.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "MapChildWindow.h"
#include "OverlayLayers.h"
#include "Messages.h"
#include "OverlayTable.h"
#include "TMap.h"
#include "Workspace.h"
#include "TPictView.h"
#include "MapPoint.h"
#include "WorkingDir.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>

QPointer<Tx_View> x_View;

namespace {

constexpr int kBaseLayers = 5;

} // namespace

Tx_View::Tx_View()
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("x_View"));
    setWindowTitle(QStringLiteral("Übersicht"));
    setFont(Fonts::design(QStringLiteral("MS Sans Serif"), 11));
    resize(sizeHint());

    Map1 = MapFactory::createControl(QString::fromLatin1(MapFactory::MapClassId), this);
    Map1->setObjectName(QStringLiteral("Map1"));
    Map1->setGeometry(0, 0, 280, 280);
    connect(Map1, &TMap::loadError, this, &MapErrors::report);
    // A handle for the active figure window's section.
    Map1->installEventFilter(this);
    Map1->setCursor(Qt::PointingHandCursor);
    Map1->setToolTip(QStringLiteral("Klicken oder das Rechteck ziehen: Ausschnitt des aktiven Kartenfensters "
                                    "verschieben"));

    StaticText1 = new QLabel(QStringLiteral("Ausschnitt:"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->move(16, 284);
    StaticText1->adjustSize();

    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setGeometry(72, 284, 121, 14);
    MaskEdit1->setFrame(false);
    MaskEdit1->setReadOnly(true);
    MaskEdit1->setFocusPolicy(Qt::NoFocus);
    MaskEdit1->setAccessibleName(QStringLiteral("Ausschnitt"));
    {
        QPalette palette = MaskEdit1->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        MaskEdit1->setPalette(palette);
    }
    // Opaque, so that a new text repaints the edit alone and not the window,
    // whose paint writes the extent file.
    MaskEdit1->setAutoFillBackground(true);

    m_subWindow = MapChildWindow::attach(this, nullptr, [this]() { FormActivate(); });
    if (m_subWindow) {
        // A tool window: a low title and a close box.
        ChildFrame::useToolFrame(m_subWindow);
        m_subWindow->adjustSize();
    }
    FormCreate();
    if (m_subWindow)
        m_subWindow->show();
    else
        show();
}

Tx_View::~Tx_View() = default;

QSize Tx_View::sizeHint() const
{
    return QSize(280, 301);
}

void Tx_View::FormCreate()
{
    if (m_subWindow)
        m_subWindow->move(5, 5);
    for (int i = 0; i < kOverviewLayerCount; ++i)
        OverlayLayers::add(Map1, kOverviewLayers[i]);
    // The overview shows the region of its base layers for good. Left to
    // itself the map would follow the union of all its layers, and an extent
    // rectangle far off the region (the first shared extent is the hidden
    // map's, near the origin) would shrink the region to a dot.
    const MapRectangle region = Map1->fullExtent();
    if (!region.isEmpty())
        Map1->setExtent(region);
}

void Tx_View::FormActivate()
{
    if (m_subWindow)
        m_subWindow->raise();
}

void Tx_View::paintEvent(QPaintEvent *)
{
    FormPaint();
}

void Tx_View::FormPaint()
{
    xDraw();
}

bool Tx_View::writeExtentFile(const MapRectangle &extent, QString *error) const
{
    const QString dir = WorkingDir::path();
    if (dir.isEmpty()) {
        *error = QStringLiteral("Das Arbeitsverzeichnis fehlt; das Ausschnittsrechteck der Übersicht "
                                "kann nicht geschrieben werden.");
        return false;
    }
    const QByteArray bytes = ExtentFile::fromTemplate(dir + QStringLiteral("mapextnt.shp"), extent, error);
    if (bytes.isEmpty())
        return false;
    if (!WorkingDir::replaceFile(QStringLiteral("x.shp"), bytes)) {
        *error = QStringLiteral("Das Ausschnittsrechteck „%1“ kann nicht geschrieben werden.")
                     .arg(QDir::toNativeSeparators(dir + QStringLiteral("x.shp")));
        return false;
    }
    return true;
}

void Tx_View::reportFailure(const QString &error)
{
    // Once until a paint succeeds again, and after the paint: a message box
    // must not open inside a paint.
    if (m_failing)
        return;
    m_failing = true;
    QTimer::singleShot(0, this, [error]() { Messages::error(error); });
}

void Tx_View::xDraw()
{
    Workspace *workspace = Workspace::current();
    if (m_closed || !workspace)
        return;
    const MapRectangle e = workspace->sharedExtent;
    MapLayers *layers = Map1->Layers();
    if (layers->Count() > kBaseLayers)
        layers->Remove(0);

    QString error;
    if (!writeExtentFile(e, &error)) {
        reportFailure(error);
        return;
    }
    m_failing = false;

    MapLayer *extentLayer = MapFactory::createLayer(QString::fromLatin1(MapFactory::ShapeLayerProgId));
    extentLayer->setFile(WorkingDir::path() + QStringLiteral("x"));
    layers->add(extentLayer);
    extentLayer->setVisible(true);
    extentLayer->symbol().color = 0x0000FF; // red
    extentLayer->symbol().size = 2;

    const QString s = QStringLiteral("%1").arg(e.width * 0.001, 2, 'f', 2);
    const QString text = s + QStringLiteral(" km * ") + s + QStringLiteral(" km");
    if (MaskEdit1->text() != text)
        MaskEdit1->setText(text);
}

namespace {

// The figure window shown most recently active, or nullptr.
TPictView *activeFigureWindow()
{
    Workspace *workspace = Workspace::current();
    if (!workspace)
        return nullptr;
    for (QMdiSubWindow *child : workspace->childWindows())
        if (auto *view = qobject_cast<TPictView *>(child->widget()))
            return view;
    return nullptr;
}

} // namespace

bool Tx_View::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Map1 || m_closed)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        Workspace *workspace = Workspace::current();
        if (press->button() != Qt::LeftButton || !workspace)
            break;
        // Pressed on the section's rectangle, it is taken where it was
        // grabbed (a click without moving centres it there); elsewhere the
        // section is centred there at once.
        const MapRectangle e = workspace->sharedExtent;
        const MapPoint p = Map1->pixelToMapPoint(float(press->position().x()), float(press->position().y()));
        const bool onRectangle = p.x >= e.left && p.x <= e.right() && p.y <= e.top && p.y >= e.bottom();
        m_grabX = onRectangle ? e.left + e.width / 2.0 - p.x : 0.0;
        m_grabY = onRectangle ? e.top - e.height / 2.0 - p.y : 0.0;
        endSteering(); // a drag whose release never came
        m_steering = true;
        m_clickOnRectangle = onRectangle;
        // The whole drag is one step back in the window's history.
        m_steered = activeFigureWindow();
        if (m_steered)
            m_steered->beginGesture();
        if (!onRectangle)
            steer(press->position());
        return true;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        if (m_steering && (move->buttons() & Qt::LeftButton)) {
            m_clickOnRectangle = false;
            steer(move->position());
        }
        return m_steering;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_steering) {
            m_steering = false;
            if (m_clickOnRectangle) {
                m_grabX = m_grabY = 0.0;
                steer(static_cast<QMouseEvent *>(event)->position());
            }
            endSteering();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Tx_View::endSteering()
{
    m_steering = false;
    if (m_steered)
        m_steered->endGesture();
    m_steered = nullptr;
}

void Tx_View::steer(const QPointF &pixel)
{
    TPictView *view = m_steered;
    if (!view)
        return;
    const MapPoint p = Map1->pixelToMapPoint(float(pixel.x()), float(pixel.y()));
    // Reports like a tool of the figure window: the overview repaints
    // through the report, and with synchronisation every map window follows.
    view->showCentredOn(p.x + m_grabX, p.y + m_grabY);
}

void Tx_View::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void Tx_View::FormClose()
{
    Workspace *workspace = Workspace::current();
    if (m_closed)
        return;
    m_closed = true;
    endSteering();
    if (workspace && workspace->oView)
        workspace->oView->setChecked(false);
    MapLayers *layers = Map1->Layers();
    const int count = layers->Count();
    for (int i = 0; i < count; ++i)
        layers->Remove(0);
}
