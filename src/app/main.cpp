#include "ApplicationSetup.h"
#include "TGUI_open.h"
#include "TInfo.h"
#include "TAuswDlg.h"
#include "TMorvenland.h"
#include "TNeuDlg.h"
#include "Toeffdlg.h"
#include "TfDlg.h"
#include "TpDlg.h"
#include "TtDlg.h"
#include "Tx_View.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    // 1. The application and its title.
    QApplication app(argc, argv);
    ApplicationSetup::configure();

    // 2. The main window. Its creation sets up the working directory and
    //    stages the base layers; then it shows itself, maximised. The program
    //    ends when it has closed.
    auto *mainWindow = new TMorvenland;
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(mainWindow, &QObject::destroyed, &app, &QCoreApplication::quit);
    TerminationSignals::closeOnSignal(mainWindow);
    // Where no window manager maximises the window (a bare X server), it
    // still covers the screen's free area.
    if (QScreen *screen = mainWindow->screen())
        mainWindow->setGeometry(screen->availableGeometry());
    mainWindow->showMaximized();

    // 3. The windows made once, owned by the application, in this order:
    //    the new and open scenario dialogs NeuDlg, oeffdlg;
    //    the preset dialogs AuswDlg, pDlg, fDlg, tDlg (they keep what the
    //    reader entered until the end and go with the main window);
    NeuDlg = new TNeuDlg(mainWindow);
    oeffdlg = new Toeffdlg(mainWindow);
    AuswDlg = new TAuswDlg(mainWindow);
    pDlg = new TpDlg(mainWindow);
    fDlg = new TfDlg(mainWindow);
    tDlg = new TtDlg(mainWindow);
    //    the overview window x_View (a child window that reads its layers
    //    from the working directory, so it comes after the main window);
    x_View = new Tx_View;

    //    the about box Info;
    Info = new TInfo;

    //    the start chooser GUI_open (it frees itself when it closes).
    GUI_open = new TGUI_open;

    // 4. The start chooser, modally. Its end button closes the main window;
    //    then there is no event loop to run.
    GUI_open->exec();
    if (!Morvenland || !Morvenland->isVisible()) {
        delete Info;
        Info = nullptr;
        return 0;
    }

    // 5. The event loop, until the main window has closed.
    const int result = app.exec();
    delete Info;
    Info = nullptr;
    return result;
}
