#pragma once

#include <QByteArray>
#include <QString>

// The code pages of RTF text: \ansicpg names a Windows code page, a font's
// \fcharset a character set that stands for one.
class RtfCodePages
{
public:
    static constexpr int kDefault = 1252;

    // True when text in code page `codePage` can be decoded.
    static bool isSupported(int codePage);
    // Decodes `bytes` from `codePage` (Windows-1252 when it is not supported).
    static QString decode(const QByteArray &bytes, int codePage);
    // The code page of a font character set; 0 for the document's own
    // (ANSI, default) and for unknown sets.
    static int forCharset(int charset);
};
