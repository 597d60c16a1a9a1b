/*
 * Runs the scenario workbench, a form whose face is a picture with click areas laid over it. Menus
 * and areas are built from the rows of the workbench tables, and their slots are connected by
 * name. The work goes in steps held in the form's members: openScenario enables the areas, v3Click
 * sets presetsSet, AusfBtnClick needs that and sets calculationDone, and ErgBtnClick needs that in
 * turn before it opens the result menu. scenarioType selects the pictures, the preset dialog and
 * the column of results. Dialogs run their own event loop, in which the form may be deleted, so
 * slots check for that before they go on.
 */
#include "TBenutzero.h"

#include "ChildActivation.h"
#include "DataPaths.h"
#include "Fonts.h"
#include "ImageControl.h"
#include "Messages.h"
#include "ScenarioPictures.h"
#include "SingleWindow.h"
#include "TAuswDlg.h"
#include "TErgInfo.h"
#include "Workspace.h"
#include "TNeuDlg.h"
#include "FigureComparer.h"
#include "TPictView.h"
#include "Toeffdlg.h"
#include "Toekotab.h"
#include "TfDlg.h"
#include "TpDlg.h"
#include "TtDlg.h"
#include "WorkbenchTables.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QThread>

TBenutzero *Benutzero = nullptr;
// Can be changed at run time, as runCalculation reads it for each new position. With 0 the bar
// runs without any pause.
int TBenutzero::calculationMilliseconds = 2000;

namespace {
const QSize kClientSize(792, 540);
// Times 0.001 this gives 100, the top of the progress bar's range; change the two together.
constexpr int kCalculationSteps = 100000;
}

TBenutzero *TBenutzero::create()
{
    auto *form = new TBenutzero;
    // Set before the window is shown, so that code running meanwhile already finds the new form.
    Benutzero = form;
    if (QMdiSubWindow *window = SingleWindow::showCentred(form, false)) {
        Workspace::current()->mdiArea()->setActiveSubWindow(window);
        form->m_activation->sync();
    }
    return form;
}

TBenutzero::TBenutzero()
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("Benutzero"));
    setWindowTitle(QStringLiteral("Szenario-Benutzeroberfläche"));
    setFont(Fonts::design(QStringLiteral("MS Sans Serif"), 13));
    setFixedSize(kClientSize);
    // The order is binding: buildControls looks up context menus by name, and FormCreate uses the
    // controls that buildControls has stored.
    buildMenus();
    buildControls();
    m_activation = new ChildActivation(
        this, [this]() { FormActivate(); }, [this]() { FormDeactivate(); });
    FormCreate();
}

TBenutzero::~TBenutzero()
{
    // After create() has made another form, the reference belongs to that one and must not be
    // cleared here.
    if (Benutzero == this)
        Benutzero = nullptr;
}

// ============================================================== building

