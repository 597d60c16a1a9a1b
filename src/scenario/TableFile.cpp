/*
 * Turns a table file into a text document on the calling thread and hands that document to another
 * thread. The steps run from size check through bounded read to RTF parsing, and a failure in the
 * first two returns early with a German message. A stopped run leaves both document and error
 * empty, so callers can tell it from a failure.
 */
#include "TableFile.h"

#include "RtfReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QTextDocument>
#include <QThread>

namespace {

QString openFailureReason(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("Zugriff verweigert.");
    case QFileDevice::ReadError:
        return QStringLiteral("Die Datei kann nicht gelesen werden.");
    case QFileDevice::ResourceError:
        return QStringLiteral("Nicht genügend Systemressourcen.");
    default:
        return QStringLiteral("Die Datei ist nicht zugänglich.");
    }
}

} // namespace

TableFile::Result TableFile::read(const QString &path, const QFont &font, QThread *home,
                                  const std::atomic<bool> *stop)
{
    Result result;
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    // A missing file reports size 0 and passes here; the open below then fails and supplies the
    // message.
    if (info.size() > kMaxBytes) {
        result.error = QStringLiteral("Datei %1 kann nicht angezeigt werden. Sie ist mit %2 MB "
                                      "größer als die höchstens erlaubten %3 MB.")
                           .arg(shown)
                           .arg(info.size() / (1024 * 1024))
                           .arg(kMaxBytes / (1024 * 1024));
        return result;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Datei %1 kann nicht geöffnet werden. %2")
                           .arg(shown, openFailureReason(file.error()));
        return result;
    }
    // Asks for one byte beyond the limit, so a file that has grown since the size check is noticed
    // instead of being cut off.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxBytes) {
        result.error = QStringLiteral("Datei %1 kann nicht gelesen werden.").arg(shown);
        return result;
    }
    file.close();

    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(font);
    // The second test catches a stop request that arrives after the parser has finished.
    if (RtfReader::read(bytes, document.get(), stop).stopped || (stop && stop->load()))
        return result;
    // Must run on the thread that made the document, and the document must have no parent;
    // otherwise Qt refuses the move.
    document->moveToThread(home);
    result.document = std::move(document);
    return result;
}
