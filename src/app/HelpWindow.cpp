/*
 * Builds the help window around a help engine with a temporary collection, and shows pages from
 * the registered help file. The constructor ends with either m_usable set or a message in m_error,
 * and the public calls that show a topic do nothing in the second case. Contents, index, search
 * and context numbers all lead to openUrl, which sets the browser's source; the browser then
 * fetches the page through the same engine.
 */
#include "HelpWindow.h"

#include "HelpBrowser.h"
#include "HelpTopics.h"

#include <QAction>
#include <QFileInfo>
#include <QHelpContentItem>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QVBoxLayout>

HelpWindow::HelpWindow(const QString &qchFile, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Gelvo – Hilfe"));
    resize(900, 600);

    // Each window keeps its own collection, so two running Gelvos never share
    // (or lock) one.
    m_collectionDir = std::make_unique<QTemporaryDir>();
    // An empty name stands for a temporary directory that could not be made; the checks below turn
    // it into an error before setupData is tried.
    const QString collection = m_collectionDir->isValid()
                                   ? m_collectionDir->filePath(QStringLiteral("gelvo.qhc"))
                                   : QString();
    m_engine = new QHelpEngine(collection, this);
    m_engine->setUsesFilterEngine(true);
    // The collection is our own scratch copy: it must be writable to take
    // the help file's registration.
    m_engine->setReadOnly(false);

    // The checks run in order of dependence: the file must be readable, then the collection set
    // up, then the file registered in it. The first failure sets m_error and skips the rest, so
    // m_usable becomes true only when all have passed.
    const QFileInfo info(qchFile);
    if (!info.isFile() || !info.isReadable()) {
        m_error = QStringLiteral("Die Hilfedatei „%1“ fehlt. Die Hilfe kann nicht angezeigt werden.")
                      .arg(QFileInfo(qchFile).fileName());
    } else if (collection.isEmpty() || !m_engine->setupData()) {
        m_error = QStringLiteral("Die Hilfe kann nicht geöffnet werden: %1").arg(m_engine->error());
    } else {
        // The namespace comes from the help file itself and is kept, because every page address
        // built in this class starts with it. An empty one means the file could not be read as a
        // help file.
        m_namespace = QHelpEngineCore::namespaceName(qchFile);
        if (m_namespace.isEmpty() || !m_engine->registerDocumentation(qchFile)) {
            m_error = QStringLiteral("Die Hilfedatei „%1“ ist beschädigt. Die Hilfe kann nicht angezeigt werden.")
                          .arg(info.fileName());
        } else {
            m_usable = true;
        }
    }

    // From here on the widgets are built even if the help failed to open, so the tabs and actions
    // handed out by the accessors exist in either case.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("HelpFinder"));
    m_browser = new HelpBrowser(m_engine, this);

    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("HelpContents"));
    QHelpIndexWidget *index = m_engine->indexWidget();
    index->setObjectName(QStringLiteral("HelpIndex"));

    auto *searchPage = new QWidget(this);
    searchPage->setObjectName(QStringLiteral("HelpSearch"));
    auto *searchLayout = new QVBoxLayout(searchPage);
    QHelpSearchEngine *search = m_engine->searchEngine();
    searchLayout->addWidget(search->queryWidget());
    searchLayout->addWidget(search->resultWidget());

    m_tabs->addTab(contents, QStringLiteral("Inhalt"));
    m_tabs->addTab(index, QStringLiteral("Index"));
    m_tabs->addTab(searchPage, QStringLiteral("Suchen"));

    // Back and forward, as in every help window: buttons and Alt+Left,
    // Alt+Right anywhere in the window.
    auto *navigation = new QToolBar(this);
    navigation->setObjectName(QStringLiteral("HelpNavigation"));
    navigation->setAccessibleName(QStringLiteral("Blättern"));
    m_back = navigation->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Zurück"));
    m_back->setObjectName(QStringLiteral("HelpBack"));
    m_back->setShortcut(QKeySequence::Back);
    m_back->setToolTip(QStringLiteral("Zurück zur vorigen Seite (Alt+Links)"));
    // Both actions start disabled because there is no history yet; the browser's availability
    // signals connected below switch them from then on.
    m_back->setEnabled(false);
    m_forward = navigation->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Vorwärts"));
    m_forward->setObjectName(QStringLiteral("HelpForward"));
    m_forward->setShortcut(QKeySequence::Forward);
    m_forward->setToolTip(QStringLiteral("Vorwärts zur nächsten Seite (Alt+Rechts)"));
    m_forward->setEnabled(false);
    for (QAction *action : {m_back, m_forward})
        action->setShortcutContext(Qt::WindowShortcut);
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    // Index 1 is the browser, so the page rather than the tabs takes the width gained when the
    // window grows.
    splitter->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(navigation);
    layout->addWidget(splitter);

    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::openUrl);
    // A single click on an entry shows its page.
    connect(contents, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // An index without an item yields null, and an entry without a valid address leaves the
        // current page as it is.
        if (QHelpContentItem *item = m_engine->contentModel()->contentItemAt(index)) {
            if (item->url().isValid())
                openUrl(item->url());
        }
    });
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &link, const QString &) { openUrl(link.url); });
    // Sent when a keyword has more than one page; the first is opened without asking which one is
    // wanted.
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink> &links, const QString &) {
                if (!links.isEmpty())
                    openUrl(links.first().url);
            });
    // The query widget only reports that a search was asked for; its input has to be passed to the
    // engine here, and the engine fills the result widget.
    connect(search->queryWidget(), &QHelpSearchQueryWidget::search, search, [search]() {
        search->search(search->queryWidget()->searchInput());
    });
    connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::openUrl);

    if (m_usable) {
        // Needs the registered documentation, hence only in a usable window. The start page is
        // opened after the connections are made, so the history signals already reach the actions.
        search->scheduleIndexDocumentation();
        openUrl(QUrl(QStringLiteral("qthelp://%1/gelvo/topics/einfuehrung.html").arg(m_namespace)));
    }
}

// Defined here, where QTemporaryDir is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
HelpWindow::~HelpWindow() = default;

void HelpWindow::openUrl(const QUrl &url)
{
    m_browser->setSource(url);
}

// Showing a window that is already open does not lift it from behind others, so it is also raised
// and asked to become active.
void HelpWindow::bringUp()
{
    show();
    raise();
    activateWindow();
}

void HelpWindow::showFinder()
{
    if (!m_usable)
        return;
    // Tab 0 is the contents, added first in the constructor; reordering the tabs there would
    // change what opens here.
    m_tabs->setCurrentIndex(0);
    bringUp();
    m_tabs->currentWidget()->setFocus();
}

void HelpWindow::showContext(int context)
{
    if (!m_usable)
        return;
    // Context 5, for example, gives topics/kartenfenster.html, which is appended to the namespace
    // and the folder gelvo. A number without a page, such as the 0 that contextForCaption returns
    // for an unknown caption, leaves the window untouched.
    const QString page = HelpTopics::pageFor(context);
    if (page.isEmpty())
        return;
    openUrl(QUrl(QStringLiteral("qthelp://%1/gelvo/%2").arg(m_namespace, page)));
    bringUp();
}

QUrl HelpWindow::currentPage() const
{
    return m_browser->source();
}