void TBenutzero::buildMenus()
{
    // Holds the top-level menus first and gains each submenu as its row is met. A submenu's row
    // must therefore come before the rows of its items, or the lookup below yields null.
    QHash<QString, QMenu *> menus;
    for (int i = 0; i < kWorkbenchMenuNameCount; ++i) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(kWorkbenchMenuNames[i]));
        menus.insert(menu->objectName(), menu);
    }
    // A row counts as a submenu if some row names it as its parent; the table needs no separate
    // mark for this.
    auto isSubMenu = [](const char *name) {
        for (int i = 0; i < kWorkbenchMenuCount; ++i) {
            if (qstrcmp(kWorkbenchMenus[i].parent, name) == 0)
                return true;
        }
        return false;
    };
    QHash<QString, QActionGroup *> radioGroups;
    for (int i = 0; i < kWorkbenchMenuCount; ++i) {
        const WorkbenchMenuRow &row = kWorkbenchMenus[i];
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        // A parent, where given, wins over the menu: the item goes into the submenu and not beside
        // it.
        QMenu *menu = menus.value(QString::fromLatin1(row.parent[0] ? row.parent : row.menu));
        if (isSubMenu(row.name)) {
            QMenu *sub = menu->addMenu(caption);
            sub->setObjectName(name);
            sub->menuAction()->setEnabled(row.enabled);
            menus.insert(name, sub);
            continue;
        }
        QAction *action = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
        action->setObjectName(name);
        action->setEnabled(row.enabled);
        if (row.radio) {
            // The reference points into the hash, where a new entry starts as null, so the first
            // radio item of a parent creates the group and later ones join it.
            QActionGroup *&group = radioGroups[QString::fromLatin1(row.parent)];
            if (!group) {
                group = new QActionGroup(this);
                group->setObjectName(QString::fromLatin1(row.parent) + QStringLiteral("Group"));
                group->setExclusive(true);
            }
            action->setCheckable(true);
            group->addAction(action);
        }
        // Has to follow setCheckable, since Qt shows a check mark just on checkable actions.
        action->setChecked(row.checked);
        if (row.handler[0]) {
            // Builds by hand what the SLOT macro would produce, so v2Click becomes "1v2Click()".
            // The name is resolved at run time: a misspelt one compiles, and Qt merely prints a
            // warning and makes no connection.
            const QByteArray slot = QByteArray("1") + row.handler + "()";
            connect(action, SIGNAL(triggered()), this, slot.constData());
        }
    }

    auto menu = [this](const char *name) { return findChild<QMenu *>(QString::fromLatin1(name)); };
    // The search goes through submenus as well, so names must be unique among the actions. A name
    // without a row leaves its member null.
    auto item = [this](const char *name) { return findChild<QAction *>(QString::fromLatin1(name)); };
    ProjMenu = menu("ProjMenu");
    Neu1 = item("Neu1");
    N1 = item("N1");
    oeffnen1 = item("oeffnen1");
    N2 = item("N2");
    Speichern1 = item("Speichern1");
    Speichernals1 = item("Speichernals1");
    N3 = item("N3");
    Schlieen1 = item("Schlieen1");
    AllesSchlieen1 = item("AllesSchlieen1");
    N4 = item("N4");
    Exportieren1 = item("Exportieren1");
    Drucken1 = item("Drucken1");
    Druckereinrichten1 = item("Druckereinrichten1");
    N5 = item("N5");
    Exit1 = item("Exit1");
    VorgaMenu = menu("VorgaMenu");
    v1 = menu("v1");
    v1Group = radioGroups.value(QStringLiteral("v1"));
    v1a = item("v1a");
    v1b = item("v1b");
    v1c = item("v1c");
    v2 = item("v2");
    MenuItem3 = item("MenuItem3");
    v3 = item("v3");
    StatQuoMenu = menu("StatQuoMenu");
    sq1 = item("sq1");
    sq2 = item("sq2");
    sq3 = item("sq3");
    sq4 = item("sq4");
    sq5 = item("sq5");
    sq6 = item("sq6");
    ErgMenu = menu("ErgMenu");
    erg1 = item("erg1");
    erg2 = item("erg2");
    erg3 = item("erg3");
    erg4 = item("erg4");
    erg5 = item("erg5");
    erg7 = item("erg7");
}

