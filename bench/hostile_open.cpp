// Opens one data file as the program opens it, for measuring what a hostile
// file costs with /usr/bin/time (one file per run):
//
//   hostile_open table <file.rtf>          an economic table window showing it
//   hostile_open figure <image> [legend] [text]
//                                          a figure map window with these files
//                                          ("-" keeps the standard figure's file)
//   hostile_open shapefile <file.shp>      the shapefile read and drawn in a map
//
// Prints what the window shows in the end (messages, or how much text).

#include "MapFixture.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "TMap.h"
#include "TMorvenland.h"
#include "TPictView.h"
#include "TestSupport.h"
#include "Toekotab.h"

#include "DataPaths.h"
#include "MapFactory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the event loop until `done` holds (the loading of a window finishes
// on its own; a hostile file that makes it never finish is what this
// measures).
template <typename Done>
void settle(Done done)
{
    for (int i = 0; i < 1000000 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

int table(const QString &file)
{
    FixtureProgramDir program;
    program.write(QStringLiteral("data/gams/oekotab1.rtf"), readAll(file));
    DataPaths::setProgramDir(program.path());
    MessageRecorder messages;
    auto *window = new Toekotab(nullptr);
    window->resize(640, 480);
    window->show();
    window->loadTable(QStringLiteral("oekotab1"));
    settle([] { return true; });
    const QSizeF size = window->ErgRtf->document()->size();
    std::printf("table: %lld characters, %.0f x %.0f px; messages: %s\n",
                qlonglong(window->ErgRtf->document()->characterCount()), size.width(), size.height(),
                qPrintable(messages.texts().join(QLatin1String(" | "))));
    delete window;
    return 0;
}

int figure(const QStringList &files)
{
    mapfixture::Session session(false);
    const QString key = QStringLiteral("99");
    session.writeStandardFigure(key);
    const QString base = session.programDir() + QStringLiteral("data/tifs/abb") + key;
    const char *const extensions[] = {".tif", ".leg", ".txt"};
    for (int i = 0; i < files.size() && i < 3; ++i) {
        if (files.at(i) == QLatin1String("-"))
            continue;
        QFile::remove(base + QLatin1String(extensions[i]));
        QFile::copy(files.at(i), base + QLatin1String(extensions[i]));
    }
    session.startMainWindow();
    MessageRecorder messages;
    TPictView *view = TPictView::open(session.mainWindow(), key);
    settle([view] { return view->findChild<QWidget *>(QStringLiteral("LoadingNote")) == nullptr
                           || view->findChild<QWidget *>(QStringLiteral("LoadingNote"))->isHidden(); });
    qlonglong legend = 0;
    for (QLabel *label : view->legtxt)
        legend += label->text().size();
    std::printf("figure: title %lld, body %lld, legend %lld characters, %d layers; messages: %s\n",
                qlonglong(view->titel->toPlainText().size()), qlonglong(view->memo1->toPlainText().size()),
                legend, int(view->Map->Layers()->Count()),
                qPrintable(messages.texts().join(QLatin1String(" | ")).left(400)));
    return 0;
}

int shapefile(const QString &file)
{
    TMap map;
    map.resize(400, 400);
    MapLayer *layer = MapFactory::createLayer(QString::fromLatin1(MapFactory::ShapeLayerProgId));
    layer->setFile(file);
    map.Layers()->add(layer);
    map.redraw();
    std::printf("shapefile: %s\n", layer->errorText().isEmpty() ? "read" : qPrintable(layer->errorText()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args.at(0) == QLatin1String("table"))
        return table(args.at(1));
    if (args.size() >= 2 && args.at(0) == QLatin1String("figure"))
        return figure(args.mid(1));
    if (args.size() >= 2 && args.at(0) == QLatin1String("shapefile"))
        return shapefile(args.at(1));
    std::fprintf(stderr, "usage: hostile_open table|figure|shapefile <file>...\n");
    return 2;
}
