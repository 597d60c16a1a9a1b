/*
 * Shows help pages in a text browser: addresses with the qthelp scheme get their bytes from the
 * help engine, others go to QTextBrowser.
 */
#include "HelpBrowser.h"

#include <QHelpEngine>

HelpBrowser::HelpBrowser(QHelpEngine *engine, QWidget *parent)
    : QTextBrowser(parent)
    , m_engine(engine)
{
    setObjectName(QStringLiteral("HelpBrowser"));
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    if (name.scheme() == QLatin1String("qthelp"))
        return m_engine->fileData(name);
    return QTextBrowser::loadResource(type, name);
}