void TBenutzero::buildControls()
{
    for (int i = 0; i < kWorkbenchControlCount; ++i) {
        const WorkbenchControlRow &row = kWorkbenchControls[i];
        // Qt puts a new child above its earlier siblings, so the row order is also the stacking
        // order.
        auto *control = new ImageControl(this);
        control->setObjectName(QString::fromLatin1(row.name));
        control->setGeometry(row.left, row.top, row.width, row.height);
        switch (row.picture) {
        case ControlPicture::Background:
            control->setPicture(ScenarioPictures::startPicture());
            // Tells Qt that the control paints all its pixels, which spares erasing the ground
            // beneath it first.
            control->setAttribute(Qt::WA_OpaquePaintEvent);
            break;
        case ControlPicture::Marker:
            control->setPicture(ScenarioPictures::markerPicture());
            break;
        case ControlPicture::Underline:
            control->setPicture(ScenarioPictures::underlinePicture());
            break;
        case ControlPicture::None:
            break;
        }
        control->setStretch(row.stretch);
        control->setEnabled(row.enabled);
        // Hidden explicitly, because Qt would otherwise show the child together with the form.
        control->setHidden(!row.shown);
        // A row with a click slot also gets its title as tool tip and accessible name, because the
        // words themselves exist just as painted pixels. Rows without one are left out of the
        // keyboard order.
        if (row.leftClick[0]) {
            const QByteArray slot = QByteArray("1") + row.leftClick + "()";
            connect(control, SIGNAL(clicked()), this, slot.constData());
            const QString title = QString::fromUtf8(row.title);
            control->setToolTip(title);
            control->setAccessibleName(title);
        } else {
            control->setFocusPolicy(Qt::NoFocus);
        }
        // Finds the menu by its object name, which buildMenus has set by now.
        if (row.contextMenu[0])
            control->setContextMenu(findChild<QMenu *>(QString::fromLatin1(row.contextMenu)));
    }

    auto control = [this](const char *name) {
        return findChild<ImageControl *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    };
    Image1 = control("Image1");
    ProjBtn = control("ProjBtn");
    StatQuoBtn = control("StatQuoBtn");
    VorgaBtn = control("VorgaBtn");
    AusfBtn = control("AusfBtn");
    ErgBtn = control("ErgBtn");
    marker3 = control("marker3");
    oeffBtn = control("oeffBtn");
    beendbtn = control("beendbtn");
    marker1 = control("marker1");
    marker2 = control("marker2");
    under3 = control("under3");
    under1 = control("under1");
    under4 = control("under4");
    under2 = control("under2");

    // Keyboard order follows the painted titles and buttons, left to right.
    const QList<QWidget *> order = {ProjBtn, StatQuoBtn, VorgaBtn, AusfBtn, ErgBtn, marker3, oeffBtn, beendbtn};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(280, 278, 257, 28);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setAccessibleName(QStringLiteral("Szenario-Berechnung"));
    ProgressBar1->hide();
    ProgressBar1->raise();
}

void TBenutzero::FormCreate()
{
    // State before any scenario: the marker that leads to New is visible and the status quo menu
    // can be used. openScenario enables the other areas.
    marker3->show();
    StatQuoBtn->setEnabled(true);
}

// ============================================================== pictures

bool TBenutzero::loadPicture(const char *name)
{
    programDir = DataPaths::programDir();
    const QString path = DataPaths::resolve(programDir, QString::fromLatin1(kSzenGuiFolder) + QString::fromLatin1(name));
    QPixmap picture;
    // Loads into a local pixmap, so Image1 is not touched unless the whole load succeeds. The file
    // check also turns away directories.
    if (!QFileInfo(path).isFile() || !picture.load(path)) {
        // Activation and deactivation load pictures all the time: each file
        // is reported once per window, and the last good picture stays.
        // Names below the program's directory match in any letter case.
        const QString reported = path.toCaseFolded();
        // The folded path is the key, so spellings that differ in letter case count as one file.
        if (!m_reportedPictures.contains(reported)) {
            m_reportedPictures.insert(reported);
            Messages::error(QStringLiteral("Das Bild „%1“ kann nicht geöffnet werden.").arg(QDir::toNativeSeparators(path)));
        }
        return false;
    }
    Image1->setPicture(picture, path);
    return true;
}

void TBenutzero::FormActivate()
{
    // Without the active picture the window is not raised either.
    if (!loadPicture(scenarioPictures(scenarioType).active))
        return;
    if (QMdiSubWindow *window = Workspace::subWindowOf(this))
        window->raise();
}

void TBenutzero::FormDeactivate()
{
    // The result can be ignored, because a failed load reports itself and leaves the picture in
    // place.
    loadPicture(scenarioPictures(scenarioType).inactive);
}

