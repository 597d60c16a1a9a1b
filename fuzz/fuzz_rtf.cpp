// The economic tables, Rich Text Format, read into a document and laid out
// as the table window shows them.
#include "FuzzSupport.h"
#include "RtfDocumentBuilder.h"
#include "RtfReader.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdint>
#include <cstdlib>

namespace {

qint64 cellsOf(QTextFrame *frame)
{
    qint64 cells = 0;
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            cells += qint64(table->rows()) * table->columns();
        cells += cellsOf(child);
    }
    return cells;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    QTextDocument document;
    RtfReader::read(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &document);
    if (cellsOf(document.rootFrame()) > RtfDocumentBuilder::kMaxDocumentCells)
        std::abort();
    document.setTextWidth(640);
    (void)document.size();
    return 0;
}
