#pragma once

#include <QUrl>
#include <QWidget>
#include <memory>

class QAction;
class QHelpEngine;
class QTabWidget;
class QTemporaryDir;
class HelpBrowser;

// Gelvo's help: a top-level window (never a child of the main window) with
// contents, index and full-text search on the left and the page on the right.
// It reads gelvo.qch beside the program.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(const QString &qchFile, QWidget *parent = nullptr);
    ~HelpWindow() override;

    // False (and nothing shown) when the help file is missing or unreadable.
    bool isUsable() const { return m_usable; }
    QString errorText() const { return m_error; }

    // The topic finder: contents, index and search.
    void showFinder();
    // The topic of a context number (2 to 7).
    void showContext(int context);

    QUrl currentPage() const;
    QTabWidget *finderTabs() const { return m_tabs; }
    QHelpEngine *engine() const { return m_engine; }
    // Back and forward through the pages shown (also Alt+Left, Alt+Right).
    QAction *backAction() const { return m_back; }
    QAction *forwardAction() const { return m_forward; }

private:
    void openUrl(const QUrl &url);
    void bringUp();

    std::unique_ptr<QTemporaryDir> m_collectionDir;
    QHelpEngine *m_engine = nullptr;
    QTabWidget *m_tabs = nullptr;
    HelpBrowser *m_browser = nullptr;
    QAction *m_back = nullptr;
    QAction *m_forward = nullptr;
    QString m_namespace;
    bool m_usable = false;
    QString m_error;
};
