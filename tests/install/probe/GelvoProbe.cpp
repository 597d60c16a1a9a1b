// A Qt generic plugin that the install test loads into the installed program
// (QT_QPA_GENERIC_PLUGINS=gelvoprobe). When the first main window shows, it
// writes what it sees to the file named by GELVO_PROBE_REPORT, then closes
// the program's windows (a modal dialog first) so that the program ends the
// way it ends for a user.
#include <QApplication>
#include <QGenericPlugin>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

namespace {

class GelvoProbe : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_reported && event->type() == QEvent::Show) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->isWindow() && widget->inherits("QMainWindow")) {
                m_reported = true;
                // Report once the show has been handled, with the window as shown.
                QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(widget)] {
                    if (window)
                        report(window);
                });
            }
        }
        return false;
    }

private:
    void report(QWidget *window)
    {
        QSaveFile file(qEnvironmentVariable("GELVO_PROBE_REPORT"));
        if (file.open(QIODevice::WriteOnly)) {
            const QStringList lines{
                QStringLiteral("class=") + QString::fromLatin1(window->metaObject()->className()),
                QStringLiteral("objectName=") + window->objectName(),
                QStringLiteral("title=") + window->windowTitle(),
                QStringLiteral("visible=") + (window->isVisible() ? QStringLiteral("yes") : QStringLiteral("no")),
                QStringLiteral("applicationDirPath=") + QCoreApplication::applicationDirPath(),
            };
            file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
            file.commit();
        }
        connect(&m_closer, &QTimer::timeout, this, &GelvoProbe::closeNext);
        m_closer.start(200);
    }

    void closeNext()
    {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        else
            QApplication::closeAllWindows();
        if (++m_closeTries > 100)
            m_closer.stop(); // leave the rest to the test
    }

    bool m_reported = false;
    QTimer m_closer;
    int m_closeTries = 0;
};

} // namespace

class GelvoProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "gelvoprobe.json")

public:
    QObject *create(const QString &key, const QString &) override
    {
        if (key.compare(QLatin1String("gelvoprobe"), Qt::CaseInsensitive) != 0)
            return nullptr;
        auto *probe = new GelvoProbe;
        QCoreApplication::instance()->installEventFilter(probe);
        return probe;
    }
};

#include "GelvoProbe.moc"
