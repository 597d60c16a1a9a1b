// An economic table, Rich Text Format, shown in the table window's own rich
// text box and laid out at two widths, as the window shows and resizes it.
#include "DataPaths.h"
#include "FuzzSupport.h"
#include "Messages.h"
#include "Toekotab.h"

#include <QDir>
#include <QTextEdit>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    static const bool once = [] {
        Messages::setHandler([](Messages::Kind, const QString &) {});
        QDir().mkpath(fuzzsupport::scratchDir() + QStringLiteral("/data/gams"));
        DataPaths::setProgramDir(fuzzsupport::scratchDir() + QLatin1Char('/'));
        return true;
    }();
    (void)once;
    fuzzsupport::writeFile(fuzzsupport::scratchDir() + QStringLiteral("/data/gams/fuzz.rtf"),
                           QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    auto *window = new Toekotab(nullptr);
    window->resize(640, 480);
    window->show();
    window->loadTable(QStringLiteral("fuzz"));
    window->repaint();
    window->resize(240, 480);
    window->repaint();
    delete window;
    return 0;
}
