#include "Toekotab.h"

#include "DataPaths.h"
#include "Messages.h"
#include "RtfReader.h"
#include "Workspace.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

Toekotab *oekotab = nullptr;

namespace {

// Outer size of the window at design.
constexpr int kDesignWidth = 684;
constexpr int kDesignHeight = 393;

// Tables larger than this are refused instead of filling the memory; the
// study's tables are a few kilobytes.
constexpr qint64 kMaxTableBytes = 64 * 1024 * 1024;

struct TableCaption
{
    const char *name;
    const char *caption;
};

// Compared in this order, letter case included.
const TableCaption kTableCaptions[] = {
    {"gamsFerg", "Ökonomie, Szenario \"Flächenentzug\""},
    {"gamsTerg", "Ökonomie, Szenario \"Anbautechnik\""},
    {"gamsPerg", "Ökonomie, Szenario \"Kosten/Erlöse\""},
    {"gamsAusg", "Ökonomie, Ausgangszustand"},
};

const char *const kDesignCaption = "Ökonomie";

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

Toekotab::Toekotab(QObject *owner)
    : QWidget(nullptr)
{
    Workspace *workspace = Workspace::current();
    setObjectName(QStringLiteral("oekotab"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setCaption(QString::fromUtf8(kDesignCaption));

    ErgRtf = new QTextEdit(this);
    ErgRtf->setObjectName(QStringLiteral("ErgRtf"));
    ErgRtf->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Table rows do not wrap; a table wider than the window stays reachable.
    ErgRtf->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ErgRtf->setAcceptRichText(true);
    ErgRtf->setAccessibleName(QStringLiteral("Ökonomische Kenngrößen"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ErgRtf);

    oekotab = this;

    if (!workspace)
        return;
    QMdiSubWindow *window = workspace->addChild(this, owner);
    window->setWindowTitle(windowTitle());
    window->resize(kDesignWidth, kDesignHeight);
    // Centred in the main window's client area, but never with its title
    // bar out of reach.
    const QSize area = workspace->mdiArea()->viewport()->size();
    window->move(qMax(0, (area.width() - kDesignWidth) / 2),
                 qMax(0, (area.height() - kDesignHeight) / 2));
    window->show();
}

Toekotab::~Toekotab()
{
    if (oekotab == this)
        oekotab = nullptr;
}

QString Toekotab::captionFor(const QString &name)
{
    for (const TableCaption &entry : kTableCaptions) {
        if (name == QLatin1String(entry.name))
            return QString::fromUtf8(entry.caption);
    }
    return QString::fromUtf8(kDesignCaption);
}

void Toekotab::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    if (QMdiSubWindow *window = Workspace::subWindowOf(this))
        window->setWindowTitle(caption);
}

void Toekotab::loadTable(const QString &name)
{
    const QString path = DataPaths::dataPath(QStringLiteral("data/gams/") + name
                                             + QStringLiteral(".rtf"));
    setCaption(captionFor(name));

    const QFileInfo info(path);
    if (!info.isFile()) {
        Messages::information(QStringLiteral("Tabelle noch nicht eingefügt!"));
        return;
    }

    const QString shown = QDir::toNativeSeparators(path);
    if (info.size() > kMaxTableBytes) {
        Messages::error(QStringLiteral("Datei %1 kann nicht angezeigt werden. Sie ist mit %2 MB "
                                       "größer als die höchstens erlaubten %3 MB.")
                            .arg(shown)
                            .arg(info.size() / (1024 * 1024))
                            .arg(kMaxTableBytes / (1024 * 1024)));
        return;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Messages::error(QStringLiteral("Datei %1 kann nicht geöffnet werden. %2")
                            .arg(shown, openFailureReason(file.error())));
        return;
    }
    const QByteArray bytes = file.read(kMaxTableBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxTableBytes) {
        Messages::error(QStringLiteral("Datei %1 kann nicht gelesen werden.").arg(shown));
        return;
    }
    file.close();

    auto *document = new QTextDocument(ErgRtf);
    document->setDefaultFont(ErgRtf->font());
    RtfReader::read(bytes, document);
    ErgRtf->setDocument(document); // the previous document, a child of ErgRtf, goes
    ErgRtf->moveCursor(QTextCursor::Start);
}

void Toekotab::closeEvent(QCloseEvent *event)
{
    FormClose(event);
    QWidget::closeEvent(event);
}

void Toekotab::FormClose(QCloseEvent *event)
{
    // Close action "free": the window destroys itself once closed.
    if (QMdiSubWindow *window = Workspace::subWindowOf(this))
        window->setAttribute(Qt::WA_DeleteOnClose);
    else
        setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}
