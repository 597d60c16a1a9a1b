/*
 * Puts together the bytes of the extent rectangle's shapefile in memory; saving them is left to
 * the caller. The path-taking function reads the template's head and hands it to compose(), which
 * alone knows the layout. An empty result means failure in both, with the reason in `error` when
 * the caller passed one.
 */
#include "ExtentFile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace ExtentFile {

namespace {

void appendInt32(QByteArray &bytes, qint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

void appendDouble(QByteArray &bytes, double value)
{
    char buffer[8];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 8);
}

} // namespace

QByteArray compose(const QByteArray &templateHead, const MapRectangle &extent, QString *error)
{
    if (templateHead.size() < kTemplateBytes) {
        if (error)
            *error = QStringLiteral("Die Vorlage des Ausschnittsrechtecks ist zu kurz (%1 statt %2 Bytes).")
                         .arg(templateHead.size())
                         .arg(kTemplateBytes);
        return QByteArray();
    }
    QByteArray bytes;
    bytes.reserve(kFileBytes);
    // Template bytes 108 to 111 are skipped, as the shape type is written in their place, and
    // copying resumes at 112: 108 + 4 + 32 = 144.
    bytes.append(templateHead.constData(), 108); // main header, record header
    appendInt32(bytes, 3);                        // polyline
    bytes.append(templateHead.constData() + 112, 32); // record bounding box
    appendInt32(bytes, 1);
    appendInt32(bytes, 5);
    appendInt32(bytes, 0);
    const MapRectangle &e = extent;
    appendDouble(bytes, e.left);
    appendDouble(bytes, e.top);
    appendDouble(bytes, e.left);
    // With left 10, top 50, width 20 and height 30 the ring is (10, 50), (10, 20), (30, 20), (30,
    // 50), (10, 50).
    appendDouble(bytes, e.top - e.height);
    appendDouble(bytes, e.left + e.width);
    appendDouble(bytes, e.top - e.height);
    appendDouble(bytes, e.left + e.width);
    appendDouble(bytes, e.top);
    appendDouble(bytes, e.left);
    appendDouble(bytes, e.top);
    return bytes;
}

QByteArray fromTemplate(const QString &templatePath, const MapRectangle &extent, QString *error)
{
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Die Vorlage des Ausschnittsrechtecks „%1“ kann nicht gelesen werden: %2")
                         .arg(QDir::toNativeSeparators(templatePath), file.errorString());
        return QByteArray();
    }
    const QByteArray head = file.read(kTemplateBytes);
    QString reason;
    // The reason from compose() is dropped, since the message below also names the file.
    const QByteArray bytes = compose(head, extent, &reason);
    if (bytes.isEmpty() && error)
        *error = QStringLiteral("Die Vorlage des Ausschnittsrechtecks „%1“ ist zu kurz (%2 statt %3 Bytes).")
                     .arg(QDir::toNativeSeparators(templatePath))
                     .arg(head.size())
                     .arg(kTemplateBytes);
    return bytes;
}

} // namespace ExtentFile