// ============================================================== menus

QPoint TBenutzero::menuPosition(const ImageControl *area) const
{
    // Gives the lower left corner of the area on the screen, so the menu drops down below it. An
    // area at (0, 13) with height 28 opens its menu at (0, 41) of the form.
    return mapToGlobal(QPoint(area->x(), area->y() + area->height()));
}

void TBenutzero::ProjBtnClick()
{
    // popup returns at once; the chosen item arrives later through its own slot.
    ProjMenu->popup(menuPosition(ProjBtn));
}

void TBenutzero::StatusQuoBtnClick()
{
    StatQuoMenu->popup(menuPosition(StatQuoBtn));
}

void TBenutzero::VorgaBtnClick()
{
    VorgaMenu->popup(menuPosition(VorgaBtn));
}

// ============================================================== New and Open

// Shows a fresh dialog modally and frees it afterwards. While it shows, the
// program-wide reference names it; then the reference names again what it
// named before.
template<class Dialog>
bool TBenutzero::runDialog(Dialog *&reference)
{
    Workspace *workspace = Workspace::current();
    // Becomes null by itself if the earlier dialog is deleted while the new one shows, so no dead
    // pointer is put back.
    QPointer<Dialog> previous(reference);
    // The host widget owns the dialog and may be destroyed during exec. The pointer is then null
    // and the delete below does nothing.
    QPointer<Dialog> dialog(new Dialog(workspace ? workspace->hostWidget() : nullptr));
    reference = dialog;
    const bool confirmed = dialog->exec() == QDialog::Accepted;
    // If other code has set the reference meanwhile, its value stays.
    if (reference == dialog)
        reference = previous;
    delete dialog;
    return confirmed;
}

// Common path of New and Open. The result tells whether the final picture could be loaded, after a
// cancelled dialog too; it is false if the form was deleted meanwhile.
bool TBenutzero::openScenario(bool open)
{
    programDir = DataPaths::programDir();
    // The form can be closed while the dialog's event loop runs, so no member may be used before
    // this pointer has been checked.
    QPointer<TBenutzero> self(this);
    const bool confirmed = open ? runDialog(oeffdlg) : runDialog(NeuDlg);
    if (!self)
        return false;
    // A cancelled dialog leaves the scenario as it was, and so its picture.
    if (!confirmed)
        return loadPicture(scenarioPictures(scenarioType).active);
    // scenarioType is read after the dialog has closed, so a type changed there already selects
    // the picture. If that picture fails to load, the areas below stay as they were.
    if (!loadPicture(scenarioPictures(scenarioType).confirmed))
        return false;
    StatQuoBtn->setEnabled(true);
    VorgaBtn->setEnabled(true);
    ProjBtn->setEnabled(true);
    ErgBtn->setEnabled(true);
    AusfBtn->setEnabled(true);
    marker1->show();
    // After New the marker is left alone here; marker3Click hides it when the step began there.
    if (open)
        marker3->hide();
    return true;
}

bool TBenutzero::NeubtnClick()
{
    return openScenario(false);
}

void TBenutzero::oeffBtnClick()
{
    openScenario(true);
}

void TBenutzero::Neu1Click()
{
    NeubtnClick();
}

void TBenutzero::oeffnen1Click()
{
    oeffBtnClick();
}

void TBenutzero::marker3Click()
{
    QPointer<TBenutzero> self(this);
    // The call must come first, as it is the one during which the form may vanish.
    if (!NeubtnClick() || !self)
        return;
    marker3->hide();
    under1->show();
    under3->show();
    under4->show();
}

// ============================================================== presets

void TBenutzero::v1aClick()
{
    // The three variants are coded in two flags: v1a sets best, v1b worst and v1c both. Checking
    // the item here keeps the menu right when the slot is called directly, and the exclusive group
    // unchecks the other two.
    variantBest = true;
    variantWorst = false;
    v1a->setChecked(true);
}

