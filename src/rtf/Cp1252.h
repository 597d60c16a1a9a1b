#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, byte for byte, as the data files (legends, figure texts) are
// stored. Bytes that the code page leaves undefined map to the C1 control of
// the same value, so decoding never loses a byte.
class Cp1252
{
public:
    static QString decode(const QByteArray &bytes);
    static QByteArray encode(const QString &text);
};
