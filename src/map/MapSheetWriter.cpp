#include "MapSheetWriter.h"

#include "MapSheet.h"
#include "Messages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <thread>
#include <cmath>
#include <iterator>

namespace {

// PDF and SVG are laid out at this resolution: fine enough that no vertex
// of the map is merged with its neighbour on paper.
constexpr int kVectorDpi = 1200;

QString failure(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Die Karte konnte nicht in die Datei \u201E%1\u201C geschrieben werden.\n%2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

void paintSheet(const MapSheet &sheet, QPainter &painter, qreal devicePerUnit)
{
    painter.scale(devicePerUnit, devicePerUnit);
    sheet.paint(painter);
}

// PNG compression as Qt takes it (0 to 100): zlib's fastest real level. A
// sheet is mostly white and compresses well even so; the default level
// takes several times as long for a file a fifth smaller.
constexpr int kPngCompression = 20;

// The sheet as a picture at `dpi`; a null picture when there is not enough
// memory for it.
QImage sheetPicture(const MapSheet &sheet, int dpi)
{
    const QSizeF page = MapSheet::pageSize();
    const qreal factor = dpi / MapSheet::kUnitsPerInch;
    QImage image(qRound(page.width() * factor), qRound(page.height() * factor), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter painter(&image);
    paintSheet(sheet, painter, factor);
    return image;
}

// Passes writes on to another device until `cancelled` is set; from then on
// writes are dropped and the encoder runs out quickly into nothing (a failed
// write would make Qt's PNG encoder give up without freeing its row buffer).
class CancellableDevice : public QIODevice
{
public:
    CancellableDevice(QIODevice *target, const std::atomic<bool> *cancelled)
        : m_target(target)
        , m_cancelled(cancelled)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        if (m_cancelled->load())
            return length;
        return m_target->write(data, length);
    }

private:
    QIODevice *m_target;
    const std::atomic<bool> *m_cancelled;
};

bool encodePng(const QImage &image, QIODevice *device, QString *reason)
{
    QImageWriter writer(device, "png");
    writer.setCompression(kPngCompression);
    if (!writer.write(image)) {
        *reason = writer.errorString();
        return false;
    }
    return true;
}

// Runs `work` on a thread of its own while the user interface goes on; a
// progress dialog over `parent` shows once half a second has passed since
// `started`. Returns false when the user cancelled (then `cancelled` has
// been set for `work` to see).
bool runBeside(QWidget *parent, const QElapsedTimer &started, std::atomic<bool> &cancelled,
               const std::function<void()> &work)
{
    QProgressDialog progress(QStringLiteral("Das Kartenblatt wird geschrieben \u2026"),
                             QStringLiteral("Abbrechen"), 0, 0, parent);
    progress.setObjectName(QString::fromLatin1(MapSheetWriter::kProgressName));
    progress.setWindowTitle(QStringLiteral("Karte exportieren"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(std::numeric_limits<int>::max()); // shown below, not by its own timer

    std::atomic<bool> done{false};
    std::thread thread([&]() {
        work();
        done.store(true);
    });
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&]() {
        if (progress.wasCanceled())
            cancelled.store(true);
        if (done.load()) {
            loop.quit();
            return;
        }
        if (!progress.isVisible() && !progress.wasCanceled() && started.elapsed() >= 500) {
            progress.show();
            progress.raise();
        }
    });
    poll.start();
    loop.exec();
    thread.join();
    if (progress.wasCanceled())
        cancelled.store(true);
    return !cancelled.load();
}

bool writePdf(const MapSheet &sheet, QSaveFile &file, const QString &title)
{
    QPdfWriter writer(&file);
    writer.setResolution(kVectorDpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Gelvo"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setRenderHint(QPainter::LosslessImageRendering);
    paintSheet(sheet, painter, kVectorDpi / MapSheet::kUnitsPerInch);
    return painter.end();
}

bool writeSvg(const MapSheet &sheet, QSaveFile &file, const QString &title)
{
    const QSizeF page = MapSheet::pageSize();
    const qreal factor = kVectorDpi / MapSheet::kUnitsPerInch;
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setResolution(kVectorDpi);
    const QSize size(qRound(page.width() * factor), qRound(page.height() * factor));
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title);
    generator.setDescription(QStringLiteral("Kartenblatt aus Gelvo"));
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    paintSheet(sheet, painter, factor);
    return painter.end();
}

} // namespace

bool MapSheetWriter::formatOfName(const QString &fileName, Format *format)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png"))
        *format = Format::Png;
    else if (suffix == QLatin1String("pdf"))
        *format = Format::Pdf;
    else if (suffix == QLatin1String("svg"))
        *format = Format::Svg;
    else
        return false;
    return true;
}

const char *const MapSheetWriter::kProgressName = "MapSheetProgress";

bool MapSheetWriter::write(const MapSheet &sheet, const QString &fileName, Format format, int dpi,
                           QWidget *progressParent)
{
    QElapsedTimer started;
    started.start();
    if (format == Format::Png && std::find(std::begin(kResolutions), std::end(kResolutions), dpi)
                                     == std::end(kResolutions)) {
        Messages::error(failure(fileName, QStringLiteral("Die Auflösung %1 dpi wird nicht angeboten.").arg(dpi)));
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        Messages::error(failure(fileName, file.errorString()));
        return false;
    }
    const QString title = sheet.caption;
    QString reason;
    bool ok = false;
    bool cancelled = false;
    switch (format) {
    case Format::Png: {
        // Drawn here (the map control draws on this thread), compressed into
        // the file beside the user interface when it has a window.
        const QImage image = sheetPicture(sheet, dpi);
        if (image.isNull()) {
            reason = QStringLiteral("Für das Bild ist nicht genug Speicher frei.");
            break;
        }
        if (!progressParent) {
            ok = encodePng(image, &file, &reason);
            break;
        }
        std::atomic<bool> stop{false};
        const bool finished = runBeside(progressParent, started, stop, [&]() {
            CancellableDevice device(&file, &stop);
            ok = encodePng(image, &device, &reason);
        });
        cancelled = !finished;
        break;
    }
    case Format::Pdf: ok = writePdf(sheet, file, title); break;
    case Format::Svg: ok = writeSvg(sheet, file, title); break;
    }
    if (cancelled) {
        file.cancelWriting();
        return false;
    }
    if (ok && file.error() != QFileDevice::NoError)
        ok = false;
    if (!ok) {
        if (reason.isEmpty())
            reason = file.errorString();
        file.cancelWriting();
        Messages::error(failure(fileName, reason));
        return false;
    }
    if (!file.commit()) {
        Messages::error(failure(fileName, file.errorString()));
        return false;
    }
    return true;
}