void TBenutzero::v1bClick()
{
    variantBest = false;
    variantWorst = true;
    v1b->setChecked(true);
}

void TBenutzero::v1cClick()
{
    variantBest = true;
    variantWorst = true;
    v1c->setChecked(true);
}

void TBenutzero::v2Click()
{
    // The return value is not needed, since OKClick in the dialog writes the choice into this
    // form.
    if (AuswDlg)
        AuswDlg->exec();
}

void TBenutzero::v3Click()
{
    QDialog *dialog = nullptr;
    // Any other type returns before the markers or presetsSet are touched.
    switch (scenarioType) {
    case 'P': dialog = pDlg; break;
    case 'F': dialog = fDlg; break;
    case 'T': dialog = tDlg; break;
    default: return;
    }
    QPointer<TBenutzero> self(this);
    // A dialog that does not exist counts as cancelled.
    const bool confirmed = dialog && dialog->exec() == QDialog::Accepted;
    if (!self)
        return;
    if (confirmed)
        presetsSet = true;
    // Tests the stored flag and not this dialog's result. Once presets were confirmed, the markers
    // move on even after a cancel, for example when openScenario has shown marker1 again.
    if (presetsSet) {
        marker1->hide();
        marker2->show();
    }
}

// ============================================================== calculation

void TBenutzero::AusfBtnClick()
{
    if (!presetsSet) {
        Messages::information(QStringLiteral("Parameter noch nicht gesetzt!"));
        return;
    }
    runCalculation();
    // Must be set before ErgBtnClick, which would otherwise answer with its message instead of the
    // menu.
    calculationDone = true;
    marker2->hide();
    under2->show();
    ErgBtnClick();
}

// Nothing is computed: the progress bar steps through 100000 positions on the
// user-interface thread without handling any event, so the whole program
// waits for it. The steps are paced so that the bar runs visibly for
// calculationMilliseconds; each new position is painted at once.
void TBenutzero::runCalculation()
{
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    ProgressBar1->raise();
    ProgressBar1->repaint();
    QElapsedTimer clock;
    clock.start();
    int painted = 0;
    for (int i = 1; i <= kCalculationSteps; ++i) {
        // Cutting off the fraction gives a new position every 1000 steps: steps 1000 to 1999 are
        // position 1, step 100000 is position 100.
        const int position = static_cast<int>(i * 0.001);
        ProgressBar1->setValue(position);
        if (position == painted)
            continue;
        painted = position;
        // No events are handled in this loop, so a mere update request would not be painted until
        // the end.
        ProgressBar1->repaint();
        // The time is counted from the start and not per step, so slow painting is made up for
        // instead of added. With 2000 ms, position 50 is due at 1000 ms; if 980 have passed, the
        // loop sleeps 20. The 64-bit product cannot overflow here.
        const qint64 due = qint64(calculationMilliseconds) * position / ProgressBar1->maximum();
        const qint64 wait = due - clock.elapsed();
        if (wait > 0)
            QThread::msleep(static_cast<unsigned long>(wait));
    }
    ProgressBar1->hide();
}

// ============================================================== results

void TBenutzero::ErgBtnClick()
{
    const QPoint where = menuPosition(ErgBtn);
    if (!calculationDone) {
        Messages::information(QStringLiteral("...zuerst Szenario-Berechnung ausführen!"));
        return;
    }
    // The column indexes byType, so a type without one has to stop here.
    const int column = scenarioColumn(scenarioType);
    if (column < 0)
        return;
    // Each item shows whether the current type offers it, whatever an earlier
    // run of another type left; the info window says why some are greyed out.
    bool someNotOffered = false;
    for (int i = 0; i < kResultCellCount; ++i) {
        const bool offered = kResultCells[i].byType[column].offered;
        // The found action is used unchecked, so each item named in kResultCells needs a row in
        // the menu table.
        findChild<QAction *>(QString::fromLatin1(kResultCells[i].item))->setEnabled(offered);
        someNotOffered = someNotOffered || !offered;
    }
    // Kept in ErgInfo so that openResultTable can close the window again.
    if (someNotOffered)
        ErgInfo = TErgInfo::create();
    ErgMenu->popup(where);
}

