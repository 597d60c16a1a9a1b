#include "Toekotab.h"

#include "BackgroundWork.h"
#include "DataPaths.h"
#include "Messages.h"
#include "TableFile.h"
#include "Workspace.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QVBoxLayout>

Toekotab *oekotab = nullptr;

namespace {

// Outer size of the window at design.
constexpr int kDesignWidth = 684;
constexpr int kDesignHeight = 393;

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
    if (m_work)
        m_work->cancel();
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

    // The table is read off the user-interface thread; the window stays
    // usable meanwhile, and closing it stops the reading.
    BackgroundWork work;
    TableFile::Result table;
    const QFont font = ErgRtf->font();
    QThread *home = thread();
    work.start([&table, path, font, home](const std::atomic<bool> &cancel) {
        table = TableFile::read(path, font, home, &cancel);
    });
    const QPointer<Toekotab> alive(this);
    m_work = &work;
    const bool done = work.wait(ErgRtf);
    if (!alive)
        return;
    m_work = nullptr;
    if (!done)
        return; // cancelled: the window stays without a table
    if (!table.error.isEmpty()) {
        Messages::error(table.error);
        return;
    }
    table.document->setParent(ErgRtf);
    ErgRtf->setDocument(table.document.release()); // the previous document, a child of ErgRtf, goes
    ErgRtf->moveCursor(QTextCursor::Start);
}

void Toekotab::closeEvent(QCloseEvent *event)
{
    FormClose(event);
    QWidget::closeEvent(event);
}

void Toekotab::FormClose(QCloseEvent *event)
{
    if (m_work)
        m_work->cancel();
    // Close action "free": the window destroys itself once closed.
    if (QMdiSubWindow *window = Workspace::subWindowOf(this))
        window->setAttribute(Qt::WA_DeleteOnClose);
    else
        setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}
