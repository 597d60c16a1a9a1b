#pragma once

// Shared by the workbench, dialog and result-menu suites: a program directory
// with the workbench pictures (file names spelt in other letter cases than
// the program asks for), small figures whose captions name their keys, and
// the four economic tables; real clicks through the window system; menus
// answered without blocking.

#include "ClickEdit.h"
#include "DataPaths.h"
#include "ImageControl.h"
#include "TAuswDlg.h"
#include "TBenutzero.h"
#include "TMorvenland.h"
#include "TestSupport.h"
#include "TfDlg.h"
#include "TpDlg.h"
#include "TtDlg.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QWindow>
#include <QtTest>

namespace WorkbenchFixture {

// The picture files as the fixture spells them; the program asks for
// "SzenGUI2.BMP", "SzenGUIp.BMP" and "SzenGUIP.BMP" and so on.
inline const QStringList &pictureFiles()
{
    static const QStringList files = {
        QStringLiteral("szengui1.bmp"),   QStringLiteral("SZENGUI2.BMP"),  QStringLiteral("SzenGuiP.bmp"),
        QStringLiteral("szenguif.BMP"),   QStringLiteral("SzenGUIT.bmp"),  QStringLiteral("SzenGUIpx.BMP"),
        QStringLiteral("SZENGUIFX.bmp"),  QStringLiteral("szenguitx.bmp"),
    };
    return files;
}

// A picture that differs from pixel to pixel, so that scaling would show.
inline QImage patternPicture(int seed)
{
    QImage image(1024, 744, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x + seed * 40) % 256, y % 256, ((x / 256) * 60 + (y / 256) * 20 + seed) % 256));
    }
    return image;
}

inline bool writeImage(const FixtureProgramDir &dir, const QString &relative, const QImage &image, const char *format)
{
    const QString file = dir.path() + relative;
    QDir().mkpath(QFileInfo(file).absolutePath());
    return image.save(file, format);
}

inline void writePictures(const FixtureProgramDir &dir, const QStringList &except = {})
{
    int seed = 0;
    for (const QString &name : pictureFiles()) {
        ++seed;
        if (except.contains(name))
            continue;
        QVERIFY(writeImage(dir, QStringLiteral("data/szengui/") + name, patternPicture(seed), "BMP"));
    }
}

inline QString figureCaption(const QString &key)
{
    if (key == QLatin1String("532"))
        return QStringLiteral("Abb. CD.5.3.2 Standorte der Biotopflächen");
    return QStringLiteral("Abb. K") + key;
}

inline void writeFigure(const FixtureProgramDir &dir, const QString &key)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x90, 0x40));
    QVERIFY(writeImage(dir, QStringLiteral("data/tifs/abb%1.tif").arg(key), image, "TIFF"));
    QVERIFY(dir.write(QStringLiteral("data/tifs/abb%1.leg").arg(key), "1 64 144 64 Testfl\xE4" "che\r\n"));
    QByteArray text = figureCaption(key).toLatin1() + "\r\n";
    for (int line = 2; line <= 24; ++line)
        text += "Zeile " + QByteArray::number(line) + "\r\n";
    QVERIFY(dir.write(QStringLiteral("data/tifs/abb%1.txt").arg(key), text));
}

inline const QStringList &figureKeys()
{
    static const QStringList keys = {
        QStringLiteral("442"), QStringLiteral("523"), QStringLiteral("521"), QStringLiteral("525"),
        QStringLiteral("526"), QStringLiteral("009"), QStringLiteral("5211"), QStringLiteral("001"),
        QStringLiteral("531"), QStringLiteral("000"), QStringLiteral("002"), QStringLiteral("003"),
        QStringLiteral("539"), QStringLiteral("5310"), QStringLiteral("010"), QStringLiteral("5314"),
        QStringLiteral("532"),
    };
    return keys;
}

inline void writeTables(const FixtureProgramDir &dir)
{
    for (const char *name : {"gamsAusg", "gamsPerg", "gamsFerg", "gamsTerg"}) {
        QVERIFY(dir.write(QStringLiteral("data/gams/%1.rtf").arg(QLatin1String(name)),
                          QByteArray("{\\rtf1\\ansi Tabelle ") + name + "\\par}"));
    }
}

inline void writeAll(const FixtureProgramDir &dir)
{
    writePictures(dir);
    for (const QString &key : figureKeys())
        writeFigure(dir, key);
    writeTables(dir);
}

