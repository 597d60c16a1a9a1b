/*
 * Starts the Qt application with one maximized main window, which frees itself when closed, and
 * runs the event loop.
 */
#include "TMorvenland.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gelvo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Gelvo"));

    auto *mainWindow = new TMorvenland;
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow->showMaximized();

    return app.exec();
}
