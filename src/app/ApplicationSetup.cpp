#include "ApplicationSetup.h"

#include "Emblem.h"
#include "Fonts.h"
#include "GdalSupport.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ApplicationSetup {

void configure()
{
    // The program's title. No display name: the window system would append
    // it to every window title ("Vantora — Gelvo").
    QApplication::setApplicationName(QStringLiteral("Gelvo"));
    QApplication::setWindowIcon(QIcon(Emblem::pixmap()));
    // Lets the desktop match the windows with the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.morvenland.Gelvo"));
    Fonts::installSubstitutions();
    // GDAL reads local data files only, in the formats of the data set.
    mapctl::initGdal();

    // Qt's own dialogs (printer set-up, printing) and the help window's
    // contents, index and search speak German like the rest.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const char *catalogue : {"qtbase", "qt_help"}) {
        auto *translator = new QTranslator(qApp);
        if (translator->load(german, QString::fromLatin1(catalogue), QStringLiteral("_"), folder))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace ApplicationSetup