// A click delivered through the window system, so that it reaches the
// topmost shown and enabled control under the point as a user's would.
inline void clickAt(QWidget *form, const QPoint &point, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget *top = form->window();
    QTest::mouseClick(top->windowHandle(), button, Qt::NoModifier, form->mapTo(top, point));
}

inline QPoint centreOf(const QWidget *control)
{
    return control->geometry().center();
}

inline void click(ImageControl *control)
{
    clickAt(control->parentWidget(), centreOf(control));
}

// A right click; the window system turns it into a context menu request.
inline void rightClickAt(QWidget *form, const QPoint &point)
{
    clickAt(form, point, Qt::RightButton);
}

// Brings a child window to the front, as a click on its caption would.
inline void bringForward(QWidget *form)
{
    Morvenland->mdiArea()->setActiveSubWindow(TMorvenland::subWindowOf(form));
}

inline QMenu *openPopup()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

inline void closePopups()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// Chooses `item` in the popup menu that is showing, as a click on it would:
// the menu goes away, then the item runs.
inline bool choose(QMenu *menu, QAction *item)
{
    if (!menu || !menu->isVisible())
        return false;
    bool inMenu = false;
    for (QAction *action : menu->actions())
        inMenu = inMenu || action == item || (action->menu() && action->menu()->actions().contains(item));
    if (!inMenu || !item->isEnabled())
        return false;
    closePopups();
    item->trigger();
    return true;
}

inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline QStringList captions(const QList<QMdiSubWindow *> &windows)
{
    QStringList result;
    for (QMdiSubWindow *window : windows)
        result << window->windowTitle();
    return result;
}

inline QList<QMdiSubWindow *> windowsInCreationOrder()
{
    return Morvenland->mdiArea()->subWindowList(QMdiArea::CreationOrder);
}

// Captions of the child windows made after `before`, in creation order.
inline QStringList openedSince(const QList<QMdiSubWindow *> &before)
{
    QStringList result;
    for (QMdiSubWindow *window : windowsInCreationOrder()) {
        if (!before.contains(window))
            result << window->windowTitle();
    }
    return result;
}

// The name of the picture file the workbench shows.
inline QString pictureName(const TBenutzero *workbench)
{
    return QFileInfo(workbench->Image1->fileName()).fileName();
}

inline QStringList activeAreas(const TBenutzero *workbench)
{
    QStringList result;
    for (ImageControl *area : {workbench->ProjBtn, workbench->StatQuoBtn, workbench->VorgaBtn, workbench->AusfBtn,
                               workbench->ErgBtn, workbench->marker3, workbench->oeffBtn, workbench->beendbtn}) {
        if (area->isVisibleTo(const_cast<TBenutzero *>(workbench)) && area->isEnabled())
            result << area->objectName();
    }
    return result;
}

inline QStringList shownMarks(const TBenutzero *workbench)
{
    QStringList result;
    for (ImageControl *mark : {workbench->marker1, workbench->marker2, workbench->marker3, workbench->under1,
                               workbench->under2, workbench->under3, workbench->under4}) {
        if (mark->isVisibleTo(const_cast<TBenutzero *>(workbench)))
            result << mark->objectName();
    }
    return result;
}

// The main window, the four dialogs made at start-up, and a program
// directory with the fixture data; one per suite.
class Environment
{
public:
    Environment()
    {
        writeAll(dir);
        DataPaths::setProgramDir(dir.path());
        main = new TMorvenland;
        main->resize(1200, 900);
        main->show();
        if (!QTest::qWaitForWindowActive(main))
            qWarning("the main window did not become active");
        AuswDlg = new TAuswDlg(main);
        pDlg = new TpDlg(main);
        fDlg = new TfDlg(main);
        tDlg = new TtDlg(main);
    }
    ~Environment()
    {
        closePopups();
        delete main;
        DataPaths::setProgramDir(QString());
    }

    // Closes every child window and forgets the workbench.
    void reset()
    {
        closePopups();
        main->mdiArea()->closeAllSubWindows();
        flushDeletes();
        TBenutzero::calculationMilliseconds = 0;
    }

    TBenutzero *openWorkbench()
    {
        main->Szenarios1Click();
        return Benutzero;
    }

    FixtureProgramDir dir;
    TMorvenland *main = nullptr;
};

} // namespace WorkbenchFixture
