/*
 * Loads the bytes, decoded through Cp1252, as plain text and reports whether they begin with
 * {\rtf.
 */
#include "RtfReader.h"

#include "Cp1252.h"

#include <QTextDocument>

RtfReader::Result RtfReader::read(const QByteArray &rtf, QTextDocument *document)
{
    Result result;
    document->setPlainText(Cp1252::decode(rtf));
    result.isRtf = rtf.startsWith("{\\rtf");
    return result;
}
