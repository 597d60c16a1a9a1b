/*
 * Decodes RTF bytes by code page number and maps font character sets to code pages. isSupported()
 * and decode() share decoderFor(), which turns the number into a converter name and caches the
 * decoder; 1252 bypasses it and goes to Cp1252. The cache has no lock, so calls must not overlap
 * on several threads.
 */
#include "RtfCodePages.h"

#include "Cp1252.h"

#include <QHash>
#include <QStringDecoder>
#include <memory>

namespace {

struct CharsetCodePage
{
    int charset;
    int codePage;
};

const CharsetCodePage kCharsets[] = {
    {77, 10000},  // Macintosh
    {128, 932},   // Shift-JIS
    {129, 949},   // Hangul
    {130, 1361},  // Johab
    {134, 936},   // GB 2312
    {136, 950},   // Big5
    {161, 1253},  // Greek
    {162, 1254},  // Turkish
    {163, 1258},  // Vietnamese
    {177, 1255},  // Hebrew
    {178, 1256},  // Arabic
    {186, 1257},  // Baltic
    {204, 1251},  // Cyrillic
    {222, 874},   // Thai
    {238, 1250},  // Eastern European
    {254, 437},   // PC 437
    {255, 850},   // OEM
};

// Page 850 becomes "IBM850" and 1251 "windows-1251"; an empty name means there is no decoder to
// try. A name alone is no promise, as decoderFor() still checks whether Qt knows it.
QByteArray decoderName(int codePage)
{
    switch (codePage) {
    case 10000:
        return QByteArrayLiteral("macintosh");
    case 65001:
        return QByteArrayLiteral("UTF-8");
    case 20127:
        return QByteArrayLiteral("US-ASCII");
    case 28591:
        return QByteArrayLiteral("ISO-8859-1");
    case 437:
    case 850:
    case 852:
    case 855:
    case 857:
    case 860:
    case 861:
    case 862:
    case 863:
    case 864:
    case 865:
    case 866:
    case 869:
        return QByteArrayLiteral("IBM") + QByteArray::number(codePage);
    default:
        break;
    }
    if ((codePage >= 1250 && codePage <= 1258) || codePage == 874 || codePage == 932
        || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361)
        return QByteArrayLiteral("windows-") + QByteArray::number(codePage);
    return QByteArray();
}

// One decoder per code page, made on first use; null when not available.
QStringDecoder *decoderFor(int codePage)
{
    // Shared pointers, because QHash needs copyable values and a QStringDecoder can only be moved.
    static QHash<int, std::shared_ptr<QStringDecoder>> decoders;
    const auto it = decoders.constFind(codePage);
    if (it != decoders.constEnd())
        return it.value().get();
    std::shared_ptr<QStringDecoder> decoder;
    const QByteArray name = decoderName(codePage);
    if (!name.isEmpty()) {
        // Stateless, since one decoder serves unrelated pieces of text: an incomplete character at
        // the end of one call must not leak into the next. A multi-byte character therefore has to
        // arrive whole in one call.
        decoder = std::make_shared<QStringDecoder>(name.constData(),
                                                   QStringConverter::Flag::Stateless);
        if (!decoder->isValid())
            decoder.reset();
    }
    // Failures are stored too, as null, so an unavailable page is looked up only once.
    decoders.insert(codePage, decoder);
    return decoder.get();
}

} // namespace

bool RtfCodePages::isSupported(int codePage)
{
    return codePage == kDefault || decoderFor(codePage) != nullptr;
}

QString RtfCodePages::decode(const QByteArray &bytes, int codePage)
{
    if (codePage != kDefault) {
        if (QStringDecoder *decoder = decoderFor(codePage))
            return decoder->decode(bytes);
    }
    return Cp1252::decode(bytes);
}

int RtfCodePages::forCharset(int charset)
{
    for (const CharsetCodePage &entry : kCharsets) {
        if (entry.charset == charset)
            return entry.codePage;
    }
    return 0;
}