void TBenutzero::loadsq()
{
    // sender() is valid just while a signal is being delivered. Called in any other way it yields
    // null, and the overload then opens nothing.
    loadsq(qobject_cast<QAction *>(sender()));
}

void TBenutzero::loaderg()
{
    loaderg(qobject_cast<QAction *>(sender()));
}

void TBenutzero::loadsq(QAction *item)
{
    for (int i = 0; i < kStatusQuoCellCount; ++i) {
        if (item && item->objectName() == QLatin1String(kStatusQuoCells[i].item)) {
            openTarget(kStatusQuoCells[i].target, false);
            return;
        }
    }
}

void TBenutzero::loaderg(QAction *item)
{
    // The same item can lead to another target for each scenario type, hence the column.
    const int column = scenarioColumn(scenarioType);
    if (column < 0)
        return;
    for (int i = 0; i < kResultCellCount; ++i) {
        if (item && item->objectName() == QLatin1String(kResultCells[i].item)) {
            const ScenarioTarget &target = kResultCells[i].byType[column];
            // Such a target may name two maps, and each is paired with its own status quo map by
            // the index 0 or 1.
            if (target.kind == ScenarioTarget::Figure && target.offered) {
                // A result map offers the comparison with its status quo.
                openResultFigure(target.first, statusQuoFigureFor(kResultCells[i].item, 0));
                if (target.second[0])
                    openResultFigure(target.second, statusQuoFigureFor(kResultCells[i].item, 1));
                return;
            }
            // The flag sends tables through openResultTable, which also updates the info window
            // and the menu items.
            openTarget(target, true);
            return;
        }
    }
}

void TBenutzero::openTarget(const ScenarioTarget &target, bool resultTable)
{
    switch (target.kind) {
    case ScenarioTarget::Figure:
        openFigure(QString::fromLatin1(target.first));
        // An empty second key means that the item has a single map.
        if (target.second[0])
            openFigure(QString::fromLatin1(target.second));
        break;
    case ScenarioTarget::Table:
        if (resultTable)
            openResultTable(QString::fromLatin1(target.first));
        else
            openTable(QString::fromLatin1(target.first));
        break;
    case ScenarioTarget::Nothing:
        break;
    }
}

void TBenutzero::openFigure(const QString &key)
{
    TPictView::open(this, key);
}

void TBenutzero::openResultFigure(const char *key, const char *statusQuoKey)
{
    // The view is used without a check, so open must return one for the key.
    TPictView *view = TPictView::open(this, QString::fromLatin1(key));
    view->Comparer->offerStatusQuo(QString::fromLatin1(statusQuoKey), this);
}

void TBenutzero::openTable(const QString &name)
{
    auto *table = new Toekotab(this);
    table->loadTable(name);
}

void TBenutzero::openResultTable(const QString &name)
{
    // For type T the info window stays open beside the table.
    if (scenarioType != 'T' && ErgInfo)
        ErgInfo->closeWindow();
    // Holds until the menu is next opened through ErgBtnClick, which sets the items listed in
    // kResultCells afresh.
    erg3->setEnabled(true);
    erg4->setEnabled(true);
    erg5->setEnabled(true);
    erg7->setEnabled(true);
    openTable(name);
}

// ============================================================== ending

void TBenutzero::release()
{
    // Inside the workspace the subwindow owns the form, so deleting it removes both; a form
    // without one is deleted itself. Deletion is deferred because the request comes from a control
    // or action of this form, whose signal is still being handled.
    QWidget *window = Workspace::subWindowOf(this);
    (window ? window : this)->deleteLater();
}

void TBenutzero::beendbtnClick()
{
    release();
}

void TBenutzero::Exit1Click()
{
    release();
}
