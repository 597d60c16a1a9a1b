// A whole figure as the figure window opens it: the image "abb<key>.tif",
// its legend ".leg" and text ".txt" (cut apart at GELVO-PART), read off the
// window's thread and shown in a figure window, which is then closed.
#include "DataCache.h"
#include "DataPaths.h"
#include "FuzzSupport.h"
#include "Messages.h"
#include "TPictView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    static const bool once = [] {
        Messages::setHandler([](Messages::Kind, const QString &) {});
        QDir().mkpath(fuzzsupport::scratchDir() + QStringLiteral("/data/tifs"));
        DataPaths::setProgramDir(fuzzsupport::scratchDir() + QLatin1Char('/'));
        return true;
    }();
    (void)once;
    const QList<QByteArray> parts = fuzzsupport::splitParts(data, size, 3);
    const QString base = fuzzsupport::scratchDir() + QStringLiteral("/data/tifs/abb1");
    const char *const extensions[] = {".tif", ".leg", ".txt"};
    for (int i = 0; i < 3; ++i) {
        const QString path = base + QLatin1String(extensions[i]);
        if (i < parts.size())
            fuzzsupport::writeFile(path, parts.at(i));
        else
            QFile::remove(path);
    }
    TPictView *view = TPictView::open(nullptr, QStringLiteral("1"));
    if (view) {
        view->resize(633, 452);
        view->repaint();
        delete view;
    }
    // Each input is read anew, not found in the cache of an earlier one.
    mapctl::DataCache::instance().clear();
    return 0;
}
