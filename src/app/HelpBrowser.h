#pragma once

#include <QTextBrowser>

class QHelpEngine;

// Shows help pages straight out of the compiled help file.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    HelpBrowser(QHelpEngine *engine, QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    QHelpEngine *m_engine;
};
