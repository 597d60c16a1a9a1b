// The figure text, "abb<key>.txt", as the map window and the contents
// browser read it.
#include "FigureText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const FigureText text = FigureText::parse(bytes);
    if (text.title.size() != FigureText::kTitleLines || text.info.size() != FigureText::kInfoLines)
        std::abort();
    const QStringList lines = FigureText::splitLines(bytes);
    if (lines.size() > qsizetype(size) + 1)
        std::abort();
    // Writing a line over a box never appends one.
    const QString box = QStringLiteral("1\n2\n3\n");
    for (int n = 0; n <= 5; ++n) {
        const QString written = BoxLines::writeOverLine(box, n, text.caption);
        if (written.count(QLatin1Char('\n')) != box.count(QLatin1Char('\n'))
            && !text.caption.contains(QLatin1Char('\n')))
            std::abort();
    }
    return 0;
}
